// The lines of the system-information report as pure functions of their readings.
#include "support/report_lines.h"
#include "sysinfo/report_lines.h"

#include <QtTest>

// Checks the text of the report's lines with made-up readings, so neither a screen nor a real
// system is needed. One test compares the whole ten-line report, and the others go through tables
// of rows, each a reading with the line it must give. The tables concentrate on the limits: 254
// UTF-16 units for a directory, 40 for the processor's name. Each data function fills the columns
// that the test of the same name fetches, so column names and types must agree between the two.
class ReportLinesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Lines 1 to 9 and the processor's line 10, in order.
    void linesInOrder()
    {
        sysinfo::Readings readings;
        readings.screen = QSize(1024, 768);
        readings.paletteSize = 0;
        readings.windowsDirectory = QStringLiteral("/home/anna");
        readings.systemDirectory = QStringLiteral("/usr/lib/x86_64-linux-gnu");
        const QStringList expected = testing::reportLines({
            .screen = QStringLiteral("1024x768"),
            .palette = QStringLiteral("0"),
            .windowsDirectory = QStringLiteral("/home/anna"),
            .systemDirectory = QStringLiteral("/usr/lib/x86_64-linux-gnu"),
            .processor = QStringLiteral("80486"),
        });
        // The nine system lines come first and the processor's line is appended to them, so a
        // changed order fails as surely as a changed text.
        QCOMPARE(sysinfo::systemLines(readings) << sysinfo::processorLine(QStringLiteral("80486")),
                 expected);
    }

    void numbers_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("palette");
        QTest::addColumn<QString>("sizeLine");
        QTest::addColumn<QString>("paletteLine");
        QTest::newRow("VGA with a palette") << QSize(640, 480) << 256 << "640x480"
                                            << "256";
        QTest::newRow("true colour") << QSize(1280, 1024) << 0 << "1280x1024"
                                     << "0";
        QTest::newRow("no screen") << QSize(0, 0) << 0 << "0x0"
                                   << "0";
        QTest::newRow("signed, no grouping") << QSize(-1, 100000) << -2 << "-1x100000"
                                             << "-2";
    }
    void numbers()
    {
        QFETCH(QSize, screen);
        QFETCH(int, palette);
        QFETCH(QString, sizeLine);
        QFETCH(QString, paletteLine);
        sysinfo::Readings readings;
        readings.screen = screen;
        readings.paletteSize = palette;
        const QStringList lines = sysinfo::systemLines(readings);
        // A failed comparison leaves the test here, so the indexes below are not used on a list of
        // another length. The processor's line is not among the nine.
        QCOMPARE(lines.size(), 9);
        QCOMPARE(lines.at(1), sizeLine);
        QCOMPARE(lines.at(3), paletteLine);
    }

    void directories_data()
    {
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("line");
        // The slash and 253 letters make 254 units, the longest directory that comes through
        // uncut.
        const QString full = u'/' + QString(253, u'd');
        QTest::newRow("short") << "/home/anna"
                               << "/home/anna";
        QTest::newRow("failed reading") << QString() << QString();
        QTest::newRow("254 characters, the whole buffer") << full << full;
        QTest::newRow("255 characters") << full + u'x' << full;
        QTest::newRow("far longer") << full + QString(700, u'y') << full;
        // The explicit length keeps the zero inside the string: 10 units of path, the zero and 5
        // more make 16. The line must stop before the zero.
        QTest::newRow("ends at a zero")
            << QStringView(u"/home/anna\0/rest", 16).toString() << "/home/anna";
        // QString compares null and empty as equal, so either result passes.
        QTest::newRow("zero first") << QStringView(u"\0/home", 6).toString() << QString();
        QTest::newRow("zero after the buffer")
            << full + QStringView(u"xy\0z", 4).toString() << full;
        // A cut never leaves half of a character that takes two UTF-16 units.
        QTest::newRow("no half character")
            << full.left(253) + QStringLiteral("\U0001F600z") << full.left(253);
        QTest::newRow("UTF-8 name")
            << QStringLiteral("/home/j\u00fcrgen") << QStringLiteral("/home/j\u00fcrgen");
    }
    void directories()
    {
        QFETCH(QString, directory);
        QFETCH(QString, line);
        QCOMPARE(sysinfo::directoryLine(directory), line);
        // Holds the limit for each row by itself, even if an expected line in the table were too
        // long.
        QVERIFY(line.size() <= 254);

        // Both directory lines of the report are cut alike.
        sysinfo::Readings readings;
        readings.windowsDirectory = directory;
        readings.systemDirectory = directory;
        const QStringList lines = sysinfo::systemLines(readings);
        QCOMPARE(lines.at(5), line);
        QCOMPARE(lines.at(7), line);
    }

    void processorName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("line");
        const QString forty = QStringLiteral("0123456789").repeated(4);
        QTest::newRow("short") << "80486"
                               << "80486";
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("exactly 40") << forty << forty;
        QTest::newRow("41") << forty + u'x' << forty;
        // 40 digits and 215 more letters make 255, and only the digits remain.
        QTest::newRow("255") << forty + QString(215, u'x') << forty;
    }
    void processorName()
    {
        QFETCH(QString, name);
        QFETCH(QString, line);
        QCOMPARE(sysinfo::processorLine(name), line);
    }
};

// No application object is created, so tests added here must not need one.
QTEST_APPLESS_MAIN(ReportLinesTest)
#include "tst_report_lines.moc"
