// The canvas and what the controls draw with: 16-bit rectangles, text metrics and text output,
// the alignment flag, the off-screen picture, its block copy, and the panel's invalidation
// without erase.
#include "platform/widgets/canvas.h"
#include "platform/widgets/fonts.h"
#include "platform/widgets/panel.h"
#include "support/pixel_helpers.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>

using platform::Bitmap;
using platform::Canvas;
using platform::makeRect;
using platform::Rect;
namespace dt = platform::dt;

namespace {

// Gives a colour that tells the row and is never the white of an untouched picture. The parts stay
// within 0 to 255 for rows 0 to 12; row 3, for example, is (60, 195, 21).
QColor rowColor(int y)
{
    return QColor(20 * y, 255 - 20 * y, 7 * y);
}

// A picture whose every row has a colour of its own.
void fillRows(Bitmap& bitmap)
{
    // The picture needs its width and height before this, as one without rows is left as it is.
    // Rows are counted in layout pixels, so at a ratio of two each covers two rows of the image.
    Canvas& canvas = bitmap.canvas();
    for (int y = 0; y < bitmap.height(); ++y) {
        canvas.setBrushColor(rowColor(y));
        canvas.fillRect(QRect(0, y, bitmap.width(), 1));
    }
}

} // namespace

// The tests share no state: each builds the canvases, pictures or panel it needs, so they can be
// run singly or in another order. A slot whose name ends in _data fills the table for the test of
// the same name, which then runs once for each row.
class TestCanvas : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rectConversions();
    void offsetRect_data();
    void offsetRect();
    void defaultFont();
    void internalLeading_data();
    void internalLeading();
    void drawTextNeedsASurface();
    void alignmentFlag_data();
    void alignmentFlag();
    void drawTextClipsToRect();
    void drawTextAsQtFormatsIt_data();
    void drawTextAsQtFormatsIt();
    void calcRectMeasures();
    void bitmapSizes();
    void copyRect_data();
    void copyRect();
    void invalidateRectRepaintsOnlyThatRect();
};

void TestCanvas::alignmentFlag_data()
{
    QTest::addColumn<Qt::Alignment>("alignment");
    QTest::addColumn<unsigned>("flag");
    QTest::newRow("none") << Qt::Alignment() << dt::Left;
    QTest::newRow("left") << Qt::Alignment(Qt::AlignLeft) << dt::Left;
    QTest::newRow("centred") << Qt::Alignment(Qt::AlignHCenter) << dt::Center;
    QTest::newRow("right") << Qt::Alignment(Qt::AlignRight) << dt::Right;
    // Qt::AlignCenter is the horizontal and the vertical centring together; the vertical half has
    // to be masked out before the flag is chosen.
    QTest::newRow("centred both ways") << Qt::Alignment(Qt::AlignCenter) << dt::Center;
    QTest::newRow("right, vertically centred") << (Qt::AlignRight | Qt::AlignVCenter) << dt::Right;
    QTest::newRow("justified reads as left") << Qt::Alignment(Qt::AlignJustify) << dt::Left;
    QTest::newRow("left, bottom") << (Qt::AlignLeft | Qt::AlignBottom) << dt::Left;
}

// The flag tells the horizontal place alone. Vertical bits don't change it, and whatever is
// neither centred nor right comes out as left, including no alignment at all.
void TestCanvas::alignmentFlag()
{
    QFETCH(Qt::Alignment, alignment);
    QFETCH(unsigned, flag);
    QCOMPARE(platform::alignmentFlag(alignment), flag);
}

void TestCanvas::rectConversions()
{
    // Right and bottom lie just past the rectangle, so the width is 147 - 3 = 144 and the height
    // 55 - 3 = 52, and the way back gives the same four edges.
    const Rect view = makeRect(3, 3, 147, 55);
    QCOMPARE(platform::toQRect(view), QRect(3, 3, 144, 52));
    QCOMPARE(platform::toRect(QRect(3, 3, 144, 52)), view);
    // QRect::bottom() is the last row inside, top + height - 1, and so one less than the 252 of
    // the Rect.
    QCOMPARE(platform::toQRect(makeRect(0, 0, 153, 252)).bottom(), 251);
}

