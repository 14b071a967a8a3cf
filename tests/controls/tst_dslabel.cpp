// The shadow label: its settings object's notifications, the copies its painting draws, its
// measuring, and the shadow values a stored layout sets.
#include "controls/dslabel.h"
#include "support/pixel_helpers.h"
#include "ui_dslabel_form.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>

using platform::makeRect;
using platform::Rect;
namespace dt = platform::dt;
using namespace testpixels;

namespace {

// Checks the label mostly by pixels: setUpLabel gives a label known colours, expectedImage paints
// the same picture with plain QPainter calls, and the two must match exactly. The shadow's five
// settings are handled by number through Field, valueOf and setValue, so one test body can loop
// over them. The shadow object reports changes to a single handler; the label installs its own to
// repaint, and tests that count changes replace it. Text, face and the two shadow colours differ
// from each other, so counting a colour tells which part was drawn.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kRed = 0xFFFF0000;   // the enabled shadow in these tests
constexpr QRgb kGreen = 0xFF00FF00; // the disabled shadow
// platform::Color keeps red in the low byte while QRgb keeps it in the third, so 0x0000FF here is
// the same red as 0xFFFF0000 in kRed. Green is the middle byte in both orders.
constexpr platform::Color kRedValue = 0x0000FF;
constexpr platform::Color kGreenValue = 0x00FF00;

// The using declaration makes DoDrawText callable from the tests, so measure() can ask for the
// text's size without painting.
class MeasuringLabel : public TDSLabel {
public:
    using TDSLabel::DoDrawText;
};

// Sets the shadow's two colours but leaves direction, offset and style at the constructor's
// values: down, 3, solid. A test that relies on another shadow has to set it after this call.
void setUpLabel(TDSLabel& label, const QString& caption, QSize size = QSize(160, 40))
{
    label.resize(size);
    label.setCaption(caption);
    label.setColor(platform::clBtnFace);
    label.setFontName(QStringLiteral("MS Sans Serif"));
    label.setFontHeight(24);
    label.setFontBold(true);
    label.setFontColor(platform::clWhite);
    label.Shadow().SetEnabledColor(kRedValue);
    label.Shadow().SetDisabledColor(kGreenValue);
}

// One drawing of the text: how far it is moved from the label's own place, and its colour.
struct Copy {
    QPoint offset;
    QRgb color;
};

// What the label must show: its background, then each copy of the text clipped to its shifted
// rectangle, in order, drawn straight with QPainter.
QImage expectedImage(const TDSLabel& label, const QList<Copy>& copies, bool showAccel = true)
{
    // Same size and format as the rendered label, since images that differ in either compare as
    // unequal.
    QImage image(label.size(), QImage::Format_RGB32);
    image.fill(kFace);
    QPainter painter(&image);
    painter.setFont(label.font());
    // These flags have to match the label's own way of drawing text; wrapping or tab handling that
    // differs would move glyphs and fail the exact comparison.
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs
                      | (showAccel ? int(Qt::TextShowMnemonic) : 0);
    // Later copies cover earlier ones, so the list has to be in painting order, with the text
    // last.
    for (const Copy& copy : copies) {
        const QRect rect = label.rect().translated(copy.offset);
        // Saving and restoring drops the clip and pen of one copy before the next is drawn.
        painter.save();
        painter.setClipRect(rect);
        painter.setPen(QColor::fromRgb(copy.color));
        painter.drawText(rect, flags, label.caption());
        painter.restore();
    }
    return image;
}

// Turns shadow offsets into a full painting list: {3, 3}, {2, 2}, {1, 1} become three copies in
// the shadow colour, followed by the text at (0, 0), which ends up on top.
QList<Copy> shadowCopies(const QList<QPoint>& offsets, QRgb shadow, QRgb text)
{
    QList<Copy> copies;
    for (const QPoint& offset : offsets)
        copies.append({offset, shadow});
    copies.append({QPoint(0, 0), text});
    return copies;
}

// The order matters: the values serve as indexes 0 to 4 into lists, and it is the order in which
// CopyFrom is expected to report changes.
enum Field { Direction, Offset, Style, EnabledColor, DisabledColor };

// Gives any of the five settings as an int, so that loops and data tables can treat them alike.
// DisabledColor is the default branch, which therefore also takes a number outside Field.
int valueOf(const TShadow& shadow, int field)
{
    switch (field) {
    case Direction: return shadow.Direction();
    case Offset: return shadow.Offset();
    case Style: return shadow.Style();
    case EnabledColor: return shadow.EnabledColor();
    default: return shadow.DisabledColor();
    }
}

// The counterpart of valueOf; it goes through the public setters, so the change handler fires as
// it would for other callers. An offset is narrowed to 16 bits on the way.
void setValue(TShadow& shadow, int field, int value)
{
    switch (field) {
    case Direction: shadow.SetDirection(static_cast<TShadowDir>(value)); break;
    case Offset: shadow.SetOffset(static_cast<qint16>(value)); break;
    case Style: shadow.SetStyle(static_cast<TShadowStyle>(value)); break;
    case EnabledColor: shadow.SetEnabledColor(value); break;
    default: shadow.SetDisabledColor(value); break;
    }
}

// A pixel that only the red shadow can give, however much of it an edge blends in.
bool isReddish(QRgb pixel)
{
    // White and grey have equal channels and fail. Red blended half and half with white, about
    // (255, 127, 127), still has a lead of more than 40 over green and blue and passes.
    return qRed(pixel) > qGreen(pixel) + 40 && qRed(pixel) > qBlue(pixel) + 40;
}

// With CalcRect the call changes the rectangle to the size of the text instead of drawing. It
// starts from the label's current size, so resizing the label between two measurements can change
// the result.
Rect measure(MeasuringLabel& label)
{
    Rect rect = makeRect(0, 0, label.width(), label.height());
    label.DoDrawText(rect, dt::CalcRect | dt::ExpandTabs);
    return rect;
}

} // namespace

