// The bevelled panel: the bands its bevel settings paint from the edge inwards, the caption in
// the interior by its alignment and colour, a caption too wide for it drawn whole in a smaller
// size, and the font its painting leaves on its canvas.
#include "platform/runtime/tricks.h"
#include "platform/widgets/fonts.h"
#include "platform/widgets/panel.h"
#include "support/pixel_helpers.h"

#include <QFontInfo>
#include <QFontMetricsF>

#include <QPainter>
#include <QtTest>

using platform::Panel;
using namespace testpixels;

namespace {

constexpr QRgb kLight = 0xFFFFFFFF; // the fixed look's light bevel colour
constexpr QRgb kGreen = 0xFF00FF00; // the panel's colour in these tests
constexpr QRgb kBlue = 0xFF0000FF;  // its font colour
constexpr QRgb kUnder = 0xFF000000; // what lies behind the panel
constexpr platform::Color kGreenValue = 0x00FF00;
constexpr platform::Color kBlueValue = 0xFF0000;
constexpr QSize kSize(60, 30);

// One ring of the panel, from the edge inwards: its width and the colours of its top-left and
// bottom-right halves.
struct Band {
    int width;
    QRgb topLeft;
    QRgb bottomRight;
};

QList<Band> bandsOf(Panel::Bevel outer, Panel::Bevel inner, int bevelWidth, int borderWidth)
{
    QList<Band> bands;
    auto bevel = [&](Panel::Bevel kind) {
        if (kind == Panel::BevelRaised)
            bands.append({bevelWidth, kLight, kShadow});
        else if (kind == Panel::BevelLowered)
            bands.append({bevelWidth, kShadow, kLight});
    };
    bevel(outer);
    if (borderWidth > 0)
        bands.append({borderWidth, kGreen, kGreen});
    bevel(inner);
    return bands;
}

void setUpPanel(Panel& panel)
{
    panel.resize(kSize);
    panel.setColor(kGreenValue);
    panel.setFontColor(kBlueValue);
}

void setUpBevels(Panel& panel, Panel::Bevel outer, Panel::Bevel inner, int bevelWidth,
                 int borderWidth)
{
    panel.setBevelOuter(outer);
    panel.setBevelInner(inner);
    panel.setBevelWidth(bevelWidth);
    panel.setBorderWidth(borderWidth);
}

// The pixels at depth `depth` from each edge, taken in the middle of that edge.
struct Ring {
    QRgb top, left, bottom, right;

    friend bool operator==(const Ring&, const Ring&) = default;
};

Ring ringAt(const QImage& image, int depth)
{
    const int midX = image.width() / 2;
    const int midY = image.height() / 2;
    return {image.pixel(midX, depth), image.pixel(depth, midY),
            image.pixel(midX, image.height() - 1 - depth),
            image.pixel(image.width() - 1 - depth, midY)};
}

QString describe(const Ring& ring)
{
    return QStringLiteral("top %1 left %2 bottom %3 right %4")
        .arg(ring.top, 8, 16)
        .arg(ring.left, 8, 16)
        .arg(ring.bottom, 8, 16)
        .arg(ring.right, 8, 16);
}

// The interior a panel of kSize leaves inside its bands.
QRect interiorOf(const QList<Band>& bands)
{
    int depth = 0;
    for (const Band& band : bands)
        depth += band.width;
    return QRect(QPoint(0, 0), kSize).adjusted(depth, depth, -depth, -depth);
}

// What Qt draws for `caption` in `font`, centred on one line in `interior` of a picture of `size`
// at `ratio` device pixels per pixel, on `ground` and without a clip.
QImage unclipped(QSize size, qreal ratio, const QRect& interior, const QFont& font,
                 const QString& caption, QRgb ground)
{
    QImage image(size * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(ground);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(QColor::fromRgb(kBlue));
    painter.drawText(interior, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, caption);
    return image;
}

// The device pixels of `rect` in a picture at `ratio`.
QRect devicePixels(const QRect& rect, qreal ratio)
{
    return QRect(QPoint(qRound(rect.left() * ratio), qRound(rect.top() * ratio)),
                 QSize(qRound(rect.width() * ratio), qRound(rect.height() * ratio)));
}

// Whether every pixel of `image` outside `area` is `ground`.
bool inkOnlyInside(const QImage& image, const QRect& area, QRgb ground)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!area.contains(x, y) && image.pixel(x, y) != ground)
                return false;
    return true;
}

// The layout's number font in one family alone.
QFont numberFont(const QString& family)
{
    QFont font = platform::libraryFont(QStringLiteral("MS Sans Serif"), 11);
    font.setFamilies({family});
    return font;
}

