// The style the program shows: the one the user chose (-style, QT_STYLE_OVERRIDE) where Qt has
// it, else Fusion; read from the arguments and the environment, and as a started program shows it.
#include "platform/startup/platform_choice.h"
#include "platform/widgets/application.h"
#include "support/command_line.h"

#include <QProcess>
#include <QStyle>
#include <QStyleFactory>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <vector>

using testing::CommandLine;

namespace {

// Run as "tst_style_choice --show-style <arguments>", the suite builds the program's
// application object from the arguments and prints the name of the style it shows.
constexpr char kShowStyle[] = "--show-style";

// Runs in the child process that styleShownBy() starts, reached from main() before any other
// application object exists. It answers through stdout and the exit code.
int showStyle(int argc, char** argv)
{
    // Drops argv[1], the --show-style flag, so the application sees an ordinary command line:
    // {program, --show-style, -style, windows} becomes {program, -style, windows}, with a count of
    // 3.
    std::vector<char*> arguments{argv[0]};
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    // Taken before the null terminator is added, since argc does not count it.
    int count = int(arguments.size());
    arguments.push_back(nullptr);
    // QApplication needs argc and argv to stay valid as long as it lives, so both are locals
    // declared before the application and destroyed after it.
    platform::Application app(count, arguments.data());
    std::fputs(qPrintable(QApplication::style()->name()), stdout);
    return 0;
}

// The style a fresh program shows with `arguments` and QT_STYLE_OVERRIDE set to `override`
// (unset when null).
QString styleShownBy(const QStringList& arguments, const QByteArray& override)
{
    // The child inherits the environment of the test run, so an override set on the developer's
    // machine has to be removed first or it would decide the rows that leave the variable unset.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_STYLE_OVERRIDE"));
    // Tests for null, not for empty: QByteArray("") sets the variable to an empty value, while
    // QByteArray() leaves it unset.
    if (!override.isNull())
        environment.insert(QStringLiteral("QT_STYLE_OVERRIDE"), QString::fromLocal8Bit(override));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess program;
    program.setProcessEnvironment(environment);
    // Starts this same executable; the flag has to come first because main() looks for it only in
    // argv[1].
    program.start(QCoreApplication::applicationFilePath(), QStringList{kShowStyle} + arguments);
    // A child that fails to start, takes longer than 30 seconds or exits with an error yields a
    // text no style name matches, so the comparison in styleShown() fails and prints the child's
    // stderr.
    if (!program.waitForFinished(30000) || program.exitCode() != 0)
        return QStringLiteral("<no answer: %1>")
            .arg(QString::fromLocal8Bit(program.readAllStandardError()));
    return QString::fromLocal8Bit(program.readAllStandardOutput()).trimmed();
}

} // namespace