class TestDSLabel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Colours and fonts must be fixed before a label is created, since the tests compare with
    // constants such as kFace and with exact pixels.
    void initTestCase() { useFixedLook(); }

    void newShadowHoldsZeros();
    void constructorDefaults();
    void setterNotifiesOnlyOnChange_data();
    void setterNotifiesOnlyOnChange();
    void copyFromNotifiesOncePerChangedValue_data();
    void copyFromNotifiesOncePerChangedValue();
    void labelRepaintsOnShadowChanges();
    void shadowPixels_data();
    void shadowPixels();
    void solidFillsTheStepsPlainDoesNot();
    void disabledLabel();
    void transparentAndOpaque();
    void acceleratorOnAndOff();
    void measuringEmptyAndAmpersand();
    void autoSizeLeavesOutShadow();
    void atMost255Characters();
    void layoutSetsShadow();
    void shadowPropertiesByName_data();
    void shadowPropertiesByName();
};

// Checks a bare TShadow, not one owned by a label: zeros throughout and no handler. The sizes pin
// both enumerations to one byte.
void TestDSLabel::newShadowHoldsZeros()
{
    const TShadow shadow;
    QCOMPARE(shadow.Direction(), tdNone);
    QCOMPARE(shadow.Offset(), qint16(0));
    QCOMPARE(shadow.Style(), tsSolid);
    QCOMPARE(shadow.EnabledColor(), 0);
    QCOMPARE(shadow.DisabledColor(), 0);
    QVERIFY(!shadow.OnChange());
    QCOMPARE(sizeof(TShadowDir), std::size_t(1));
    QCOMPARE(sizeof(TShadowStyle), std::size_t(1));
}

