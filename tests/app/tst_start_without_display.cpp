// The built program started where it can open no display: no DISPLAY, a display that nobody
// serves, a display platform that is not installed; and where an X server serves the display but
// lacks what Qt would abort or crash for (the screen the display names, the visual -visual names),
// or where the process has too few descriptors. It says what is missing in one line on standard
// error and ends with status 1, without an abort and without a core file; --help and --version
// answer without any display.
#include "platform/startup/platform_check.h"
#include "platform/x11/display_probe.h"

#include <QDir>
#include <QLibraryInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

namespace {

// Starts the built program as a child process with a bare environment and checks its exit status,
// its output and the absence of core files. start() runs it in a new folder and returns a Run,
// which the tests compare with their data rows. unservedDisplay and waylandInstalled fit the rows
// to the machine, since the expected messages depend on which displays and plugins it has. The
// initial values of a Run describe a failure, so a program that could not be run to its end does
// not pass for a normal exit.
struct Run {
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QByteArray out;
    QByteArray err;
    QStringList cores;
};

// An X display number that no server of this machine listens on.
QString unservedDisplay()
{
    // A local X server keeps its socket under /tmp/.X11-unix. If X97 is there and X98 is not, the
    // result is ":98".
    for (int number = 97;; ++number)
        if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
            return QStringLiteral(":%1").arg(number);
}

bool waylandInstalled()
{
    const QStringList installed = platform::systemProbes().installedPlatforms(
        {QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms")});
    return installed.contains(QStringLiteral("wayland"));
}

} // namespace

class StartWithoutDisplayTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Starts the program in a folder of its own with only `environment` beside PATH and HOME,
    // core files allowed as large as they come, and at most `descriptors` open descriptors where
    // that is given (ulimit -n: soft and hard limit).
    Run start(const QStringList& arguments, const QStringList& environment,
              rlim_t descriptors = RLIM_INFINITY)
    {
        const QString folder = m_dir.filePath(QString::number(m_runs++));
        if (!QDir().mkpath(folder))
            return {};
        QProcessEnvironment variables;
        for (const char* kept : {"PATH", "HOME", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
            if (qEnvironmentVariableIsSet(kept))
                variables.insert(QLatin1String(kept), qEnvironmentVariable(kept));
        for (const QString& variable : environment)
            variables.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
        QProcess program;
        program.setProcessEnvironment(variables);
        program.setWorkingDirectory(folder);
        program.setChildProcessModifier([] {
            rlimit unlimited = {RLIM_INFINITY, RLIM_INFINITY};
            getrlimit(RLIMIT_CORE, &unlimited);
            unlimited.rlim_cur = unlimited.rlim_max;
            setrlimit(RLIMIT_CORE, &unlimited);
        });
        if (descriptors == RLIM_INFINITY) {
            program.start(QStringLiteral(LUMIRETT_BINARY), arguments);
        } else {
            // As a user limits them in a shell that holds only the standard descriptors (the
            // test's own, inherited, are closed first): the loader has the rest for the libraries.
            program.start(
                QStringLiteral("sh"),
                QStringList{QStringLiteral("-c"),
                            QStringLiteral("exec 3>&- 4>&- 5>&- 6>&- 7>&- 8>&- 9>&- && ulimit -n "
                                           "%1 && exec \"$0\" \"$@\"")
                                .arg(descriptors),
                            QStringLiteral(LUMIRETT_BINARY)}
                    + arguments);
        }
        Run run;
        if (!program.waitForFinished(30000)) {
            program.kill();
            program.waitForFinished();
            return run;
        }
        run.status = program.exitStatus();
        run.code = program.exitCode();
        run.out = program.readAllStandardOutput();
        run.err = program.readAllStandardError();
        run.cores = QDir(folder).entryList({QStringLiteral("core*")}, QDir::Files);
        return run;
    }

    int m_runs = 0;
    // An X server of the test's own, for the cases where a display answers; its display name.
    QProcess m_server;
    QString m_display;

    // Starts Xvfb on a display it finds free itself, and waits until it says which.
    bool startServer()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            return false;
        // Xvfb writes the display's number to the descriptor -displayfd names: here its output.
        m_server.start(
            QStringLiteral("sh"),
            {QStringLiteral("-c"), QStringLiteral("exec Xvfb -displayfd 1 -screen 0 "
                                                  "640x480x24 -nolisten tcp 2>/dev/null")});
        while (m_server.state() != QProcess::NotRunning && !m_server.canReadLine())
            m_server.waitForReadyRead(1000);
        const QByteArray number = m_server.readLine().trimmed();
        if (number.isEmpty())
            return false;
        m_display = QStringLiteral(":") + QString::fromLatin1(number);
        return true;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void cleanupTestCase()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            m_server.waitForFinished();
        }
    }

    void noDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QString>("message");
        const QString display = unservedDisplay();
        QTest::newRow("no DISPLAY")
            << QStringList{} << QStringList{}
            << "lumirett: no display: DISPLAY is not set (name one in DISPLAY or with -display)";
        QTest::newRow("an empty DISPLAY")
            << QStringList{} << QStringList{"DISPLAY="}
            << "lumirett: no display: DISPLAY is not set (name one in DISPLAY or with -display)";
        // A build without xcb cannot ask an X server, and leaves the trying to Qt.
        if (platform::x11::asksTheServer()) {
            QTest::newRow("a DISPLAY that nobody serves")
                << QStringList{} << QStringList{"DISPLAY=" + display}
                << QStringLiteral("lumirett: cannot open display \"%1\" (name another in DISPLAY "
                                  "or with -display)")
                       .arg(display);
            QTest::newRow("-display that nobody serves")
                << QStringList{"-display", display} << QStringList{}
                << QStringLiteral(
                       "lumirett: cannot open display \"%1\" (name another with -display)")
                       .arg(display);
        }
        QTest::newRow("the settings folder asked for as well")
            << QStringList{"--use-settings-folder"} << QStringList{"QT_QPA_PLATFORM=xcb"}
            << "lumirett: no display: DISPLAY is not set (name one in DISPLAY or with -display)";
        QTest::newRow("QT_QPA_PLATFORM names no platform of Qt's")
            << QStringList{} << QStringList{"QT_QPA_PLATFORM=nosuch"}
            << "lumirett: Qt has no display platform \"nosuch\" (installed: ";
        QTest::newRow("-platform names no platform of Qt's")
            << QStringList{"-platform", "nosuch:option=1"} << QStringList{"QT_QPA_PLATFORM=xcb"}
            << "lumirett: Qt has no display platform \"nosuch\" (installed: ";
        // What comes from outside is shown escaped, so that the message stays one line.
        QTest::newRow("-platform with a line feed and an escape sequence")
            << QStringList{"-platform", "no\nsuch\x1b[2j"} << QStringList{"QT_QPA_PLATFORM=xcb"}
            << "lumirett: Qt has no display platform \"no\\x0asuch\\x1b[2j\" (installed: ";
        if (!waylandInstalled())
            QTest::newRow("Wayland's plugin not installed")
                << QStringList{"-platform", "wayland"} << QStringList{}
                << "lumirett: the display platform \"wayland\" is not installed (Debian package "
                   "qt6-wayland)";
        const QString runtime = m_dir.filePath(QStringLiteral("runtime"));
        QTest::newRow("a Wayland session without a display")
            << QStringList{}
            << QStringList{"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=wayland-none",
                           "XDG_RUNTIME_DIR=" + runtime}
            << "lumirett: no display: DISPLAY is not set (name one in DISPLAY or with -display); "
                   + (waylandInstalled()
                          ? QStringLiteral("no Wayland compositor at \"%1/wayland-none\" (name "
                                           "one in WAYLAND_DISPLAY)")
                                .arg(runtime)
                          : QStringLiteral("the display platform \"wayland\" is not installed "
                                           "(Debian package qt6-wayland)"));
    }
    void noDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, environment);
        QFETCH(QString, message);
        const Run run = start(arguments, environment);
        QCOMPARE(run.status, QProcess::NormalExit);
        QCOMPARE(run.code, 1);
        QCOMPARE(run.cores, QStringList{});
        QCOMPARE(run.out, QByteArray());
        const QString err = QString::fromLocal8Bit(run.err);
        QVERIFY2(err.startsWith(message), qPrintable(err));
        QVERIFY2(err.endsWith(u'\n') && err.count(u'\n') == 1, qPrintable(err));
    }

    // A display that an X server serves, and what the server lacks for the start to go on.
    void serverLacks_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("display"); // DISPLAY after the server's display name
        QTest::addColumn<int>("descriptors"); // 0: as the test runs
        QTest::addColumn<QString>("message"); // %1: the server's display name
        QTest::newRow("a screen the server lacks")
            << QStringList{} << ".1" << 0
            << "lumirett: the X server of display \"%1.1\" has no such screen (name another in "
               "DISPLAY or with -display)";
        QTest::newRow("-display with a screen the server lacks")
            << QStringList{"-display", "%1.2"} << "" << 0
            << "lumirett: the X server of display \"%1.2\" has no such screen (name another with "
               "-display)";
        QTest::newRow("a visual the server lacks")
            << QStringList{"-visual", "0x7fffffff"} << "" << 0
            << "lumirett: the X server of display \"%1\" has no visual 0x7fffffff (name one that "
               "xdpyinfo lists with -visual)";
        QTest::newRow("four descriptors")
            << QStringList{} << "" << 4
            << "lumirett: too few file descriptors: the limit is 4, the monitor needs 64 (raise it "
               "with ulimit -n)";
        QTest::newRow("one descriptor short")
            << QStringList{"-visual", "0x7fffffff"} << "" << 63
            << "lumirett: too few file descriptors: the limit is 63, the monitor needs 64 (raise "
               "it with ulimit -n)";
    }
    void serverLacks()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, display);
        QFETCH(int, descriptors);
        QFETCH(QString, message);
        if (!platform::x11::asksTheServer())
            QSKIP("a build without xcb cannot ask an X server");
        if (m_display.isEmpty() && !startServer())
            QSKIP("Xvfb is missing (Debian package xvfb)");
        for (QString& argument : arguments)
            argument.replace(QStringLiteral("%1"), m_display);
        const Run run = start(arguments, {"DISPLAY=" + m_display + display, "QT_QPA_PLATFORM=xcb"},
                              descriptors > 0 ? rlim_t(descriptors) : RLIM_INFINITY);
        QCOMPARE(run.status, QProcess::NormalExit);
        QCOMPARE(run.code, 1);
        QCOMPARE(run.cores, QStringList{});
        QCOMPARE(QString::fromLocal8Bit(run.err), message.arg(m_display) + u'\n');
    }

    // The display has to be checked before the settings folder is made. XDG_CONFIG_HOME is not
    // passed on, so the folder would appear under .config in this new home.
    void noSettingsFolderWithoutDisplay()
    {
        const QString home = m_dir.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(home));
        const Run run = start({QStringLiteral("--use-settings-folder")}, {"HOME=" + home});
        QCOMPARE(run.code, 1);
        QVERIFY(!QFile::exists(home + QStringLiteral("/.config")));
    }

    void answersWithoutDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // The beginning of standard output, or all of it if the text ends with a line feed, as for
        // --version.
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("err");
        QTest::newRow("--help") << QStringList{"--help"} << QByteArray("Usage: lumirett [options]")
                                << 0 << QByteArray();
        // The request for help is answered before the platform's name is looked at.
        QTest::newRow("-h with a platform that is not installed")
            << QStringList{"-platform", "nosuch", "-h"} << QByteArray("Usage: lumirett") << 0
            << QByteArray();
        QTest::newRow("--version")
            << QStringList{"--version"} << QByteArray("Lumirett 1.0\n") << 0 << QByteArray();
        // A wrong option ends with status 2, a missing display with 1.
        QTest::newRow("an unknown option")
            << QStringList{"--bunt"} << QByteArray() << 2
            << QByteArray("lumirett: unknown option \"--bunt\" (lumirett --help lists the "
                          "options)\n");
    }
    void answersWithoutDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, start);
        // Needs this->, because the fetched variable start hides the method of the same name.
        const Run run = this->start(arguments, {});
        QCOMPARE(run.status, QProcess::NormalExit);
        QTEST(run.code, "code");
        QTEST(run.err, "err");
        QVERIFY2(run.out.startsWith(start), run.out.constData());
        if (start.endsWith('\n'))
            QCOMPARE(run.out, start);
        QCOMPARE(run.cores, QStringList{});
    }

    // The help lists Qt's options as well.
    void helpListsQtOptions()
    {
        const Run run = start({QStringLiteral("--help")}, {});
        for (const char* option : {"--use-settings-folder", "-platform", "-display", "-style"})
            QVERIFY2(run.out.contains(option), option);
    }
};

// Uses a QCoreApplication, so the test itself also runs on a machine without a display.
QTEST_GUILESS_MAIN(StartWithoutDisplayTest)
#include "tst_start_without_display.moc"
