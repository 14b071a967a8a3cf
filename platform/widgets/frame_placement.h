// Placing a top-level window by its outer frame, and placing it again once the window manager
// frames it: a place that depends on the outer size (a corner, the centre of the screen) is
// computed for the frame the window is expected to get, and again for the frame it really gets.
#pragma once

#include <QMargins>
#include <QPoint>

#include <functional>

class QWidget;

namespace platform {

class FramePlacement {
public:
    // The top-left corner of the outer frame for a window framed with these margins.
    using Place = std::function<QPoint(const QMargins& frame)>;

    explicit FramePlacement(QWidget& window) : m_window(window) {}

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

    QWidget& m_window;
    Place m_place;
    QMargins m_placedWith;
    QPoint m_framePos;
};

} // namespace platform