// The label overrides four of the zeros of a new TShadow and installs a change handler; the style
// stays at tsSolid.
void TestDSLabel::constructorDefaults()
{
    TDSLabel label;
    QCOMPARE(label.Shadow().Direction(), tdDown);
    QCOMPARE(label.Shadow().Offset(), qint16(3));
    QCOMPARE(label.Shadow().Style(), tsSolid);
    QCOMPARE(label.Shadow().EnabledColor(), platform::clBtnShadow);
    QCOMPARE(label.Shadow().DisabledColor(), platform::clBtnShadow);
    // This handler is what makes the label repaint when its shadow changes.
    QVERIFY(label.Shadow().OnChange());
}

void TestDSLabel::setterNotifiesOnlyOnChange_data()
{
    // Each row's other value must differ from the zero a new TShadow holds, or the second step of
    // the test would see no change.
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("other");

    QTest::newRow("Direction") << int(Direction) << int(tdUpLeft);
    QTest::newRow("Offset") << int(Offset) << -4;
    QTest::newRow("Style") << int(Style) << int(tsPlain);
    QTest::newRow("EnabledColor") << int(EnabledColor) << platform::clGrayText;
    QTest::newRow("DisabledColor") << int(DisabledColor) << 0x123456;
}

// Three steps per setting: writing the present value reports nothing, writing another reports
// once, and writing that one again reports nothing more. The handler gets the shadow object itself
// as sender.
void TestDSLabel::setterNotifiesOnlyOnChange()
{
    QFETCH(int, field);
    QFETCH(int, other);

    TShadow shadow;
    QList<TShadow*> senders;
    shadow.SetOnChange([&](TShadow* sender) { senders.append(sender); });

    setValue(shadow, field, valueOf(shadow, field));
    QCOMPARE(senders.size(), 0);
    setValue(shadow, field, other);
    QCOMPARE(valueOf(shadow, field), other);
    QCOMPARE(senders, QList<TShadow*>{&shadow});
    setValue(shadow, field, other);
    QCOMPARE(senders.size(), 1);
}

void TestDSLabel::copyFromNotifiesOncePerChangedValue_data()
{
    // The lists have to be in ascending order of Field, because they are compared with the order
    // in which the changes arrive.
    QTest::addColumn<QList<int>>("changed");

    QTest::newRow("nothing differs") << QList<int>{};
    QTest::newRow("offset") << QList<int>{Offset};
    QTest::newRow("direction and disabled colour") << QList<int>{Direction, DisabledColor};
    QTest::newRow("all five") << QList<int>{Direction, Offset, Style, EnabledColor, DisabledColor};
}

void TestDSLabel::copyFromNotifiesOncePerChangedValue()
{
    QFETCH(QList<int>, changed);

    TShadow target;
    target.SetDirection(tdDown);
    target.SetOffset(3);
    target.SetEnabledColor(platform::clBtnShadow);
    target.SetDisabledColor(platform::clBtnShadow);
    TShadow source;
    // Starts as an equal copy of the target, so that just the fields listed in the row differ
    // afterwards.
    source.CopyFrom(target);
    // Indexed by Field, so others[Offset] is 7. Each entry differs from the target's value in the
    // same place; for the offset that is 7 against 3.
    const QList<int> others = {tdLeft, 7, tsPlain, kRedValue, kGreenValue};
    for (int field : changed)
        setValue(source, field, others[field]);
    int sourceCalls = 0;
    // Installed after the edits above, so a count other than 0 can come only from the copying or
    // what follows it.
    source.SetOnChange([&](TShadow*) { ++sourceCalls; });

    // Each notification reports one more field, in the order of the properties.
    QList<int> notified;
    // A snapshot of the target. The handler finds the changed field by comparing with it and then
    // updates it, so a field is listed once however many calls follow. For "all five" the result
    // is 0, 1, 2, 3, 4.
    QList<int> previous;
    for (int field = 0; field < 5; ++field)
        previous.append(valueOf(target, field));
    target.SetOnChange([&](TShadow* sender) {
        for (int field = 0; field < 5; ++field)
            if (valueOf(*sender, field) != previous[field]) {
                notified.append(field);
                previous[field] = valueOf(*sender, field);
            }
    });
    target.CopyFrom(source);

    QCOMPARE(notified, changed);
    QCOMPARE(sourceCalls, 0);
    for (int field = 0; field < 5; ++field)
        QCOMPARE(valueOf(target, field), valueOf(source, field));
    // OnChange stays the target's own.
    target.SetOffset(99);
    // 99 is neither the old nor the new offset, so this last change must be reported. It reaches
    // the target's handler and not the source's, which shows that CopyFrom leaves the handlers
    // where they are.
    QCOMPARE(notified.last(), int(Offset));
    QCOMPARE(sourceCalls, 0);
}