// The pixel size, from `font`'s own downwards, at which Qt's unclipped drawing of `caption`
// shows exactly `drawn`'s interior with all of its ink inside the interior; 0 when none does,
// that is when the panel cut its caption or drew something else.
int sizeShown(const QImage& drawn, QSize size, qreal ratio, const QRect& interior, QFont font,
              const QString& caption)
{
    const QRect area = devicePixels(interior, ratio);
    for (int pixelSize = font.pixelSize(); pixelSize > 0; --pixelSize) {
        font.setPixelSize(pixelSize);
        const QImage whole = unclipped(size, ratio, interior, font, caption, kGreen);
        if (inkOnlyInside(whole, area, kGreen) && whole.copy(area) == drawn.copy(area))
            return pixelSize;
    }
    return 0;
}

} // namespace

class PanelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { useFixedLook(); }

    void bevels_data()
    {
        QTest::addColumn<Panel::Bevel>("outer");
        QTest::addColumn<Panel::Bevel>("inner");
        QTest::addColumn<int>("bevelWidth");
        QTest::addColumn<int>("borderWidth");
        QTest::newRow("no bevel") << Panel::BevelNone << Panel::BevelNone << 1 << 0;
        QTest::newRow("raised, one pixel") << Panel::BevelRaised << Panel::BevelNone << 1 << 0;
        QTest::newRow("lowered, one pixel") << Panel::BevelLowered << Panel::BevelNone << 1 << 0;
        QTest::newRow("raised, three pixels") << Panel::BevelRaised << Panel::BevelNone << 3 << 0;
        QTest::newRow("inner only") << Panel::BevelNone << Panel::BevelLowered << 2 << 0;
        QTest::newRow("lowered around raised")
            << Panel::BevelLowered << Panel::BevelRaised << 1 << 0;
        QTest::newRow("raised around lowered, two pixels")
            << Panel::BevelRaised << Panel::BevelLowered << 2 << 0;
        QTest::newRow("border between the bevels")
            << Panel::BevelLowered << Panel::BevelRaised << 2 << 3;
        QTest::newRow("border inside the outer bevel")
            << Panel::BevelRaised << Panel::BevelNone << 1 << 2;
        QTest::newRow("border alone") << Panel::BevelNone << Panel::BevelNone << 1 << 4;
        QTest::newRow("border outside the inner bevel")
            << Panel::BevelNone << Panel::BevelRaised << 1 << 2;
    }
    void bevels()
    {
        QFETCH(Panel::Bevel, outer);
        QFETCH(Panel::Bevel, inner);
        QFETCH(int, bevelWidth);
        QFETCH(int, borderWidth);
        Panel panel;
        setUpPanel(panel);
        setUpBevels(panel, outer, inner, bevelWidth, borderWidth);
        const QImage image = testpixels::rendered(panel, kUnder);

        const QList<Band> bands = bandsOf(outer, inner, bevelWidth, borderWidth);
        int depth = 0;
        for (const Band& band : bands) {
            for (int k = 0; k < band.width; ++k, ++depth) {
                const Ring ring = ringAt(image, depth);
                const Ring expected{band.topLeft, band.topLeft, band.bottomRight, band.bottomRight};
                QVERIFY2(ring == expected,
                         qPrintable(QStringLiteral("depth %1: %2, expected %3")
                                        .arg(depth)
                                        .arg(describe(ring), describe(expected))));
            }
        }
        // Inside the last band every pixel is the panel's colour.
        const QRect interior = interiorOf(bands);
        QCOMPARE(countPixels(image.copy(interior), kGreen), interior.width() * interior.height());
    }

    // A caption is drawn in the interior in the font colour, by its alignment and centred
    // vertically on one line, as Qt draws it there; the bands around stay as they are.
    void caption_data()
    {
        QTest::addColumn<Qt::Alignment>("alignment");
        QTest::addColumn<Qt::Alignment>("drawn");
        QTest::addColumn<QString>("caption");
        const Qt::Alignment middle = Qt::AlignVCenter;
        QTest::newRow("left") << Qt::Alignment(Qt::AlignLeft) << (Qt::AlignLeft | middle)
                              << QStringLiteral("9.9 kB");
        QTest::newRow("centred") << Qt::Alignment(Qt::AlignHCenter) << (Qt::AlignHCenter | middle)
                                 << QStringLiteral("9.9 kB");
        QTest::newRow("right") << Qt::Alignment(Qt::AlignRight) << (Qt::AlignRight | middle)
                               << QStringLiteral("9.9 kB");
        QTest::newRow("centre both ways") << Qt::Alignment(Qt::AlignCenter)
                                          << (Qt::AlignHCenter | middle) << QStringLiteral("-12");
        QTest::newRow("access letter") << Qt::Alignment(Qt::AlignLeft) << (Qt::AlignLeft | middle)
                                       << QStringLiteral("&Zähler");
        QTest::newRow("wider than the interior")
            << Qt::Alignment(Qt::AlignHCenter) << (Qt::AlignHCenter | middle)
            << QStringLiteral("WWWWWWWWWWWWWWWW");
    }
    void caption()
    {
        QFETCH(Qt::Alignment, alignment);
        QFETCH(Qt::Alignment, drawn);
        QFETCH(QString, caption);
        Panel panel;
        setUpPanel(panel);
        setUpBevels(panel, Panel::BevelLowered, Panel::BevelRaised, 2, 1);
        panel.setAlignment(alignment);
        panel.setCaption(caption);
        const QImage image = testpixels::rendered(panel, kUnder);

        const QList<Band> bands = bandsOf(Panel::BevelLowered, Panel::BevelRaised, 2, 1);
        const QRect interior = interiorOf(bands);
        QImage expected(kSize, QImage::Format_RGB32);
        expected.fill(kGreen);
        QPainter painter(&expected);
        painter.setClipRect(interior);
        painter.setFont(platform::fittingFont(panel.font(), caption, interior.width(), alignment));
        painter.setPen(QColor::fromRgb(kBlue));
        painter.drawText(
            interior, int(drawn) | Qt::TextSingleLine | Qt::TextExpandTabs | Qt::TextShowMnemonic,
            caption);
        painter.end();
        QVERIFY(countPixels(image.copy(interior), kGreen) < interior.width() * interior.height());
        QCOMPARE(image.copy(interior), expected.copy(interior));

        // The caption's row crosses the bands untouched.
        const int midY = kSize.height() / 2;
        int depth = 0;
        for (const Band& band : bands)
            for (int k = 0; k < band.width; ++k, ++depth) {
                QCOMPARE(image.pixel(depth, midY), band.topLeft);
                QCOMPARE(image.pixel(kSize.width() - 1 - depth, midY), band.bottomRight);
            }
    }

    // The readout's numbers in the layout's panels: a caption that does not fit the interior in
    // the panel's font shows whole, every digit and the sign inside the interior, in the largest
    // smaller size in which it fits; one that fits shows as in the panel's own font. Judged
    // against Qt's own drawing of the caption without a clip, at each size.
    void wholeNumbers_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<int>("panelWidth");
        QTest::addColumn<QString>("caption");
        struct Case {
            const char* name;
            int panelWidth;
            const char* caption;
        };
        // The change panel is 73 pixels wide, the free memory's 77.
        const Case cases[] = {
            {"change of 1 GB", 73, "-1560215552"}, {"change of 10 GB", 73, "-10737418240"},
            {"free memory", 77, "23720136 kB"},    {"small change", 73, "-4096"},
            {"megabytes", 77, "12.345 MB"},        {"gain", 73, "4096"},
        };
        for (const char* family : {"Liberation Sans", "DejaVu Sans"})
            for (const qreal ratio : {1.0, 2.0})
                for (const Case& c : cases)
                    QTest::addRow("%s, %s, scale %g", c.name, family, ratio)
                        << QString::fromLatin1(family) << ratio << c.panelWidth
                        << QString::fromLatin1(c.caption);
    }
    void wholeNumbers()
    {
        QFETCH(QString, family);
        QFETCH(qreal, ratio);
        QFETCH(int, panelWidth);
        QFETCH(QString, caption);
        const QFont font = numberFont(family);
        QCOMPARE(QFontInfo(font).family(), family);
        Panel panel;
        panel.resize(panelWidth, 21);
        setUpBevels(panel, Panel::BevelLowered, Panel::BevelNone, 1, 0);
        panel.setColor(kGreenValue);
        panel.setFontColor(kBlueValue);
        panel.setFont(font);
        panel.setCaption(caption);
        QImage drawn(panel.size() * ratio, QImage::Format_RGB32);
        drawn.setDevicePixelRatio(ratio);
        drawn.fill(kUnder);
        panel.render(&drawn);

        const int shown = sizeShown(drawn, panel.size(), ratio, panel.interior(), font, caption);
        QVERIFY2(shown > 0, "the caption is not shown whole");
        // A caption whose advance and ink fit in the panel's font shows in it; else in the
        // largest size that fits: one pixel more would leave ink or advance outside.
        auto fitsAt = [&](int pixelSize) {
            QFont sized = font;
            sized.setPixelSize(pixelSize);
            const QImage whole =
                unclipped(panel.size(), ratio, panel.interior(), sized, caption, kGreen);
            return inkOnlyInside(whole, devicePixels(panel.interior(), ratio), kGreen)
                   && QFontMetricsF(sized).horizontalAdvance(caption) <= panel.interior().width();
        };
        if (fitsAt(font.pixelSize()))
            QCOMPARE(shown, font.pixelSize());
        else
            QVERIFY(!fitsAt(shown + 1));
    }

    // A new caption repaints the interior alone (or is composed into the window's picture,
    // painting nothing); a new colour the interior and the border, which are painted in it;
    // neither repaints a bevel.
    void changesRepaintOnlyWhatTheyTouch_data()
    {
        QTest::addColumn<Panel::Bevel>("outer");
        QTest::addColumn<Panel::Bevel>("inner");
        QTest::addColumn<int>("bevelWidth");
        QTest::addColumn<int>("borderWidth");
        QTest::addColumn<bool>("captionChanges"); // else the colour changes
        for (const bool caption : {true, false}) {
            const char* what = caption ? "caption" : "colour";
            QTest::addRow("%s, no bevel", what)
                << Panel::BevelNone << Panel::BevelNone << 1 << 0 << caption;
            QTest::addRow("%s, lowered", what)
                << Panel::BevelLowered << Panel::BevelNone << 1 << 0 << caption;
            QTest::addRow("%s, raised, three pixels", what)
                << Panel::BevelRaised << Panel::BevelNone << 3 << 0 << caption;
            QTest::addRow("%s, border between the bevels", what)
                << Panel::BevelLowered << Panel::BevelRaised << 2 << 3 << caption;
            QTest::addRow("%s, inner bevel alone", what)
                << Panel::BevelNone << Panel::BevelLowered << 2 << 0 << caption;
        }
    }
    void changesRepaintOnlyWhatTheyTouch()
    {
        QFETCH(Panel::Bevel, outer);
        QFETCH(Panel::Bevel, inner);
        QFETCH(int, bevelWidth);
        QFETCH(int, borderWidth);
        QFETCH(bool, captionChanges);
        Panel panel;
        setUpPanel(panel);
        setUpBevels(panel, outer, inner, bevelWidth, borderWidth);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QCoreApplication::processEvents();
        const QImage before = testpixels::rendered(panel, kUnder);
        PaintRecorder recorder(&panel);
        if (captionChanges)
            panel.setCaption(QStringLiteral("8192"));
        else
            panel.setColor(0x0000FF);
        QCoreApplication::processEvents();

        // The rings from the edge inwards: a bevel keeps its pixels, the border takes the colour.
        const QList<Band> bands = bandsOf(outer, inner, bevelWidth, borderWidth);
        QRegion expected(interiorOf(bands));
        QRegion unchanged = QRegion(panel.rect()).subtracted(expected);
        QRect edge = panel.rect();
        for (const Band& band : bands) {
            const QRect inside = edge.adjusted(band.width, band.width, -band.width, -band.width);
            if (band.topLeft == kGreen && !captionChanges) {
                expected += QRegion(edge).subtracted(inside);
                unchanged -= QRegion(edge).subtracted(inside);
            }
            edge = inside;
        }
        QCOMPARE(panel.interior(), interiorOf(bands));
        if (captionChanges && tricks::isOn(tricks::Trick::ComposedText))
            QCOMPARE(recorder.regions.size(), 0);
        else {
            QCOMPARE(recorder.regions.size(), 1);
            QCOMPARE(recorder.regions.first(), expected);
        }
        // What it does not repaint shows the same after the change as a full repaint shows.
        const QImage after = testpixels::rendered(panel, kUnder);
        QVERIFY(after != before);
        for (const QRect& rect : unchanged)
            QCOMPARE(after.copy(rect), before.copy(rect));
    }

    // The panel paints every pixel itself, so Qt erases nothing behind it.
    void paintsOpaquely()
    {
        Panel panel;
        setUpPanel(panel);
        QVERIFY(panel.testAttribute(Qt::WA_OpaquePaintEvent));
        QCOMPARE(countPixels(testpixels::rendered(panel, kUnder), kUnder), 0);
    }

    // Subclasses measure text with the panel's canvas; its plain painting gives it the panel's
    // font.
    void paintingGivesTheCanvasItsFont()
    {
        Panel panel;
        setUpPanel(panel);
        panel.setFontHeight(17);
        panel.setFontBold(true);
        QCOMPARE(panel.canvas().font(), platform::Canvas::defaultFont());
        testpixels::rendered(panel, kUnder);
        QCOMPARE(panel.canvas().font(), panel.font());
        QCOMPARE(panel.canvas().font().pixelSize(), 17);
        QVERIFY(panel.canvas().font().bold());
    }
};

QTEST_MAIN(PanelTest)
#include "tst_panel.moc"
