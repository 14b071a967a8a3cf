// The course of placing a window, fed with the facts window managers of each kind tell and in
// the orders they tell them: the steps it answers with, the phase it ends in, that a manager's
// passing or stale view of the window neither releases nor loops it, that it corrects once by
// the difference, that it makes the window anew only where a move was shown to be ignored, and
// that a window put at its corner follows the free room while one the user moved stays.
#include "platform/desktop/placement_course.h"

#include <QtTest>

#include <optional>

using platform::FrameSource;
using platform::PlacementCourse;
using Phase = PlacementCourse::Phase;
using Step = PlacementCourse::Step;
using Kind = PlacementCourse::Step::Kind;

namespace {

const QSize kClient(100, 50);
const QRect kRoom(0, 0, 1000, 800);
// The room after a panel of 30 px appeared at the bottom.
const QRect kRoomWithPanel(0, 0, 1000, 770);
const QMargins kCaption(1, 20, 1, 1);  // a reporting manager's frame
const QMargins kVisible(6, 27, 6, 6);  // a compositor's visible frame, inside its shadow
const QPoint kCompositorOffset(6, 27); // where it puts a new window's client from where made

// The size in window coordinates of the same window on a screen of twice the scale.
const QSize kClientScaled(50, 25);

// The outer frame's bottom-right at the room's bottom-right corner.
QPoint cornerIn(const QRect& room, const QMargins& frame, QSize client = kClient)
{
    return {room.x() + room.width() - client.width() - frame.left() - frame.right(),
            room.y() + room.height() - client.height() - frame.top() - frame.bottom()};
}

// The client area where the corner of `room` puts it for a frame.
QPoint cornerClient(const QMargins& frame, const QRect& room = kRoom, QSize client = kClient)
{
    return cornerIn(room, frame, client) + QPoint(frame.left(), frame.top());
}

QPoint topLeftClient(const QMargins& frame, const QRect& room = kRoom)
{
    return room.topLeft() + QPoint(frame.left(), frame.top());
}

// What the course is told, in order, and the step it answers with.
struct Event {
    enum Kind {
        Place,
        PlaceTopLeft,
        Made,
        AboutToMap,
        Frame,
        Mapped,
        Unmapped,
        Moved,
        Room,
        Resized
    } kind;
    QMargins frame;
    QPoint at;
    QRect room;
    Step step;
    QSize size;
};
using Script = QList<Event>;

Event place(Step step)
{
    return {Event::Place, {}, {}, {}, step, {}};
}
Event placeTopLeft(Step step)
{
    return {Event::PlaceTopLeft, {}, {}, {}, step, {}};
}
Event made(QPoint at)
{
    return {Event::Made, {}, at, {}, {}, {}};
}
Event aboutToMap(Step step = {})
{
    return {Event::AboutToMap, {}, {}, {}, step, {}};
}
Event frame(QMargins frame, Step step = {})
{
    return {Event::Frame, frame, {}, {}, step, {}};
}
Event mapped(QPoint at, Step step = {})
{
    return {Event::Mapped, {}, at, {}, step, {}};
}
Event unmapped()
{
    return {Event::Unmapped, {}, {}, {}, {}, {}};
}
Event moved(QPoint at, Step step = {})
{
    return {Event::Moved, {}, at, {}, step, {}};
}
// The free room becomes `room`; the window's outer frame is where it was last seen or put.
Event room(QRect room, Step step = {})
{
    return {Event::Room, {}, {}, room, step, {}};
}
// The window takes `size`, its client area at `at`.
Event resized(QSize size, QPoint at, Step step = {})
{
    return {Event::Resized, {}, at, {}, step, size};
}
Step move(QPoint client)
{
    return {Kind::Move, client};
}
Step recreate(QPoint client)
{
    return {Kind::Recreate, client};
}
const Step kAskWherePut{Kind::AskWherePut, {}};
const Step kRequestFrameExtents{Kind::RequestFrameExtents, {}};

// Plays a script: the room the targets read is the one last given.
class Player {
public:
    explicit Player(FrameSource source) : m_course(source) {}

