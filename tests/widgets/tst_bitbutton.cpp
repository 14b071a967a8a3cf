// The glyph button: where glyph and caption go for each margin and spacing, the OK kind, and
// the properties a layout sets.
#include "platform/widgets/bitbutton.h"

#include <QStyle>
#include <QtTest>

// Each test builds its own button, so no setting carries over from one data row or test to the
// next. Qt Test runs a function named with _data first and calls the slot of the same name once
// for each row it adds. The placement tests read the computed rectangles and paint nothing.
class BitButtonTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void placement_data()
    {
        QTest::addColumn<int>("margin");
        QTest::addColumn<int>("spacing");
        QTest::addColumn<int>("left");              // glyph to the left edge, -1: not fixed
        QTest::addColumn<int>("between");           // glyph to caption, -1: not fixed
        QTest::addColumn<bool>("evenLeftRight");    // left room equals the right room
        QTest::addColumn<bool>("evenBetweenRight"); // room between equals the right room
        // On the 100 pixel wide button the 16 pixel glyph fills columns 2 to 17, and a spacing of
        // 4 puts the caption's first column at 22. The room on the right is then whatever the
        // caption leaves, so neither evenness is asked for.
        QTest::newRow("margin and spacing given") << 2 << 4 << 2 << 4 << false << false;
        QTest::newRow("caption centred right of the glyph") << 2 << -1 << 2 << -1 << false << true;
        QTest::newRow("glyph and caption centred together") << -1 << 4 << -1 << 4 << true << false;
        QTest::newRow("free room shared in three") << -1 << -1 << -1 << -1 << true << true;
    }
    void placement()
    {
        QFETCH(int, margin);
        QFETCH(int, spacing);
        QFETCH(int, left);
        QFETCH(int, between);
        QFETCH(bool, evenLeftRight);
        QFETCH(bool, evenBetweenRight);
        platform::BitButton button;
        // The kind gives the button its text and icon, without which there would be no caption to
        // measure.
        button.setKind(platform::BitButton::Ok);
        button.setIconSize(QSize(16, 16));
        button.resize(100, 30);
        button.setMargin(margin);
        button.setSpacing(spacing);
        const QRect glyph = button.glyphRect();
        const QRect caption = button.captionRect();
        QCOMPARE(glyph.size(), QSize(16, 16));
        // The glyph is centred vertically: (30 - 16) / 2 = 7.
        QCOMPARE(glyph.top(), 7);
        // With TextShowMnemonic an ampersand that marks a shortcut adds no width.
        const QSize text = button.fontMetrics().size(Qt::TextShowMnemonic, button.text());
        QCOMPARE(caption.width(), text.width());
        const int roomLeft = glyph.left();
        // QRect::right() is the last column inside the rectangle, so the gap needs the extra -1: a
        // glyph ending at 17 and a caption starting at 22 leave 4.
        const int roomBetween = caption.left() - glyph.right() - 1;
        const int roomRight = button.width() - caption.right() - 1;
        if (left >= 0)
            QCOMPARE(roomLeft, left);
        if (between >= 0)
            QCOMPARE(roomBetween, between);
        // Integer halves and thirds leave at most two pixels over.
        if (evenLeftRight)
            QVERIFY2(qAbs(roomLeft - roomRight) <= 2,
                     qPrintable(QString::number(roomLeft) + u' ' + QString::number(roomRight)));
        if (evenBetweenRight)
            QVERIFY2(qAbs(roomBetween - roomRight) <= 2,
                     qPrintable(QString::number(roomBetween) + u' ' + QString::number(roomRight)));
    }

    void okKind()
    {
        platform::BitButton button;
        // A new button has neither icon nor default state, so what is checked below comes from
        // setKind.
        QVERIFY(button.icon().isNull());
        QVERIFY(!button.isDefault());
        button.setKind(platform::BitButton::Ok);
        QCOMPARE(button.text(), QStringLiteral("OK"));
        QVERIFY(button.isDefault());
        const QIcon standard = button.style()->standardIcon(QStyle::SP_DialogOkButton);
        // QIcon has no equality operator, so the rendered pixels are compared.
        QCOMPARE(button.icon().pixmap(16).toImage(), standard.pixmap(16).toImage());
    }

    void fontFromItsSettings()
    {
        platform::BitButton button;
        button.setFontHeight(12);
        button.setFontBold(true);
        // The height is a pixel size, and setting bold afterwards must leave it alone.
        QCOMPARE(button.font().pixelSize(), 12);
        QVERIFY(button.font().bold());
    }

    // A layout sets these by name; each holds a value other than the button's default.
    void layoutSetsEveryProperty_data()
    {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("value");
        // fromValue keeps the enum type, where a plain QVariant would hold an int.
        QTest::newRow("kind") << QByteArray("kind") << QVariant::fromValue(platform::BitButton::Ok);
        QTest::newRow("margin") << QByteArray("margin") << QVariant(2);
        QTest::newRow("spacing") << QByteArray("spacing") << QVariant(-1);
        QTest::newRow("fontColor") << QByteArray("fontColor") << QVariant(0xFF0000);
        QTest::newRow("fontName") << QByteArray("fontName") << QVariant(QStringLiteral("System"));
        QTest::newRow("fontHeight") << QByteArray("fontHeight") << QVariant(12);
        QTest::newRow("fontBold") << QByteArray("fontBold") << QVariant(true);
    }
    void layoutSetsEveryProperty()
    {
        QFETCH(QByteArray, property);
        QFETCH(QVariant, value);
        platform::BitButton button;
        // An unknown name reads as an invalid QVariant and passes here. The next check catches it,
        // because setProperty returns false when it can only add a dynamic property.
        QVERIFY(button.property(property.constData()) != value);
        QVERIFY(button.setProperty(property.constData(), value));
        QCOMPARE(button.property(property.constData()), value);
    }
};

QTEST_MAIN(BitButtonTest)
#include "tst_bitbutton.moc"
