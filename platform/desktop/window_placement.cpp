#include "platform/desktop/window_placement.h"

#include "platform/desktop/screen.h"
#include "platform/x11/frames.h"

#include <QEvent>
#include <QGuiApplication>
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

WindowPlacement::WindowPlacement(QWidget& window, const Screen& screen, FramesFactory frames)
    : m_window(window),
      m_framesFactory(frames ? std::move(frames)
                             : FramesFactory([](QWindow& w) { return x11::watchFrames(w); })),
      m_course(FrameSource::Platform)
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

void WindowPlacement::place(Target target)
{
    followSource(sourceNow());
    m_target = target;
    apply(m_course.place(std::move(target)));
}

void WindowPlacement::learnFrom(const WindowPlacement& other)
{
    followSource(other.m_course.source());
    m_course.learnFrom(other.m_course);
}

FrameSource WindowPlacement::sourceNow() const
{
    return m_frames ? sourceOf(m_frames->reports()) : m_course.source();
}

void WindowPlacement::followSource(FrameSource source)
{
    if (source == m_course.source())
        return;
    const bool mapped = m_course.isMapped();
    PlacementCourse course(source);
    course.learnFrom(m_course);
    m_course = course;
    // A manager that came while the window is shown takes it on mapped: it is moved as a mapped
    // window, for the frame the manager reports.
    if (mapped) {
        apply(m_course.mapped(clientNow()));
        reportFrameExtents();
    }
    if (m_target)
        apply(m_course.place(m_target));
}

void WindowPlacement::watchFrames()
{
    QWindow* handle = m_window.windowHandle();
    if (!handle || m_frames)
        return;
    m_frames = m_framesFactory(*handle);
    connect(m_frames, &x11::WindowFrames::mapped, this, [this] { mapped(); });
    connect(m_frames, &x11::WindowFrames::unmapped, this, [this] { m_course.unmapped(); });
    connect(m_frames, &x11::WindowFrames::frameExtentsChanged, this,
            [this] { frameExtentsChanged(); });
    connect(m_frames, &x11::WindowFrames::reparented, this, [this] { measuredFrame(); });
    connect(m_frames, &x11::WindowFrames::configured, this, [this] { configured(); });
    connect(handle, &QWindow::screenChanged, this, [this] { windowScreenChanged(); });
    followSource(sourceNow());
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_window || m_recreating)
        return false;
    switch (event->type()) {
    case QEvent::WinIdChange:
        watchFrames();
        m_course.made(m_window.geometry().topLeft());
        break;
    case QEvent::Show:
        // Made and not mapped yet; a spontaneous showing is the window back from its icon.
        if (!event->spontaneous())
            shown();
        break;
    case QEvent::Move: moved(); break;
    case QEvent::Resize: resized(); break;
    default: break;
    }
    return false;
}

void WindowPlacement::shown()
{
    watchFrames();
    apply(m_course.aboutToMap());
    // The display platform tells of no mapping or change of a frame: the frame is looked at
    // whenever the window shows or moves.
    const QWindow* handle = m_window.windowHandle();
    if (m_course.source() != FrameSource::Platform || !handle || !handle->handle())
        return;
    apply(m_course.frameReported(handle->frameMargins()));
    apply(m_course.mapped(m_window.geometry().topLeft()));
}

void WindowPlacement::moved()
{
    const QWindow* handle = m_window.windowHandle();
    if (m_course.source() != FrameSource::Platform || !handle || !handle->handle()
        || !m_window.isVisible())
        return;
    apply(m_course.frameReported(handle->frameMargins()));
    apply(m_course.movedTo(m_window.geometry().topLeft()));
}

void WindowPlacement::resized()
{
    // On its way to a screen of another scale the window takes its size there in window
    // coordinates when the screen's scale reaches it, which may be after it was seen at its place.
    const QWindow* handle = m_window.windowHandle();
    if (!handle || !handle->handle() || !m_window.isVisible())
        return;
    apply(m_course.resized(clientNow()));
}

void WindowPlacement::mapped()
{
    if (m_course.source() == FrameSource::Measured)
        measuredFrame();
    apply(m_course.mapped(clientNow()));
}

void WindowPlacement::configured()
{
    followWindow();
    if (m_course.source() == FrameSource::Measured)
        measuredFrame();
    apply(m_course.movedTo(clientNow()));
}

void WindowPlacement::frameExtentsChanged()
{
    // The first frame extents of a manager that came since the window was put.
    followSource(sourceNow());
    reportFrameExtents();
}

void WindowPlacement::reportFrameExtents()
{
    if (m_course.source() != FrameSource::Reported || !m_frames)
        return;
    if (const std::optional<QMargins> frame = m_frames->frameExtents())
        apply(m_course.frameReported(frameInWindowCoordinates(*frame, m_screen->area().scale)));
}

