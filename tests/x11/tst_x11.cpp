// The X11 requests where there is no X server (the offscreen platform): nothing to ask, read or
// measure, and nothing done; no display where nobody serves one; the frame's margins round a
// client area; and the choice of how pictures reach the X server.
#include "platform/x11/display_probe.h"
#include "platform/x11/frames.h"
#include "platform/x11/image_transfer.h"
#include "platform/x11/screen_pixels.h"
#include "platform/x11/workspace_hints.h"
#include "support/environment.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest>

using platform::x11::Framing;

class X11Test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void margins_data()
    {
        QTest::addColumn<QRect>("client");
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QMargins>("margins");
        QTest::addColumn<bool>("framed");
        // A compositor's frame: a shadow all round, the caption bar at the top.
        QTest::newRow("frame with shadow")
            << QRect(1104, 957, 162, 94) << QRect(1066, 898, 238, 191) << QMargins(38, 59, 38, 38)
            << true;
        QTest::newRow("caption only")
            << QRect(10, 30, 162, 94) << QRect(10, 10, 162, 114) << QMargins(0, 20, 0, 0) << true;
        QTest::newRow("left of the screen")
            << QRect(-20, 5, 100, 50) << QRect(-24, -20, 108, 79) << QMargins(4, 25, 4, 4) << true;
        QTest::newRow("not framed")
            << QRect(100, 200, 162, 94) << QRect(100, 200, 162, 94) << QMargins() << false;
    }
    void margins()
    {
        QFETCH(QRect, client);
        QFETCH(QRect, frame);
        QFETCH(QMargins, margins);
        QFETCH(bool, framed);
        const Framing framing{client, frame};
        QCOMPARE(framing.margins(), margins);
        QCOMPARE(framing.framed(), framed);
        QCOMPARE(client.marginsAdded(framing.margins()), frame);
    }

    void nothingOffX11()
    {
        QCOMPARE(platform::x11::frameReports(), platform::x11::FrameReports::None);
        QWindow window;
        window.create();
        QVERIFY(!platform::x11::askForFrame(window));
        QCOMPARE(platform::x11::reportedFrame(window), std::nullopt);
        QCOMPARE(platform::x11::framing(window), std::nullopt);
        QCOMPARE(platform::x11::screenPixels(QGuiApplication::primaryScreen()->name()),
                 std::nullopt);
        platform::x11::hintEveryWorkspace(window);
        platform::x11::askWherePut(window);
        // Nothing to tell, also once the window shows.
        platform::x11::FrameEvents events(window);
        QSignalSpy changed(&events, &platform::x11::FrameEvents::changed);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        QCOMPARE(changed.count(), 0);
        QVERIFY(!events.mapped());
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