void TestDSLabel::labelRepaintsOnShadowChanges()
{
    TDSLabel label;
    setUpLabel(label, QStringLiteral("Lumirett"));
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    // Lets the paints caused by showing the window finish first; otherwise the recorder would
    // count them.
    QCoreApplication::processEvents();
    PaintRecorder recorder(&label);

    label.Shadow().SetOffset(3); // the value it has
    QCoreApplication::processEvents();
    QCOMPARE(recorder.regions.size(), 0);

    label.Shadow().SetOffset(5);
    // A repaint is asked for and delivered later, through the event loop, so the count is read
    // after processEvents().
    QCoreApplication::processEvents();
    QCOMPARE(recorder.regions.size(), 1);

    TShadow same;
    same.CopyFrom(label.Shadow());
    // SetShadow repaints by itself: with equal values no setter reports a change, so the second
    // region cannot come from the change handler.
    label.SetShadow(same); // nothing changes, yet the label repaints
    QCoreApplication::processEvents();
    QCOMPARE(recorder.regions.size(), 2);

    // Another handler takes over: no more repaints on changes.
    int calls = 0;
    // There is room for one handler. Installing another pushes out the label's own, and whoever
    // does so has to repaint the label.
    label.Shadow().SetOnChange([&](TShadow*) { ++calls; });
    label.Shadow().SetOffset(7);
    QCoreApplication::processEvents();
    QCOMPARE(calls, 1);
    QCOMPARE(recorder.regions.size(), 2);
}

void TestDSLabel::shadowPixels_data()
{
    QTest::addColumn<TShadowDir>("direction");
    QTest::addColumn<int>("offset");
    QTest::addColumn<TShadowStyle>("style");
    // The expected offsets in painting order, farthest first. Solid draws one copy per step down
    // to 1, plain just the farthest. With y growing downwards, up 2 gives (0, -2) and (0, -1). An
    // offset of 0 or less gives no copies, and tdNone still draws its three, all at the text's own
    // place.
    QTest::addColumn<QList<QPoint>>("copies");

    QTest::newRow("down-right 3 solid")
        << tdDownRight << 3 << tsSolid << QList<QPoint>{{3, 3}, {2, 2}, {1, 1}};
    QTest::newRow("down-right 3 plain") << tdDownRight << 3 << tsPlain << QList<QPoint>{{3, 3}};
    QTest::newRow("offset 0") << tdDownRight << 0 << tsSolid << QList<QPoint>{};
    QTest::newRow("offset -2") << tdDownRight << -2 << tsSolid << QList<QPoint>{};
    QTest::newRow("none 3") << tdNone << 3 << tsSolid << QList<QPoint>{{0, 0}, {0, 0}, {0, 0}};
    QTest::newRow("up 2 solid") << tdUp << 2 << tsSolid << QList<QPoint>{{0, -2}, {0, -1}};
    QTest::newRow("up-right 2 solid")
        << tdUpRight << 2 << tsSolid << QList<QPoint>{{2, -2}, {1, -1}};
    QTest::newRow("right 1") << tdRight << 1 << tsSolid << QList<QPoint>{{1, 0}};
    QTest::newRow("down 4 plain") << tdDown << 4 << tsPlain << QList<QPoint>{{0, 4}};
    QTest::newRow("down-left 2 solid")
        << tdDownLeft << 2 << tsSolid << QList<QPoint>{{-2, 2}, {-1, 1}};
    QTest::newRow("left 2 plain") << tdLeft << 2 << tsPlain << QList<QPoint>{{-2, 0}};
    QTest::newRow("up-left 1") << tdUpLeft << 1 << tsSolid << QList<QPoint>{{-1, -1}};
}

