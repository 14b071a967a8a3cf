// The course of placing a window, fed with what window managers of each kind tell and when: the
// steps it takes, that it holds the place until someone else moves the window, that a manager's
// passing or stale view of the window neither releases nor loops it, and that a changed screen
// puts it back.
#include "platform/desktop/placement_course.h"

#include <QtTest>

#include <optional>

using platform::FrameSource;
using platform::PlacementCourse;
using Step = PlacementCourse::Step;
using Kind = PlacementCourse::Step::Kind;

namespace {

// A corner whose place depends on the whole frame: the outer frame's bottom-right at (1000, 800)
// for a client area of 100 x 50.
QPoint corner(const QMargins& frame)
{
    return {1000 - 100 - frame.left() - frame.right(), 800 - 50 - frame.top() - frame.bottom()};
}

// What the course is told, in order, and the step it answers with.
struct Event {
    enum Kind { Place, Frame, Made, Seen } kind;
    QMargins frame;
    QPoint at;
    bool mapped = false;
    Step step;
};
using Script = QList<Event>;

Event place(Step step)
{
    return {Event::Place, {}, {}, false, step};
}
Event frame(QMargins frame, bool mapped, Step step = {})
{
    return {Event::Frame, frame, {}, mapped, step};
}
Event made(QPoint at)
{
    return {Event::Made, {}, at, false, {}};
}
Event seen(QPoint at, Step step = {})
{
    return {Event::Seen, {}, at, true, step};
}
Step move(QPoint client)
{
    return {Kind::Move, client};
}
Step makeAt(QPoint client)
{
    return {Kind::MakeAt, client};
}

const QMargins kCaption(1, 20, 1, 1);     // a reporting manager's frame
const QMargins kShadowed(38, 59, 38, 38); // a compositor's, with its shadow
const QPoint kOffset(6, 27);              // where the compositor puts the client from where made

// The client area where the corner puts it for a frame.
QPoint cornerClient(const QMargins& frame)
{
    return corner(frame) + QPoint(frame.left(), frame.top());
}

} // namespace

Q_DECLARE_METATYPE(Script)

class PlacementCourseTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void course_data()
    {
        QTest::addColumn<FrameSource>("source");
        QTest::addColumn<Script>("script");
        QTest::addColumn<bool>("holding");
        const QPoint unframed = cornerClient({});
        const QPoint framed = cornerClient(kCaption);
        const QPoint measured = cornerClient(kShadowed);

        QTest::newRow("frame reported before mapping")
            << FrameSource::Reported
            << Script{place(move(unframed)), frame(kCaption, false, move(framed)), seen(framed)}
            << true;
        QTest::newRow("frame reported after mapping")
            << FrameSource::Reported
            << Script{place(move(unframed)), seen(unframed), frame(kCaption, true, move(framed)),
                      seen(framed)}
            << true;
        QTest::newRow("moved by the manager before it reports the frame")
            << FrameSource::Reported
            << Script{place(move(unframed)), seen(unframed - QPoint(0, 5)),
                      frame(kCaption, true, move(framed)), seen(framed)}
            << true;
        QTest::newRow("the manager's late report of an earlier place")
            << FrameSource::Reported
            << Script{place(move(unframed)), frame(kCaption, false, move(framed)), seen(unframed),
                      seen(framed)}
            << true;
        QTest::newRow("the same frame reported again")
            << FrameSource::Reported
            << Script{place(move(unframed)), frame(kCaption, false, move(framed)),
                      frame(kCaption, true)}
            << true;
        QTest::newRow("moved by the user, then another frame")
            << FrameSource::Reported
            << Script{place(move(unframed)), frame(kCaption, false, move(framed)),
                      seen(QPoint(300, 200)), frame(QMargins(2, 24, 2, 2), true)}
            << false;
        QTest::newRow("frame never reported")
            << FrameSource::Reported << Script{place(move(unframed)), seen(unframed)} << true;
        QTest::newRow("placed again after the user's move")
            << FrameSource::Reported
            << Script{place(move(unframed)), frame(kCaption, false, move(framed)),
                      seen(QPoint(300, 200)), place(move(framed)), seen(framed)}
            << true;

        // The compositor puts a new window where it was made, offset by part of its frame, and
        // honours no move of a mapped window; the X server may show it at its frame's corner of
        // the root until the compositor has told where it is.
        QTest::newRow("frame measured: made anew once where it lands is seen")
            << FrameSource::Measured
            << Script{place(makeAt(unframed)),
                      made(unframed),
                      frame(kShadowed, true),
                      seen(QPoint(38, 59)),
                      seen(unframed + kOffset, makeAt(measured - kOffset)),
                      made(measured - kOffset),
                      frame(kShadowed, true),
                      seen(QPoint(38, 59)),
                      seen(measured)}
            << true;
        QTest::newRow("frame measured, not mapped yet: made where it belongs")
            << FrameSource::Measured
            << Script{place(makeAt(unframed)), made(unframed),
                      frame(kShadowed, false, makeAt(measured))}
            << true;
        QTest::newRow("frame measured: a command after it is known")
            << FrameSource::Measured << Script{place(makeAt(unframed)),
                                               made(unframed),
                                               frame(kShadowed, true),
                                               seen(unframed + kOffset, makeAt(measured - kOffset)),
                                               made(measured - kOffset),
                                               seen(measured),
                                               place(makeAt(measured - kOffset))}
            << true;
        QTest::newRow("frame measured: put elsewhere with what is known, it stays")
            << FrameSource::Measured << Script{place(makeAt(unframed)),
                                               made(unframed),
                                               frame(kShadowed, true),
                                               seen(unframed + kOffset, makeAt(measured - kOffset)),
                                               made(measured - kOffset),
                                               seen(QPoint(500, 400)),
                                               seen(QPoint(500, 400))}
            << true;
        QTest::newRow("no window manager: the client stays where made")
            << FrameSource::Measured
            << Script{place(makeAt(unframed)), made(unframed), frame(QMargins(), true),
                      seen(unframed)}
            << true;
        QTest::newRow("the platform's frame")
            << FrameSource::Platform
            << Script{place(move(unframed)),
                      frame(QMargins(2, 2, 2, 2), true, move(cornerClient(QMargins(2, 2, 2, 2))))}
            << true;
    }
    void course()
    {
        QFETCH(FrameSource, source);
        QFETCH(Script, script);
        QFETCH(bool, holding);
        PlacementCourse course(source);
        for (qsizetype i = 0; i < script.size(); ++i) {
            const Event& event = script.at(i);
            Step step;
            switch (event.kind) {
            case Event::Place: step = course.place(corner); break;
            case Event::Frame: step = course.frameKnown(event.frame, event.mapped); break;
            case Event::Made: course.made(event.at); break;
            case Event::Seen: step = course.seenAt(event.at); break;
            }
            QVERIFY2(step == event.step, qPrintable(QStringLiteral("event %1").arg(i)));
        }
        QCOMPARE(course.holding(), holding);
    }

    // A second window framed by the same manager starts from what the first one showed: placed
    // right when it is first made.
    void learntFromAnotherWindow()
    {
        PlacementCourse first(FrameSource::Measured);
        first.place(corner);
        first.made(cornerClient({}));
        first.frameKnown(kShadowed, true);
        first.seenAt(cornerClient({}) + kOffset);

        PlacementCourse second(FrameSource::Measured);
        second.learnFrom(first);
        QCOMPARE(second.frame(), kShadowed);
        QCOMPARE(second.place(corner), makeAt(cornerClient(kShadowed) - kOffset));
        second.made(cornerClient(kShadowed) - kOffset);
        QCOMPARE(second.frameKnown(kShadowed, true), Step());
        QCOMPARE(second.seenAt(cornerClient(kShadowed)), Step());

        // Nothing is learnt from a window of another manager's kind.
        PlacementCourse reported(FrameSource::Reported);
        reported.learnFrom(first);
        QCOMPARE(reported.frame(), QMargins());
    }

    void screenChanges_data()
    {
        QTest::addColumn<QRect>("outer");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<bool>("putBack");
        QTest::newRow("wholly inside")
            << QRect(880, 729, 120, 71) << QRect(0, 0, 1000, 800) << false;
        QTest::newRow("on the edges") << QRect(0, 0, 1000, 800) << QRect(0, 0, 1000, 800) << false;
        QTest::newRow("a pixel off") << QRect(881, 729, 120, 71) << QRect(0, 0, 1000, 800) << true;
        QTest::newRow("wholly off") << QRect(880, 729, 120, 71) << QRect(0, 0, 800, 600) << true;
        QTest::newRow("under a panel at the top")
            << QRect(0, 0, 120, 71) << QRect(0, 30, 1000, 770) << true;
    }
    void screenChanges()
    {
        QFETCH(QRect, outer);
        QFETCH(QRect, available);
        QFETCH(bool, putBack);
        PlacementCourse course(FrameSource::Reported);
        // Nowhere put yet: nothing to put back.
        QCOMPARE(course.screenChanged(outer, available), Step());
        course.place(corner);
        course.frameKnown(kCaption, true);
        // Moved by the user: the corner it was last put at is still where it goes back.
        course.seenAt(QPoint(300, 200));
        QVERIFY(!course.holding());
        QCOMPARE(course.screenChanged(outer, available),
                 putBack ? move(cornerClient(kCaption)) : Step());
        QCOMPARE(course.holding(), putBack);
    }

    void offset_data()
    {
        QTest::addColumn<QPoint>("madeAt");
        QTest::addColumn<QPoint>("clientAt");
        QTest::addColumn<std::optional<QPoint>>("offset");
        const std::optional<QPoint> none;
        QTest::newRow("frame's visible part where made")
            << QPoint(1098, 930) << QPoint(1104, 957) << std::optional<QPoint>(QPoint(6, 27));
        QTest::newRow("client exactly where made")
            << QPoint(500, 400) << QPoint(500, 400) << std::optional<QPoint>(QPoint(0, 0));
        QTest::newRow("whole frame where made")
            << QPoint(0, 0) << QPoint(38, 59) << std::optional<QPoint>(QPoint(38, 59));
        QTest::newRow("seen at the root's corner, before the compositor told where")
            << QPoint(1098, 930) << QPoint(38, 59) << none;
        QTest::newRow("further than the frame") << QPoint(100, 100) << QPoint(139, 120) << none;
        QTest::newRow("below the frame's top") << QPoint(100, 100) << QPoint(110, 160) << none;
    }
    void offset()
    {
        QFETCH(QPoint, madeAt);
        QFETCH(QPoint, clientAt);
        QFETCH(std::optional<QPoint>, offset);
        QCOMPARE(platform::placementOffset(madeAt, clientAt, kShadowed), offset);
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
