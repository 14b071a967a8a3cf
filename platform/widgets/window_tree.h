// Where an X11 window manager has put one of the program's windows, read from the window tree:
// for window managers that publish no frame extents, the frame is the window holding the client.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>

#include <optional>

class QWindow;

namespace platform::window_tree {

// A window in root coordinates: its client area, and the outermost window below the root that
// holds it (the client area itself while no window manager has framed it).
struct Framing {
    QRect client;
    QRect frame;

    bool framed() const { return frame != client; }
    bool operator==(const Framing&) const = default;
};

// The frame around the client area, as margins.
QMargins marginsOf(const Framing& framing);

// Where a window manager puts a window made at `madeAt` in the root: the client area lies this
// far from that point. Plausible only between a client placed exactly (no offset) and a frame
// placed where the window was made (the frame's left and top margins); anything else means the
// window was put elsewhere, and nothing is learnt from it.
std::optional<QPoint> placementOffset(QPoint madeAt, QPoint clientAt, const QMargins& frame);

// Whether the display is X11 and its window manager publishes no frame extents: then Qt knows
// no frame of the program's windows, and the frame has to be measured.
bool framesUnreported();

// The window's framing in its own pixels, or nothing where the window has no X11 window.
std::optional<Framing> framing(const QWindow& window);

} // namespace platform::window_tree