void TestDSLabel::shadowPixels()
{
    QFETCH(TShadowDir, direction);
    QFETCH(int, offset);
    QFETCH(TShadowStyle, style);
    QFETCH(QList<QPoint>, copies);

    TDSLabel label;
    setUpLabel(label, QStringLiteral("Lumirett"));
    label.move(0, 0);
    label.Shadow().SetDirection(direction);
    label.Shadow().SetOffset(static_cast<qint16>(offset));
    label.Shadow().SetStyle(style);

    const QImage shown = testpixels::rendered(label);
    // Exact equality, so the number of copies, their order and their clipping all count, not only
    // their colour.
    QCOMPARE(shown, expectedImage(label, shadowCopies(copies, kRed, kWhite)));
    // Makes sure that text was drawn at all; two empty pictures would be equal too.
    QVERIFY(countPixels(shown, kWhite) > 0);

    // A shadow off the text's own place shows beside the text; at its place the text hides it.
    label.Shadow().SetOffset(0);
    // `shown` is a finished picture and does not follow this change. Without a shadow the label
    // shows which pixels belong to the text, blended edges included.
    const QImage textOnly = testpixels::rendered(label);
    int besideText = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (textOnly.pixel(x, y) == kFace && shown.pixel(x, y) != kFace)
                besideText += isReddish(shown.pixel(x, y)) ? 1 : 0;
    // True as soon as one copy is moved. For "none 3" the three copies at (0, 0) are covered by
    // the text, so no red may show beside it.
    const bool visible =
        std::any_of(copies.begin(), copies.end(), [](const QPoint& p) { return !p.isNull(); });
    QCOMPARE(besideText > 0, visible);
}

void TestDSLabel::solidFillsTheStepsPlainDoesNot()
{
    TDSLabel label;
    // A single upright stroke makes the gap between text and shadow easy to find along one row.
    setUpLabel(label, QStringLiteral("I"));
    label.Shadow().SetDirection(tdRight);
    label.Shadow().SetOffset(6);
    const QImage solid = testpixels::rendered(label);
    label.Shadow().SetStyle(tsPlain);
    const QImage plain = testpixels::rendered(label);

    // Along a row through the middle of the "I": solid shadow touches the stroke without a gap,
    // the plain one leaves the background between stroke and copy.
    const int y = 14;
    const QList<int> white = inkColumns(solid, QRect(0, y, solid.width(), 1), kFace);
    // Matches the pure colour only; blended edge pixels belong to neither the text nor the shadow
    // here.
    auto runOf = [&](const QImage& image, QRgb color) {
        QList<int> columns;
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == color)
                columns.append(x);
        return columns;
    };
    const QList<int> textColumns = runOf(solid, kWhite);
    QVERIFY(!textColumns.isEmpty());
    const int strokeRight = textColumns.last();
    const QList<int> solidShadow = runOf(solid, kRed);
    const QList<int> plainShadow = runOf(plain, kRed);
    QVERIFY(!solidShadow.isEmpty() && !plainShadow.isEmpty());
    // The farthest copy is moved by 6 in both styles, so both shadows end in the same column.
    QCOMPARE(solidShadow.last(), plainShadow.last()); // both reach the full depth
    QVERIFY(solidShadow.size() > plainShadow.size());
    // Allows one blended column between the last white and the first red. With a stroke three
    // pixels wide, the solid shadow begins right after it, while the plain copy starts six columns
    // from the stroke's left edge and leaves three columns of background.
    QVERIFY(solidShadow.first() <= strokeRight + 2);
    QVERIFY(plainShadow.first() > strokeRight + 2);
    QVERIFY(!white.isEmpty());
}

