#include "platform/widgets/frame_placement.h"

#include "platform/system/common/screen.h"

#include <QRect>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

// The watch of a window whose frame goes unreported: a look every tenth of a second for at most
// five seconds after each making of the window (a compositor that starts its X11 server for
// the program may take seconds to map the first window); a window that stays five looks in one
// place elsewhere is made anew, at most six times for one placement (on a busy machine the
// compositor may still be framing the window when it is first seen steady).
constexpr int kLookInterval = 100; // ms
constexpr int kMostLooks = 50;
constexpr int kSteadyLooks = 5;
constexpr int kMostRemakes = 6;

QPoint topLeftOf(const QMargins& margins)
{
    return {margins.left(), margins.top()};
}

// The frame Qt knows of the window, or where the window manager reports none, the one measured
// from the window tree.
QMargins frameOf(const QWindow* window, bool unreported)
{
    if (!window)
        return {};
    if (window->frameMargins() != QMargins() || !unreported)
        return window->frameMargins();
    const std::optional<window_tree::Framing> framing = window_tree::framing(*window);
    return framing && framing->framed() ? window_tree::marginsOf(*framing) : QMargins();
}

} // namespace

FramePlacement::FramePlacement(QWidget& window) : m_window(window)
{
    m_watch.setInterval(kLookInterval);
    QObject::connect(&m_watch, &QTimer::timeout, &m_window, [this] { look(); });
}

void FramePlacement::place(Place place)
{
    m_place = std::move(place);
    m_unreported = window_tree::framesUnreported();
    m_remakes = 0;
    apply();
    if (m_unreported)
        watch();
}

void FramePlacement::windowMoved()
{
    // Where frames go unreported, Qt's idea of the window's place is only what was asked for;
    // the watch follows the window instead.
    if (!m_place || m_unreported)
        return;
    if (expectedFrame() != m_placedWith)
        apply(); // framed by the window manager, or given another frame
    else if (m_window.geometry().topLeft() - topLeftOf(m_placedWith) != m_framePos)
        m_place = nullptr;
}

QMargins FramePlacement::expectedFrame() const
{
    if (const QMargins own = frameOf(m_window.windowHandle(), m_unreported); own != QMargins())
        return own;
    if (const QWidget* owner = m_window.parentWidget(); owner)
        return frameOf(owner->window()->windowHandle(), m_unreported);
    return {};
}

QPoint FramePlacement::primaryScreenTopLeft()
{
    return screen::primaryScreenOrigin();
}

void FramePlacement::apply()
{
    m_placedWith = expectedFrame();
    m_framePos = m_place(m_placedWith);
    if (!m_window.testAttribute(Qt::WA_WState_Created)) {
        // Qt takes the position of a window not yet made as its frame's, and the window manager
        // puts the frame there.
        m_window.move(m_framePos);
        m_madeAt = m_framePos;
        return;
    }
    // Once the window is made, its client area is placed: before the window manager has framed
    // it, Qt knows no frame, and a frame position would be taken for the client's.
    const QPoint client = m_framePos + topLeftOf(m_placedWith);
    if (m_unreported && m_window.isVisible() && canMakeAnew()) {
        makeAnewAt(client - m_offset);
        return;
    }
    m_window.setGeometry(QRect(client, m_window.size()));
    // Then the frame itself, where the window manager reports its frame: it puts the frame's
    // top-left corner there, in the device pixels of the frame it draws, where the margins in
    // window coordinates are rounded (an odd border at a scale of 2).
    if (!m_unreported)
        m_window.windowHandle()->setFramePosition(m_framePos);
}

void FramePlacement::watch()
{
    m_looks = 0;
    m_steadyLooks = 0;
    m_lastSeen.reset();
    m_watch.start();
}

void FramePlacement::look()
{
    if (!m_place || ++m_looks > kMostLooks) {
        m_watch.stop();
        return;
    }
    const QWindow* handle = m_window.windowHandle();
    const std::optional<window_tree::Framing> seen =
        handle && m_window.isVisible() ? window_tree::framing(*handle) : std::nullopt;
    if (!seen || !seen->framed())
        return; // not mapped by the compositor yet
    if (seen != m_lastSeen) {
        m_lastSeen = seen;
        m_steadyLooks = 0;
    } else {
        ++m_steadyLooks;
    }
    const QMargins frame = window_tree::marginsOf(*seen);
    const QPoint clientAt = seen->client.topLeft();
    const QPoint wanted = m_place(frame) + topLeftOf(frame);
    const bool placed = clientAt == wanted;
    if (!placed && m_steadyLooks < kSteadyLooks)
        return; // the compositor may still be placing it
    if (const std::optional<QPoint> offset =
            window_tree::placementOffset(m_madeAt, clientAt, frame))
        m_offset = *offset;
    m_placedWith = frame;
    m_framePos = wanted - topLeftOf(frame);
    if (placed || m_remakes >= kMostRemakes || !canMakeAnew()) {
        m_watch.stop();
        return;
    }
    makeAnewAt(wanted - m_offset);
}

bool FramePlacement::canMakeAnew() const
{
    // A modal window is being waited for; hiding it would end the wait.
    return m_window.isWindow() && !m_window.isModal();
}

void FramePlacement::makeAnewAt(QPoint position)
{
    ++m_remakes;
    m_madeAt = position;
    m_window.hide();
    if (QWindow* handle = m_window.windowHandle())
        handle->destroy();
    m_window.move(position);
    m_window.show();
    watch();
}

} // namespace platform
