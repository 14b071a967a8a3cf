// One placement for the program's top-level windows (the corners of the monitor window, the
// centring of the info window): the window is put by its outer frame where its target says, for
// the frame its window manager gives it, learnt before the window is mapped where the manager
// answers that, followed as the manager reports it, measured from the window tree where it
// reports none; and it is put back when a change of the screen leaves it partly off the area
// windows may take. It reacts to what the window manager tells, never to the time that passed.
#pragma once

#include "platform/desktop/placement_course.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace platform {

class Screen;

namespace x11 {
class FrameEvents;
}

class WindowPlacement : public QObject {
public:
    using Target = PlacementCourse::Target;

    // Follows the changes of `screen`, the screen the window's targets read.
    WindowPlacement(QWidget& window, const Screen& screen);

    // Another screen to follow from now on.
    void followScreen(const Screen& screen);

    // Puts the window's outer frame where `target` says, now and for each frame the window
    // manager tells of later, until something else moves the window.
    void place(Target target);

    // Takes what `other`, framed by the same window manager, has shown of its frame, until this
    // window's own frame is known.
    void learnFrom(const WindowPlacement& other);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FrameSource currentSource() const;
    // Takes the source of the frames as it is now; true when it changed.
    bool followSource();
    void followWindowSystem();
    void apply(const PlacementCourse::Step& step);
    void moveTo(QPoint client);
    void makeAt(QPoint client);
    void frameEvent();
    void platformFrame();
    void moved();
    void screenChanged();

    QWidget& m_window;
    const Screen* m_screen = nullptr;
    PlacementCourse m_course;
    // The target the window was last put at, for a course anew when the frames change source.
    Target m_target;
    QPointer<x11::FrameEvents> m_frameEvents;
    // The native window the window manager was last asked where it put it.
    quintptr m_askedWhere = 0;
    bool m_applying = false;
};

} // namespace platform
