// Placing a top-level window by its outer frame, and placing it again once the window manager
// frames it: a place that depends on the outer size (a corner, the centre of the screen) is
// computed for the frame the window is expected to get, and again for the frame it really gets.
#pragma once

#include "platform/widgets/window_tree.h"

#include <QMargins>
#include <QPoint>
#include <QTimer>

#include <functional>
#include <optional>

class QWidget;
class QWindow;

namespace platform {

class FramePlacement {
public:
    // The top-left corner of the outer frame for a window framed with these margins.
    using Place = std::function<QPoint(const QMargins& frame)>;

    explicit FramePlacement(QWidget& window);

    // Puts the outer frame where `place` says for the expected frame, and keeps `place` to put
    // it there again when the window gets another frame.
    void place(Place place);
    // For the window's moveEvent(): a frame other than the one placed with places the window
    // again; a move to anywhere else (the user's) ends the placement, and the window stays.
    void windowMoved();

    // The window's frame, or before the window manager has framed it, the frame of the window
    // it belongs to: the same window manager frames both.
    QMargins expectedFrame() const;

    // The primary screen's top-left corner in the desktop's coordinates, (0, 0) without a screen:
    // the corner that the program's screen coordinates start from.
    static QPoint primaryScreenTopLeft();

private:
    void apply();

    // Where the window manager publishes no frames (a compositor's X11 window manager), Qt
    // knows neither the frame nor where the window really is, and the compositor decides a
    // window's place only when it maps the window: moves of a mapped window are not honoured.
    // There the window is watched until the compositor has mapped it, the frame is measured from
    // the window tree, and a window found elsewhere is made anew at the place.
    void watch();
    void look();
    bool canMakeAnew() const;
    void makeAnewAt(QPoint position);

    QWidget& m_window;
    Place m_place;
    QMargins m_placedWith;
    QPoint m_framePos;

    bool m_unreported = false;
    QTimer m_watch;
    int m_looks = 0;
    int m_steadyLooks = 0;
    int m_remakes = 0;
    std::optional<window_tree::Framing> m_lastSeen;
    // Where the window's X11 window was last made, and how far from there the window manager puts
    // the client area.
    QPoint m_madeAt;
    QPoint m_offset;
};

} // namespace platform