void TestCanvas::offsetRect_data()
{
    QTest::addColumn<Rect>("rect");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::addColumn<Rect>("expected");

    QTest::newRow("down-right") << makeRect(0, 0, 150, 40) << 3 << 3 << makeRect(3, 3, 153, 43);
    QTest::newRow("up-left") << makeRect(0, 0, 150, 40) << -2 << -2 << makeRect(-2, -2, 148, 38);
    QTest::newRow("none") << makeRect(5, 6, 7, 8) << 0 << 0 << makeRect(5, 6, 7, 8);
    // 16-bit coordinates wrap as the layouts' arithmetic does.
    QTest::newRow("past 16 bits") << makeRect(32760, 0, 32767, 5) << 10 << 0
                                  << makeRect(-32766, 0, -32759, 5);
}

// The rectangle is moved in place and each edge wraps by itself in 16 bits: 32760 + 10 = 32770
// becomes 32770 - 65536 = -32766, and 32767 + 10 becomes -32759. The width of 7 survives the wrap.
void TestCanvas::offsetRect()
{
    QFETCH(Rect, rect);
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(Rect, expected);
    platform::offsetRect(rect, dx, dy);
    QCOMPARE(rect, expected);
}

void TestCanvas::defaultFont()
{
    // A canvas bound to nothing still has a font, so text can be measured before there is a
    // surface.
    const Canvas canvas;
    QCOMPARE(canvas.font(), Canvas::defaultFont());
    QCOMPARE(Canvas::defaultFont().pixelSize(), 13);
}

void TestCanvas::internalLeading_data()
{
    QTest::addColumn<QFont>("font");

    QFont pixels = Canvas::defaultFont();
    pixels.setPixelSize(8);
    QFont points = Canvas::defaultFont();
    points.setPointSize(12); // a font given in points has no pixel size of its own
    QTest::newRow("pixel size 8") << pixels;
    QTest::newRow("canvas default") << Canvas::defaultFont();
    QTest::newRow("12 points") << points;
}

// The internal leading is the part of the line height beyond the font's pixel size. QFontInfo
// gives that size for every row, whereas QFont::pixelSize() is -1 for the font set in points and
// would make the leading one more than the height.
void TestCanvas::internalLeading()
{
    QFETCH(QFont, font);
    Canvas canvas;
    canvas.setFont(font);
    const platform::TextMetrics metrics = canvas.textMetrics();
    const QFontMetrics qt(font);
    QCOMPARE(metrics.height, qt.ascent() + qt.descent());
    QCOMPARE(metrics.internalLeading, metrics.height - QFontInfo(font).pixelSize());
    QVERIFY(metrics.internalLeading >= 0 && metrics.internalLeading < metrics.height);
}

// Drawing text returns the height of the text, or 0 where there is nothing to draw on: a canvas
// without a painter or picture, or a picture that has no size yet. A caller can't take 0 for an
// empty text, since that still counts as one line.
void TestCanvas::drawTextNeedsASurface()
{
    Canvas loose;
    QRect rect(0, 0, 100, 20);
    QCOMPARE(loose.drawText(QStringLiteral("x"), rect, dt::SingleLine), 0);

    Bitmap unsized;
    QCOMPARE(unsized.canvas().drawText(QStringLiteral("x"), rect, dt::SingleLine), 0);

    Bitmap picture;
    picture.setWidth(100);
    picture.setHeight(20);
    const int line = QFontMetrics(picture.canvas().font()).height();
    QCOMPARE(picture.canvas().drawText(QStringLiteral("x"), rect, dt::SingleLine), line);
    QCOMPARE(picture.canvas().drawText(QString(), rect, dt::SingleLine), line); // one blank line
}