void WindowPlacement::measuredFrame()
{
    if (m_course.source() != FrameSource::Measured || !m_frames)
        return;
    // Unframed and not mapped: the manager has not taken the window on yet.
    const std::optional<x11::Framing> framing = m_frames->framing();
    if (framing && (framing->framed() || m_window.isVisible()))
        apply(m_course.frameReported(
            frameInWindowCoordinates(framing->margins(), m_screen->area().scale)));
}

QPoint WindowPlacement::clientNow() const
{
    if (m_frames)
        if (const std::optional<x11::Framing> framing = m_frames->framing())
            return inWindowCoordinates(framing->client.topLeft(), m_screen->area());
    return m_window.geometry().topLeft();
}

void WindowPlacement::windowScreenChanged()
{
    // Qt takes the window onto its new screen once it has handled the change.
    QMetaObject::invokeMethod(
        this, [this] { followWindow(); }, Qt::QueuedConnection);
}

void WindowPlacement::followWindow()
{
    QWindow* handle = m_window.windowHandle();
    if (!handle || !handle->handle())
        return;
    const QSize fixed = m_window.minimumSize();
    const bool fixedSize = fixed == m_window.maximumSize();
    // On its way between screens of different scales the widget may miss the last change of its
    // own window and keep the size it had on the other screen: it takes its window's geometry,
    // which asks nothing of the window system, as the window is there already.
    if (m_window.geometry() != handle->geometry() && (!fixedSize || handle->size() == fixed)) {
        m_window.setGeometry(handle->geometry());
        return;
    }
    // The window itself may keep its size in device pixels on a screen of another scale: a
    // window of a fixed size is given that size there. Qt would ask for it at the place it has
    // for the window, which a manager takes as one more move.
    if (fixedSize && handle->size() != fixed
        && !(m_frames && m_frames->resize(fixed * handle->devicePixelRatio())))
        m_window.resize(fixed);
}

void WindowPlacement::screenChanged()
{
    const QRect outer = QRect(clientNow(), m_window.size()).marginsAdded(m_course.frame());
    apply(m_course.freeRoomChanged(outer, m_screen->area().available));
}

void WindowPlacement::apply(const PlacementCourse::Step& step)
{
    using Kind = PlacementCourse::Step::Kind;
    switch (step.kind) {
    case Kind::Nothing: break;
    case Kind::Move: move(step.client); break;
    case Kind::Recreate:
        // A manager that came meanwhile may be what kept the window where it was: the window is
        // put anew for it instead.
        if (const FrameSource source = sourceNow(); source != m_course.source()) {
            followSource(source);
            break;
        }
        recreate(step.client);
        break;
    case Kind::RequestFrameExtents:
        if (m_frames)
            m_frames->requestFrameExtents();
        break;
    case Kind::AskWherePut:
        if (m_frames)
            m_frames->askWherePut();
        break;
    }
}

void WindowPlacement::move(QPoint client)
{
    // One request a move, so that the manager's answer is the answer to it. Where the manager
    // reports the frame of a window it shows, the frame itself is put: Qt puts its top-left corner
    // in the device pixels of the frame the manager draws, where the margins in window
    // coordinates are rounded (an odd border at a scale of 2). A hidden window is shown where the
    // widget has it.
    QWindow* handle = m_window.windowHandle();
    if (m_course.source() == FrameSource::Reported && m_course.frameConfirmed() && handle
        && handle->handle() && m_window.isVisible()) {
        // Qt reckons the frame's device pixels on the window's screen: on the target's from now.
        QScreen* screen = QGuiApplication::screenAt(client);
        if (screen && screen != handle->screen())
            handle->setScreen(screen);
        const QMargins& frame = m_course.frame();
        handle->setFramePosition(client - QPoint(frame.left(), frame.top()));
        return;
    }
    m_window.setGeometry(QRect(client, m_window.size()));
}

void WindowPlacement::recreate(QPoint client)
{
    const QScopedValueRollback recreating(m_recreating, true);
    const QRect geometry(client, m_window.size());
    QWindow* handle = m_window.windowHandle();
    // Not made yet: made there. A modal window is being waited for, and hiding it would end the
    // wait: it stays.
    if (!handle || !handle->handle() || (m_window.isModal() && m_window.isVisible())) {
        m_window.setGeometry(geometry);
        return;
    }
    const bool shown = m_window.isVisible();
    if (shown)
        m_window.hide();
    handle->destroy();
    m_window.setGeometry(geometry);
    if (shown)
        m_window.show();
}

} // namespace platform
