// The room the desktop's docks leave on a screen, from the struts they set on their windows
// (_NET_WM_STRUT_PARTIAL, or _NET_WM_STRUT), for a window manager that publishes no work area of
// its own. A pure function of the struts, in the X server's device pixels.
#pragma once

#include <QList>
#include <QRect>
#include <QSize>

#include <array>
#include <cstdint>

namespace platform::x11 {

// A dock's strut as its window sets it: the widths reserved at the root's left, right, top and
// bottom edges, then the ranges along each edge they cover (left start and end y, right start and
// end y, top start and end x, bottom start and end x). A plain _NET_WM_STRUT covers each whole
// edge.
using Strut = std::array<std::uint32_t, 12>;

// A strut of _NET_WM_STRUT's four widths, over the whole edges of a root of `root`'s size.
Strut wholeEdges(std::uint32_t left, std::uint32_t right, std::uint32_t top, std::uint32_t bottom,
                 QSize root);

// What of `screen` (a part of a root of `root`'s size) no strut reserves.
QRect freeRoom(const QRect& screen, QSize root, const QList<Strut>& struts);

} // namespace platform::x11
