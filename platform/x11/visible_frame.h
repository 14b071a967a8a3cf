// The part of a window manager's frame window that the user sees, from what the manager tells of
// it: the frame window's shapes (bounding and input), and where the frame window has an alpha
// channel, the part the manager paints opaque (a compositor paints its shadow translucent).
#pragma once

#include <QRect>

#include <xcb/xcb.h>

namespace platform::x11 {

// The visible part, in root coordinates, of the frame window `frame` at `frameRect` round a
// client area at `clientRect`; the whole frame window where it tells nothing narrower.
QRect visibleFrame(xcb_connection_t* connection, xcb_window_t frame, const QRect& frameRect,
                   const QRect& clientRect);

} // namespace platform::x11
