// The display platform the program asks Qt for: X11 through XWayland on a Wayland session, unless
// the user named a platform, elsewhere Qt's own choice.
#include "platform/startup/platform_choice.h"
#include "support/command_line.h"
#include "support/environment.h"

#include <QtTest>

using platform::DisplayEnvironment;
using testing::CommandLine;
using testing::ScopedVariable;

// Checks the choice at three levels: displayPlatformFor decides from a DisplayEnvironment filled
// by hand, hasPlatformArgument looks for the option in argv, and chooseDisplayPlatform does the
// whole and leaves its result in QT_QPA_PLATFORM. The first two can be tested without touching the
// process, so the long tables are there, and the last needs just two rows to show that the
// variable is written or left alone.
class PlatformChoiceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A null chosen means that the program asks for nothing and Qt decides.
    void choice_data()
    {
        QTest::addColumn<QByteArray>("qpaPlatform");
        QTest::addColumn<QByteArray>("waylandDisplay");
        QTest::addColumn<QByteArray>("sessionType");
        QTest::addColumn<bool>("platformArgument");
        QTest::addColumn<QByteArray>("chosen");
        const QByteArray none;
        // The order carries the meaning: xcb is tried first, and wayland is the fallback where X11
        // cannot start.
        const QByteArray x11 = "xcb;wayland";
        QTest::newRow("X11 session") << none << none << QByteArray("x11") << false << none;
        QTest::newRow("no session type, no Wayland") << none << none << none << false << none;
        QTest::newRow("Wayland display") << none << QByteArray("wayland-0") << none << false << x11;
        QTest::newRow("Wayland session type")
            << none << none << QByteArray("wayland") << false << x11;
        QTest::newRow("session type in capitals")
            << none << none << QByteArray("Wayland") << false << x11;
        QTest::newRow("both") << none << QByteArray("wayland-1") << QByteArray("wayland") << false
                              << x11;
        QTest::newRow("user chose wayland") << QByteArray("wayland") << QByteArray("wayland-0")
                                            << QByteArray("wayland") << false << none;
        QTest::newRow("user chose xcb")
            << QByteArray("xcb") << QByteArray("wayland-0") << none << false << none;
        QTest::newRow("platform argument")
            << none << QByteArray("wayland-0") << QByteArray("wayland") << true << none;
        // An empty QT_QPA_PLATFORM must not count as the user's choice, or the Wayland session
        // would go unnoticed.
        QTest::newRow("empty choice is none")
            << QByteArray("") << QByteArray("wayland-0") << none << false << x11;
        QTest::newRow("tty session") << none << none << QByteArray("tty") << false << none;
    }
    void choice()
    {
        QFETCH(QByteArray, qpaPlatform);
        QFETCH(QByteArray, waylandDisplay);
        QFETCH(QByteArray, sessionType);
        QFETCH(bool, platformArgument);
        QFETCH(QByteArray, chosen);
        DisplayEnvironment environment;
        environment.qpaPlatform = qpaPlatform;
        environment.waylandDisplay = waylandDisplay;
        environment.sessionType = sessionType;
        environment.platformArgument = platformArgument;
        QCOMPARE(platform::displayPlatformFor(environment), chosen);
    }

    // Both spellings with one or two dashes count, but the name has to match whole:
    // -platformpluginpath is another option.
    void platformArgument_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("given");
        QTest::newRow("none") << QStringList{"lumirett"} << false;
        QTest::newRow("-platform") << QStringList{"lumirett", "-platform", "wayland"} << true;
        QTest::newRow("--platform") << QStringList{"lumirett", "--platform", "xcb"} << true;
        QTest::newRow("other option")
            << QStringList{"lumirett", "-platformpluginpath", "/x"} << false;
        // The first entry of argv is the program's name, so the search has to start after it.
        QTest::newRow("program named -platform") << QStringList{"-platform"} << false;
        QTest::newRow("later") << QStringList{"lumirett", "-style", "fusion", "-platform", "xcb"}
                               << true;
    }
    void platformArgument()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, given);
        // A named object, since the pointers it hands out are used in the next statement.
        const CommandLine argv(arguments);
        QCOMPARE(platform::hasPlatformArgument(argv.count(), argv.data()), given);
    }

    void chooseSetsTheEnvironment_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("unset") << QByteArray() << QByteArray("xcb;wayland");
        QTest::newRow("chosen by the user") << QByteArray("offscreen") << QByteArray("offscreen");
    }
    // WAYLAND_DISPLAY is set in both rows, so the one difference is whether QT_QPA_PLATFORM
    // already had a value, which must then survive.
    void chooseSetsTheEnvironment()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        const ScopedVariable platformVariable("QT_QPA_PLATFORM", before);
        const ScopedVariable display("WAYLAND_DISPLAY", "wayland-0");
        // Just the program's name, so no -platform can account for the result.
        const char* argv[] = {"lumirett"};
        platform::chooseDisplayPlatform(1, argv);
        QCOMPARE(qgetenv("QT_QPA_PLATFORM"), after);
    }
};

QTEST_GUILESS_MAIN(PlatformChoiceTest)
#include "tst_platform_choice.moc"
