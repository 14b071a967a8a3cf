// Where the corner commands put the window's outer frame, as pure functions of the screen.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace placement {

// The gap between the window's right edge and the right edge of a full-screen client area.
inline constexpr int kRightGap = 20;

// A full-screen window's client area, as its right and bottom edges: the right and bottom edges
// of the area windows may take, less the caption bar `caption` at the bottom.
QSize fullScreenClientArea(const QRect& available, int caption);

// Top-left of the outer frame for the bottom-right corner: the bottom edge where a full-screen
// window's client area ends, the right edge kRightGap pixels left of it. Computed in 16 bits.
QPoint bottomRight(QSize fullScreenClientArea, QSize outerSize);

// The bottom-right corner for a window of `clientSize` framed with `frame` (its top the caption
// bar), on a screen whose windows may take `available`: bottomRight() of that screen's
// full-screen client area.
QPoint bottomRightOf(const QRect& available, QSize clientSize, const QMargins& frame);

} // namespace placement
