// The placement against a real X server (Xvfb of its own) and a window manager written for this
// test (tests/x11/wm): one that reports the frame only after mapping, puts the client area where
// the frame was asked to go, publishes no work area and pushes its windows off a dock's strut when
// the dock appears; with --shadow, a compositor's manager that reports no frames and draws a
// translucent shadow round them, which the placement leaves out of the frame the user sees. The
// window ends at the corner of the room the dock leaves, read from its strut, and "top-left" puts
// its frame at the room's top-left corner, whether the dock is the root's child or in a frame of
// the manager's. Where a work area is published that leaves the dock out, the room is what both
// leave. Each check waits for the state the X events bring.
#include "platform/desktop/screen.h"
#include "platform/desktop/window_placement.h"

#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>
#include <QtTest>

namespace {

// The test manager's frame, and the shadow it draws round it with --shadow.
const QMargins kFrame(2, 20, 2, 2);
const char* const kShadow = "--shadow";
const char* const kShadowWidth = "10";

// A program of the test that prints "ready" once it is, stopped at the end.
class Helper {
public:
    Helper(const QString& program, const QStringList& arguments)
    {
        m_process.start(program, arguments);
        while (m_process.waitForReadyRead() || m_process.canReadLine()) {
            if (m_process.readLine().trimmed() == "ready") {
                m_ready = true;
                break;
            }
        }
    }
    ~Helper()
    {
        m_process.terminate();
        m_process.waitForFinished();
    }
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;

    bool ready() const { return m_ready; }

private:
    QProcess m_process;
    bool m_ready = false;
};

// An X server of its own on a free display, stopped at the end.
class XServer {
public:
    XServer()
    {
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"),
                        QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
        if (!m_server.waitForStarted())
            return;
        while (!m_server.canReadLine() && m_server.waitForReadyRead()) {
        }
        const QByteArray number = m_server.readLine().trimmed();
        if (!number.isEmpty())
            m_display = ':' + number;
    }
    ~XServer()
    {
        m_server.terminate();
        m_server.waitForFinished();
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    QByteArray display() const { return m_display; }

private:
    QProcess m_server;
    QByteArray m_display;
};

QPoint cornerIn(const QRect& room, QSize client, const QMargins& frame)
{
    const QSize outer = client.grownBy(frame);
    return {room.x() + room.width() - outer.width(), room.y() + room.height() - outer.height()};
}

} // namespace

class PlacementX11Test : public QObject {
    Q_OBJECT

public:
    explicit PlacementX11Test(bool shadow) : m_shadow(shadow) {}

private:
    bool m_shadow;

private Q_SLOTS:
    void cornerThroughADockThatComesLate_data()
    {
        QTest::addColumn<bool>("framed");
        QTest::newRow("a dock on the root, the manager pushes the window off it") << false;
        QTest::newRow("a dock in a frame of the manager's, listed nowhere (as i3's bar)") << true;
    }

    void cornerThroughADockThatComesLate()
    {
        QFETCH(bool, framed);
        platform::PrimaryScreen screen;
        QWidget window;
        window.setFixedSize(162, 94);
        platform::WindowPlacement placement(window, screen);
        const auto bottomRight = [&](const QMargins& frame) {
            return cornerIn(screen.area().available, window.size(), frame);
        };
        placement.place(bottomRight);
        window.show();
        const QPoint caption(kFrame.left(), kFrame.top());
        QTRY_COMPARE(placement.course().frame(), kFrame);
        QCOMPARE(placement.course().source(),
                 m_shadow ? platform::FrameSource::Measured : platform::FrameSource::Reported);
        QTRY_COMPARE(window.geometry().topLeft(),
                     cornerIn(QRect(0, 0, 1280, 1024), window.size(), kFrame) + caption);
        QTRY_COMPARE(placement.course().phase(), platform::PlacementCourse::Phase::Held);

        // A dock of 30 px along the bottom: the manager pushes the window off it, or where it
        // frames the dock, leaves the window where it is; the program reads the room from the
        // dock's strut and puts the window at the new corner.
        QStringList dockArguments{QStringLiteral("--dock"), QStringLiteral("30")};
        if (framed)
            dockArguments.append(QStringLiteral("--framed"));
        const Helper dock(QStringLiteral(LUMIRETT_TEST_WM), dockArguments);
        QVERIFY(dock.ready());
        QTRY_COMPARE(screen.area().available, QRect(0, 0, 1280, 994));
        QTRY_COMPARE(window.geometry().topLeft(),
                     cornerIn(QRect(0, 0, 1280, 994), window.size(), kFrame) + caption);
        QTRY_COMPARE(placement.course().phase(), platform::PlacementCourse::Phase::Held);

        // The top-left corner: the frame there, though the manager puts the client where the
        // frame is asked to go.
        placement.place(
            [&](const QMargins& /*frame*/) { return screen.area().available.topLeft(); });
        QTRY_COMPARE(window.geometry().topLeft(), caption);
        QTRY_COMPARE(placement.course().phase(), platform::PlacementCourse::Phase::Held);
    }

    // A work area that leaves out a dock the manager keeps windows off (xfwm4's after the screen
    // shrinks): the room is what the work area and the dock's strut both leave.
    void workAreaLessTheDocks_data()
    {
        QTest::addColumn<bool>("framed");
        QTest::newRow("a dock on the root") << false;
        QTest::newRow("a dock in a frame of the manager's") << true;
    }

    void workAreaLessTheDocks()
    {
        QFETCH(bool, framed);
        QStringList dockArguments{QStringLiteral("--dock"), QStringLiteral("30")};
        if (framed)
            dockArguments.append(QStringLiteral("--framed"));
        const Helper dock(QStringLiteral(LUMIRETT_TEST_WM), dockArguments);
        QVERIFY(dock.ready());
        const Helper workArea(QStringLiteral(LUMIRETT_TEST_WM), {QStringLiteral("--work-area")});
        QVERIFY(workArea.ready());
        const platform::PrimaryScreen screen;
        QCOMPARE(screen.area().available, QRect(0, 0, 1280, 994));
    }
};

int main(int argc, char** argv)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
        std::fprintf(stderr, "SKIP: Xvfb is missing (Debian package xvfb)\n");
        return 77;
    }
    // --shadow: the manager draws shadows and reports no frames.
    QStringList managerArguments;
    if (argc > 1 && qstrcmp(argv[1], kShadow) == 0) {
        managerArguments = {QString::fromLatin1(kShadow), QString::fromLatin1(kShadowWidth)};
        std::copy(argv + 2, argv + argc, argv + 1);
        --argc;
    }
    const XServer server;
    if (server.display().isEmpty())
        return 1;
    qputenv("DISPLAY", server.display());
    qputenv("QT_QPA_PLATFORM", "xcb");
    const Helper manager(QStringLiteral(LUMIRETT_TEST_WM), managerArguments);
    if (!manager.ready())
        return 1;
    QApplication app(argc, argv);
    PlacementX11Test test(!managerArguments.isEmpty());
    return QTest::qExec(&test, argc, argv);
}

#include "tst_placement_x11.moc"