void TestCanvas::drawTextClipsToRect()
{
    Bitmap picture;
    picture.setWidth(60);
    picture.setHeight(30);
    Canvas& canvas = picture.canvas();
    canvas.setFontColor(Qt::black);
    // Twenty wide letters don't fit in 30 pixels, and centred they run over on both sides, so a
    // missing clip would leave ink to the left and to the right of the rectangle.
    Rect rect = makeRect(10, 5, 40, 25);
    canvas.drawText(QString(20, u'W'), rect, dt::Center | dt::SingleLine);

    const QImage& image = picture.image();
    // Guards against a picture left blank, which would have no ink outside the rectangle either.
    bool inside = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool ink = image.pixel(x, y) != qRgb(255, 255, 255);
            if (ink && !platform::toQRect(rect).contains(x, y))
                QFAIL(qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
            inside = inside || ink;
        }
    QVERIFY(inside);
}

// The canvas draws a plain line without Qt's text layout; every line, plain or not, shows the
// pixels and reports the height that Qt's formatted text gives it, in each of the program's fonts.
void TestCanvas::drawTextAsQtFormatsIt_data()
{
    QTest::addColumn<QFont>("font");
    QTest::newRow("controls' font") << platform::libraryFont(QStringLiteral("MS Sans Serif"), 11);
    QTest::newRow("bold") << platform::libraryFont(QStringLiteral("MS Sans Serif"), 11, true);
    QTest::newRow("marquee's font") << platform::libraryFont(QStringLiteral("MS Sans Serif"), 8);
    QTest::newRow("canvas default") << Canvas::defaultFont();
    QTest::newRow("large bold") << platform::libraryFont(QStringLiteral("System"), 27, true);
}

// Draws each text twice, by the canvas and by QPainter with the flags that mean the same, and
// compares all pixels and the height. With 5 ways, 18 texts and 3 rectangles that makes 270
// comparisons for each font.
void TestCanvas::drawTextAsQtFormatsIt()
{
    QFETCH(QFont, font);
    struct Way {
        unsigned flags;
        int qtFlags;
    };
    // An ampersand marks an access letter unless NoPrefix is given, so Qt's mnemonic flag goes
    // with every way but the last.
    const int prefix = Qt::TextShowMnemonic;
    const QList<Way> ways = {
        {dt::SingleLine | dt::VCenter | dt::ExpandTabs | dt::Center,
         Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextExpandTabs | prefix},
        {dt::SingleLine | dt::VCenter | dt::Right,
         Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine | prefix},
        {dt::SingleLine | dt::Left, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | prefix},
        {dt::ExpandTabs | dt::Center,
         Qt::AlignHCenter | Qt::AlignTop | Qt::TextExpandTabs | prefix},
        {dt::NoPrefix | dt::Right, Qt::AlignRight | Qt::AlignTop},
    };
    // Besides plain captions the list holds what a shortcut around the text layout could get
    // wrong: kerned pairs, a line too wide for the rectangle, access marks, a tab, a line break,
    // blanks at the ends, a soft hyphen, a no-break space and letters beyond Latin-1.
    const QStringList texts = {
        QStringLiteral("2097152 kB"),
        QStringLiteral("-4096"),
        QStringLiteral("12.345 MB"),
        QStringLiteral("sehr gut"),
        QStringLiteral("Version 1.0"),
        QStringLiteral("FREEWARE"),
        QStringLiteral("AV To Wa"),
        QStringLiteral("erwünscht"),
        QString(20, u'W'),
        QStringLiteral("&Zähler"),
        QStringLiteral("a & b"),
        QStringLiteral("a\tb"),
        QStringLiteral("zwei\nZeilen"),
        QStringLiteral(" blank "),
        QStringLiteral("  leading"),
        QStringLiteral("Soft\u00ADhyphen"),
        QStringLiteral("\u00A0\u00C4\u00DF\u00E9\u0152\u01C4"),
        QStringLiteral("Ωμέγα"),
    };
    // All three lie inside the 80 by 26 image with room to spare to the right and below, so that
    // ink beyond their edges would be seen.
    const QList<QRect> rects = {QRect(1, 1, 75, 19), QRect(0, 0, 60, 16), QRect(2, 3, 71, 20)};
    int compared = 0;
    for (const Way& way : ways)
        for (const QString& text : texts)
            for (const QRect& rect : rects) {
                QImage drawn(80, 26, QImage::Format_RGB32);
                drawn.fill(Qt::white);
                // Copied after the fill and before any drawing, so that both images start from the
                // same white.
                QImage formatted = drawn;
                QPainter painter(&drawn);
                Canvas canvas;
                const Canvas::Binding binding(canvas, painter);
                canvas.setFont(font);
                canvas.setFontColor(Qt::black);
                // drawText takes a rectangle it may change, so it gets a copy; Qt's drawing below
                // needs the same one unchanged.
                QRect area = rect;
                const int height = canvas.drawText(text, area, way.flags);
                painter.end();

                QPainter qt(&formatted);
                // The canvas clips to the rectangle and QPainter does not do so by itself; without
                // this the wide texts would differ outside it.
                qt.setClipRect(rect);
                qt.setFont(font);
                qt.setPen(Qt::black);
                QRect bounds;
                qt.drawText(rect, way.qtFlags, text, &bounds);
                qt.end();
                const QString where = QStringLiteral("\"%1\" in %2,%3 %4x%5, flags %6")
                                          .arg(text)
                                          .arg(rect.x())
                                          .arg(rect.y())
                                          .arg(rect.width())
                                          .arg(rect.height())
                                          .arg(way.flags, 0, 16);
                QVERIFY2(drawn == formatted, qPrintable(where));
                QVERIFY2(height == bounds.height(), qPrintable(where));
                ++compared;
            }
    // A failed check leaves the function early, so this is reached with every combination
    // compared; it also fails if a list were empty and nothing had been compared.
    QCOMPARE(compared, int(ways.size() * texts.size() * rects.size()));
}

