// Qt's options on the command line: which arguments are Qt's, with their values as Qt reads
// them, which are left for the program, and the lines --help shows for them.
#include "platform/startup/qt_arguments.h"
#include "support/command_line.h"

#include <QtTest>

namespace {

QString shown(const std::optional<QByteArray>& value)
{
    return value ? QString::fromLocal8Bit(*value) : QStringLiteral("<none>");
}

} // namespace

class QtArgumentsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The arguments stand without the program's name, which sort puts in front. An argument
    // belongs to own when it is not Qt's; Qt's options and their values vanish from it even where
    // no column shows them.
    void sort_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("own");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("pluginPath");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("withoutValue");
        const QString none = QStringLiteral("<none>");
        QTest::newRow("nothing") << QStringList{} << QStringList{} << none << none << none << none;
        QTest::newRow("the program's own")
            << QStringList{"--help", "x"} << QStringList{"--help", "x"} << none << none << none
            << none;
        QTest::newRow("-platform name") << QStringList{"-platform", "offscreen"} << QStringList{}
                                        << "offscreen" << none << none << none;
        QTest::newRow("--platform name") << QStringList{"--platform", "xcb:option"} << QStringList{}
                                         << "xcb:option" << none << none << none;
        QTest::newRow("the last platform counts")
            << QStringList{"-platform", "xcb", "-platform", "wayland"} << QStringList{} << "wayland"
            << none << none << none;
        QTest::newRow("an empty platform")
            << QStringList{"-platform", ""} << QStringList{} << "" << none << none << none;
        // The next argument is taken as the value whatever it looks like, so --help is not left
        // for the program here.
        QTest::newRow("a value that looks like an option")
            << QStringList{"-display", "--help"} << QStringList{} << none << none << "--help"
            << none;
        QTest::newRow("display and plugin path")
            << QStringList{"-display", ":3", "-platformpluginpath", "/p", "-v"} << QStringList{"-v"}
            << none << "/p"
            << ":3" << none;
        QTest::newRow("options without values")
            << QStringList{"-reverse", "--nograb", "-widgetcount", "-dograb"} << QStringList{}
            << none << none << none << none;
        // The value sits in the same argument, so nothing after it is consumed.
        QTest::newRow("values after =")
            << QStringList{"-style=windows", "--stylesheet=a.qss", "-qmljsdebugger=port:1"}
            << QStringList{} << none << none << none << none;
        // These options have no = form, so the whole argument goes to the program untouched.
        QTest::newRow("= on an option without that form")
            << QStringList{"-platform=xcb", "-reverse=1"}
            << QStringList{"-platform=xcb", "-reverse=1"} << none << none << none << none;
        QTest::newRow("style and session take the next argument")
            << QStringList{"-style", "fusion", "-session", "abc_1", "rest"} << QStringList{"rest"}
            << none << none << none << none;
        QTest::newRow("window options of X11")
            << QStringList{"-geometry", "+1+1", "-title", "t", "-icon", "i", "-name", "n"}
            << QStringList{} << none << none << none << none;
        // The option is reported as it was written and is in neither own nor platform, so the
        // caller can name it in a message.
        QTest::newRow("a value missing at the end")
            << QStringList{"-v", "-platform"} << QStringList{"-v"} << none << none << none
            << "-platform";
        QTest::newRow("three dashes are no option of Qt's")
            << QStringList{"---reverse"} << QStringList{"---reverse"} << none << none << none
            << none;
        QTest::newRow("a lone dash")
            << QStringList{"-"} << QStringList{"-"} << none << none << none << none;
        // Names are compared whole; a common beginning is not enough.
        QTest::newRow("a name that only begins like one")
            << QStringList{"-platforms", "-displayx"} << QStringList{"-platforms", "-displayx"}
            << none << none << none << none;
    }
    void sort()
    {
        QFETCH(QStringList, arguments);
        // Kept in a variable, since the pointers from data() are read in the next statement.
        const testing::CommandLine argv(QStringList{"lumirett"} + arguments);
        const platform::SortedArguments sorted = platform::sortArguments(argv.count(), argv.data());
        QStringList own;
        for (const QByteArray& argument : sorted.own)
            own << QString::fromLocal8Bit(argument);
        QTEST(own, "own");
        QTEST(shown(sorted.qt.platform), "platform");
        QTEST(shown(sorted.qt.pluginPath), "pluginPath");
        QTEST(shown(sorted.qt.display), "display");
        QTEST(shown(sorted.withoutValue), "withoutValue");
    }

    // The values of -visual and of the first window's geometry, the last one of each counting.
    void windowOptions()
    {
        // Both spellings of the geometry option fill the same field, so "-3-4" replaces "+1+2". It
        // is taken as a value despite its leading dash, and just "x" is left over.
        const testing::CommandLine argv(QStringList{"lumirett", "-visual", "0x21", "-geometry",
                                                    "+1+2", "--qwindowgeometry", "-3-4", "x"});
        const platform::SortedArguments sorted = platform::sortArguments(argv.count(), argv.data());
        QCOMPARE(sorted.own, QList<QByteArray>{"x"});
        QCOMPARE(sorted.qt.visual, std::optional(QByteArray("0x21")));
        QCOMPARE(sorted.qt.geometry, std::optional(QByteArray("-3-4")));
    }

    // True needs a sign followed by a number for the position; a size alone names no place.
    void geometryPlace_data()
    {
        QTest::addColumn<QByteArray>("geometry");
        QTest::addColumn<bool>("place");
        QTest::newRow("a place") << QByteArray("+10+20") << true;
        QTest::newRow("from the other corner") << QByteArray("-10-20") << true;
        QTest::newRow("size and place") << QByteArray("200x100+10-20") << true;
        QTest::newRow("x alone") << QByteArray("+10") << true;
        QTest::newRow("a size alone") << QByteArray("200x100") << false;
        QTest::newRow("a width alone") << QByteArray("200") << false;
        QTest::newRow("empty") << QByteArray("") << false;
        QTest::newRow("no number after the sign") << QByteArray("+x10") << false;
        QTest::newRow("X11's leading =, which Qt does not read") << QByteArray("=+10+10") << false;
        // The four numbers 1, 2, 3 and 4 use up what is read, so the "+5" after them does not
        // count.
        QTest::newRow("a fifth token is not read") << QByteArray("1x2x3x4+5") << false;
    }
    void geometryPlace()
    {
        QFETCH(QByteArray, geometry);
        QTEST(platform::geometryNamesPlace(geometry), "place");
    }

    // Every option listed, each once, in one column that an 80-column terminal shows whole.
    void help()
    {
        // Empty parts are skipped so that a final line break does not count as a line.
        const QStringList lines = platform::qtOptionsHelp().split(u'\n', Qt::SkipEmptyParts);
        qsizetype listed = 0;
        qsizetype column = -1;
        for (const platform::QtOption& option : platform::qtOptions()) {
            const QString name = QString::fromLatin1(option.name.data(), option.name.size());
            const auto starts = [&](const QString& line) {
                // The blank after the name keeps a short name from matching a longer one, as
                // platform would match platformpluginpath.
                return line.startsWith(QStringLiteral("  ") + name + u' ');
            };
            const qsizetype count = std::count_if(lines.begin(), lines.end(), starts);
            // An option without help text must be absent from the output, not shown with a blank
            // line.
            QCOMPARE(count, option.help.empty() ? 0 : 1);
            listed += count;
        }
        // Together with the counts above this rules out lines that belong to no option.
        QCOMPARE(lines.size(), listed);
        for (const QString& line : lines) {
            QVERIFY2(line.size() < 80, qPrintable(line));
            // Starts after the two blanks of the indent and looks for the next gap of two, since a
            // single blank may part a name from its value. In "  ab c   text" the gap is at 6 and
            // the help text starts at 9.
            const qsizetype text = line.indexOf(QStringLiteral("  "), 2);
            const qsizetype start = line.indexOf(QRegularExpression(QStringLiteral("\\S")), text);
            // The first line sets the column, and the lines after it have to agree.
            if (column < 0)
                column = start;
            QVERIFY2(start == column, qPrintable(line));
        }
        // Without this, an empty help text and a list of options without help would pass all the
        // loops above.
        QVERIFY(lines.size() > 10);
    }
};

QTEST_GUILESS_MAIN(QtArgumentsTest)
#include "tst_qt_arguments.moc"
