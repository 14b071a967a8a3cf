// The frame an X11 window manager puts round one of the program's windows, in device pixels, as
// the facts the placement follows: its mapping, the frame extents the manager reports, its
// reparenting into a frame window and that frame's visible part, where the manager put it; and
// the two questions the placement asks (the frame before mapping, where the window was put). An
// interface, so that the placement can be tested with a window manager of the test's own; off
// X11 there is nothing to ask, read or measure, and nothing is told.
#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>

#include <memory>
#include <optional>

class QWindow;

namespace platform::x11 {

enum class FrameReports {
    None,       // not X11: the display platform knows the frames, if anything does
    Reported,   // the window manager reports each window's frame extents
    Unreported, // no window manager, or one that reports no frames: they are measured
};

// A window in root coordinates: its client area, the outermost window below the root that holds
// it (the client area itself while no window manager has reparented it), and the part of that
// frame window the user sees: where the frame window is shaped, its shape; where it has an alpha
// channel (a compositor's shadow), its opaque part.
struct Framing {
    QRect client;
    QRect frame;
    QRect visible;

    bool framed() const { return frame != client; }
    // The visible frame round the client area.
    QMargins margins() const
    {
        return {client.left() - visible.left(), client.top() - visible.top(),
                visible.right() - client.right(), visible.bottom() - client.bottom()};
    }
    bool operator==(const Framing&) const = default;
};

class WindowFrames : public QObject {
    Q_OBJECT

public:
    // How the window manager tells its frames.
    virtual FrameReports reports() const = 0;
    // Asks the manager, before the window is mapped, for the frame it will give it, where it
    // says it answers such requests; the answer is frameExtentsChanged(), which a manager may
    // also never send.
    virtual void requestFrameExtents() = 0;
    // Asks the manager to move the window to where it is, which it answers by telling where it
    // really put the window (a configure notification, configured()).
    virtual void askWherePut() = 0;
    // Asks for the window's client area at this size in device pixels, where it is; where the X
    // server has it at that size already, the window is told so anew (a configure notification
    // of its own, which Qt may have missed on its way between screens). False where the window
    // has no X11 window to ask for.
    virtual bool resize(QSize pixels) = 0;
    // The frame extents the manager reports for the window, once it has.
    virtual std::optional<QMargins> frameExtents() const = 0;
    // The window's framing as the X server has it, or nothing where the window has no X11
    // window.
    virtual std::optional<Framing> framing() const = 0;

Q_SIGNALS:
    void mapped();
    void unmapped();
    void frameExtentsChanged();
    void reparented();
    // The window or its frame window was moved or resized, or the manager told where it is.
    void configured();
};

// The X11 frames of `window` (an object owned by the window), told from the event loop after Qt
// has handled each event; off X11 one that tells nothing.
WindowFrames* watchFrames(QWindow& window);

} // namespace platform::x11
