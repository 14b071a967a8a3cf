// The placement's glue with a window manager of the test's own behind the frames interface: for
// managers that place as asked, that put the client where the frame was asked to go, that keep
// windows off a panel and that map a window only where it was made, the window ends with its
// frame at the corner of the free room (or where the manager keeps it), made anew only under the
// last; a window put at its corner follows a panel that comes after it, one the user moved stays.
#include "fake_frames.h"
#include "platform/desktop/screen.h"
#include "platform/desktop/window_placement.h"

#include <QWidget>
#include <QtTest>

using platform::PlacementCourse;
using Phase = PlacementCourse::Phase;
using Placing = testing::FakeFrames::Placing;
using platform::x11::FrameReports;

namespace {

const QRect kScreen(0, 0, 1280, 1024);

class TestScreen final : public platform::Screen {
public:
    platform::screen::Area value{kScreen, kScreen};

    platform::screen::Area area() const override { return value; }
    QSize pixels() const override { return value.geometry.size(); }
    int paletteSize() const override { return 0; }
    void changeRoom(const QRect& room)
    {
        value.available = room;
        Q_EMIT changed();
    }
};

// The frame's bottom-right at the room's bottom-right, or its top-left at the room's top-left.
QPoint corner(const QRect& room, QSize client, const QMargins& frame, bool topLeft)
{
    if (topLeft)
        return room.topLeft();
    const QSize outer = client.grownBy(frame);
    return {room.x() + room.width() - outer.width(), room.y() + room.height() - outer.height()};
}

// A window with its placement on a window manager of the test's.
struct Desk {
    TestScreen screen;
    QWidget window;
    testing::FakeFrames* frames = nullptr;
    platform::WindowPlacement placement;

    Desk(FrameReports reports, Placing placing)
        : placement(window, screen, [this, reports, placing](QWindow& handle) {
              frames = new testing::FakeFrames(handle, reports, placing);
              return frames;
          })
    {
        window.setFixedSize(162, 94);
    }

    void put(bool topLeft)
    {
        placement.place([this, topLeft](const QMargins& frame) {
            return corner(screen.area().available, window.size(), frame, topLeft);
        });
    }
    // Where the client area goes for the corner of the free room now.
    QPoint cornerClient(bool topLeft) const
    {
        const QMargins frame = frames->margins();
        return corner(screen.value.available, window.size(), frame, topLeft)
               + QPoint(frame.left(), frame.top());
    }
};

} // namespace

class WindowPlacementTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void corner_data()
    {
        QTest::addColumn<FrameReports>("reports");
        QTest::addColumn<Placing>("placing");
        QTest::addColumn<bool>("topLeft");
        QTest::addColumn<bool>("extentsBeforeMapping");
        QTest::addColumn<int>("recreated"); // native windows made in all
        QTest::newRow("as asked, extents before mapping")
            << FrameReports::Reported << Placing::AsAsked << false << true << 1;
        QTest::newRow("as asked, extents after mapping")
            << FrameReports::Reported << Placing::AsAsked << false << false << 1;
        QTest::newRow("as asked, top-left")
            << FrameReports::Reported << Placing::AsAsked << true << false << 1;
        QTest::newRow("client where the frame was asked")
            << FrameReports::Reported << Placing::ClientAtFrame << false << true << 1;
        QTest::newRow("client where the frame was asked, top-left")
            << FrameReports::Reported << Placing::ClientAtFrame << true << false << 1;
        QTest::newRow("measured, moves honoured")
            << FrameReports::Unreported << Placing::AsAsked << false << false << 1;
        QTest::newRow("measured, mapped where made only")
            << FrameReports::Unreported << Placing::WhereMadeOnly << false << false << 2;
    }
    void corner()
    {
        QFETCH(FrameReports, reports);
        QFETCH(Placing, placing);
        QFETCH(bool, topLeft);
        QFETCH(bool, extentsBeforeMapping);
        QFETCH(int, recreated);
        Desk desk(reports, placing);
        desk.put(false);
        desk.window.winId();
        QVERIFY(desk.frames);
        if (reports == FrameReports::Reported && extentsBeforeMapping)
            desk.frames->reportExtents();
        desk.window.show();
        QTRY_VERIFY(desk.frames->isMapped());
        if (reports == FrameReports::Reported && !extentsBeforeMapping)
            desk.frames->reportExtents();
        if (topLeft) {
            QTRY_COMPARE(desk.placement.course().phase(), Phase::Held);
            desk.put(true);
        }
        QTRY_COMPARE(desk.frames->at(), desk.cornerClient(topLeft));
        QTRY_COMPARE(desk.placement.course().phase(), Phase::Held);
        QCOMPARE(desk.frames->recreated, recreated);
    }

    // A manager that keeps windows off a panel it publishes no room for: put once again by the
    // difference, then left where the manager keeps it.
    void keptOffAPanel()
    {
        Desk desk(FrameReports::Reported, Placing::OffTopPanel);
        desk.put(true);
        desk.window.winId();
        desk.frames->reportExtents();
        desk.window.show();
        const QMargins frame = desk.frames->margins();
        QTRY_COMPARE(desk.placement.course().phase(), Phase::Held);
        QCOMPARE(desk.frames->at(), QPoint(frame.left(), desk.frames->panel + frame.top()));
        const int requests = desk.frames->requests;
        QCoreApplication::processEvents();
        QCOMPARE(desk.frames->requests, requests);
    }

    // A manager that reports frames comes while the window is shown: the window is put again for
    // the frame it reports, as the mapped window it is, and never made anew.
    void managerComesWhileShown()
    {
        Desk desk(FrameReports::Unreported, Placing::AsAsked);
        desk.put(false);
        desk.window.winId();
        desk.window.show();
        QTRY_COMPARE(desk.placement.course().phase(), Phase::Held);
        desk.frames->managerComes(Placing::ClientAtFrame);
        QTRY_COMPARE(desk.placement.course().source(), platform::FrameSource::Reported);
        QTRY_COMPARE(desk.frames->at(), desk.cornerClient(false));
        // (This manager answers only a request that moves the window.)
        QVERIFY(desk.placement.course().holding());
        QCOMPARE(desk.frames->recreated, 1);
    }

    // A panel that comes after the window: the manager pushes the window off it before the free
    // room changes or after; the window ends at the new corner. One the user moved stays.
    void panelAfterTheWindow_data()
    {
        QTest::addColumn<bool>("pushedFirst");
        QTest::addColumn<bool>("movedByUser");
        QTest::addColumn<bool>("toCorner");
        QTest::newRow("pushed, then the room changes") << true << false << true;
        QTest::newRow("the room changes, then pushed") << false << false << true;
        QTest::newRow("moved by the user") << false << true << false;
    }
    void panelAfterTheWindow()
    {
        QFETCH(bool, pushedFirst);
        QFETCH(bool, movedByUser);
        QFETCH(bool, toCorner);
        Desk desk(FrameReports::Reported, Placing::AsAsked);
        desk.put(false);
        desk.window.winId();
        desk.frames->reportExtents();
        desk.window.show();
        QTRY_COMPARE(desk.placement.course().phase(), Phase::Held);
        const QPoint before = desk.frames->at();
        const QPoint pushed = before - QPoint(0, 32);
        const QPoint user(300, 200);
        if (movedByUser) {
            desk.frames->moveBySomeoneElse(user);
            QTRY_COMPARE(desk.placement.course().phase(), Phase::MovedByUser);
        }
        if (pushedFirst)
            desk.frames->moveBySomeoneElse(pushed);
        QTRY_COMPARE(desk.frames->at(), pushedFirst ? pushed : movedByUser ? user : before);
        desk.screen.changeRoom(QRect(0, 0, 1280, 994));
        if (!pushedFirst && !movedByUser)
            desk.frames->moveBySomeoneElse(pushed);
        if (toCorner) {
            QTRY_COMPARE(desk.frames->at(), desk.cornerClient(false));
            QTRY_COMPARE(desk.placement.course().phase(), Phase::Held);
        } else {
            QCoreApplication::processEvents();
            QCOMPARE(desk.frames->at(), user);
            QCOMPARE(desk.placement.course().phase(), Phase::MovedByUser);
        }
    }
};

QTEST_MAIN(WindowPlacementTest)
#include "tst_window_placement.moc"