void TestCanvas::calcRectMeasures()
{
    Bitmap picture;
    picture.setWidth(200);
    picture.setHeight(100);
    // A copy by value: it keeps the pixels as they were before the measuring, for the comparison
    // at the end.
    const QImage before = picture.image();
    Canvas& canvas = picture.canvas();
    const QFontMetrics metrics(canvas.font());

    // Given larger than the text, the rectangle keeps its left and top, while right and bottom
    // move in to the measured width and one line's height.
    Rect single = makeRect(10, 20, 200, 100);
    canvas.drawText(QStringLiteral("Lumirett"), single, dt::CalcRect);
    QCOMPARE(single.left, qint16(10));
    QCOMPARE(single.top, qint16(20));
    QCOMPARE(single.bottom - single.top, metrics.height());
    QCOMPARE(
        single.right - single.left,
        metrics.boundingRect(QRect(), Qt::TextShowMnemonic, QStringLiteral("Lumirett")).width());

    // Word-breaking measures within the given width: three words, one per line.
    const int wordWidth = metrics.horizontalAdvance(QStringLiteral("Lumirett"));
    // Four pixels more than one word leave no room for a second. The height starts at 0 and has to
    // grow to three lines, while the width sets where the lines break.
    Rect wrapped = makeRect(0, 0, wordWidth + 4, 0);
    canvas.drawText(QStringLiteral("Lumirett Lumirett Lumirett"), wrapped,
                    dt::CalcRect | dt::WordBreak);
    QCOMPARE(wrapped.bottom - wrapped.top, 3 * metrics.height());
    QCOMPARE(picture.image(), before); // measuring draws nothing
}

// A picture exists only while both its width and its height are above 0, so the order of setting
// them doesn't matter but the first alone is not enough. New pixels are white up to the last
// corner.
void TestCanvas::bitmapSizes()
{
    Bitmap bitmap;
    QVERIFY(bitmap.isNull());
    bitmap.setWidth(153);
    QVERIFY(bitmap.isNull()); // no height yet
    bitmap.setHeight(252);
    QCOMPARE(bitmap.image().size(), QSize(153, 252));
    QCOMPARE(bitmap.image().pixel(152, 251), qRgb(255, 255, 255));

    Canvas& canvas = bitmap.canvas();
    canvas.setBrushColor(Qt::blue);
    // A clear brush fills nothing, whatever its colour. The blue set before is kept through the
    // change of style, as the solid fill below uses it without setting it again.
    canvas.setBrushStyle(Canvas::BrushStyle::Clear);
    canvas.fillRect(QRect(0, 0, 10, 10));
    QCOMPARE(bitmap.image().pixel(5, 5), qRgb(255, 255, 255));
    canvas.setBrushStyle(Canvas::BrushStyle::Solid);
    canvas.fillRect(QRect(0, 0, 10, 10));
    QCOMPARE(bitmap.image().pixel(5, 5), qRgb(0, 0, 255));

    bitmap.setWidth(0);
    QVERIFY(bitmap.isNull());
}

