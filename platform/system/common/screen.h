// The primary screen as the readings see it, in the screen's own device pixels. The arithmetic
// is pure; the rest only fetches the platform's values and gives 0 sizes when there is no screen.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace platform::screen {

// A full-screen window's client area, in the window's coordinates: up to the right and bottom
// edges of the screen's available area, less the caption bar at the top. `nativeAvailable` and
// `nativeCaption` are device pixels; `origin` is the screen's top-left corner, where device
// pixels and window coordinates meet, and `scale` the window coordinates' size in device pixels.
// An edge that falls inside a window pixel is taken at that pixel's start, so a window that
// ends at the edge ends on the screen.
QSize clientAreaBelowCaption(const QRect& nativeAvailable, int nativeCaption, QPoint origin,
                             qreal scale);
// Palette entries of a display of `depth` bits per pixel: 2^depth up to 8 bits, else none.
int paletteEntries(int depth);

// The caption-bar height, in device pixels, the window manager gives the program's windows: the
// largest top frame margin among its visible top-level windows, 0 while none is framed.
int captionHeight();

QSize primaryFullScreenClientArea();
// The primary screen's top-left corner in the desktop's window coordinates, (0, 0) without a
// screen: the corner that the program's screen coordinates start from.
QPoint primaryScreenOrigin();
// The screen's size as the platform gives it, never computed back from window coordinates.
QSize primaryScreenPixels();
int primaryPaletteSize();

} // namespace platform::screen
