// The marquee: its run driven step by step through TimerTick, the picture it builds, and what
// its painting copies onto the screen.
#include "controls/marquee.h"
#include "support/pixel_helpers.h"
#include "ui_marquee_form.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using platform::makeRect;
using platform::Panel;
using platform::Rect;
using platform::toQRect;
using namespace testpixels;

namespace {

// A marquee whose line height is set by the test instead of measured from a font, so that
// the worked example's numbers can be checked on any machine's fonts.
class FixedLineMarquee : public TMarquee {
public:
    // Becomes the line height of later runs: Activate takes it through MeasureLineHeight, so a
    // test sets it once, before the run starts.
    explicit FixedLineMarquee(qint16 lineHeight) : m_fixed(lineHeight) {}

protected:
    // Replaces the font measurement and leaves the result in m_LineHeight, the field the rest of
    // the marquee reads its line height from.
    void MeasureLineHeight() override { m_LineHeight = m_fixed; }

private:
    qint16 m_fixed;
};

// The settings the main window's layout gives Marquee1.
void setUpLikeReport(TMarquee& marquee, int width = 153, int height = 61)
{
    // With a bevel of 3, a size of 153 x 61 gives the view rectangle 3, 3, 147, 55: twice the
    // bevel comes off the width and the height, and right and bottom are exclusive.
    marquee.resize(width, height);
    marquee.setBevelOuter(Panel::BevelLowered);
    marquee.setBevelWidth(3);
    marquee.setFontName(QStringLiteral("MS Sans Serif"));
    marquee.setFontHeight(8);
    marquee.setFontColor(platform::clBlue);
}

// The default "HH" has unbroken vertical strokes, so each line of text gives one single run of ink
// rows and the runs can be counted as lines.
QStringList lines(int count, const QString& text = QStringLiteral("HH"))
{
    return QStringList(count, text);
}

struct Run {
    QList<int> positions; // ScrollPos after each tick
    int ticks = 0;
    // Set when, after a tick that left the run going, the window's lower edge lay below the
    // picture's last row, where there is nothing to copy.
    bool windowPastPicture = false;
};

// Ticks until the run ends, as the timer would.
Run runToEnd(TMarquee& marquee, int limit = 100000)
{
    // The limit turns a run that never ends into wrong tick counts instead of a test that hangs.
    Run run;
    while (marquee.Active() && run.ticks < limit) {
        marquee.TimerTick(nullptr);
        ++run.ticks;
        // The position is noted after the ending tick too. That tick does not move, so a finished
        // run lists its last position twice.
        run.positions.append(marquee.ScrollPos());
        if (marquee.Active()
            && marquee.ScrollPos() + marquee.ViewRect().bottom > marquee.BitmapRect().bottom)
            run.windowPastPicture = true;
    }
    return run;
}

// Unlike runToEnd this does not ask whether the marquee is still active, so the count must stay
// below the length of the run if the test wants to look at a running marquee.
void tick(TMarquee& marquee, int count)
{
    for (int i = 0; i < count; ++i)
        marquee.TimerTick(nullptr);
}

QImage renderAll(QWidget& widget)
{
    // The size is the widget's own, so image coordinates equal widget coordinates. The black fill
    // gives pixels a painting does not touch a known value.
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    widget.render(&image);
    return image;
}

// Paints only `region` over what `image` shows, as a repaint of that region would.
void renderRegion(QWidget& widget, QImage& image, const QRegion& region)
{
    // render() puts the region's top-left corner at the offset given.
    widget.render(&image, region.boundingRect().topLeft(), region, QWidget::RenderFlags());
}

// Returns the message of the EMarqueeError that Activate throws, or an empty string when it throws
// none, so one comparison covers both success and failure. Exceptions of other types pass through.
QString activateError(TMarquee& marquee)
{
    try {
        marquee.Activate();
    } catch (const EMarqueeError& error) {
        return error.message();
    }
    return {};
}

// The line height a canvas holding `font` measures: character cell height plus internal leading.
int lineHeightOf(const QFont& font)
{
    // Internal leading is what the cell height has beyond the font's pixel size. With ascent 11,
    // descent 2 and pixel size 11 the cell is 13, the leading 2 and the line height 15.
    const QFontMetrics metrics(font);
    const int height = metrics.ascent() + metrics.descent();
    return height + (height - QFontInfo(font).pixelSize());
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot whose name ends in _data fills the
// table for the slot of the same name without it, which then runs once per row.
class TestMarquee : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other slots, so the pixel comparisons below work under the same look.
    void initTestCase() { useFixedLook(); }

    void constructorDefaults();
    void workedExampleUp();
    void workedExampleDown();
    void endPositions_data();
    void endPositions();
    void measuredLineHeightRun();
    void emptyList();
    void oneLine();
    void emptyAndZeroCharacterLines();
    void activateWhileRunning();
    void activateFromOnDone();
    void scrollDownChangedMidRun();
    void destroyingRunningMarqueeFiresOnDone();
    void renderFailureState();
    void sixteenBitLimit_data();
    void sixteenBitLimit();
    void lineHeightFromCanvasFont();
    void setItemsCopies();
    void stepRepaintsOnlyViewRect();
    void copiedWindowShowsPictureRows();
    void fullRepaintCopiesBlockToCorner();
    void justifyAlignsAndClips_data();
    void justifyAlignsAndClips();
    void layoutSetsProperties();
};

// Nothing is activated here: the timer must exist from construction on, idle and set to 150 ms,
// while the picture exists only during a run.
void TestMarquee::constructorDefaults()
{
    TMarquee marquee;
    QCOMPARE(marquee.size(), QSize(100, 75));
    QCOMPARE(marquee.bevelWidth(), 3);
    QCOMPARE(marquee.bevelOuter(), Panel::BevelRaised);
    QVERIFY(!marquee.Active());
    QVERIFY(!marquee.ScrollDown());
    QCOMPARE(marquee.Justify(), tjCenter);
    QVERIFY(marquee.Items().isEmpty());
    QVERIFY(marquee.caption().isEmpty());
    QVERIFY(!marquee.TextBitmap());
    QVERIFY(marquee.ScrollTimer());
    QVERIFY(!marquee.ScrollTimer()->isActive());
    QCOMPARE(marquee.ScrollTimer()->interval(), 150);
    // Pins the enumeration to one byte; widening its underlying type fails here.
    QCOMPARE(sizeof(TJustification), std::size_t(1));
}

void TestMarquee::workedExampleUp()
{
    FixedLineMarquee marquee(13);
    setUpLikeReport(marquee);
    marquee.Items() = lines(10);
    QSignalSpy done(&marquee, &TMarquee::OnDone);

    marquee.Activate();
    QVERIFY(marquee.Active());
    QCOMPARE(marquee.LineHeight(), qint16(13));
    QCOMPARE(marquee.ViewRect(), makeRect(3, 3, 147, 55));
    // The picture is as wide as the control and holds the text with one control height of blank
    // rows above and below: 10 * 13 + 2 * 61 = 252.
    QCOMPARE(marquee.BitmapRect(), makeRect(0, 0, 153, 252));
    QCOMPARE(marquee.ScrollPos(), qint16(0));
    QVERIFY(marquee.ScrollTimer()->isActive());
    QCOMPARE(marquee.TextBitmap()->image().size(), QSize(153, 252));

    // Each line's ink starts at the same distance below its top: tops 61, 74, ... 178.
    const QImage& picture = marquee.TextBitmap()->image();
    const QList<int> rows = inkRows(picture, picture.rect(), kFace);
    const QList<int> starts = runStarts(rows);
    QCOMPARE(starts.size(), 10);
    // The gap between a line's top and its first ink depends on the font, so it is taken from the
    // first line and then required of the other nine.
    const int inset = starts[0] - 61;
    QVERIFY2(inset >= 0 && inset < 13, qPrintable(QString::number(inset)));
    for (int i = 0; i < 10; ++i)
        QCOMPARE(starts[i], 61 + 13 * i + inset);
    QVERIFY(rows.first() >= 61);
    QVERIFY(rows.last() < 61 + 10 * 13);

    const Run run = runToEnd(marquee);
    // The run is 10 * 13 + 61 = 191 rows long and a step is 2. The 95th tick reaches 190; a
    // further step would pass 191, so the 96th tick ends the run without moving.
    QCOMPARE(run.ticks, 96);
    for (int i = 0; i < 95; ++i)
        QCOMPARE(run.positions[i], 2 * (i + 1));
    QCOMPARE(run.positions.last(), 190);
    QCOMPARE(done.count(), 1);
    // The signal carries the marquee itself as its argument, so a receiver can tell which one
    // finished.
    QCOMPARE(done.first().first().value<QObject*>(), &marquee);
    QVERIFY(!marquee.Active());
    QVERIFY(!marquee.ScrollTimer()->isActive());
    QVERIFY(!marquee.TextBitmap());
    QVERIFY(!run.windowPastPicture);
}

void TestMarquee::workedExampleDown()
{
    FixedLineMarquee marquee(13);
    setUpLikeReport(marquee);
    marquee.SetScrollDown(true);
    marquee.Items() = lines(10);
    QSignalSpy done(&marquee, &TMarquee::OnDone);

    marquee.Activate();
    // Scrolling down begins where scrolling up would end, at 10 * 13 + 61, and counts towards 0.
    QCOMPARE(marquee.ScrollPos(), qint16(191));
    const Run run = runToEnd(marquee);
    QCOMPARE(run.ticks, 96);
    // The first tick already moves, from 191 to 189. The 95th value is 189 - 2 * 94 = 1, and one
    // more step would go below 0.
    for (int i = 0; i < 95; ++i)
        QCOMPARE(run.positions[i], 189 - 2 * i);
    QCOMPARE(run.positions.last(), 1);
    QCOMPARE(done.count(), 1);
}

void TestMarquee::endPositions_data()
{
    // Start, last and ticks are written out by hand rather than computed, so the table does not
    // repeat the marquee's own arithmetic. Ticks are the moves plus the one that ends the run.
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("lineHeight");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("down");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("ticks");

    // Up: L = count * lineHeight + height ends at L when even, L - 1 when odd.
    QTest::newRow("up, L 191 odd") << 10 << 13 << 61 << false << 0 << 190 << 96;
    QTest::newRow("up, L 190 even") << 10 << 13 << 60 << false << 0 << 190 << 96;
    QTest::newRow("up, L 181 odd") << 10 << 12 << 61 << false << 0 << 180 << 91;
    // 13 + 61 = 74 is even, so 37 moves land exactly on the end, and the 38th tick stops there.
    QTest::newRow("up, L 74 even") << 1 << 13 << 61 << false << 0 << 74 << 38;
    // Down: starts at count * lineHeight + height, ends at 0 when that is even, 1 when odd.
    QTest::newRow("down, start 191 odd") << 10 << 13 << 61 << true << 191 << 1 << 96;
    QTest::newRow("down, start 190 even") << 10 << 13 << 60 << true << 190 << 0 << 96;
    QTest::newRow("down, start 76 even") << 3 << 12 << 40 << true << 76 << 0 << 39;
    // From 45 the 22 moves lead to 1, and the 23rd tick ends the run.
    QTest::newRow("down, start 45 odd") << 1 << 13 << 32 << true << 45 << 1 << 23;
}

void TestMarquee::endPositions()
{
    QFETCH(int, count);
    QFETCH(int, lineHeight);
    QFETCH(int, height);
    QFETCH(bool, down);
    QFETCH(int, start);
    QFETCH(int, last);
    QFETCH(int, ticks);

    FixedLineMarquee marquee(static_cast<qint16>(lineHeight));
    setUpLikeReport(marquee, 153, height);
    marquee.SetScrollDown(down);
    marquee.Items() = lines(count);
    QSignalSpy done(&marquee, &TMarquee::OnDone);
    marquee.Activate();
    QCOMPARE(marquee.ScrollPos(), qint16(start));
    // Text height plus a blank control height at each end; this extra height at the bottom keeps
    // the window inside the picture up to the last step.
    QCOMPARE(marquee.BitmapRect().bottom, qint16(count * lineHeight + 2 * height));

    const Run run = runToEnd(marquee);
    QCOMPARE(run.ticks, ticks);
    QCOMPARE(run.positions.last(), last);
    // The tick that ends the run does not move.
    if (run.ticks > 1)
        QCOMPARE(run.positions[run.ticks - 2], last);
    QCOMPARE(done.count(), 1);
    QVERIFY(!run.windowPastPicture);
}

void TestMarquee::measuredLineHeightRun()
{
    TMarquee marquee;
    setUpLikeReport(marquee);
    // Painting once before the run hands the control's font to the canvas; without it the canvas
    // would measure its default font.
    renderAll(marquee);
    marquee.Items() = lines(10);
    marquee.Activate();
    const int lineHeight = marquee.LineHeight();
    QVERIFY(lineHeight > 0);
    QCOMPARE(marquee.ViewRect(), makeRect(3, 3, 147, 55));
    QCOMPARE(marquee.BitmapRect(), makeRect(0, 0, 153, 10 * lineHeight + 122));

    // The same end rule as in the table, with whatever height the font gave. A line height of 15
    // makes end 211, last 210 and 210 / 2 + 1 = 106 ticks.
    const int end = 10 * lineHeight + 61;
    const int last = end % 2 == 0 ? end : end - 1;
    const Run run = runToEnd(marquee);
    QCOMPARE(run.positions.last(), last);
    QCOMPARE(run.ticks, last / 2 + 1);
}

void TestMarquee::emptyList()
{
    TMarquee marquee;
    setUpLikeReport(marquee);
    const QImage before = renderAll(marquee);
    QSignalSpy done(&marquee, &TMarquee::OnDone);

    // With no lines the start is dropped without an exception: no picture, no timer, and the
    // marquee stays inactive.
    marquee.Activate();
    QVERIFY(!marquee.Active());
    QVERIFY(!marquee.TextBitmap());
    QVERIFY(!marquee.ScrollTimer()->isActive());
    // Stopping a marquee that is not running does nothing, so OnDone stays silent.
    marquee.Deactivate();
    QCOMPARE(done.count(), 0);
    QCOMPARE(renderAll(marquee), before);
}

void TestMarquee::oneLine()
{
    FixedLineMarquee marquee(13);
    setUpLikeReport(marquee);
    marquee.Items() = {QStringLiteral("80486")};
    QSignalSpy done(&marquee, &TMarquee::OnDone);
    marquee.Activate();

    QCOMPARE(marquee.BitmapRect().bottom, qint16(13 + 2 * 61));
    const QImage& picture = marquee.TextBitmap()->image();
    const QList<int> rows = inkRows(picture, picture.rect(), kFace);
    QVERIFY(!rows.isEmpty());
    QVERIFY(rows.first() >= 61);
    QVERIFY(rows.last() < 61 + 13);

    const Run run = runToEnd(marquee);
    // 13 + 61 = 74 is even and is reached exactly.
    QCOMPARE(run.positions.last(), 74);
    QCOMPARE(done.count(), 1);
}

void TestMarquee::emptyAndZeroCharacterLines()
{
    FixedLineMarquee marquee(13);
    setUpLikeReport(marquee);
    // The zero character is joined in as a QChar, so the string really has five characters and
    // does not end at the zero by itself.
    const QString zeroInside = QStringLiteral("AB") + QChar(u'\0') + QStringLiteral("CD");
    marquee.Items() = {QStringLiteral("AB"), QString(), zeroInside};
    marquee.Activate(); // an empty line is a blank line, no failure
    QVERIFY(marquee.Active());
    // Held by value, since the bitmap is gone after Deactivate. QImage shares its pixels by
    // reference count, so the copy stays valid.
    const QImage picture = marquee.TextBitmap()->image();
    marquee.Deactivate();

    // Line 1 is blank; line 2 shows only what stands before the zero character.
    const int left = 3;
    // The line rectangle runs from column 3 up to, but not including, column 147.
    const int width = 144;
    QVERIFY(inkRows(picture, QRect(0, 61 + 13, 153, 13), kFace).isEmpty());
    const QImage first = picture.copy(left, 61, width, 13);
    const QImage third = picture.copy(left, 61 + 26, width, 13);
    QVERIFY(!inkRows(first, first.rect(), kFace).isEmpty());
    // The lines are centred, so "AB" would stand further left if the characters after the zero
    // still counted for the width. Equal bands show that they count neither for drawing nor for
    // measuring.
    QCOMPARE(third, first);
}

void TestMarquee::activateWhileRunning()
{
    FixedLineMarquee marquee(13);
    setUpLikeReport(marquee);
    marquee.Items() = lines(10);
    QSignalSpy done(&marquee, &TMarquee::OnDone);
    marquee.Activate();
    tick(marquee, 10);
    // Kept only to compare addresses: the same pointer after the second Activate means the bitmap
    // was not replaced. Likewise the rectangle still describes ten lines.
    const platform::Bitmap* picture = marquee.TextBitmap();
    const Rect bitmapRect = marquee.BitmapRect();

    // A second start only refills the list: no rebuild, no change of position.
    marquee.Items() = lines(2, QStringLiteral("neu"));
    marquee.Activate();
    QCOMPARE(marquee.ScrollPos(), qint16(20));
    QCOMPARE(marquee.TextBitmap(), picture);
    QCOMPARE(marquee.BitmapRect(), bitmapRect);
    QCOMPARE(done.count(), 0);

    // Scrolling up, the end follows the new count: L = 2 * 13 + 61 = 87.
    const Run run = runToEnd(marquee);
    // 87 is odd, so the last even position before it is 86. The old picture of 252 rows is still
    // the one being shown.
    QCOMPARE(run.positions.last(), 86);
    QCOMPARE(done.count(), 1);
}

void TestMarquee::activateFromOnDone()
{
    FixedLineMarquee marquee(13);
    setUpLikeReport(marquee);
    marquee.Items() = lines(3);
    int calls = 0;
    bool activeInside = false;
    bool timerInside = true;
    bool pictureInside = false;
    // The handler runs in the middle of the ending: the timer has stopped, but the marquee still
    // counts as active and still has its picture.
    connect(&marquee, &TMarquee::OnDone, this, [&](QObject*) {
        ++calls;
        activeInside = marquee.Active();
        timerInside = marquee.ScrollTimer()->isActive();
        pictureInside = marquee.TextBitmap() != nullptr;
        // Because Active is still true at this point, this call is taken as a start during a run
        // and does nothing. The ending then completes, so a handler cannot restart the marquee
        // directly.
        marquee.Activate();
    });
    marquee.Activate();
    runToEnd(marquee);

    QCOMPARE(calls, 1);
    QVERIFY(activeInside);
    QVERIFY(!timerInside);
    QVERIFY(pictureInside);
    QVERIFY(!marquee.Active());
    QVERIFY(!marquee.ScrollTimer()->isActive());
    QVERIFY(!marquee.TextBitmap());
}

void TestMarquee::scrollDownChangedMidRun()
{
    FixedLineMarquee marquee(13);
    setUpLikeReport(marquee);
    marquee.Items() = lines(10);
    QSignalSpy done(&marquee, &TMarquee::OnDone);
    marquee.Activate();
    tick(marquee, 10);
    QCOMPARE(marquee.ScrollPos(), qint16(20));

    // The direction is read at each tick, not fixed by Activate, so the next tick goes back from
    // 20 to 18 on the same picture.
    marquee.SetScrollDown(true);
    marquee.TimerTick(nullptr);
    QCOMPARE(marquee.ScrollPos(), qint16(18));
    const Run run = runToEnd(marquee);
    QCOMPARE(run.ticks, 10); // 16, 14, ... 0, then the end test of the new direction
    QCOMPARE(run.positions.last(), 0);
    QCOMPARE(done.count(), 1);
}

void TestMarquee::destroyingRunningMarqueeFiresOnDone()
{
    // Created with new so that the test decides when the destructor runs and can look at the
    // counters afterwards.
    auto* marquee = new FixedLineMarquee(13);
    setUpLikeReport(*marquee);
    marquee->Items() = lines(10);
    marquee->Activate();
    tick(*marquee, 5);
    int calls = 0;
    bool timerExisted = false;
    qsizetype linesInside = 0;
    connect(marquee, &TMarquee::OnDone, this, [&](QObject* sender) {
        ++calls;
        // The signal comes while the marquee is being destroyed. The handler reads the timer and
        // the list through the sender, so both must still be there when OnDone fires; releasing
        // them earlier in the destructor would break this.
        auto* self = static_cast<TMarquee*>(sender);
        timerExisted = self->ScrollTimer() != nullptr;
        linesInside = self->Items().count();
    });
    delete marquee;
    QCOMPARE(calls, 1);
    QVERIFY(timerExisted);
    QCOMPARE(linesInside, qsizetype(10));

    // A marquee that was never started is destroyed without the signal.
    auto* idle = new TMarquee;
    int idleCalls = 0;
    connect(idle, &TMarquee::OnDone, this, [&](QObject*) { ++idleCalls; });
    delete idle;
    QCOMPARE(idleCalls, 0);
}

void TestMarquee::renderFailureState()
{
    // A control without width gets no picture, so no line can be drawn.
    FixedLineMarquee marquee(13);
    // Zero width, but a normal height and ten lines, so the list and row checks pass and the
    // failure comes only when the text is drawn.
    setUpLikeReport(marquee, 0, 61);
    marquee.SetScrollDown(true);
    marquee.Items() = lines(10);
    QSignalSpy done(&marquee, &TMarquee::OnDone);

    QCOMPARE(activateError(marquee), QStringLiteral("Failed to render text"));
    // The exception leaves the start half done: active, bitmap object present, position already at
    // the start of the downward run, timer not started. Callers that catch the error have to know
    // this.
    QVERIFY(marquee.Active());
    QVERIFY(marquee.TextBitmap());
    QCOMPARE(marquee.ScrollPos(), qint16(10 * 13 + 61));
    QVERIFY(!marquee.ScrollTimer()->isActive());

    QCOMPARE(activateError(marquee), QString()); // counts as running: nothing happens
    QCOMPARE(marquee.ScrollPos(), qint16(191));
    QCOMPARE(done.count(), 0);

    // Deactivate is what leads out of the half-started state. It fires OnDone although no step was
    // ever made, because the marquee counted as active.
    marquee.Deactivate();
    QCOMPARE(done.count(), 1);
    QVERIFY(!marquee.Active());
    QVERIFY(!marquee.TextBitmap());
}

void TestMarquee::sixteenBitLimit_data()
{
    // The limit is the largest qint16, since the picture's rectangle holds its rows in that type:
    // 2511 * 13 + 2 * 62 = 32767, and one more line gives 32780.
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("message");

    // 153 x 62 with line height 13: 2511 lines make exactly 32767 rows.
    QTest::newRow("at the limit") << 2511 << false << QString();
    QTest::newRow("one line more")
        << 2512 << true
        << QStringLiteral(
               "Too many lines to scroll: 2512 lines need a picture of 32780 rows, at most "
               "32767 are possible");
    QTest::newRow("far beyond")
        << 40000 << true
        << QStringLiteral(
               "Too many lines to scroll: 40000 lines need a picture of 520124 rows, at most "
               "32767 are possible");
}

void TestMarquee::sixteenBitLimit()
{
    QFETCH(int, count);
    QFETCH(bool, refused);
    QFETCH(QString, message);

    FixedLineMarquee marquee(13);
    setUpLikeReport(marquee, 153, 62);
    marquee.Items() = lines(count);
    QSignalSpy done(&marquee, &TMarquee::OnDone);

    // The message column is empty for the accepted row, which matches what activateError returns
    // when nothing is thrown.
    QCOMPARE(activateError(marquee), message);
    // A refused start leaves no trace, unlike a failed drawing: the marquee is inactive and has
    // neither picture nor running timer.
    QCOMPARE(marquee.Active(), !refused);
    QCOMPARE(marquee.TextBitmap() != nullptr, !refused);
    QCOMPARE(marquee.ScrollTimer()->isActive(), !refused);
    if (!refused) {
        QCOMPARE(marquee.BitmapRect().bottom, qint16(32767));
        QCOMPARE(marquee.TextBitmap()->image().height(), 32767);
        // The last line lies where it belongs, at the end of the picture's 16 bits.
        const QImage& picture = marquee.TextBitmap()->image();
        // For 2511 lines the last top is 62 + 2510 * 13 = 32692. The text ends before row 32705,
        // and the 62 blank rows after it fill the picture up to 32767.
        const int lastTop = 62 + (count - 1) * 13;
        QVERIFY(!inkRows(picture, QRect(0, lastTop, 153, 13), kFace).isEmpty());
        QVERIFY(inkRows(picture, QRect(0, lastTop + 13, 153, 62), kFace).isEmpty());
    }
    // Only the accepted run is active here, so only it reports its end.
    marquee.Deactivate();
    QCOMPARE(done.count(), refused ? 0 : 1);
}

void TestMarquee::lineHeightFromCanvasFont()
{
    TMarquee marquee;
    setUpLikeReport(marquee);
    marquee.Items() = lines(3);
    const int canvasDefault = lineHeightOf(platform::Canvas::defaultFont());
    const int ownFont = lineHeightOf(marquee.font());
    // If both fonts measured the same, the checks below could not tell which of them the canvas
    // used.
    QVERIFY(canvasDefault != ownFont);

    // Never painted: the canvas still holds its default font.
    marquee.Activate();
    QCOMPARE(marquee.LineHeight(), qint16(canvasDefault));
    QCOMPARE(marquee.BitmapRect().bottom, qint16(3 * canvasDefault + 122));
    marquee.Deactivate();

    // A plain-panel painting gives the canvas the control's font.
    renderAll(marquee);
    marquee.Activate();
    QCOMPARE(marquee.LineHeight(), qint16(ownFont));
    marquee.Deactivate();

    // A font set after the last painting is not measured until the next one.
    marquee.setFontHeight(20);
    marquee.Activate();
    QCOMPARE(marquee.LineHeight(), qint16(ownFont));
    marquee.Deactivate();
    renderAll(marquee);
    marquee.Activate();
    QCOMPARE(marquee.LineHeight(), qint16(lineHeightOf(marquee.font())));
    // Shows that the larger font really changed the height, so the stale value seen before the
    // repaint was not equal by chance.
    QVERIFY(marquee.LineHeight() != ownFont);
}

void TestMarquee::setItemsCopies()
{
    TMarquee marquee;
    QStringList source = {QStringLiteral("eins"), QStringLiteral("zwei")};
    marquee.SetItems(source);
    source.append(QStringLiteral("drei"));
    QCOMPARE(marquee.Items(), QStringList({QStringLiteral("eins"), QStringLiteral("zwei")}));
    // Passing the marquee its own list must keep the content; clearing the target before copying
    // would lose both lines.
    marquee.SetItems(marquee.Items());
    QCOMPARE(marquee.Items().count(), 2);
}

void TestMarquee::stepRepaintsOnlyViewRect()
{
    TMarquee marquee;
    setUpLikeReport(marquee);
    QVERIFY(marquee.testAttribute(Qt::WA_OpaquePaintEvent)); // repaints never erase first
    marquee.show();
    QVERIFY(QTest::qWaitForWindowExposed(&marquee));
    // Lets the paintings caused by showing the window finish before the recorder is attached, so
    // that it sees only those of the run.
    QCoreApplication::processEvents();
    marquee.Items() = lines(2);

    PaintRecorder recorder(&marquee);
    marquee.Activate();
    QCoreApplication::processEvents();
    QVERIFY(recorder.regions.isEmpty()); // the first change comes with the first step

    marquee.TimerTick(nullptr);
    QCoreApplication::processEvents();
    QCOMPARE(recorder.regions.size(), 1);
    // The repaint region is exactly the view rectangle, so the bevel is not painted again at each
    // step.
    QCOMPARE(recorder.regions.last(), QRegion(toQRect(marquee.ViewRect())));

    recorder.regions.clear();
    runToEnd(marquee);
    QCoreApplication::processEvents();
    // Once the run has ended the whole control is repainted, which removes the last text and
    // restores the parts the steps left alone.
    QCOMPARE(recorder.regions.last(), QRegion(marquee.rect())); // the plain panel again
}

void TestMarquee::copiedWindowShowsPictureRows()
{
    TMarquee marquee;
    setUpLikeReport(marquee);
    const QImage plain = renderAll(marquee);
    // Numbered lines differ from one another, so a copy taken from the wrong rows does not match
    // by accident.
    for (int i = 1; i <= 10; ++i)
        marquee.Items().append(QStringLiteral("Zeile %1").arg(i));
    marquee.Activate();
    tick(marquee, 40);
    const int pos = marquee.ScrollPos();
    // 40 ticks of 2 rows each.
    QCOMPARE(pos, 80);
    const QImage& picture = marquee.TextBitmap()->image();

    QImage screen = plain;
    const QRect view = toQRect(marquee.ViewRect());
    renderRegion(marquee, screen, QRegion(view));

    QVERIFY(!inkRows(screen, view, kFace).isEmpty()); // text is in view
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) {
            // Screen row y shows picture row y + 80 with the column unchanged, so row 3 shows
            // picture row 83. Pixels outside the view must equal the plain painting.
            const QRgb expected =
                view.contains(x, y) ? picture.pixel(x, y + pos) : plain.pixel(x, y);
            if (screen.pixel(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }
    // Outside the view the bevel of the plain painting stays.
    QCOMPARE(screen.pixel(0, 0), plain.pixel(0, 0));
    QCOMPARE(screen.pixel(152, 60), plain.pixel(152, 60));
}

void TestMarquee::fullRepaintCopiesBlockToCorner()
{
    TMarquee marquee;
    setUpLikeReport(marquee);
    const QImage plain = renderAll(marquee);
    marquee.Items() = lines(10, QStringLiteral("Zeile"));
    marquee.Activate();
    tick(marquee, 30);
    const int pos = marquee.ScrollPos();
    const QImage& picture = marquee.TextBitmap()->image();

    QImage screen = plain;
    renderRegion(marquee, screen, QRegion(marquee.rect()));
    // A block of ViewRect.Right x ViewRect.Bottom lands at the corner, over the top and left
    // bevel; the strips at the right and bottom keep what was there.
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) {
            // The block starts at 0, 0 and not at the view's corner, so columns 0 to 146 and rows
            // 0 to 54 come from the picture, including the three bevel rows and columns.
            const bool inBlock = x < 147 && y < 55;
            const QRgb expected = inBlock ? picture.pixel(x, y + pos) : plain.pixel(x, y);
            if (screen.pixel(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }
    QVERIFY(screen.pixel(0, 0) != plain.pixel(0, 0)); // the bevel corner is covered
}

void TestMarquee::justifyAlignsAndClips_data()
{
    QTest::addColumn<TJustification>("justify");
    QTest::addColumn<bool>("longLine");

    QTest::newRow("center") << tjCenter << false;
    QTest::newRow("left") << tjLeft << false;
    QTest::newRow("right") << tjRight << false;
    QTest::newRow("center, too long") << tjCenter << true;
    QTest::newRow("left, too long") << tjLeft << true;
    QTest::newRow("right, too long") << tjRight << true;
}

void TestMarquee::justifyAlignsAndClips()
{
    QFETCH(TJustification, justify);
    QFETCH(bool, longLine);

    TMarquee marquee;
    setUpLikeReport(marquee);
    QImage screen = renderAll(marquee);
    marquee.SetJustify(justify);
    // Sixty W are far wider than the 144 columns of the line rectangle and must be cut; "Zeile"
    // fits with room to spare.
    marquee.Items() = {longLine ? QString(60, u'W') : QStringLiteral("Zeile")};
    marquee.Activate();
    tick(marquee, 28); // line 0 (picture row 61) now at row 5
    const QRect view = toQRect(marquee.ViewRect());
    renderRegion(marquee, screen, QRegion(view));

    // After 28 ticks the position is 56, so the line's top is at 61 - 56 = 5, below the view's
    // upper edge at 3. The run cannot have ended yet, as even a single line needs more than 61
    // rows.
    const int top = 61 - marquee.ScrollPos();
    const QRect band(view.left(), top, view.width(), marquee.LineHeight());
    const QList<int> columns = inkColumns(screen, band, kFace);
    QVERIFY(!columns.isEmpty());
    const int first = columns.first();
    const int last = columns.last();
    const int left = view.left();   // 3
    const int right = view.right(); // 146, the last column of the line rectangle
    // Nothing is drawn beyond the line rectangle, not even in the panel's interior to its right.
    QVERIFY(inkColumns(screen, QRect(147, top, 3, marquee.LineHeight()), kFace).isEmpty());
    if (longLine) {
        QVERIFY(first >= left && last <= right);
        // A line that is too long loses its right part when aligned left, its left part when
        // aligned right, and both when centred. The ink must therefore touch the edge where it is
        // cut, give or take one column for a gap between letters.
        if (justify != tjLeft)
            QVERIFY2(first <= left + 1, qPrintable(QString::number(first)));
        if (justify != tjRight)
            QVERIFY2(last >= right - 1, qPrintable(QString::number(last)));
        return;
    }
    // Under 60 of 144 columns, the text is narrow enough for the three alignments to put it in
    // clearly different places.
    QVERIFY(last - first < 60);
    switch (justify) {
    case tjLeft:
        QVERIFY2(first >= left && first <= left + 2, qPrintable(QString::number(first)));
        break;
    case tjRight:
        QVERIFY2(last <= right && last >= right - 2, qPrintable(QString::number(last)));
        break;
    case tjCenter:
        // The sum of both ends is twice the middle, which avoids halves: the rectangle gives 3 +
        // 146 = 149, and a difference of 3 means the text is at most one and a half columns off
        // centre.
        QVERIFY2(qAbs((first + last) - (left + right)) <= 3,
                 qPrintable(QStringLiteral("%1..%2").arg(first).arg(last)));
        break;
    }
}

void TestMarquee::layoutSetsProperties()
{
    QWidget window;
    Ui::MarqueeForm form;
    form.setupUi(&window);
    TMarquee* marquee = form.Marquee1;
    QCOMPARE(marquee->geometry(), QRect(4, 28, 153, 61));
    QVERIFY(marquee->isHidden());
    QCOMPARE(marquee->bevelOuter(), Panel::BevelLowered);
    QCOMPARE(marquee->bevelWidth(), 3);
    QCOMPARE(marquee->fontName(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(marquee->fontHeight(), 8);
    QCOMPARE(marquee->fontColor(), platform::clBlue);
    // Both this and the alignment differ from the constructor's defaults, so the values can only
    // have come from the layout.
    QVERIFY(marquee->ScrollDown());
    QCOMPARE(marquee->Justify(), tjRight);

    // Through the meta-object, as a layout loaded at run time would set them.
    QVERIFY(marquee->setProperty("justify", 1));
    // The property is an integer on the outside; 1 stands for tjLeft.
    QCOMPARE(marquee->Justify(), tjLeft);
    marquee->setProperty("justify", 7); // no alignment: ignored
    QCOMPARE(marquee->Justify(), tjLeft);
    QVERIFY(marquee->setProperty("scrollDown", false));
    QVERIFY(!marquee->ScrollDown());
}

// Supplies main with the application object that widgets need. The moc file is included below it
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestMarquee)
#include "tst_marquee.moc"
