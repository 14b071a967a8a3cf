#include "platform/desktop/window_placement.h"

#include "platform/desktop/screen.h"
#include "platform/x11/frames.h"

#include <QEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

// A point of the X server's root on `area`'s screen in window coordinates: each screen's top-left
// corner is where device pixels and window coordinates meet.
QPoint inWindowCoordinates(QPoint pixels, const screen::Area& area)
{
    const QPoint origin = area.geometry.topLeft();
    return origin
           + QPoint(qRound((pixels.x() - origin.x()) / area.scale),
                    qRound((pixels.y() - origin.y()) / area.scale));
}

FrameSource sourceOf(x11::FrameReports reports)
{
    switch (reports) {
    case x11::FrameReports::Reported: return FrameSource::Reported;
    case x11::FrameReports::Unreported: return FrameSource::Measured;
    case x11::FrameReports::None: break;
    }
    return FrameSource::Platform;
}

} // namespace

WindowPlacement::WindowPlacement(QWidget& window, const Screen& screen)
    : m_window(window), m_course(currentSource())
{
    m_window.installEventFilter(this);
    followScreen(screen);
}

void WindowPlacement::followScreen(const Screen& screen)
{
    if (m_screen)
        disconnect(m_screen, nullptr, this, nullptr);
    m_screen = &screen;
    connect(m_screen, &Screen::changed, this, [this] { screenChanged(); });
}

FrameSource WindowPlacement::currentSource() const
{
    return sourceOf(x11::frameReports());
}

void WindowPlacement::place(Target target)
{
    followSource();
    m_target = target;
    apply(m_course.place(std::move(target)));
}

bool WindowPlacement::followSource()
{
    // A window manager that came or went since the window was last put frames it otherwise.
    const FrameSource source = currentSource();
    if (source == m_course.source())
        return false;
    PlacementCourse course(source);
    course.learnFrom(m_course);
    m_course = course;
    return true;
}

void WindowPlacement::learnFrom(const WindowPlacement& other)
{
    m_course.learnFrom(other.m_course);
}

void WindowPlacement::followWindowSystem()
{
    QWindow* handle = m_window.windowHandle();
    if (!handle || m_frameEvents)
        return;
    m_frameEvents = new x11::FrameEvents(*handle);
    connect(m_frameEvents, &x11::FrameEvents::changed, this, [this] { frameEvent(); });
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_window)
        return false;
    switch (event->type()) {
    case QEvent::WinIdChange:
        // The native window is made where the window stands now.
        m_course.made(m_window.geometry().topLeft());
        followWindowSystem();
        break;
    case QEvent::Show:
        // Made and not mapped yet: the moment to ask for the frame.
        if (!event->spontaneous() && m_window.windowHandle()) {
            followWindowSystem();
            if (m_course.source() == FrameSource::Reported)
                x11::askForFrame(*m_window.windowHandle());
        }
        platformFrame();
        break;
    case QEvent::Move:
        platformFrame();
        moved();
        break;
    default: break;
    }
    return false;
}

void WindowPlacement::platformFrame()
{
    // The display platform tells of no change of a frame; the frame is looked at whenever the
    // window shows or moves.
    const QWindow* handle = m_window.windowHandle();
    if (m_applying || m_course.source() != FrameSource::Platform || !handle || !handle->handle())
        return;
    apply(m_course.frameKnown(handle->frameMargins(), m_window.isVisible()));
}

void WindowPlacement::moved()
{
    // Before the window is mapped no one but the program moves it: a move on the way is the window
    // manager's passing view while it takes the window on.
    const bool mapped = m_course.source() == FrameSource::Platform
                            ? m_window.isVisible()
                            : m_frameEvents && m_frameEvents->mapped();
    if (m_applying || m_course.source() == FrameSource::Measured || !mapped)
        return;
    apply(m_course.seenAt(m_window.geometry().topLeft()));
}

void WindowPlacement::frameEvent()
{
    const QWindow* handle = m_window.windowHandle();
    if (!handle || m_applying)
        return;
    if (followSource() && m_target) {
        apply(m_course.place(m_target));
        return;
    }
    // The frame in the window coordinates of the screen the window is put on; there, too, a
    // window on another screen of another scale goes.
    const screen::Area area = m_screen->area();
    const qreal scale = area.scale;
    if (m_course.source() == FrameSource::Reported) {
        if (const std::optional<QMargins> frame = x11::reportedFrame(*handle))
            apply(
                m_course.frameKnown(frameInWindowCoordinates(*frame, scale), m_window.isVisible()));
        return;
    }
    if (m_course.source() != FrameSource::Measured)
        return;
    const std::optional<x11::Framing> framing = x11::framing(*handle);
    if (!framing)
        return;
    const bool mapped = m_frameEvents && m_frameEvents->mapped();
    if (framing->framed() || mapped)
        apply(m_course.frameKnown(frameInWindowCoordinates(framing->margins(), scale), true));
    if (!mapped)
        return;
    // What the X server shows of a window just mapped may be the compositor's first view of it:
    // where it really is comes in answer to asking.
    if (m_askedWhere != handle->winId()) {
        m_askedWhere = handle->winId();
        x11::askWherePut(*handle);
        return;
    }
    apply(m_course.seenAt(inWindowCoordinates(framing->client.topLeft(), area)));
}

void WindowPlacement::screenChanged()
{
    const QRect outer = m_window.geometry().marginsAdded(m_course.frame());
    apply(m_course.screenChanged(outer, m_screen->area().available));
}

void WindowPlacement::apply(const PlacementCourse::Step& step)
{
    switch (step.kind) {
    case PlacementCourse::Step::Kind::Nothing: break;
    case PlacementCourse::Step::Kind::Move: {
        const QSize before = m_window.size();
        moveTo(step.client);
        // Brought to a screen of another scale, the window has another size in window coordinates
        // there, and the target another place.
        if (m_window.size() != before)
            apply(m_course.seenAt(m_window.geometry().topLeft()));
        break;
    }
    case PlacementCourse::Step::Kind::MakeAt: makeAt(step.client); break;
    }
}

void WindowPlacement::moveTo(QPoint client)
{
    const QScopedValueRollback applying(m_applying, true);
    m_window.setGeometry(QRect(client, m_window.size()));
    // Then the frame itself, where the window manager has reported it: Qt puts its top-left corner
    // there in the device pixels of the frame the manager draws, where the margins in window
    // coordinates are rounded (an odd border at a scale of 2).
    if (m_course.source() == FrameSource::Reported && m_course.frameConfirmed()
        && m_window.windowHandle())
        m_window.windowHandle()->setFramePosition(
            client - QPoint(m_course.frame().left(), m_course.frame().top()));
}

void WindowPlacement::makeAt(QPoint client)
{
    const QScopedValueRollback applying(m_applying, true);
    const QRect geometry(client, m_window.size());
    QWindow* handle = m_window.windowHandle();
    if (!handle || !handle->handle()) {
        // Not made yet: made there.
        m_window.setGeometry(geometry);
        return;
    }
    // A modal window is being waited for, and hiding it would end the wait: it stays.
    if (m_window.isModal() && m_window.isVisible())
        return;
    const bool shown = m_window.isVisible();
    if (shown)
        m_window.hide();
    handle->destroy();
    m_window.setGeometry(geometry);
    if (shown)
        m_window.show();
}

} // namespace platform