    PlacementCourse& course() { return m_course; }

    Step play(const Event& event)
    {
        Step step;
        switch (event.kind) {
        case Event::Place:
            step =
                m_course.place([this](const QMargins& f) { return cornerIn(m_room, f, m_size); });
            break;
        case Event::PlaceTopLeft:
            step = m_course.place([this](const QMargins& /*f*/) { return m_room.topLeft(); });
            break;
        case Event::Made: m_course.made(event.at); break;
        case Event::AboutToMap: step = m_course.aboutToMap(); break;
        case Event::Frame: step = m_course.frameReported(event.frame); break;
        case Event::Mapped: step = m_course.mapped(event.at); break;
        case Event::Unmapped: m_course.unmapped(); break;
        case Event::Moved: step = m_course.movedTo(event.at); break;
        case Event::Room: {
            m_room = event.room;
            const QMargins frame = m_course.frame();
            const QRect outer = QRect(m_at, m_size).marginsAdded(frame);
            step = m_course.freeRoomChanged(outer, m_room);
            break;
        }
        case Event::Resized:
            m_size = event.size;
            step = m_course.resized(event.at);
            break;
        }
        if (event.kind == Event::Mapped || event.kind == Event::Moved
            || (event.kind == Event::Resized && step.kind == Kind::Nothing))
            m_at = event.at;
        else if (step.kind == Kind::Move || step.kind == Kind::Recreate)
            m_at = step.client;
        return step;
    }

private:
    PlacementCourse m_course;
    QRect m_room = kRoom;
    QSize m_size = kClient;
    QPoint m_at;
};

} // namespace

Q_DECLARE_METATYPE(Script)

class PlacementCourseTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void course_data()
    {
        QTest::addColumn<FrameSource>("source");
        QTest::addColumn<Script>("script");
        QTest::addColumn<Phase>("phase");
        const QPoint unframed = cornerClient({});
        const QPoint framed = cornerClient(kCaption);
        const QPoint caption(kCaption.left(), kCaption.top());
        const QPoint withPanel = cornerClient(kCaption, kRoomWithPanel);
        const QPoint measured = cornerClient(kVisible);
        // The X server's view of a window a compositor has just mapped: its frame window at the
        // root's corner, until the compositor tells where it put it.
        const QPoint firstView(38, 59);

        // Reported frames.
        QTest::newRow("frame reported before mapping")
            << FrameSource::Reported
            << Script{place(move(unframed)), aboutToMap(kRequestFrameExtents),
                      frame(kCaption, move(framed)), mapped(framed)}
            << Phase::Held;
        QTest::newRow("frame reported after mapping")
            << FrameSource::Reported
            << Script{place(move(unframed)), aboutToMap(kRequestFrameExtents), mapped(unframed),
                      frame(kCaption, move(framed)), moved(framed)}
            << Phase::Held;
        QTest::newRow("moved by the manager before it reports the frame")
            << FrameSource::Reported
            << Script{place(move(unframed)), mapped(unframed), moved(unframed - QPoint(0, 5)),
                      frame(kCaption, move(framed)), moved(framed)}
            << Phase::Held;
        QTest::newRow("the manager's late report of an earlier request")
            << FrameSource::Reported
            << Script{place(move(unframed)), frame(kCaption, move(framed)), mapped(unframed),
                      moved(framed)}
            << Phase::Held;
        QTest::newRow("the same frame reported again")
            << FrameSource::Reported
            << Script{place(move(unframed)), frame(kCaption, move(framed)), mapped(framed),
                      frame(kCaption)}
            << Phase::Held;
        QTest::newRow("hidden and shown again where it was")
            << FrameSource::Reported << Script{place(move(unframed)), frame(kCaption, move(framed)),
                                               mapped(framed),        unmapped(),
                                               moved(QPoint(0, 0)),   mapped(framed)}
            << Phase::Held;
        QTest::newRow("frame never reported")
            << FrameSource::Reported << Script{place(move(unframed)), mapped(unframed)}
            << Phase::Placed;
        QTest::newRow("moved by the user, then another frame")
            << FrameSource::Reported
            << Script{place(move(unframed)), frame(kCaption, move(framed)), mapped(framed),
                      moved(QPoint(300, 200)), frame(QMargins(2, 24, 2, 2))}
            << Phase::MovedByUser;
        QTest::newRow("placed again after the user's move")
            << FrameSource::Reported
            << Script{place(move(unframed)),   frame(kCaption, move(framed)), mapped(framed),
                      moved(QPoint(300, 200)), place(move(framed)),           moved(framed)}
            << Phase::Held;
        // Enlightenment: the client, not the frame, goes where the frame was asked to go. The
        // program corrects once by the difference and asks the next place for that from the
        // start.
        QTest::newRow("client put where the frame was asked")
            << FrameSource::Reported
            << Script{place(move(unframed)),
                      frame(kCaption, move(framed)),
                      mapped(framed - caption, move(framed + caption)),
                      moved(framed),
                      placeTopLeft(move(topLeftClient(kCaption) + caption)),
                      moved(topLeftClient(kCaption))}
            << Phase::Held;
        // Enlightenment's start, where its map shows the client a little off: the correction is
        // the first move of the mapped window, and the client lands where its frame was asked to
        // go; the program learns that from it and puts the window once more.
        QTest::newRow("client put where the frame was asked, learnt from the correction")
            << FrameSource::Reported
            << Script{place(move(unframed)),
                      aboutToMap(kRequestFrameExtents),
                      frame(kCaption, move(framed)),
                      mapped(framed + QPoint(0, 6), move(framed - QPoint(0, 6))),
                      moved(framed - QPoint(0, 6) - caption, move(framed + caption)),
                      moved(framed)}
            << Phase::Held;
        // Enlightenment may answer the request before mapping with a frame of nothing, and move
        // the window when it frames it.
        QTest::newRow("a frame of nothing reported first, then the manager frames the window")
            << FrameSource::Reported << Script{place(move(unframed)),
                                               aboutToMap(kRequestFrameExtents),
                                               frame(QMargins()),
                                               mapped(unframed),
                                               moved(unframed - QPoint(0, 17)),
                                               frame(kCaption, move(framed)),
                                               moved(framed)}
            << Phase::Held;
        // A manager that keeps windows off a panel it publishes no room for: corrected once,
        // then the window stays where the manager keeps it.
        QTest::newRow("the manager keeps the window off its panel")
            << FrameSource::Reported
            << Script{placeTopLeft(move(QPoint())), frame(kCaption, move(caption)),
                      mapped(caption + QPoint(0, 30), move(caption - QPoint(0, 30))),
                      moved(caption + QPoint(0, 30)), moved(caption + QPoint(0, 30))}
            << Phase::Held;
        // A panel that appears after the window: the manager pushes the window just above it
        // before or after the room changes; either way it ends at the new corner.
        QTest::newRow("late panel: pushed, then the room changes")
            << FrameSource::Reported << Script{place(move(unframed)),
                                               frame(kCaption, move(framed)),
                                               mapped(framed),
                                               moved(framed - QPoint(0, 32)),
                                               room(kRoomWithPanel, move(withPanel)),
                                               moved(withPanel)}
            << Phase::Held;
        QTest::newRow("late panel: the room changes, then the push arrives")
            << FrameSource::Reported
            << Script{place(move(unframed)),
                      frame(kCaption, move(framed)),
                      mapped(framed),
                      room(kRoomWithPanel, move(withPanel)),
                      moved(framed - QPoint(0, 32), move(withPanel + QPoint(0, 2))),
                      moved(withPanel),
                      moved(withPanel + QPoint(0, 2), move(withPanel)),
                      moved(withPanel)}
            << Phase::Held;
        QTest::newRow("the panel goes: the window follows the corner down")
            << FrameSource::Reported
            << Script{place(move(unframed)),
                      room(kRoomWithPanel, move(cornerClient({}, kRoomWithPanel))),
                      frame(kCaption, move(withPanel)),
                      mapped(withPanel),
                      room(kRoom, move(framed)),
                      moved(framed)}
            << Phase::Held;
        QTest::newRow("moved by the user, the panel comes elsewhere: it stays")
            << FrameSource::Reported
            << Script{place(move(unframed)), frame(kCaption, move(framed)), mapped(framed),
                      moved(QPoint(300, 200)), room(kRoomWithPanel)}
            << Phase::MovedByUser;
        QTest::newRow("moved by the user, the room shrinks under it: back to the corner")
            << FrameSource::Reported
            << Script{place(move(unframed)),
                      frame(kCaption, move(framed)),
                      mapped(framed),
                      moved(QPoint(800, 400)),
                      room(QRect(0, 0, 800, 600),
                           move(cornerClient(kCaption, QRect(0, 0, 800, 600)))),
                      moved(cornerClient(kCaption, QRect(0, 0, 800, 600)))}
            << Phase::Held;
        // Mutter-like managers take their windows onto a smaller screen themselves, in several
        // moves, some before and some after the program's request: those taken for answers lead
        // to a correction and to the window seen as moved, until the manager's answer to the
        // correction shows the moves were its own.
        const QRect small(0, 0, 800, 600);
        const QPoint smallCorner = cornerClient(kCaption, small);
        const QPoint corrected = smallCorner - QPoint(68, 84);
        QTest::newRow("the manager's own moves onto a smaller screen")
            << FrameSource::Reported
            << Script{place(move(unframed)),
                      frame(kCaption, move(framed)),
                      mapped(framed),
                      room(small, move(smallCorner)),
                      moved(smallCorner + QPoint(68, 84), move(corrected)),
                      moved(smallCorner + QPoint(20, 84)),
                      moved(smallCorner + QPoint(20, 73)),
                      moved(corrected, move(smallCorner)),
                      moved(smallCorner)}
            << Phase::Held;
        QTest::newRow("the screen changes under a window at its corner")
            << FrameSource::Reported
            << Script{place(move(unframed)), frame(kCaption, move(framed)), mapped(framed),
                      room(QRect(1000, 0, 1280, 1024),
                           move(cornerClient(kCaption, QRect(1000, 0, 1280, 1024)))),
                      moved(cornerClient(kCaption, QRect(1000, 0, 1280, 1024)))}
            << Phase::Held;
        // Taken to a screen of another scale, the window takes its size there only after it was
        // seen at its place: its corner is elsewhere then, and it is put there again; where the
        // manager keeps it off its corner, or someone moved it, it stays.
        const QPoint scaled = cornerClient(kCaption, kRoom, kClientScaled);
        QTest::newRow("at its corner, the size changes: put at the corner again")
            << FrameSource::Reported
            << Script{place(move(unframed)), frame(kCaption, move(framed)),
                      mapped(framed),        resized(kClientScaled, framed, move(scaled)),
                      moved(scaled),         resized(kClient, scaled, move(framed)),
                      moved(framed)}
            << Phase::Held;
        QTest::newRow("the platform's frame: the size changes at the corner")
            << FrameSource::Platform
            << Script{place(move(unframed)), frame(kCaption, move(framed)), mapped(framed),
                      resized(kClientScaled, framed, move(scaled)), moved(scaled)}
            << Phase::Held;
        QTest::newRow("kept off its corner by the manager, the size changes: it stays")
            << FrameSource::Reported
            << Script{placeTopLeft(move(QPoint())), frame(kCaption, move(caption)),
                      mapped(caption + QPoint(0, 30), move(caption - QPoint(0, 30))),
                      moved(caption + QPoint(0, 30)),
                      resized(kClientScaled, caption + QPoint(0, 30))}
            << Phase::Held;
        QTest::newRow("moved by the user, the size changes: it stays")
            << FrameSource::Reported
            << Script{place(move(unframed)), frame(kCaption, move(framed)), mapped(framed),
                      moved(QPoint(300, 200)), resized(kClientScaled, QPoint(300, 200))}
            << Phase::MovedByUser;
        // The manager's view from before it took the command on, as a move of the frame window
        // tells it, is no answer: nothing is corrected by it.
        QTest::newRow("a view from before the move")
            << FrameSource::Reported
            << Script{place(move(unframed)),
                      frame(kCaption, move(framed)),
                      mapped(framed),
                      moved(QPoint(300, 200)),
                      placeTopLeft(move(topLeftClient(kCaption))),
                      moved(QPoint(300, 200)),
                      moved(topLeftClient(kCaption))}
            << Phase::Held;
        QTest::newRow("the room changes where the corner stays")
            << FrameSource::Reported
            << Script{place(move(unframed)), frame(kCaption, move(framed)), mapped(framed),
                      room(QRect(0, 30, 1000, 770))}
            << Phase::Held;

        // Measured frames. A compositor puts a new window's visible frame where the client was
        // asked to go, ignores moves of a mapped window and answers them with where it is.
        // A compositor maps a window by where it was made, whatever was asked after.
        const QPoint landed = unframed + kCompositorOffset;
        const Script madeAnew{place(move(unframed)),
                              made(unframed),
                              frame(kVisible, move(measured)),
                              mapped(firstView, kAskWherePut),
                              moved(firstView),
                              moved(landed, move(measured - kCompositorOffset)),
                              moved(landed, recreate(measured - kCompositorOffset)),
                              frame(kVisible),
                              mapped(firstView, kAskWherePut),
                              moved(firstView),
                              moved(measured)};
        QTest::newRow("measured: a move shown to be ignored, made anew once")
            << FrameSource::Measured << madeAnew << Phase::Held;
        // The same, with no frame seen round the window for a moment after the correction.
        Script frameUnseen = madeAnew;
        frameUnseen.insert(6, frame(QMargins()));
        QTest::newRow("measured: the frame seen as nothing while the compositor draws it")
            << FrameSource::Measured << frameUnseen << Phase::Held;
        QTest::newRow("measured: a command once moves are known to be ignored")
            << FrameSource::Measured
            << Script{place(move(unframed)), made(unframed), frame(kVisible, move(measured)),
                      mapped(landed, kAskWherePut),
                      moved(landed, move(measured - kCompositorOffset)),
                      moved(landed, recreate(measured - kCompositorOffset)),
                      mapped(measured, kAskWherePut), moved(measured),
                      // Not at the root's very origin, which would be a window without a
                      // place of its own to the compositor: a pixel to the right.
                      placeTopLeft(recreate(QPoint(1, 0))),
                      mapped(QPoint(1, 0) + kCompositorOffset, kAskWherePut),
                      moved(QPoint(1, 0) + kCompositorOffset)}
            << Phase::Held;
        // A dock comes under a compositor that ignores moves: the window is made anew at the new
        // corner, as a command makes it.
        const QRect lower(0, 0, 1000, 744);
        const QPoint measuredLower = cornerClient(kVisible, lower);
        QTest::newRow("measured: the room changes once moves are known to be ignored")
            << FrameSource::Measured
            << Script{place(move(unframed)),
                      made(unframed),
                      frame(kVisible, move(measured)),
                      mapped(landed, kAskWherePut),
                      moved(landed, move(measured - kCompositorOffset)),
                      moved(landed, recreate(measured - kCompositorOffset)),
                      mapped(measured, kAskWherePut),
                      moved(measured),
                      room(lower, recreate(measuredLower - kCompositorOffset)),
                      mapped(measuredLower, kAskWherePut),
                      moved(measuredLower)}
            << Phase::Held;
        // A compositor that places windows itself (tiling) and answers a move with where it keeps
        // the window: where it maps it cannot be told from the X server's first view; a command
        // is corrected once, then the window is left there, never made anew.
        const QPoint tiled(400, 300);
        const QPoint topLeft = topLeftClient(kVisible);
        QTest::newRow("measured: a manager that places windows itself")
            << FrameSource::Measured
            << Script{place(move(unframed)),
                      made(unframed),
                      frame(kVisible, move(measured)),
                      mapped(firstView, kAskWherePut),
                      moved(tiled),
                      placeTopLeft(move(topLeft)),
                      moved(tiled, move(topLeft + (topLeft - tiled))),
                      moved(tiled),
                      moved(tiled)}
            << Phase::Held;
        // A window a reparenting manager that reports no frames has framed before mapping.
        const Script framedUnreported{place(move(unframed)), made(unframed),
                                      frame(kCaption, move(framed))};
        // A reparenting manager that reports no frames and honours moves (i3): corrected by a
        // move, never made anew.
        QTest::newRow("measured: a manager that honours moves")
            << FrameSource::Measured
            << framedUnreported
                   + Script{mapped(framed + caption, kAskWherePut),
                            moved(framed + caption, move(framed - caption)), moved(framed),
                            placeTopLeft(move(topLeftClient(kCaption) - caption)),
                            moved(topLeftClient(kCaption))}
            << Phase::Held;
        // i3 may take on a window the program moved before it was mapped by where the window
        // was made, after it showed where it was asked to go.
        QTest::newRow("measured: placed late by where it was made")
            << FrameSource::Measured
            << framedUnreported
                   + Script{mapped(framed, kAskWherePut), moved(framed),
                            moved(unframed + caption, move(framed)), moved(framed)}
            << Phase::Held;
        QTest::newRow("measured: another view of the frame while held")
            << FrameSource::Measured
            << framedUnreported
                   + Script{mapped(framed, kAskWherePut), moved(framed),
                            frame(QMargins(38, 59, 38, 38)), moved(framed)}
            << Phase::Held;
        QTest::newRow("measured: the user moves the window")
            << FrameSource::Measured
            << Script{place(move(unframed)), frame(kCaption, move(framed)),
                      mapped(framed, kAskWherePut), moved(framed), moved(QPoint(300, 200))}
            << Phase::MovedByUser;
        QTest::newRow("no window manager: the client stays where made")
            << FrameSource::Measured
            << Script{place(move(unframed)), frame(QMargins()), mapped(unframed, kAskWherePut),
                      moved(unframed)}
            << Phase::Held;
        QTest::newRow("the platform's frame")
            << FrameSource::Platform
            << Script{place(move(unframed)), aboutToMap(),
                      frame(QMargins(2, 2, 2, 2), move(cornerClient(QMargins(2, 2, 2, 2)))),
                      mapped(cornerClient(QMargins(2, 2, 2, 2)))}
            << Phase::Held;
    }
    void course()
    {
        QFETCH(FrameSource, source);
        QFETCH(Script, script);
        QFETCH(Phase, phase);
        Player player(source);
        for (qsizetype i = 0; i < script.size(); ++i) {
            const Step step = player.play(script.at(i));
            const Step& wanted = script.at(i).step;
            QVERIFY2(step == wanted, qPrintable(QStringLiteral("event %1: step %2 (%3, %4)")
                                                    .arg(i)
                                                    .arg(static_cast<int>(step.kind))
                                                    .arg(step.client.x())
                                                    .arg(step.client.y())));
        }
        QCOMPARE(player.course().phase(), phase);
    }

    // A second window framed by the same manager starts from what the first one showed: made
    // right where it lands at its target, and never moved after.
    void learntFromAnotherWindow()
    {
        Player first(FrameSource::Measured);
        const QPoint measured = cornerClient(kVisible);
        const QPoint landed = cornerClient({}) + kCompositorOffset;
        first.play(place({}));
        first.play(made(cornerClient({})));
        first.play(frame(kVisible));
        first.play(mapped(landed));
        first.play(moved(landed));
        first.play(moved(landed));
        QVERIFY(first.course().movesIgnored());

        Player second(FrameSource::Measured);
        second.course().learnFrom(first.course());
        QCOMPARE(second.course().frame(), kVisible);
        QCOMPARE(second.play(place({})), move(measured - kCompositorOffset));
        QCOMPARE(second.play(frame(kVisible)), Step());
        QCOMPARE(second.play(mapped(measured)), kAskWherePut);
        QCOMPARE(second.play(moved(measured)), Step());
        QCOMPARE(second.course().phase(), Phase::Held);

        // Nothing is learnt from a window of another manager's kind.
        PlacementCourse reported(FrameSource::Reported);
        reported.learnFrom(first.course());
        QCOMPARE(reported.frame(), QMargins());
        QVERIFY(!reported.movesIgnored());
    }

    // Enlightenment puts the frame of a window it maps where the client was asked to go, and the
    // client of a mapped window where its frame was asked to go: a second window, which learnt
    // how moves land from the first, is asked for as it is mapped and corrected by a move for
    // how moves land, and so ends at its target (centred, the info window) at once.
    void mappedOtherwiseThanMoved()
    {
        const QPoint framed = cornerClient(kCaption);
        const QPoint caption(kCaption.left(), kCaption.top());
        Player first(FrameSource::Reported);
        first.play(place({}));
        first.play(frame(kCaption));
        first.play(mapped(framed));
        first.play(placeTopLeft({}));
        QCOMPARE(first.play(moved(topLeftClient(kCaption) - caption)),
                 move(topLeftClient(kCaption) + caption));
        QCOMPARE(first.play(moved(topLeftClient(kCaption))), Step());
        QCOMPARE(first.course().phase(), Phase::Held);
        QCOMPARE(first.course().moveOffset(), std::optional<QPoint>(-caption));

        Player second(FrameSource::Reported);
        second.course().learnFrom(first.course());
        QCOMPARE(second.play(place({})), move(framed));
        QCOMPARE(second.play(aboutToMap()), kRequestFrameExtents);
        QCOMPARE(second.play(frame(kCaption)), Step());
        QCOMPARE(second.play(mapped(framed + caption)), move(framed + caption));
        QCOMPARE(second.play(moved(framed)), Step());
        QCOMPARE(second.course().phase(), Phase::Held);
        QCOMPARE(second.course().offset(), caption);
    }

    void offset_data()
    {
        QTest::addColumn<QPoint>("asked");
        QTest::addColumn<QPoint>("clientAt");
        QTest::addColumn<std::optional<QPoint>>("offset");
        const std::optional<QPoint> none;
        QTest::newRow("the visible frame where the client was asked to go")
            << QPoint(1098, 930) << QPoint(1104, 957) << std::optional<QPoint>(QPoint(6, 27));
        QTest::newRow("the client where the frame was asked to go")
            << QPoint(500, 400) << QPoint(494, 373) << std::optional<QPoint>(QPoint(-6, -27));
        QTest::newRow("client exactly where asked")
            << QPoint(500, 400) << QPoint(500, 400) << std::optional<QPoint>(QPoint(0, 0));
        QTest::newRow("seen at the root's corner, before the compositor told where")
            << QPoint(1098, 930) << QPoint(38, 59) << none;
        QTest::newRow("further than the frame") << QPoint(100, 100) << QPoint(107, 120) << none;
        QTest::newRow("below the frame's top") << QPoint(100, 100) << QPoint(100, 128) << none;
    }
    void offset()
    {
        QFETCH(QPoint, asked);
        QFETCH(QPoint, clientAt);
        QFETCH(std::optional<QPoint>, offset);
        QCOMPARE(platform::placementOffset(asked, clientAt, kVisible), offset);
    }

    void frameInWindowCoordinates_data()
    {
        QTest::addColumn<QMargins>("pixels");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QMargins>("frame");
        QTest::newRow("1") << QMargins(1, 20, 1, 1) << 1.0 << QMargins(1, 20, 1, 1);
        QTest::newRow("2, even") << QMargins(4, 40, 4, 4) << 2.0 << QMargins(2, 20, 2, 2);
        QTest::newRow("2, odd borders rounded up")
            << QMargins(1, 37, 1, 1) << 2.0 << QMargins(1, 19, 1, 1);
        QTest::newRow("1.5") << QMargins(3, 30, 3, 3) << 1.5 << QMargins(2, 20, 2, 2);
    }
    void frameInWindowCoordinates()
    {
        QFETCH(QMargins, pixels);
        QFETCH(qreal, scale);
        QTEST(platform::frameInWindowCoordinates(pixels, scale), "frame");
    }
};

QTEST_GUILESS_MAIN(PlacementCourseTest)
#include "tst_placement_course.moc"
