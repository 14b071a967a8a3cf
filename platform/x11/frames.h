// The frames an X11 window manager draws round the program's windows, in the windows' device
// pixels: asked for before a window is mapped where the manager answers that, read from the
// window where the manager reports them, and measured from the window tree where it reports none.
// Off X11 there is nothing to ask, read or measure, and every answer is nothing.
#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>

#include <memory>
#include <optional>

class QWindow;

namespace platform::x11 {

enum class FrameReports {
    None,       // not X11: the display platform knows the frames, if anything does
    Reported,   // the window manager reports each window's frame
    Unreported, // no window manager, or one that reports no frames: they are measured
};
FrameReports frameReports();

// Asks the window manager, before the window is mapped, for the frame it will give it; true where
// the manager says it answers such questions. The answer is a change of the window's reported
// frame (FrameEvents::changed), which a manager may also never send.
bool askForFrame(const QWindow& window);

// The frame the window manager reports for the window, once it has.
std::optional<QMargins> reportedFrame(const QWindow& window);

// A window in root coordinates: its client area, and the outermost window below the root that
// holds it (the client area itself while no window manager has framed it).
struct Framing {
    QRect client;
    QRect frame;

    bool framed() const { return frame != client; }
    // The frame round the client area.
    QMargins margins() const
    {
        return {client.left() - frame.left(), client.top() - frame.top(),
                frame.right() - client.right(), frame.bottom() - client.bottom()};
    }
    bool operator==(const Framing&) const = default;
};
// The window's framing as the X server has it, or nothing where the window has no X11 window.
std::optional<Framing> framing(const QWindow& window);

// Asks the window manager to move the window to where it is, which a compositor's window manager
// answers by telling the X server where it really put the window (it may have put a window it
// mapped elsewhere than the X server shows, until something moves it); the answer comes as a move
// of the frame (FrameEvents::changed).
void askWherePut(const QWindow& window);

// Tells of every X event that may change the window's frame or where its manager put it: a new
// report of its frame, its taking into a frame, a move or resize of that frame, its mapping. Told
// from the event loop, after Qt has handled the event.
class FrameEvents : public QObject {
    Q_OBJECT

public:
    explicit FrameEvents(QWindow& window);
    ~FrameEvents() override;

    // Whether the window is mapped, as the events seen so far tell, in their order: a move Qt
    // reports while a window manager is taking the window on is the manager's passing view of it.
    bool mapped() const;

Q_SIGNALS:
    void changed();

private:
    class Filter;
    std::unique_ptr<Filter> m_filter;
};

} // namespace platform::x11
