#include "platform/desktop/placement_course.h"

#include <algorithm>

namespace platform {

namespace {

QPoint topLeftOf(const QMargins& margins)
{
    return {margins.left(), margins.top()};
}

} // namespace

QMargins frameInWindowCoordinates(const QMargins& pixels, qreal scale)
{
    return {qRound(pixels.left() / scale), qRound(pixels.top() / scale),
            qRound(pixels.right() / scale), qRound(pixels.bottom() / scale)};
}

std::optional<QPoint> placementOffset(QPoint madeAt, QPoint clientAt, const QMargins& frame)
{
    const QPoint offset = clientAt - madeAt;
    if (offset.x() < 0 || offset.y() < 0 || offset.x() > frame.left() || offset.y() > frame.top())
        return std::nullopt;
    return offset;
}

void PlacementCourse::learnFrom(const PlacementCourse& other)
{
    if (other.m_source != m_source)
        return;
    if (!m_frameKnown)
        m_frame = other.m_frame;
    m_offsetGuess = other.offset();
}

PlacementCourse::Step PlacementCourse::place(Target target)
{
    m_target = std::move(target);
    m_holding = true;
    m_asked.clear();
    return step();
}

PlacementCourse::Step PlacementCourse::frameKnown(const QMargins& frame, bool mapped)
{
    m_frame = frame;
    m_frameKnown = true;
    if (!m_holding || frame == m_placedWith)
        return {};
    // A mapped window is made anew only once it is known where its manager puts it.
    if (m_source == FrameSource::Measured && mapped && !m_offset)
        return {};
    return step();
}

void PlacementCourse::made(QPoint client)
{
    m_madeAt = client;
}

PlacementCourse::Step PlacementCourse::seenAt(QPoint client)
{
    if (!m_holding)
        return {};
    if (m_source != FrameSource::Measured) {
        // Put with a frame the manager has not confirmed, the window may be moved by the manager
        // to fit what the frame really is; the program puts it again once the frame is told.
        // Otherwise a move is the manager following what the program asked, or someone else
        // moving the window.
        if (m_frameKnown && m_frame == m_placedWith && !asked(client)) {
            m_holding = false;
            return {};
        }
        // Where the program put it, and the target now somewhere else: the window's size in window
        // coordinates changed with the screen it came to (a screen of another scale).
        if (asked(client) && !asked(wantedClient()))
            return step();
        return {};
    }
    if (!m_offset && m_madeAt) {
        m_offset = placementOffset(*m_madeAt, client, m_frame);
        if (!m_offset)
            return {};
    }
    // Made with a frame or an offset that turned out otherwise: made anew where it lands right.
    // Made with what is known, and elsewhere all the same: the manager or the user put it there,
    // or the X server's view of it is not the manager's yet; it stays.
    if (client != wantedClient() && (m_frame != m_placedWith || offset() != m_offsetPlacedWith))
        return step();
    return {};
}

PlacementCourse::Step PlacementCourse::screenChanged(const QRect& outer, const QRect& available)
{
    if (!m_target || available.contains(outer))
        return {};
    return place(m_target);
}

bool PlacementCourse::asked(QPoint client) const
{
    // Within a window pixel: where the manager places by the frame in device pixels, the client
    // area may land half a window pixel off at a scale above 1.
    return std::any_of(m_asked.begin(), m_asked.end(), [client](QPoint asked) {
        return qAbs(asked.x() - client.x()) <= 1 && qAbs(asked.y() - client.y()) <= 1;
    });
}

QPoint PlacementCourse::wantedClient() const
{
    return m_target(m_frame) + topLeftOf(m_frame);
}

PlacementCourse::Step PlacementCourse::step()
{
    m_placedWith = m_frame;
    m_offsetPlacedWith = offset();
    const QPoint client = wantedClient();
    m_asked.append(client);
    if (m_source == FrameSource::Measured)
        return {Step::Kind::MakeAt, client - offset()};
    return {Step::Kind::Move, client};
}

} // namespace platform
