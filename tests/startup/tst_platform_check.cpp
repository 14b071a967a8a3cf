// Whether the display platform Qt is asked for can start: a table of platform lists, installed
// plugins and displays that answer or don't, with the line the program says; the request as the
// command line and the environment make it; and the probes of the system itself.
#include "platform/startup/platform_check.h"
#include "support/environment.h"

#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The fake X server of ":0" has one screen, 0, with the visuals 0x21 and 0x22.
platform::x11::DisplayAnswer x11Answer(std::optional<std::uint32_t> visual)
{
    // No visual asked for means the screen's own, which opens. The decimal 34 is 0x22 and opens
    // too, while 0x999 gives NoVisual.
    if (visual && *visual != 0x21 && *visual != 0x22)
        return platform::x11::DisplayAnswer::NoVisual;
    return platform::x11::DisplayAnswer::Opens;
}

// Stands in for the X11 probe and answers in a fixed order: server, then screen, then visual. A
// missing server or screen therefore hides a bad visual.
platform::x11::DisplayAnswer fakeServer(const QByteArray& display,
                                        std::optional<std::uint32_t> visual)
{
    if (display == ":0" || display == ":0.0")
        return x11Answer(visual);
    // Must follow the exact comparison above, or ":0.0" would count as a missing screen. What is
    // left here is, for example, ":0.1" or ":0.3".
    if (display.startsWith(":0."))
        return platform::x11::DisplayAnswer::NoScreen;
    return platform::x11::DisplayAnswer::NoServer;
}

} // namespace

