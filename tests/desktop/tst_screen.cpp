// The primary screen as the program reads it: the area windows may take, from device pixels into
// window coordinates at every scale, the size in device pixels, the palette; and what a program
// without a GUI application reads (no screen: zeros), in a run of this program of its own.
#include "platform/desktop/screen.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTextStream>
#include <QtTest>

namespace {

const char* const kWithoutGui = "--without-gui";

int readWithoutGui(int argc, char** argv)
{
    const QCoreApplication app(argc, argv);
    const platform::PrimaryScreen screen;
    const platform::screen::Area area = screen.area();
    QTextStream(stdout) << area.geometry.width() << ' ' << area.available.height() << ' '
                        << screen.pixels().width() << ' ' << screen.paletteSize() << '\n';
    return 0;
}

} // namespace

class ScreenTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Device pixels in, window coordinates out: at a scale other than 1 an edge inside a window
    // pixel is taken at the pixel that lies wholly inside, so a window there stays on the screen.
    void availableInWindowPixels_data()
    {
        QTest::addColumn<QRect>("pixels");
        QTest::addColumn<QPoint>("origin");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QRect>("available");
        const QPoint atZero(0, 0);
        QTest::newRow("panel at the bottom")
            << QRect(0, 0, 1280, 984) << atZero << 1.0 << QRect(0, 0, 1280, 984);
        QTest::newRow("panels left and top")
            << QRect(48, 24, 1232, 1000) << atZero << 1.0 << QRect(48, 24, 1232, 1000);
        QTest::newRow("second screen on the right")
            << QRect(1920, 0, 1280, 1024) << QPoint(1920, 0) << 1.0 << QRect(1920, 0, 1280, 1024);
        QTest::newRow("1.25") << QRect(0, 0, 1280, 1024) << atZero << 1.25
                              << QRect(0, 0, 1024, 819);
        QTest::newRow("1.5, edges inside a pixel")
            << QRect(0, 0, 1280, 1024) << atZero << 1.5 << QRect(0, 0, 853, 682);
        QTest::newRow("1.5, edges on a pixel")
            << QRect(0, 0, 1200, 900) << atZero << 1.5 << QRect(0, 0, 800, 600);
        QTest::newRow("1.5, a panel at the top inside a pixel")
            << QRect(0, 25, 1280, 999) << atZero << 1.5 << QRect(0, 17, 853, 665);
        QTest::newRow("2 on a second screen")
            << QRect(1280, 0, 2560, 1440) << QPoint(1280, 0) << 2.0 << QRect(1280, 0, 1280, 720);
        QTest::newRow("2 with a panel at the top")
            << QRect(1280, 48, 2560, 1392) << QPoint(1280, 0) << 2.0 << QRect(1280, 24, 1280, 696);
        QTest::newRow("3") << QRect(0, 0, 1280, 1024) << atZero << 3.0 << QRect(0, 0, 426, 341);
        QTest::newRow("3, 1366 wide")
            << QRect(0, 0, 1366, 768) << atZero << 3.0 << QRect(0, 0, 455, 256);
    }
    void availableInWindowPixels()
    {
        QFETCH(QRect, pixels);
        QFETCH(QPoint, origin);
        QFETCH(qreal, scale);
        QTEST(platform::screen::availableInWindowPixels(pixels, origin, scale), "available");
    }

    void paletteEntries_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("entries");
        QTest::newRow("1") << 1 << 2;
        QTest::newRow("4") << 4 << 16;
        QTest::newRow("8") << 8 << 256;
        QTest::newRow("15") << 15 << 0;
        QTest::newRow("16") << 16 << 0;
        QTest::newRow("24") << 24 << 0;
        QTest::newRow("32") << 32 << 0;
        QTest::newRow("unknown") << 0 << 0;
    }
    void paletteEntries()
    {
        QFETCH(int, depth);
        QTEST(platform::screen::paletteEntries(depth), "entries");
    }

    // Off X11 the screen is Qt's, its device pixels its window coordinates times the scale.
    void qtScreenOffX11()
    {
        const QScreen* qt = QGuiApplication::primaryScreen();
        QVERIFY(qt);
        const platform::PrimaryScreen screen;
        QCOMPARE(screen.area().geometry, qt->geometry());
        QCOMPARE(screen.area().available, qt->availableGeometry());
        QCOMPARE(screen.pixels(), qt->size() * qt->devicePixelRatio());
        QVERIFY(qt->depth() > 8);
        QCOMPARE(screen.paletteSize(), 0);
    }

    void noScreenWithoutGui()
    {
        QProcess run;
        run.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kWithoutGui)});
        QVERIFY(run.waitForFinished());
        QCOMPARE(run.exitCode(), 0);
        QCOMPARE(run.readAllStandardOutput(), QByteArray("0 0 0 0\n"));
    }
};

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], kWithoutGui) == 0)
        return readWithoutGui(argc, argv);
    QGuiApplication app(argc, argv);
    ScreenTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screen.moc"