void TestDSLabel::disabledLabel()
{
    TDSLabel label;
    setUpLabel(label, QStringLiteral("Lumirett"));
    label.Shadow().SetDirection(tdDownRight);
    // Disabling changes two things: the shadow takes its disabled colour and the text turns grey,
    // whatever font colour is set. The last two checks make sure that nothing is left of the
    // enabled colours.
    label.setEnabled(false);

    const QImage shown = testpixels::rendered(label);
    const QList<QPoint> offsets = {{3, 3}, {2, 2}, {1, 1}};
    QCOMPARE(shown, expectedImage(label, shadowCopies(offsets, kGreen, kGrayText)));
    QVERIFY(countPixels(shown, kGreen) > 0);
    QVERIFY(countPixels(shown, kGrayText) > 0);
    QCOMPARE(countPixels(shown, kWhite), 0);
    QCOMPARE(countPixels(shown, kRed), 0);
}

void TestDSLabel::transparentAndOpaque()
{
    // A colour used by neither the label nor its shadow, so finding it means that the parent shows
    // through.
    constexpr QRgb kUnder = 0xFFFF00FF;
    QWidget parent;
    parent.resize(200, 60);
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(kUnder));
    parent.setPalette(palette);
    parent.setAutoFillBackground(true);
    auto* label = new TDSLabel(&parent);
    setUpLabel(*label, QStringLiteral("Lu"));
    label->move(10, 10);
    const QRect area = label->geometry();
    // Near the lower right corner of the label, which the short caption does not reach.
    const QPoint clear = area.bottomRight() - QPoint(1, 1); // away from the text

    // The parent is rendered, not the label, because only the parent's picture can show what lies
    // beneath. copy() cuts out the label's area, so positions in it are relative to the area's top
    // left corner.
    const QImage opaque = testpixels::rendered(parent).copy(area);
    QCOMPARE(opaque.pixel(clear - area.topLeft()), kFace);
    QCOMPARE(countPixels(opaque, kUnder), 0);
    label->setTransparent(true);
    const QImage seeThrough = testpixels::rendered(parent).copy(area);
    QCOMPARE(seeThrough.pixel(clear - area.topLeft()), kUnder);
    // Transparency removes the background and not the text.
    QVERIFY(countPixels(seeThrough, kWhite) > 0);
    QCOMPARE(countPixels(seeThrough, kFace), 0);
}

void TestDSLabel::acceleratorOnAndOff()
{
    TDSLabel label;
    setUpLabel(label, QStringLiteral("&X"));
    // Without a shadow all the ink belongs to the glyphs and the underline, so rows and columns
    // can be compared directly.
    label.Shadow().SetOffset(0);
    const QImage underlined = testpixels::rendered(label);
    label.setCaption(QStringLiteral("X"));
    const QImage plainX = testpixels::rendered(label);
    label.setCaption(QStringLiteral("&&X"));
    const QImage doubled = testpixels::rendered(label);
    label.setShowAccelChar(false);
    label.setCaption(QStringLiteral("&X"));
    const QImage literal = testpixels::rendered(label);

    // On: "&X" underlines the X, "&&X" shows one "&"; off: every "&" is drawn as it stands.
    const QList<int> underlinedRows = inkRows(underlined, underlined.rect(), kFace);
    const QList<int> xRows = inkRows(plainX, plainX.rect(), kFace);
    // The underline lies below the X, so the ink reaches a lower row than that of the bare letter.
    QVERIFY(underlinedRows.last() > xRows.last());
    // The "&" that marks the accelerator takes up no room: the X starts in the same column with
    // and without it.
    QCOMPARE(inkColumns(underlined, underlined.rect(), kFace).first(),
             inkColumns(plainX, plainX.rect(), kFace).first());
    // "&X" with the accelerator off and "&&X" with it on must give the same picture, an "&"
    // followed by an X.
    QCOMPARE(literal, doubled);
    QVERIFY(literal != underlined);
    QVERIFY(inkColumns(literal, literal.rect(), kFace).size()
            > inkColumns(plainX, plainX.rect(), kFace).size());
}