// Most slots work in pairs, a _data table and the slot that runs once per row. The problem and
// x11Server slots feed platformProblem with fake probes, so their results don't depend on the
// displays of the machine; the request slots set environment variables and look at what
// platformRequest makes of them. The installedPlatforms slot is the one that uses systemProbes and
// so needs real Qt plugins on disk.
class PlatformCheckTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the fields of a PlatformRequest and the plugins the fake probe reports. An
    // empty problem means that some platform of the list can start.
    void problem_data()
    {
        QTest::addColumn<QByteArray>("platforms");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QByteArray>("x11Display");
        QTest::addColumn<bool>("displayArgument");
        QTest::addColumn<QByteArray>("waylandDisplay");
        QTest::addColumn<QByteArray>("runtimeDirectory");
        QTest::addColumn<bool>("waylandSocketGiven");
        QTest::addColumn<QString>("problem");

        // With x11 the Wayland plugins are missing, with both they are there, so the same request
        // can fail for want of a plugin or for want of a display.
        const QStringList x11{"offscreen", "xcb"};
        const QStringList both{"offscreen", "xcb", "wayland", "wayland-egl"};
        const QByteArray none;
        // The fake X server serves ":0" only; the fake compositor listens on /run/user/1/wayland-0.
        const QByteArray served(":0");
        // Joined with the default socket name wayland-0, this gives the one path the fake
        // compositor accepts, so rows that leave waylandDisplay null can still pass.
        const QByteArray runtime("/run/user/1");
        const QString unset =
            QStringLiteral("no display: DISPLAY is not set (name one in DISPLAY or with -display)");
        const QString cannotOpen =
            QStringLiteral("cannot open display \":5\" (name another in DISPLAY or with -display)");
        const QString noWayland =
            QStringLiteral("the display platform \"wayland\" is not installed "
                           "(Debian package qt6-wayland)");

        QTest::newRow("X11 with a display that answers")
            << QByteArray("xcb") << x11 << served << false << none << none << false << "";
        QTest::newRow("X11 without DISPLAY")
            << QByteArray("xcb") << x11 << none << false << none << none << false << unset;
        QTest::newRow("X11 with a display that nobody serves")
            << QByteArray("xcb") << x11 << QByteArray(":5") << false << none << none << false
            << cannotOpen;
        // The same failure as in the row before, but the display came from the command line, so
        // the advice names -display and leaves DISPLAY out.
        QTest::newRow("X11 with -display that nobody serves")
            << QByteArray("xcb") << x11 << QByteArray(":5") << true << none << none << false
            << "cannot open display \":5\" (name another with -display)";
        // The name is matched without regard to case, and the part after the colon is not taken
        // for a piece of it.
        QTest::newRow("X11 with options and in capitals")
            << QByteArray("XCB:nomitshm") << x11 << served << false << none << none << false << "";
        QTest::newRow("X11 not installed")
            << QByteArray("xcb") << QStringList{"offscreen"} << served << false << none << none
            << false << "the display platform \"xcb\" is not installed (Debian package libqt6gui6)";
        QTest::newRow("a platform Qt has none of")
            << QByteArray("nosuch") << x11 << served << false << none << none << false
            << "Qt has no display platform \"nosuch\" (installed: offscreen, xcb)";
        QTest::newRow("no platform installed at all")
            << QByteArray("nosuch") << QStringList{} << served << false << none << none << false
            << "Qt has no display platform \"nosuch\" (installed: none)";
        QTest::newRow("offscreen needs no display")
            << QByteArray("offscreen") << x11 << none << false << none << none << false << "";
        QTest::newRow("vnc, not installed")
            << QByteArray("vnc") << x11 << none << false << none << none << false
            << "the display platform \"vnc\" is not installed (Debian package qt6-qpa-plugins)";
        // A list of separators holds no name at all, which is a problem of its own and not Qt's
        // default.
        QTest::newRow("an empty list")
            << QByteArray(";") << x11 << served << false << none << none << false
            << "no display platform named (QT_QPA_PLATFORM or -platform)";
        QTest::newRow("Wayland, not installed") << QByteArray("wayland") << x11 << none << false
                                                << none << runtime << false << noWayland;
        QTest::newRow("Wayland on its default socket")
            << QByteArray("wayland") << both << none << false << none << runtime << false << "";
        // The relative name is joined to the runtime folder, and the message shows the full path
        // that was tried.
        QTest::newRow("Wayland on a socket where none listens")
            << QByteArray("wayland") << both << none << false << QByteArray("wayland-1") << runtime
            << false
            << "no Wayland compositor at \"/run/user/1/wayland-1\" (name one in WAYLAND_DISPLAY)";
        QTest::newRow("Wayland without a runtime folder")
            << QByteArray("wayland-egl") << both << none << false << none << none << false
            << "no Wayland display: XDG_RUNTIME_DIR is not set";
        // An absolute path is used as it stands, so the missing runtime folder does no harm here.
        QTest::newRow("Wayland on an absolute socket path")
            << QByteArray("wayland") << both << none << false << QByteArray("/run/user/1/wayland-0")
            << none << false << "";
        // With a connection already given, neither a display name nor a runtime folder is needed.
        QTest::newRow("Wayland on a connection handed over")
            << QByteArray("wayland") << both << none << false << none << none << true << "";
        // Entries are tried in their order and one that can start is enough: xcb fails for want of
        // DISPLAY, then wayland finds its default socket.
        QTest::newRow("X11 first, Wayland where X11 fails")
            << QByteArray("xcb;wayland") << both << none << false << none << runtime << false << "";
        // When each entry fails, the reasons are joined by "; " in the order of the list.
        QTest::newRow("X11 first, Wayland not installed")
            << QByteArray("xcb;wayland") << x11 << none << false << none << runtime << false
            << unset + QStringLiteral("; ") + noWayland;
        QTest::newRow("X11 first, and it answers") << QByteArray("xcb;wayland") << x11 << served
                                                   << false << none << runtime << false << "";
        // The way round of the earlier fallback row: nobody listens on wayland-1, but ":0"
        // answers, so the Wayland failure is not reported.
        QTest::newRow("Wayland first, X11 where it fails")
            << QByteArray("wayland;xcb") << both << served << false << QByteArray("wayland-1")
            << runtime << false << "";
        // The empty entries on both sides add no message of their own; the xcb failure stands
        // alone.
        QTest::newRow("an empty entry skipped") << QByteArray(";xcb;") << x11 << QByteArray(":5")
                                                << false << none << none << false << cannotOpen;
    }
    // Fills the request by hand, without platformRequest, so the environment of the test run plays
    // no part in the outcome.
    void problem()
    {
        QFETCH(QByteArray, platforms);
        QFETCH(QStringList, installed);
        platform::PlatformRequest request;
        request.platforms = platforms;
        // The folder need not exist: the fake probe just records which folders it was asked about
        // and returns the row's plugins.
        request.pluginFolders = {QStringLiteral("/plugins")};
        QFETCH(QByteArray, x11Display);
        request.x11Display = x11Display;
        QFETCH(bool, displayArgument);
        request.x11DisplayArgument = displayArgument;
        QFETCH(QByteArray, waylandDisplay);
        request.waylandDisplay = waylandDisplay;
        QFETCH(QByteArray, runtimeDirectory);
        request.runtimeDirectory = runtimeDirectory;
        QFETCH(bool, waylandSocketGiven);
        request.waylandSocketGiven = waylandSocketGiven;

        QStringList askedFolders;
        platform::PlatformProbes probes;
        // Captures by reference, so askedFolders and installed must stay alive until
        // platformProblem has returned.
        probes.installedPlatforms = [&](const QStringList& folders) {
            askedFolders = folders;
            return installed;
        };
        probes.x11Server = fakeServer;
        probes.waylandCompositorListens = [](const QByteArray& path) {
            return path == "/run/user/1/wayland-0";
        };
        const auto problem = platform::platformProblem(request, probes);
        // No problem turns into an empty string, which is how the table writes that the program
        // can start.
        QTEST(problem.value_or(QString()), "problem");
        // For ";" there is no platform to look up, so that row does not demand that the folders
        // were asked for.
        if (platforms != ";")
            QCOMPARE(askedFolders, request.pluginFolders);
    }

    // The screen the display's name gives and the visual -visual names, as the X server answers.
    void x11Server_data()
    {
        // The rows differ from those of problem in that the request is built by platformRequest,
        // so the text of -visual is read as a number on the way.
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<bool>("displayArgument");
        QTest::addColumn<QByteArray>("visual"); // -visual; null: none
        QTest::addColumn<QString>("problem");
        const QByteArray none;
        QTest::newRow("screen 0") << QByteArray(":0.0") << false << none << "";
        QTest::newRow("a screen the server lacks")
            << QByteArray(":0.1") << false << none
            << "the X server of display \":0.1\" has no such screen (name another in DISPLAY or "
               "with -display)";
        QTest::newRow("-display with a screen the server lacks")
            << QByteArray(":0.3") << true << none
            << "the X server of display \":0.3\" has no such screen (name another with -display)";
        QTest::newRow("a visual of the screen, hexadecimal")
            << QByteArray(":0") << false << QByteArray("0x21") << "";
        // Decimal 34 is 0x22, the second visual of the fake server.
        QTest::newRow("a visual of the screen, decimal")
            << QByteArray(":0") << false << QByteArray("34") << "";
        QTest::newRow("a visual the server lacks")
            << QByteArray(":0") << false << QByteArray("0x999")
            << "the X server of display \":0\" has no visual 0x999 (name one that xdpyinfo lists "
               "with -visual)";
        // The leading zero makes it octal: 017 is 15, which the message writes as 0xf. The message
        // shows the value as read, not the text as typed.
        QTest::newRow("a visual the server lacks, octal")
            << QByteArray(":0") << false << QByteArray("017")
            << "the X server of display \":0\" has no visual 0xf (name one that xdpyinfo lists "
               "with -visual)";
        // Qt takes a value that is no number for none, and draws with the screen's own visual.
        QTest::newRow("no number") << QByteArray(":0") << false << QByteArray("abc") << "";
        // This is 0xffffffff, the largest 32-bit number. It has to be dropped before the probe is
        // asked, since the fake server would answer NoVisual to it.
        QTest::newRow("Qt's value for none")
            << QByteArray(":0") << false << QByteArray("4294967295") << "";
        // The visual 0x999 is wrong as well, but without a server there is nobody to ask about it.
        QTest::newRow("no server, whatever the visual")
            << QByteArray(":5") << false << QByteArray("0x999")
            << "cannot open display \":5\" (name another in DISPLAY or with -display)";
    }
    void x11Server()
    {
        QFETCH(QByteArray, display);
        QFETCH(bool, displayArgument);
        QFETCH(QByteArray, visual);
        // Set before platformRequest, which reads DISPLAY. Rows with displayArgument pass the same
        // name a second time as the option, so what changes is the advice in the message.
        const testing::ScopedVariable environment("DISPLAY", display);
        // A null visual becomes "option not given". The null check matters because an empty byte
        // array would still count as an option that was given.
        const auto request =
            platform::platformRequest(QByteArray("xcb"), std::nullopt,
                                      displayArgument ? std::optional(display) : std::nullopt,
                                      visual.isNull() ? std::nullopt : std::optional(visual));
        // The Wayland probe is left unset, as the list names xcb alone.
        platform::PlatformProbes probes;
        probes.installedPlatforms = [](const QStringList&) { return QStringList{"xcb"}; };
        probes.x11Server = fakeServer;
        QTEST(platform::platformProblem(request, probes).value_or(QString()), "problem");
    }

    // Bases follow the C prefixes: 33 is 0x21 (2 * 16 + 1) and 041 (4 * 8 + 1).
    void visualId_data()
    {
        QTest::addColumn<QByteArray>("value");
        // 64 signed bits hold each 32-bit id and leave -1 free to stand for none.
        QTest::addColumn<qint64>("id"); // -1: none
        QTest::newRow("decimal") << QByteArray("33") << qint64(33);
        QTest::newRow("hexadecimal") << QByteArray("0x21") << qint64(33);
        QTest::newRow("octal") << QByteArray("041") << qint64(33);
        // Zero is a number like the others and must not be mixed up with none.
        QTest::newRow("zero") << QByteArray("0") << qint64(0);
        // Digits that break off in the middle spoil the whole value; the leading 0 is not taken as
        // a result.
        QTest::newRow("no number") << QByteArray("0xg") << qint64(-1);
        QTest::newRow("negative") << QByteArray("-1") << qint64(-1);
        // Equals 2 to the power of 32, one more than 32 bits can hold, so it must be refused and
        // not wrapped round to 0.
        QTest::newRow("too large") << QByteArray("0x100000000") << qint64(-1);
        QTest::newRow("Qt's none") << QByteArray("0xffffffff") << qint64(-1);
        QTest::newRow("empty") << QByteArray("") << qint64(-1);
    }
    // Folds the optional into the table's single number, so a value and its absence go through one
    // comparison.
    void visualId()
    {
        QFETCH(QByteArray, value);
        QFETCH(qint64, id);
        const auto read = platform::visualIdOf(value);
        QCOMPARE(read ? qint64(*read) : qint64(-1), id);
    }

    // The options of a platform are not part of these names. An unknown platform gives an empty
    // package, and the problem table shows such a name answered with the list of installed
    // platforms instead.
    void debianPackage_data()
    {
        QTest::addColumn<QByteArray>("platform");
        QTest::addColumn<QString>("package");
        QTest::newRow("xcb") << QByteArray("xcb") << "libqt6gui6";
        QTest::newRow("offscreen") << QByteArray("offscreen") << "libqt6gui6";
        QTest::newRow("eglfs") << QByteArray("eglfs") << "libqt6opengl6";
        QTest::newRow("vnc") << QByteArray("vnc") << "qt6-qpa-plugins";
        QTest::newRow("wayland") << QByteArray("wayland") << "qt6-wayland";
        QTest::newRow("wayland-egl") << QByteArray("wayland-egl") << "qt6-wayland";
        QTest::newRow("unknown") << QByteArray("nosuch") << "";
    }
    void debianPackage()
    {
        QFETCH(QByteArray, platform);
        QTEST(platform::debianPackageOf(platform), "package");
    }

    // Null and empty differ here, and differently for each source: an empty variable falls back to
    // xcb, while an empty argument is kept and hides the variable.
    void request_data()
    {
        QTest::addColumn<QByteArray>("variable"); // QT_QPA_PLATFORM; null: unset
        QTest::addColumn<QByteArray>("argument"); // -platform; null: none
        QTest::addColumn<QByteArray>("platforms");
        const QByteArray none;
        QTest::newRow("nothing: Qt's default") << none << none << QByteArray("xcb");
        QTest::newRow("empty variable: Qt's default")
            << QByteArray("") << none << QByteArray("xcb");
        QTest::newRow("the variable") << QByteArray("offscreen") << none << QByteArray("offscreen");
        QTest::newRow("the argument over the variable")
            << QByteArray("offscreen") << QByteArray("minimal") << QByteArray("minimal");
        QTest::newRow("an empty argument stays empty")
            << QByteArray("offscreen") << QByteArray("") << QByteArray("");
    }
    // The variable is set for each row, null included, so a QT_QPA_PLATFORM from the caller's
    // shell cannot leak into the result.
    void request()
    {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, argument);
        const testing::ScopedVariable qpaPlatform("QT_QPA_PLATFORM", variable);
        const auto given = argument.isNull() ? std::nullopt : std::optional(argument);
        QTEST(platform::platformRequest(given, std::nullopt, std::nullopt).platforms, "platforms");
    }

    // Asks three times under the same environment: with no option, with -display and with an empty
    // -display. The flag x11DisplayArgument must tell where the name came from, as the advice in
    // the messages hangs on it.
    void requestDisplays()
    {
        const testing::ScopedVariable display("DISPLAY", ":3");
        const testing::ScopedVariable wayland("WAYLAND_DISPLAY", "wayland-2");
        const testing::ScopedVariable runtime("XDG_RUNTIME_DIR", "/run/user/7");
        // Cleared on purpose: a socket inherited from the session running the test would set
        // waylandSocketGiven.
        const testing::ScopedVariable socket("WAYLAND_SOCKET", QByteArray());
        const auto fromEnvironment =
            platform::platformRequest(std::nullopt, std::nullopt, std::nullopt);
        QCOMPARE(fromEnvironment.x11Display, QByteArray(":3"));
        QVERIFY(!fromEnvironment.x11DisplayArgument);
        QCOMPARE(fromEnvironment.waylandDisplay, QByteArray("wayland-2"));
        QCOMPARE(fromEnvironment.runtimeDirectory, QByteArray("/run/user/7"));
        QVERIFY(!fromEnvironment.waylandSocketGiven);
        // The option wins over the DISPLAY of ":3" that is still set.
        const auto fromArgument =
            platform::platformRequest(std::nullopt, std::nullopt, QByteArray(":4"));
        QCOMPARE(fromArgument.x11Display, QByteArray(":4"));
        QVERIFY(fromArgument.x11DisplayArgument);
        // The X11 platform takes an empty -display as none given.
        const auto emptyArgument =
            platform::platformRequest(std::nullopt, std::nullopt, QByteArray(""));
        QCOMPARE(emptyArgument.x11Display, QByteArray(":3"));
        QVERIFY(!emptyArgument.x11DisplayArgument);
    }

    // Order counts in this list: the folder of the option, then those of the variables, then Qt's
    // own.
    void requestPluginFolders()
    {
        const QString qtPlatforms =
            QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
        {
            const testing::ScopedVariable path("QT_QPA_PLATFORM_PLUGIN_PATH", "/env/platforms");
            const testing::ScopedVariable plugins("QT_PLUGIN_PATH", "/a:/b");
            const auto request =
                platform::platformRequest(std::nullopt, std::nullopt, std::nullopt);
            // The platform path is taken both as it is and with /platforms added. The path "/a:/b"
            // is split at the colon, and each part gets /platforms.
            QCOMPARE(request.pluginFolders,
                     (QStringList{"/env/platforms", "/env/platforms/platforms", "/a/platforms",
                                  "/b/platforms", qtPlatforms}));
            // The variables are still set here, so this shows the option going ahead of them.
            const auto argument =
                platform::platformRequest(std::nullopt, QByteArray("/arg"), std::nullopt);
            QCOMPARE(argument.pluginFolders.first(), QStringLiteral("/arg"));
        }
        // The block above has ended the first pair of variables, so the names can be declared
        // anew. With both cleared, Qt's own folder is all that remains.
        const testing::ScopedVariable path("QT_QPA_PLATFORM_PLUGIN_PATH", QByteArray());
        const testing::ScopedVariable plugins("QT_PLUGIN_PATH", QByteArray());
        QCOMPARE(platform::platformRequest(std::nullopt, std::nullopt, std::nullopt).pluginFolders,
                 QStringList{qtPlatforms});
    }

    // The plugins that Debian's libqt6gui6 always brings, read from their files; files that are
    // no plugins and folders that hold none add nothing.
    void installedPlatforms()
    {
        QTemporaryDir empty;
        QVERIFY(empty.isValid());
        // Named like a plugin on purpose, so that the contents have to decide and not the file
        // name.
        QFile notPlugin(empty.filePath(QStringLiteral("libqfake.so")));
        // The write is checked too, since an empty file would test something else.
        QVERIFY(notPlugin.open(QIODevice::WriteOnly) && notPlugin.write("no plugin") > 0);
        // Closed before the probe runs, so that the bytes are in the file and not in a buffer.
        notPlugin.close();
        const auto probes = platform::systemProbes();
        // One folder holds just the false plugin, the other does not exist; both must give an
        // empty list and no failure.
        QCOMPARE(probes.installedPlatforms({empty.path(), empty.filePath(QStringLiteral("none"))}),
                 QStringList{});
        // The folder without plugins comes first, to show that it does not stop the search before
        // Qt's own folder.
        const QStringList installed =
            probes.installedPlatforms({empty.path(), QLibraryInfo::path(QLibraryInfo::PluginsPath)
                                                         + QStringLiteral("/platforms")});
        // The names found are printed on failure, which tells an empty folder from one that lacks
        // this plugin.
        QVERIFY2(installed.contains(QStringLiteral("offscreen")), qPrintable(installed.join(u' ')));
        QVERIFY2(installed.contains(QStringLiteral("minimal")), qPrintable(installed.join(u' ')));
        QCOMPARE(installed.count(QStringLiteral("offscreen")), 1);
    }
};

QTEST_GUILESS_MAIN(PlatformCheckTest)
#include "tst_platform_check.moc"
