// The X11 requests where there is no X server (the offscreen platform): nothing to ask, read or
// measure, and nothing done; no display where nobody serves one; the visible frame's margins round
// a client area, the opaque part of a compositor's frame, the room the docks' struts leave; and
// the choice of how pictures reach the X server.
#include "platform/x11/display_probe.h"
#include "platform/x11/frames.h"
#include "platform/x11/image_transfer.h"
#include "platform/x11/opaque_bounds.h"
#include "platform/x11/screen_pixels.h"
#include "platform/x11/struts.h"
#include "platform/x11/workspace_hints.h"
#include "support/environment.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

#include <vector>

using platform::x11::Framing;
using platform::x11::Strut;
using Struts = QList<Strut>;

Q_DECLARE_METATYPE(Struts)

class X11Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void margins_data()
    {
        QTest::addColumn<QRect>("client");
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("visible");
        QTest::addColumn<QMargins>("margins");
        QTest::addColumn<bool>("framed");
        // A compositor's frame: a shadow of 32 px all round that the user does not see, a border
        // of 6 px and the caption bar at the top.
        QTest::newRow("frame with shadow")
            << QRect(1104, 957, 162, 94) << QRect(1066, 898, 238, 191) << QRect(1098, 930, 174, 127)
            << QMargins(6, 27, 6, 6) << true;
        QTest::newRow("caption only") << QRect(10, 30, 162, 94) << QRect(10, 10, 162, 114)
                                      << QRect(10, 10, 162, 114) << QMargins(0, 20, 0, 0) << true;
        QTest::newRow("left of the screen")
            << QRect(-20, 5, 100, 50) << QRect(-24, -20, 108, 79) << QRect(-24, -20, 108, 79)
            << QMargins(4, 25, 4, 4) << true;
        QTest::newRow("not framed") << QRect(100, 200, 162, 94) << QRect(100, 200, 162, 94)
                                    << QRect(100, 200, 162, 94) << QMargins() << false;
    }
    void margins()
    {
        QFETCH(QRect, client);
        QFETCH(QRect, frame);
        QFETCH(QRect, visible);
        QFETCH(QMargins, margins);
        QFETCH(bool, framed);
        const Framing framing{client, frame, visible};
        QCOMPARE(framing.margins(), margins);
        QCOMPARE(framing.framed(), framed);
        QCOMPARE(client.marginsAdded(framing.margins()), visible);
    }

    // A frame window of 12 x 8 with a translucent shadow round an opaque frame from (3, 2) to
    // (8, 5); the client area inside it may read as anything.
    void opaqueBounds_data()
    {
        QTest::addColumn<QRect>("opaque");
        QTest::addColumn<QRect>("bounds");
        QTest::newRow("a frame in its shadow") << QRect(3, 2, 6, 4) << QRect(3, 2, 6, 4);
        QTest::newRow("no shadow") << QRect(0, 0, 12, 8) << QRect(0, 0, 12, 8);
        QTest::newRow("nothing opaque") << QRect() << QRect();
        QTest::newRow("one pixel") << QRect(11, 7, 1, 1) << QRect(11, 7, 1, 1);
    }
    void opaqueBounds()
    {
        QFETCH(QRect, opaque);
        QFETCH(QRect, bounds);
        constexpr int width = 12;
        constexpr int height = 8;
        std::vector<std::uint32_t> pixels(width * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // The shadow fades to the frame but never reaches full alpha; a transparent
                // client area in the middle.
                const bool inFrame = opaque.contains(x, y);
                const bool client = inFrame && opaque.width() > 4 && x == opaque.center().x();
                const std::uint32_t alpha =
                    inFrame && !client ? 0xFF : static_cast<std::uint32_t>(0x10 * (x % 8));
                pixels[y * width + x] = alpha << 24 | 0x336699;
            }
        QCOMPARE(platform::x11::opaqueBounds(pixels.data(), width, height), bounds);
    }

    void freeRoom_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<Struts>("struts");
        QTest::addColumn<QRect>("room");
        const QSize root(1280, 1024);
        const QRect whole(0, 0, 1280, 1024);
        QTest::newRow("no docks") << whole << Struts{} << whole;
        QTest::newRow("a bar at the bottom (plain strut)")
            << whole << Struts{platform::x11::wholeEdges(0, 0, 0, 20, root)}
            << QRect(0, 0, 1280, 1004);
        QTest::newRow("a bar at the top over part of the edge")
            << whole << Struts{Strut{0, 0, 24, 0, 0, 0, 0, 0, 100, 699, 0, 0}}
            << QRect(0, 24, 1280, 1000);
        QTest::newRow("a top bar and a dock on the left")
            << whole
            << Struts{Strut{0, 0, 24, 0, 0, 0, 0, 0, 0, 1279, 0, 0},
                      Strut{48, 0, 0, 0, 24, 1023, 0, 0, 0, 0, 0, 0}}
            << QRect(48, 24, 1232, 1000);
        // Two monitors side by side in a root of 2560 x 1024: a bar along the bottom of the left
        // one reserves nothing on the right one.
        QTest::newRow("a bar on another monitor")
            << QRect(1280, 0, 1280, 1024) << Struts{Strut{0, 0, 0, 30, 0, 0, 0, 0, 0, 0, 0, 1279}}
            << QRect(1280, 0, 1280, 1024);
    }
    void freeRoom()
    {
        QFETCH(QRect, screen);
        QFETCH(Struts, struts);
        QFETCH(QRect, room);
        const QSize root = screen.x() > 0 ? QSize(2560, 1024) : QSize(1280, 1024);
        QCOMPARE(platform::x11::freeRoom(screen, root, struts), room);
    }

    void nothingOffX11()
    {
        QWindow window;
        window.create();
        platform::x11::WindowFrames* frames = platform::x11::watchFrames(window);
        QCOMPARE(frames->parent(), &window);
        QCOMPARE(frames->reports(), platform::x11::FrameReports::None);
        QCOMPARE(frames->frameExtents(), std::nullopt);
        QCOMPARE(frames->framing(), std::nullopt);
        QCOMPARE(platform::x11::screenPixels(QGuiApplication::primaryScreen()->name()),
                 std::nullopt);
        QCOMPARE(platform::x11::roomLeftByDocks(QRect(0, 0, 640, 480)), QRect(0, 0, 640, 480));
        QObject owner;
        QCOMPARE(platform::x11::watchDocks(owner, [] {}), nullptr);
        platform::x11::hintEveryWorkspace(window);
        frames->requestFrameExtents();
        frames->askWherePut();
        // Nothing to tell, also once the window shows.
        QSignalSpy mapped(frames, &platform::x11::WindowFrames::mapped);
        QSignalSpy configured(frames, &platform::x11::WindowFrames::configured);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        QCOMPARE(mapped.count(), 0);
        QCOMPARE(configured.count(), 0);
    }

    // No X server on a display nobody serves; where the build cannot ask (no xcb), it says so and
    // leaves the trying to Qt.
    void displayThatNobodyServes()
    {
        const bool asks = platform::x11::asksTheServer();
        QCOMPARE(platform::x11::displayOpens(":9876"), !asks);
        QCOMPARE(platform::x11::displayOpens("no display name"), !asks);
        const testing::ScopedVariable display("DISPLAY", QByteArray());
        QCOMPARE(platform::x11::displayOpens(nullptr), !asks);
    }

    // Painting without shared-memory pictures, unless the user chose otherwise.
    void plainImageTransfer_data()
    {
        QTest::addColumn<QByteArray>("given"); // null: unset
        QTest::addColumn<QByteArray>("result");
        QTest::newRow("unset") << QByteArray() << QByteArray("1");
        QTest::newRow("user keeps shared memory") << QByteArray("0") << QByteArray("0");
        QTest::newRow("user turned it off") << QByteArray("1") << QByteArray("1");
    }
    void plainImageTransfer()
    {
        QFETCH(QByteArray, given);
        QFETCH(QByteArray, result);
        const testing::ScopedVariable variable("QT_XCB_NO_MITSHM", given);
        platform::x11::preferPlainImageTransfer();
        QCOMPARE(qgetenv("QT_XCB_NO_MITSHM"), result);
    }
};

QTEST_MAIN(X11Test)
#include "tst_x11.moc"