// The rows take 10 by 10 pictures. Starting at source row 7, six rows have only 7, 8 and 9 to
// give, so 3 are written; starting at -2, four rows have 0 and 1, which land on target rows 2 and
// 3.
void TestCanvas::copyRect_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("sy");
    QTest::addColumn<QRect>("written");

    QTest::newRow("inside") << 1.0 << 4 << 3 << QRect(0, 0, 10, 4);
    QTest::newRow("past the last row") << 1.0 << 6 << 7 << QRect(0, 0, 10, 3);
    QTest::newRow("above the first row") << 1.0 << 4 << -2 << QRect(0, 2, 10, 2);
    QTest::newRow("wholly outside") << 1.0 << 4 << 12 << QRect();
    // On a high-DPI screen the pictures hold two device pixels for each pixel of the layout.
    QTest::newRow("inside, two device pixels") << 2.0 << 4 << 3 << QRect(0, 0, 10, 4);
    QTest::newRow("past the last row, two device pixels") << 2.0 << 6 << 7 << QRect(0, 0, 10, 3);
}

// The copy cuts off what lies outside the source and returns the part of the target it has
// written, in layout pixels at either ratio; an empty rectangle says that nothing was copied.
void TestCanvas::copyRect()
{
    QFETCH(qreal, ratio);
    QFETCH(int, height);
    QFETCH(int, sy);
    QFETCH(QRect, written);

    Bitmap source;
    source.setDevicePixelRatio(ratio);
    source.setWidth(10);
    source.setHeight(10);
    fillRows(source);
    QCOMPARE(source.image().size(), QSize(10, 10) * ratio);
    Bitmap target;
    target.setDevicePixelRatio(ratio);
    target.setWidth(10);
    target.setHeight(10);

    QCOMPARE(target.canvas().copyRect(0, 0, 10, height, source.canvas(), 0, sy), written);
    const QImage& image = target.image();
    const int pixels = qRound(10 * ratio);
    for (int y = 0; y < pixels; ++y) {
        // Brings a device row back to its layout row: at a ratio of two, rows 18 and 19 both
        // belong to row 9. A written row shows the source's row sy further on, the others the
        // target's own white.
        const int row = int(y / ratio);
        const QColor expected = written.contains(0, row) ? rowColor(row + sy) : QColor(Qt::white);
        QCOMPARE(image.pixelColor(0, y), expected);
        // The last column too, so that a copy too narrow in device pixels is noticed.
        QCOMPARE(image.pixelColor(pixels - 1, y), expected);
    }

    Canvas noPicture;
    // A source canvas without a picture has nothing to give, and the copy reports that as empty.
    QCOMPARE(target.canvas().copyRect(0, 0, 10, 10, noPicture, 0, 0), QRect());
}

void TestCanvas::invalidateRectRepaintsOnlyThatRect()
{
    platform::Panel panel;
    panel.resize(100, 50);
    // With this attribute Qt doesn't clear the background before a paint event, so the panel has
    // to paint every pixel of the region itself.
    QVERIFY(panel.testAttribute(Qt::WA_OpaquePaintEvent));
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // Lets the paints that come with showing the window pass before the recorder starts; otherwise
    // they could be counted with the one under test.
    QCoreApplication::processEvents();
    testpixels::PaintRecorder regions(&panel);

    panel.invalidateRect(makeRect(5, 6, 20, 16));
    QCoreApplication::processEvents();
    QCOMPARE(regions.regions.size(), 1);
    // The right and bottom edges are exclusive here as well: from 5 to 20 is 15 wide, from 6 to 16
    // is 10 high.
    QCOMPARE(regions.regions.first(), QRegion(5, 6, 15, 10));
}

QTEST_MAIN(TestCanvas)
#include "tst_canvas.moc"
