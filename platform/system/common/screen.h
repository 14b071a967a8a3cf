// The primary screen as the readings see it. The arithmetic is pure; the rest only fetches
// Qt's values and gives 0 sizes when there is no screen.
#pragma once

#include <QRect>
#include <QSize>

namespace platform::screen {

// A full-screen window's client area: up to the right and bottom edges of the screen's
// available area, less the caption bar at the top.
QSize clientAreaBelowCaption(const QRect& available, int captionHeight);
// A size in device pixels, rounded, for a device pixel ratio.
QSize inDevicePixels(const QSize& size, qreal devicePixelRatio);
// Palette entries of a display of `depth` bits per pixel: 2^depth up to 8 bits, else none.
int paletteEntries(int depth);

// The caption-bar height the window manager gives the program's windows: the largest top
// frame margin among its visible top-level windows, 0 while none is framed.
int captionHeight();

QSize primaryFullScreenClientArea();
QSize primaryScreenPixels();
int primaryPaletteSize();

} // namespace platform::screen