void TestDSLabel::measuringEmptyAndAmpersand()
{
    MeasuringLabel label;
    // The size of one blank is the yardstick for the captions below.
    setUpLabel(label, QStringLiteral(" "));
    const Rect space = measure(label);
    QVERIFY(space.right > space.left);
    QCOMPARE(space.bottom - space.top, QFontMetrics(label.font()).height());

    label.setCaption(QString());
    // An empty caption is measured like a blank and so keeps the height of one line; a lone "&" is
    // treated the same while accelerators are on, since it would show nothing.
    QCOMPARE(measure(label), space);
    label.setCaption(QStringLiteral("&"));
    QCOMPARE(measure(label), space);
    // With accelerators off the "&" is an ordinary character and wider than a blank.
    label.setShowAccelChar(false);
    const Rect ampersand = measure(label);
    QVERIFY(ampersand.right - ampersand.left > space.right - space.left);

    // The shadow does not enter the measure.
    label.setShowAccelChar(true);
    label.setCaption(QStringLiteral("Lumirett"));
    const Rect text = measure(label);
    label.Shadow().SetOffset(12);
    // An offset of 12 would enlarge the rectangle clearly if the shadow were counted.
    QCOMPARE(measure(label), text);
}

void TestDSLabel::autoSizeLeavesOutShadow()
{
    MeasuringLabel label;
    setUpLabel(label, QStringLiteral("Lumirett"));
    label.Shadow().SetOffset(3);
    label.setAutoSize(true);
    const Rect text = measure(label);
    // The automatic size is the measured text and nothing more, so the shadow gets no extra room
    // and is cut at the label's edge.
    QCOMPARE(label.size(), QSize(text.right - text.left, text.bottom - text.top));
    const QFontMetrics metrics(label.font());
    QCOMPARE(label.height(), metrics.height());
}

void TestDSLabel::atMost255Characters()
{
    TDSLabel label;
    // The small font set below and this large area let the whole caption fit, so a missing word is
    // due to the limit on characters and not to clipping.
    setUpLabel(label, QString(), QSize(400, 300));
    label.setFontHeight(11);
    label.setFontBold(false);
    const QString limit = QString(QStringLiteral("ab ")).repeated(85); // 255 characters
    label.setCaption(limit);
    const QImage atLimit = testpixels::rendered(label);
    // The four letters are characters 256 to 259 and must leave the picture unchanged.
    label.setCaption(limit + QStringLiteral("ZZZZ"));
    QCOMPARE(testpixels::rendered(label), atLimit);
    // The control case: within the limit the extra word shows.
    label.setCaption(QString(QStringLiteral("ab ")).repeated(80) + QStringLiteral("ZZZZ"));
    QVERIFY(testpixels::rendered(label) != atLimit);
}

void TestDSLabel::layoutSetsShadow()
{
    QWidget window;
    Ui::DSLabelForm form;
    // The generated form code sets the properties. The shadow values expected below differ from
    // the constructor's, such as 4 against 3 for the offset, so defaults left in place would be
    // noticed.
    form.setupUi(&window);
    TDSLabel* label = form.DSLabel1;
    QCOMPARE(label->caption(), QStringLiteral("Lumirett"));
    QVERIFY(!label->autoSize());
    QVERIFY(label->transparent());
    QCOMPARE(label->color(), platform::clBtnFace);
    QCOMPARE(label->fontColor(), platform::clWhite);
    QCOMPARE(label->fontHeight(), 24);
    QVERIFY(label->fontBold());
    QCOMPARE(label->Shadow().Direction(), tdDownRight);
    QCOMPARE(label->Shadow().Offset(), qint16(4));
    QCOMPARE(label->Shadow().Style(), tsPlain);
    QCOMPARE(label->Shadow().EnabledColor(), platform::clGray);
    QCOMPARE(label->Shadow().DisabledColor(), platform::clRed);
    // Qt keeps a property that the object does not know as a dynamic one. An empty list means that
    // the label took the shadow values itself.
    QVERIFY(label->dynamicPropertyNames().isEmpty());
}