// Checks the choice in three steps: requestedStyle() reads the user's wish, styleToShow() matches
// it with the styles at hand, and styleShown() observes the result in a separate process.
class StyleChoiceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The first entry of each argument list stands for argv[0], the program's name. An empty
    // result means that the user asked for nothing.
    void requestedStyle_data()
    {
        QTest::addColumn<QByteArray>("styleOverride");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("requested");
        const QByteArray none;
        QTest::newRow("none") << none << QStringList{"lumirett"} << "";
        QTest::newRow("variable") << QByteArray("windows") << QStringList{"lumirett"} << "windows";
        QTest::newRow("empty variable") << QByteArray("") << QStringList{"lumirett"} << "";
        QTest::newRow("-style name")
            << none << QStringList{"lumirett", "-style", "windows"} << "windows";
        // The name comes back as typed, capital included; matching it regardless of case is left
        // to styleToShow().
        QTest::newRow("-style=name")
            << none << QStringList{"lumirett", "-style=Windows"} << "Windows";
        QTest::newRow("--style name")
            << none << QStringList{"lumirett", "--style", "windows"} << "windows";
        QTest::newRow("--style=name")
            << none << QStringList{"lumirett", "--style=fusion"} << "fusion";
        QTest::newRow("argument over variable")
            << QByteArray("windows") << QStringList{"lumirett", "-style", "fusion"} << "fusion";
        QTest::newRow("the last argument")
            << none << QStringList{"lumirett", "-style", "windows", "-style=fusion"} << "fusion";
        // With no name after it, the option counts as absent and the variable decides.
        QTest::newRow("-style without a name")
            << QByteArray("windows") << QStringList{"lumirett", "-style"} << "windows";
        // Guards against matching by prefix alone: -stylesheet also begins with -style.
        QTest::newRow("other option")
            << none << QStringList{"lumirett", "-stylesheet", "a.qss"} << "";
        // Reading must start after argv[0], or this program name would be taken for the option and
        // give "windows".
        QTest::newRow("program named -style") << none << QStringList{"-style", "windows"} << "";
        QTest::newRow("after a platform")
            << none << QStringList{"lumirett", "-platform", "xcb", "-style", "windows"}
            << "windows";
    }
    void requestedStyle()
    {
        QFETCH(QByteArray, styleOverride);
        QFETCH(QStringList, arguments);
        QFETCH(QString, requested);
        const CommandLine argv(arguments);
        QCOMPARE(platform::requestedStyle(styleOverride, argv.count(), argv.data()), requested);
    }

    // The result takes its spelling from the list of available styles, not from the request, so
    // "FUSION" gives "Fusion".
    void styleToShow_data()
    {
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << ""
                              << "Fusion";
        QTest::newRow("as Qt names it") << "Windows"
                                        << "Windows";
        QTest::newRow("in small letters") << "windows"
                                          << "Windows";
        QTest::newRow("Fusion") << "FUSION"
                                << "Fusion";
        QTest::newRow("a style Qt lacks") << "nosuchstyle"
                                          << "Fusion";
    }
    void styleToShow()
    {
        QFETCH(QString, requested);
        QFETCH(QString, shown);
        // A fixed list keeps these rows independent of the styles installed with Qt.
        const QStringList available{"Windows", "Fusion"};
        QCOMPARE(platform::styleToShow(requested, available), shown);
    }

    // The style a started program shows, as the user chose it.
    void styleShown_data()
    {
        // Names are expected in small letters because styleShown() lowers the child's answer
        // before comparing.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("styleOverride");
        QTest::addColumn<QString>("shown");
        const QByteArray unset;
        QTest::newRow("none chosen") << QStringList{} << unset << "fusion";
        QTest::newRow("empty variable") << QStringList{} << QByteArray("") << "fusion";
        QTest::newRow("-style windows") << QStringList{"-style", "windows"} << unset << "windows";
        QTest::newRow("-style=Windows") << QStringList{"-style=Windows"} << unset << "windows";
        QTest::newRow("--style windows") << QStringList{"--style", "windows"} << unset << "windows";
        QTest::newRow("QT_STYLE_OVERRIDE") << QStringList{} << QByteArray("windows") << "windows";
        QTest::newRow("argument over variable")
            << QStringList{"-style", "fusion"} << QByteArray("windows") << "fusion";
        QTest::newRow("a style Qt lacks")
            << QStringList{"-style", "nosuchstyle"} << unset << "fusion";
    }
    void styleShown()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, styleOverride);
        QFETCH(QString, shown);
        // Evaluated for each row, so without the Windows style the rows that expect Fusion are
        // skipped too.
        if (!QStyleFactory::keys().contains(QStringLiteral("Windows"), Qt::CaseInsensitive))
            QSKIP("this Qt has no Windows style");
        QCOMPARE(styleShownBy(arguments, styleOverride).toLower(), shown);
    }
};

int main(int argc, char** argv)
{
    // Has to come before the QApplication below, as a process can hold only one application object
    // at a time; the child also must not run the tests, which would start further children.
    if (argc > 1 && std::strcmp(argv[1], kShowStyle) == 0)
        return showStyle(argc, argv);
    QApplication app(argc, argv);
    StyleChoiceTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_style_choice.moc"
