#include "platform/desktop/placement_course.h"

#include <algorithm>

namespace platform {

namespace {

QPoint topLeftOf(const QMargins& margins)
{
    return {margins.left(), margins.top()};
}

// Within a window pixel: where the manager places by the frame in device pixels, the client area
// may land half a window pixel off at a scale above 1.
bool near(QPoint a, QPoint b)
{
    return qAbs(a.x() - b.x()) <= 1 && qAbs(a.y() - b.y()) <= 1;
}

} // namespace

QMargins frameInWindowCoordinates(const QMargins& pixels, qreal scale)
{
    return {qRound(pixels.left() / scale), qRound(pixels.top() / scale),
            qRound(pixels.right() / scale), qRound(pixels.bottom() / scale)};
}

std::optional<QPoint> placementOffset(QPoint asked, QPoint clientAt, const QMargins& frame)
{
    const QPoint offset = clientAt - asked;
    const int width = std::max(frame.left(), frame.right());
    const int height = std::max(frame.top(), frame.bottom());
    if (qAbs(offset.x()) > width || qAbs(offset.y()) > height)
        return std::nullopt;
    return offset;
}

void PlacementCourse::learnFrom(const PlacementCourse& other)
{
    if (other.m_source != m_source)
        return;
    if (!m_frameConfirmed)
        m_frame = other.m_frame;
    m_offset = other.m_offset;
    m_moveOffset = other.m_moveOffset;
    m_movesIgnored = other.m_movesIgnored;
}

PlacementCourse::Step PlacementCourse::place(Target target)
{
    m_target = std::move(target);
    m_asked.clear();
    return request();
}

void PlacementCourse::made(QPoint client)
{
    m_madeAt = client;
}

PlacementCourse::Step PlacementCourse::aboutToMap()
{
    if (m_source == FrameSource::Reported && !m_frameConfirmed)
        return {Step::Kind::RequestFrameExtents, {}};
    return {};
}

PlacementCourse::Step PlacementCourse::frameReported(const QMargins& frame)
{
    // Nothing of a frame measured before seen round the mapped window: a view of its frame
    // window while the manager draws it anew (weston's holds only the client's picture for a
    // moment), not a frame the window lost.
    if (m_source == FrameSource::Measured && m_mapped && frame.isNull() && !m_frame.isNull())
        return {};
    const bool changed = frame != m_frame;
    const bool confirmed = !m_frameConfirmed;
    const bool firstFrame = m_frame.isNull() && !frame.isNull();
    m_frame = frame;
    m_frameConfirmed = true;
    switch (m_phase) {
    case Phase::MovedByUser:
        // The first frame of a manager that reported a frame of nothing before (Enlightenment's
        // answer to the request before mapping): what looked like someone else's move was the
        // manager framing the window, which is put at its target for the frame it has now.
        if (firstFrame && m_source == FrameSource::Reported)
            return request();
        return {};
    case Phase::Unplaced:
    // Measured round a window just mapped: where it lands is compared with the target for it.
    case Phase::AwaitingWherePut:
    case Phase::MadeAnew: return {};
    case Phase::Placed:
        // Mapped and put for the frame it turns out to have: where the manager put it is known.
        if (!changed && confirmed && m_mapped && m_source != FrameSource::Measured) {
            m_phase = Phase::FrameConfirmed;
            return answer(m_seen);
        }
        [[fallthrough]];
    default:
        // A frame measured round a window held at its place may be a view of the frame while its
        // manager draws it anew: it counts from the next command or change of the free room.
        if (m_phase == Phase::Held && m_source == FrameSource::Measured)
            return {};
        return changed ? request() : Step{};
    }
}

PlacementCourse::Step PlacementCourse::mapped(QPoint client)
{
    m_mapped = true;
    m_seen = client;
    if (m_phase == Phase::Unplaced || m_phase == Phase::MovedByUser)
        return {};
    if (m_source == FrameSource::Measured) {
        // What the X server shows of a window just mapped may be the compositor's first view of
        // it: where it really is comes in answer to asking.
        if (m_phase != Phase::MadeAnew)
            m_phase = Phase::AwaitingWherePut;
        return {Step::Kind::AskWherePut, {}};
    }
    if (!m_frameConfirmed)
        return {};
    m_phase = Phase::FrameConfirmed;
    return answer(client);
}

void PlacementCourse::unmapped()
{
    m_mapped = false;
}

PlacementCourse::Step PlacementCourse::movedTo(QPoint client)
{
    // Before the window is mapped no one but the program moves it: a move on the way is the
    // manager's passing view while it takes the window on.
    if (!m_mapped)
        return {};
    m_seen = client;
    switch (m_phase) {
    case Phase::Unplaced:
    case Phase::Placed: return {};
    case Phase::FrameConfirmed:
    case Phase::AwaitingWherePut:
    case Phase::MadeAnew: return answer(client);
    case Phase::Corrected: return afterCorrection(client);
    case Phase::Held:
    case Phase::MovedByUser: return movedAway(client);
    }
    return {};
}

PlacementCourse::Step PlacementCourse::resized(QPoint client)
{
    if (!m_mapped || m_phase != Phase::Held)
        return {};
    m_seen = client;
    // Still where it was held at its target, and the target moved with the size: put there
    // again. Where the manager keeps it instead, or someone moved it, it stays.
    if (m_heldAtTarget && near(client, m_heldAt) && !near(client, wantedClient()))
        return request();
    return {};
}

PlacementCourse::Step PlacementCourse::freeRoomChanged(const QRect& outer, const QRect& available)
{
    switch (m_phase) {
    case Phase::Unplaced: return {};
    case Phase::MovedByUser: {
        // Where the program had held it: a window the manager pushed away from there when a
        // panel came still overlaps it, one the user moved elsewhere does not.
        const QPoint client = outer.topLeft() + topLeftOf(m_frame);
        const QRect held = outer.translated(m_heldAt - client);
        const bool pushed = !available.contains(held) && outer.intersects(held);
        if (!available.contains(outer) || pushed)
            return place(m_target);
        return {};
    }
    case Phase::Held:
        if (m_mapped && near(outer.topLeft() + topLeftOf(m_frame), wantedClient()))
            return {};
        return place(m_target);
    default:
        // On its way: the request anew for the room as it is now.
        return place(m_target);
    }
}

PlacementCourse::Step PlacementCourse::request()
{
    if (!m_mapped) {
        // Made there, or moved there before the manager maps it.
        const QPoint client = wantedClient() - m_offset;
        m_asked.append(client);
        m_askedMapped = false;
        m_phase = Phase::Placed;
        return {Step::Kind::Move, client};
    }
    if (m_movesIgnored) {
        const QPoint client = wantedClient() - m_offset;
        m_asked.append(client);
        return recreate(client);
    }
    const QPoint client = wantedClient() - m_moveOffset.value_or(m_offset);
    m_asked.append(client);
    m_phase = m_frameConfirmed ? Phase::FrameConfirmed : Phase::Placed;
    return moveMapped(client);
}

PlacementCourse::Step PlacementCourse::moveMapped(QPoint client)
{
    m_askedMapped = true;
    m_beforeMove = m_seen;
    return {Step::Kind::Move, client};
}

PlacementCourse::Step PlacementCourse::recreate(QPoint client)
{
    // A compositor that places windows only when it maps them takes one made at the root's very
    // origin for a window without a place of its own, and places it itself: made a pixel to the
    // right of it instead.
    if (client.isNull())
        client.setX(1);
    m_madeAt = client;
    m_askedMapped = false;
    m_phase = Phase::MadeAnew;
    m_mapped = false;
    return {Step::Kind::Recreate, client};
}

PlacementCourse::Step PlacementCourse::answer(QPoint client)
{
    // A measured window just mapped lands by the place last asked for, or where a compositor
    // that ignores moves made it.
    const bool justMapped = m_phase == Phase::AwaitingWherePut || m_phase == Phase::MadeAnew;
    QPoint asked = m_asked.last();
    std::optional<QPoint> offset = placementOffset(asked, client, m_frame);
    if (justMapped && !offset && m_madeAt) {
        asked = *m_madeAt;
        offset = placementOffset(asked, client, m_frame);
    }
    // A window just mapped seen far from where it was asked to be: the X server's view before
    // the compositor told where it is.
    if (justMapped && !offset)
        return {};
    const QPoint wanted = wantedClient();
    if (near(client, wanted) || (m_phase == Phase::MadeAnew && offset)) {
        if (offset)
            learn(*offset);
        return hold(client);
    }
    // A report of an earlier request, or (where the manager reports frames, and so moves the
    // frames it reports) a view from before the manager took the move on: the answer to the
    // latest is still to come.
    const bool before =
        m_source == FrameSource::Reported && m_askedMapped && near(client, m_beforeMove);
    if (!near(client, asked) && (askedBefore(client) || before))
        return {};
    const bool toMove = m_askedMapped;
    if (offset)
        learn(*offset);
    // Once by the difference; a window just mapped is corrected by a move, by how the manager
    // is known to move windows where it is.
    return correct(client, !toMove && !m_movesIgnored && m_moveOffset ? wanted - *m_moveOffset
                                                                      : asked + (wanted - client));
}

PlacementCourse::Step PlacementCourse::correct(QPoint client, QPoint again)
{
    m_asked.append(again);
    m_beforeCorrection = client;
    if (m_movesIgnored)
        return recreate(again);
    m_phase = Phase::Corrected;
    return moveMapped(again);
}

PlacementCourse::Step PlacementCourse::movedAway(QPoint client)
{
    const bool held = m_phase == Phase::Held;
    if (near(client, wantedClient()) || (held && near(client, m_heldAt)))
        return {};
    // The manager following a request the program no longer wants, exactly where it was asked
    // to (or the target moved with a change of the window's scale); or, for a window seen moved
    // by someone else, the manager's answer to the program's request after moves of its own on
    // the way (as when it takes its windows onto a smaller screen): the manager puts the window
    // where asked, and it is put at the target again.
    if (askedBefore(client)) {
        m_moveOffset = QPoint();
        return request();
    }
    // The manager placing the window late by where it was made, its frame where the client was
    // made (i3, for a floating window it took on while the program moved it): the window is put
    // at the target again. A manager that ignores moves would only place it there again.
    if (held && !m_movesIgnored && m_madeAt && near(client, *m_madeAt + topLeftOf(m_frame)))
        return request();
    m_phase = Phase::MovedByUser;
    return {};
}

void PlacementCourse::learn(QPoint offset)
{
    if (m_askedMapped)
        m_moveOffset = offset;
    else
        m_offset = offset;
}

PlacementCourse::Step PlacementCourse::hold(QPoint client)
{
    m_phase = Phase::Held;
    m_heldAt = client;
    m_heldAtTarget = near(client, wantedClient());
    return {};
}

PlacementCourse::Step PlacementCourse::afterCorrection(QPoint client)
{
    if (m_source == FrameSource::Measured && near(client, m_beforeCorrection)
        && !near(client, wantedClient()) && m_madeAt
        && placementOffset(*m_madeAt, client, m_frame)) {
        // The manager told where the window is, and it did not move from where its making put
        // it: it ignores moves of a mapped window and places one by where it was made, so the
        // window is made anew where it lands at the target. (A manager that places windows
        // itself, as a tiling one does, gains nothing from that: the window stays.)
        m_movesIgnored = true;
        const QPoint again = wantedClient() - m_offset;
        m_asked.append(again);
        return recreate(again);
    }
    // Exactly where the correction asked, and the target elsewhere: the manager puts the window
    // where it is asked to, and what the correction went by was not its answer (a push for a
    // panel that came meanwhile): put at the target as asked.
    if (near(client, m_asked.last()) && !near(client, wantedClient())) {
        m_moveOffset = QPoint();
        return request();
    }
    // The correction was the first move of the mapped window, and the manager put the client
    // where the frame was asked to go, or the frame where the client was: that is how it moves a
    // mapped window (Enlightenment), and the window is put once more by it. A manager that keeps
    // the window elsewhere does so by another distance, and the window stays there.
    if (!m_moveOffset && !near(client, wantedClient())) {
        const QPoint offset = client - m_asked.last();
        if (offset == topLeftOf(m_frame) || offset == -topLeftOf(m_frame)) {
            m_moveOffset = offset;
            return correct(client, wantedClient() - offset);
        }
    }
    return hold(client);
}

bool PlacementCourse::askedBefore(QPoint client) const
{
    return std::any_of(m_asked.begin(), m_asked.end(),
                       [client](QPoint asked) { return near(asked, client); });
}

QPoint PlacementCourse::wantedClient() const
{
    return m_target(m_frame) + topLeftOf(m_frame);
}

} // namespace platform
