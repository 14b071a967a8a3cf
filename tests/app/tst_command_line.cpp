// The program's command line: its own options beside Qt's, what an argument that nobody takes
// gets, and the texts of --help and --version.
#include "app/command_line.h"
#include "support/command_line.h"

#include <QtTest>

// Lets the enumeration be a column of the test table; it has to stand at global scope, before the
// first use as a column.
Q_DECLARE_METATYPE(CommandLine::Action)

class CommandLineTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A row holds the arguments without the program's name and the three results expected of them.
    // Rows that refuse carry a message, the others an empty one.
    void read_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<CommandLine::Action>("action");
        QTest::addColumn<bool>("settingsFolder");
        QTest::addColumn<QString>("error");
        using Action = CommandLine::Action;
        // Refusals share one ending, so a row gives just its own part: -x yields: unknown option
        // "-x" (lumirett --help lists the options).
        const auto options = [](const char* text) {
            return QString::fromUtf8(text) + QStringLiteral(" (lumirett --help lists the options)");
        };
        QTest::newRow("none") << QStringList{} << Action::Run << false << "";
        QTest::newRow("--help") << QStringList{"--help"} << Action::Help << false << "";
        QTest::newRow("-h") << QStringList{"-h"} << Action::Help << false << "";
        QTest::newRow("-help") << QStringList{"-help"} << Action::Help << false << "";
        QTest::newRow("--version") << QStringList{"--version"} << Action::Version << false << "";
        QTest::newRow("-v") << QStringList{"-v"} << Action::Version << false << "";
        // Help wins although --version comes first.
        QTest::newRow("help before version")
            << QStringList{"--version", "--help"} << Action::Help << false << "";
        QTest::newRow("--use-settings-folder")
            << QStringList{"--use-settings-folder"} << Action::Run << true << "";
        QTest::newRow("-use-settings-folder")
            << QStringList{"-use-settings-folder"} << Action::Run << true << "";
        // The bare words "windows" and "xcb" are the values of Qt's options before them; standing
        // alone they would be refused, as farbe.ini is below.
        QTest::newRow("beside Qt's options")
            << QStringList{"-style", "windows", "--use-settings-folder", "-platform", "xcb"}
            << Action::Run << true << "";
        QTest::newRow("help with Qt's options")
            << QStringList{"-display", ":1", "--help"} << Action::Help << false << "";
        QTest::newRow("an unknown option") << QStringList{"--colour"} << Action::Refuse << false
                                           << options("unknown option \"--colour\"");
        // An unknown option outweighs even --help, and the message names the first one alone: -y
        // goes unmentioned.
        QTest::newRow("the first of two unknown")
            << QStringList{"-x", "--help", "-y"} << Action::Refuse << false
            << options("unknown option \"-x\"");
        QTest::newRow("an argument") << QStringList{"farbe.ini"} << Action::Refuse << false
                                     << options("unexpected argument \"farbe.ini\"");
        QTest::newRow("Qt's option without its value")
            << QStringList{"-display"} << Action::Refuse << false
            << options("option -display needs a value");
        // Short options are not bundled: -hv is not read as -h and -v.
        QTest::newRow("a short option of three letters")
            << QStringList{"-hv"} << Action::Refuse << false << options("unknown option \"-hv\"");
        // An argument's controls are shown escaped: the message stays one line that changes
        // nothing on the terminal.
        QTest::newRow("an argument with a line feed")
            << QStringList{"zwei\nZeilen"} << Action::Refuse << false
            << options("unexpected argument \"zwei\\x0aZeilen\"");
        // The doubled backslash is a single one in the text, so the control character 0x1b comes
        // out as the four visible characters \x1b.
        QTest::newRow("an option with an escape sequence")
            << QStringList{"--\x1b]0;titel\x07"} << Action::Refuse << false
            << options("unknown option \"--\\x1b]0;titel\\x07\"");
        // Letters beyond ASCII are not controls and stay as they were typed.
        QTest::newRow("an argument in German") << QStringList{"Größe"} << Action::Refuse << false
                                               << options("unexpected argument \"Größe\"");
        // The option takes no value, so the whole argument is unknown and is quoted with its
        // value.
        QTest::newRow("the option with a value")
            << QStringList{"--use-settings-folder=/tmp"} << Action::Refuse << false
            << options("unknown option \"--use-settings-folder=/tmp\"");
    }
    void read()
    {
        QFETCH(QStringList, arguments);
        // Puts the program's name in front, as the system does; the row "none" thus passes one
        // argument, not zero.
        const testing::CommandLine argv(QStringList{"lumirett"} + arguments);
        const CommandLine line = readCommandLine(argv.count(), argv.data());
        // QTEST compares with the current row's column. The error is checked in rows that run as
        // well, so a stray message fails them.
        QTEST(line.action, "action");
        QTEST(line.useSettingsFolder, "settingsFolder");
        QTEST(line.error, "error");
    }

    void qtOptionsPassedOn()
    {
        // One option with a single dash and one with two: both spellings have to reach Qt's
        // options.
        const testing::CommandLine argv({"lumirett", "-platform", "offscreen", "--display", ":7"});
        const CommandLine line = readCommandLine(argv.count(), argv.data());
        QCOMPARE(line.qt.platform, std::optional(QByteArray("offscreen")));
        QCOMPARE(line.qt.display, std::optional(QByteArray(":7")));
        // An option that was not given stays without a value, which differs from one given as an
        // empty text.
        QCOMPARE(line.qt.pluginPath, std::nullopt);
    }

    void help()
    {
        const QString help = helpText();
        QVERIFY(help.startsWith(QStringLiteral("Usage: lumirett [options]\n")));
        for (const char* option : {"-h, --help", "-v, --version", "--use-settings-folder",
                                   "-platform name", "-display display", "-style name"})
            QVERIFY2(help.contains(QLatin1String(option)), option);
        // At most 79 characters to a line. The empty piece that split leaves after the last line
        // feed passes too.
        for (const QString& line : help.split(u'\n'))
            QVERIFY2(line.size() < 80, qPrintable(line));
        QVERIFY(help.endsWith(u'\n'));
    }

    void version() { QCOMPARE(versionText(), QStringLiteral("Lumirett 1.0\n")); }
};

// Needs no display: this main makes a QCoreApplication, and the tests hand readCommandLine
// arguments of their own.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_command_line.moc"
