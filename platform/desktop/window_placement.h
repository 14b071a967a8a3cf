// One placement for the program's top-level windows (the corners of the monitor window, the
// centring of the info window): the glue between a window and its placement course. It hands the
// course the facts the window system tells (the window shown, mapped, framed, moved; its frame;
// the screen's free room changed) and carries out the steps the course answers with (move,
// recreate, ask the manager); the policy is all the course's.
#pragma once

#include "platform/desktop/placement_course.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;
class QWindow;

namespace platform {

class Screen;

namespace x11 {
class WindowFrames;
}

class WindowPlacement : public QObject {
public:
    using Target = PlacementCourse::Target;
    // What tells the frames of the window's native window once it has one (an object the window
    // owns): the X server's by default, a test's window manager in the tests.
    using FramesFactory = std::function<x11::WindowFrames*(QWindow& window)>;

    // Follows the changes of `screen`, the screen the window's targets read.
    WindowPlacement(QWidget& window, const Screen& screen, FramesFactory frames = {});

    // Another screen to follow from now on.
    void followScreen(const Screen& screen);

    // Puts the window's visible frame where `target` says, and keeps it there.
    void place(Target target);

    // Takes what `other`, framed by the same window manager, has shown, until this window's own
    // frame is known.
    void learnFrom(const WindowPlacement& other);

    const PlacementCourse& course() const { return m_course; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchFrames();
    // A window manager that came or went since the window was last put frames it otherwise.
    void followSource(FrameSource source);
    FrameSource sourceNow() const;

    void shown();
    void moved();
    void resized();
    void mapped();
    void configured();
    void frameExtentsChanged();
    // Tells the course the frame extents the manager reports, where it reports them.
    void reportFrameExtents();
    void measuredFrame();
    void screenChanged();
    // The screen Qt has the window on changed.
    void windowScreenChanged();
    // The widget as its window is, and a window of a fixed size at that size on its screen.
    void followWindow();
    // Where the client area is now, in window coordinates: as the X server has it, or Qt's.
    QPoint clientNow() const;

    void apply(const PlacementCourse::Step& step);
    void move(QPoint client);
    void recreate(QPoint client);

    QWidget& m_window;
    const Screen* m_screen = nullptr;
    FramesFactory m_framesFactory;
    PlacementCourse m_course;
    // The target the window was last put at, for a course anew when the frames change source.
    Target m_target;
    QPointer<x11::WindowFrames> m_frames;
    bool m_recreating = false;
};

} // namespace platform