void TestDSLabel::shadowPropertiesByName_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("field");
    // The value the shadow must hold afterwards. In a refused row this is the constructor's:
    // tdDown, 3 or tsSolid.
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("refused");

    // A direction may come as a number, as an enumerator or as its name, with or without the class
    // in front. A number without an enumerator and an unknown name are refused.
    QTest::newRow("direction ordinal")
        << QByteArray("Shadow.Direction") << QVariant(3) << int(Direction) << int(tdRight) << false;
    QTest::newRow("direction enumerator")
        << QByteArray("Shadow.Direction") << QVariant::fromValue(tdLeft) << int(Direction)
        << int(tdLeft) << false;
    QTest::newRow("direction name")
        << QByteArray("Shadow.Direction") << QVariant(QStringLiteral("tdUpLeft")) << int(Direction)
        << int(tdUpLeft) << false;
    QTest::newRow("direction qualified name")
        << QByteArray("Shadow.Direction") << QVariant(QStringLiteral("TDSLabel::tdUp"))
        << int(Direction) << int(tdUp) << false;
    QTest::newRow("direction out of range")
        << QByteArray("Shadow.Direction") << QVariant(9) << int(Direction) << int(tdDown) << true;
    QTest::newRow("direction unknown name")
        << QByteArray("Shadow.Direction") << QVariant(QStringLiteral("tdSideways"))
        << int(Direction) << int(tdDown) << true;
    QTest::newRow("offset") << QByteArray("Shadow.Offset") << QVariant(6) << int(Offset) << 6
                            << false;
    QTest::newRow("offset as text") << QByteArray("Shadow.Offset") << QVariant(QStringLiteral("-2"))
                                    << int(Offset) << -2 << false;
    // A 16-bit offset ends at 32767. The value is refused rather than cut down, so the offset
    // stays at 3.
    QTest::newRow("offset beyond 16 bits")
        << QByteArray("Shadow.Offset") << QVariant(40000) << int(Offset) << 3 << true;
    QTest::newRow("style name") << QByteArray("Shadow.Style") << QVariant(QStringLiteral("tsPlain"))
                                << int(Style) << int(tsPlain) << false;
    QTest::newRow("style out of range")
        << QByteArray("Shadow.Style") << QVariant(2) << int(Style) << int(tsSolid) << true;
    QTest::newRow("enabled colour")
        << QByteArray("Shadow.EnabledColor") << QVariant(-18) << int(EnabledColor) << -18 << false;
    // 8421504 is 0x808080, a middle grey: 128 in each of the three bytes.
    QTest::newRow("disabled colour as text")
        << QByteArray("Shadow.DisabledColor") << QVariant(QStringLiteral("8421504"))
        << int(DisabledColor) << 8421504 << false;
}

void TestDSLabel::shadowPropertiesByName()
{
    QFETCH(QByteArray, name);
    QFETCH(QVariant, value);
    QFETCH(int, field);
    QFETCH(int, expected);
    QFETCH(bool, refused);

    TDSLabel label;
    // Has to come before the property is set. It covers one message, and Qt Test fails the test if
    // that message does not arrive, so a refused row also proves that a warning is given.
    if (refused)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot take")));
    label.setProperty(name.constData(), value);
    QCOMPARE(valueOf(label.Shadow(), field), expected);
    // The value went into the shadow and no dynamic property was left behind, which holds for
    // refused values as well.
    QVERIFY(!label.dynamicPropertyNames().contains(name));

    // Set again through the layout's way: the setter sees the same value and stays quiet.
    int calls = 0;
    // Replaces the label's handler after the first assignment, so only the second one is counted.
    // An accepted value is already there, and a refused one changes nothing, so both give 0.
    label.Shadow().SetOnChange([&](TShadow*) { ++calls; });
    if (refused)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("cannot take")));
    label.setProperty(name.constData(), value);
    QCOMPARE(calls, 0);
}

QTEST_MAIN(TestDSLabel)
#include "tst_dslabel.moc"
