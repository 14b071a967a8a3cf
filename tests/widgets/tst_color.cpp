// The colour type: RGB values with red in the low byte, and every negative value a system colour.
#include "platform/widgets/color.h"

#include <QGuiApplication>
#include <QPalette>
#include <QtTest>

#include <limits>

class ColorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rgbValues_data()
    {
        QTest::addColumn<int>("color");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("red") << platform::clRed << QColor(255, 0, 0);
        QTest::newRow("blue") << platform::clBlue << QColor(0, 0, 255);
        QTest::newRow("mixed") << 0x123456 << QColor(0x56, 0x34, 0x12);
        QTest::newRow("high byte ignored") << 0x7F00FF00 << QColor(0, 255, 0);
    }
    void rgbValues()
    {
        QFETCH(int, color);
        QFETCH(QColor, expected);
        QCOMPARE(platform::toQColor(color), expected);
        QCOMPARE(platform::fromQColor(expected), color & 0xFFFFFF);
    }

    // Negative values come from the palette; the ones the program has no name for, down to the
    // smallest 32-bit value, give the window colour.
    void systemColors_data()
    {
        const QPalette palette = QGuiApplication::palette();
        QTest::addColumn<int>("color");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("button face")
            << platform::clBtnFace << palette.color(QPalette::Active, QPalette::Button);
        QTest::newRow("button shadow")
            << platform::clBtnShadow << palette.color(QPalette::Active, QPalette::Dark);
        QTest::newRow("grey text")
            << platform::clGrayText << palette.color(QPalette::Disabled, QPalette::WindowText);
        QTest::newRow("-1") << -1 << palette.color(QPalette::Active, QPalette::Window);
        QTest::newRow("smallest") << std::numeric_limits<int>::min()
                                  << palette.color(QPalette::Active, QPalette::Window);
        QTest::newRow("smallest + 1") << std::numeric_limits<int>::min() + 1
                                      << palette.color(QPalette::Active, QPalette::Window);
    }
    void systemColors()
    {
        QFETCH(int, color);
        QFETCH(QColor, expected);
        QCOMPARE(platform::toQColor(color), expected);
    }
};

QTEST_MAIN(ColorTest)
#include "tst_color.moc"
