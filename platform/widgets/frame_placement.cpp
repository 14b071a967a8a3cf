#include "platform/widgets/frame_placement.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

QPoint topLeftOf(const QMargins& margins)
{
    return {margins.left(), margins.top()};
}

} // namespace

void FramePlacement::place(Place place)
{
    m_place = std::move(place);
    apply();
}

void FramePlacement::windowMoved()
{
    if (!m_place)
        return;
    if (expectedFrame() != m_placedWith)
        apply(); // framed by the window manager, or given another frame
    else if (m_window.geometry().topLeft() - topLeftOf(m_placedWith) != m_framePos)
        m_place = nullptr;
}

QMargins FramePlacement::expectedFrame() const
{
    if (const QWindow* own = m_window.windowHandle(); own && own->frameMargins() != QMargins())
        return own->frameMargins();
    if (const QWidget* owner = m_window.parentWidget(); owner && owner->window()->windowHandle())
        return owner->window()->windowHandle()->frameMargins();
    return {};
}

QPoint FramePlacement::primaryScreenTopLeft()
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary->geometry().topLeft() : QPoint(0, 0);
}

void FramePlacement::apply()
{
    m_placedWith = expectedFrame();
    m_framePos = m_place(m_placedWith);
    if (!m_window.testAttribute(Qt::WA_WState_Created)) {
        // Qt takes the position of a window not yet made as its frame's, and the window manager
        // puts the frame there.
        m_window.move(m_framePos);
        return;
    }
    // Once the window is made, its client area is placed: before the window manager has framed
    // it, Qt knows no frame, and a frame position would be taken for the client's.
    m_window.setGeometry(QRect(m_framePos + topLeftOf(m_placedWith), m_window.size()));
    // Then the frame itself: the window manager puts the frame's top-left corner there, in the
    // device pixels of the frame it draws, where the margins in window coordinates are rounded
    // (an odd border at a scale of 2).
    m_window.windowHandle()->setFramePosition(m_framePos);
}

} // namespace platform
