// One readout on the real machine: the readings and the repaint they cause, offscreen; the
// kernel files of one readout alone; the paint of one readout alone; the ways of drawing a
// panel's caption; one step of the marquee; and what a change of face costs, the face read from
// the program and drawn stretched.
#include "app/tform1.h"
#include "fakes/fake_system.h"
#include "platform/system/linux/linux_system.h"
#include "platform/system/system.h"
#include "platform/widgets/canvas.h"
#include "platform/widgets/fonts.h"
#include "platform/widgets/image.h"
#include "resources/resources.h"
#include "support/paint_recorder.h"
#include "support/pixel_helpers.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

QApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_lumirett";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "1");
    static QApplication app(argc, argv);
    return app;
}

// Paints at once what is waiting to be painted in `window` and its children and hands it to
// the window's surface, as the window's next update request would; timers do not run.
[[gnu::noinline]] void paintPending(QWidget& window)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
}

// The machine's own Linux system, whose readings of one readout share a sample until the event
// loop is about to wait; nextReadout() lets the loop come to that point, untimed, so that each
// readout takes one new sample of its files, as in the program.
class ReadoutTurns {
public:
    std::unique_ptr<platform::System> system()
    {
        return platform::makeLinuxSystem(QStringLiteral("/"), nullptr);
    }
    static void nextReadout(benchmark::State& state)
    {
        state.PauseTiming();
        QEventLoop loop;
        QObject::connect(QAbstractEventDispatcher::instance(),
                         &QAbstractEventDispatcher::aboutToBlock, &loop, &QEventLoop::quit);
        loop.exec();
        state.ResumeTiming();
    }
};

// The readings of one readout from the kernel's files: the free memory and the resources, from
// the one sample that the readout's calls share.
void readoutFileReadings(benchmark::State& state)
{
    application();
    ReadoutTurns turns;
    const auto system = turns.system();
    platform::System& sys = *system;
    for (auto _ : state) {
        ReadoutTurns::nextReadout(state);
        benchmark::DoNotOptimize(sys.freeSpace());
        benchmark::DoNotOptimize(sys.freeSystemResources());
    }
}
BENCHMARK(readoutFileReadings);

// A readout on the machine's files, one new sample each, with the repaint of the panels whose
// text it changes.
void readoutWithRepaint(benchmark::State& state)
{
    application();
    ReadoutTurns turns;
    auto shipped = platform::installSystem(turns.system());
    TForm1 form;
    form.Timer1->stop();
    form.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        ReadoutTurns::nextReadout(state);
        form.Timer1Timer(form.Timer1);
        QCoreApplication::processEvents();
    }
    platform::installSystem(std::move(shipped));
}
BENCHMARK(readoutWithRepaint);

// A readout's paint as readoutPaint times it, apart for a profiler (as timedCaption below).
[[gnu::noinline]] void paintReadout(QWidget& window)
{
    paintPending(window);
}

// The paint of one readout alone, in the tests' fixed look: the readout runs untimed on a fake
// system whose free memory moves by 8 kB each time, so both panels change their text as on a
// real machine; with the argument 1 the resources also move between 90 % and 50 %, so the face
// and the verdict change too. Only the painting of what the readout asked to repaint, and the
// hand-over of the picture to the window's surface, are timed. The counters give the pixels
// painted per readout (each widget's painted area, summed) and the paint events.
void readoutPaint(benchmark::State& state)
{
    application();
    testpixels::useFixedLook();
    fakes::ScopedFakeSystem fake;
    constexpr std::uint64_t kFree = std::uint64_t(2) << 30;
    const bool faces = state.range(0) != 0;
    fake->freeBytes = kFree;
    fake->resources = 90;
    TForm1 form;
    form.Timer1->stop();
    form.show();
    QCoreApplication::processEvents();
    form.Timer1Timer(form.Timer1); // the face and the verdict appear
    paintPending(form);

    testing::PaintRecorder painted;
    bool gained = false;
    for (auto _ : state) {
        gained = !gained;
        fake->freeBytes = gained ? kFree + 8192 : kFree;
        if (faces)
            fake->resources = gained ? 50 : 90;
        form.Timer1Timer(form.Timer1);
        const auto start = std::chrono::steady_clock::now();
        paintReadout(form);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    if (painted.events() == 0)
        state.SkipWithError("the readouts painted nothing");
    state.counters["px"] =
        benchmark::Counter(double(painted.pixels()), benchmark::Counter::kAvgIterations);
    state.counters["paints"] =
        benchmark::Counter(double(painted.events()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(readoutPaint)->Arg(0)->Arg(1)->UseManualTime();

// The ways a panel's single-line caption can be drawn into its interior, against each other:
// 0 Qt's formatted text (a text layout), 1 one line drawn at an origin worked out from the
// font's metrics (no text layout, but shaped twice), 2 a QStaticText made for each new caption,
// 3 a QStaticText kept while the caption stays, 4 the canvas, which draws such a line as a run
// of glyphs placed by their advances. The captions alternate as the two panels' do between
// readouts. The counter "same" is 1 when every way drew the same pixels as
// the first in the fixed look, else 0.
enum class TextWay { Formatted, Line, NewStatic, KeptStatic, Canvas };

QPointF lineOrigin(const QFontMetricsF& metrics, const QString& text, const QRectF& rect)
{
    const qreal x = rect.x() + (rect.width() - metrics.horizontalAdvance(text)) / 2;
    const qreal y = rect.y() + (rect.height() - (metrics.ascent() + metrics.descent())) / 2;
    return {x, y};
}

void drawCaption(QPainter& painter, TextWay way, const QString& text, const QRect& rect,
                 QStaticText* kept)
{
    const QFontMetricsF metrics(painter.font());
    switch (way) {
    case TextWay::Formatted: {
        QRect drawn;
        painter.drawText(rect,
                         Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine
                             | Qt::TextExpandTabs | Qt::TextShowMnemonic,
                         text, &drawn);
        break;
    }
    case TextWay::Line: {
        const QPointF origin = lineOrigin(metrics, text, rect);
        painter.drawText(origin + QPointF(0, metrics.ascent()), text);
        break;
    }
    case TextWay::NewStatic: {
        QStaticText made(text);
        made.setTextFormat(Qt::PlainText);
        made.prepare(QTransform(), painter.font());
        painter.drawStaticText(lineOrigin(metrics, text, rect), made);
        break;
    }
    case TextWay::KeptStatic: painter.drawStaticText(lineOrigin(metrics, text, rect), *kept); break;
    case TextWay::Canvas: {
        // One canvas for the run, as each panel keeps its own.
        static platform::Canvas canvas;
        const platform::Canvas::Binding binding(canvas, painter);
        canvas.setFont(painter.font());
        canvas.setFontColor(painter.pen().color());
        QRect area = rect;
        canvas.drawText(text, area,
                        platform::dt::SingleLine | platform::dt::VCenter | platform::dt::ExpandTabs
                            | platform::dt::Center);
        break;
    }
    }
}

// The timed drawing alone, apart for a profiler: valgrind --tool=callgrind --collect-atstart=no
// --toggle-collect='*timedCaption*' counts the instructions of the captions alone.
[[gnu::noinline]] void timedCaption(QPainter& painter, TextWay way, const QString& text,
                                    const QRect& rect, QStaticText* kept)
{
    drawCaption(painter, way, text, rect, kept);
}

// A panel's interior with a ring round it, in the button face, and a painter on it set up as the
// panel's caption is drawn: clipped to the interior, in the layout's font, in black.
class CaptionPicture {
public:
    CaptionPicture(const QRect& interior, const QFont& font)
        : m_image(interior.size() + QSize(2, 2), QImage::Format_RGB32)
    {
        m_image.fill(testpixels::kFace);
        m_painter.begin(&m_image);
        m_painter.setClipRect(interior);
        m_painter.setFont(font);
        m_painter.setPen(Qt::black);
    }
    QPainter& painter() { return m_painter; }
    QImage finished()
    {
        m_painter.end();
        return m_image;
    }

private:
    QImage m_image;
    QPainter m_painter;
};

QImage drawnCaption(TextWay way, const QFont& font, const QString& text, const QRect& interior,
                    QStaticText* kept)
{
    CaptionPicture picture(interior, font);
    drawCaption(picture.painter(), way, text, interior, kept);
    return picture.finished();
}

void textPath(benchmark::State& state)
{
    application();
    testpixels::useFixedLook();
    const auto way = static_cast<TextWay>(state.range(0));
    const QFont font = platform::LayoutFont().toFont();
    const QRect interior(1, 1, 75, 19);
    const QStringList captions = {QStringLiteral("2097152 kB"), QStringLiteral("8192"),
                                  QStringLiteral("2097160 kB"), QStringLiteral("0"),
                                  QStringLiteral("9.999 kB"),   QStringLiteral("-4096"),
                                  QStringLiteral("12.345 MB"),  QStringLiteral("sehr gut"),
                                  QStringLiteral("schlecht"),   QStringLiteral("gut")};
    std::vector<QStaticText> kept;
    for (const QString& caption : captions) {
        kept.emplace_back(caption);
        kept.back().setTextFormat(Qt::PlainText);
        kept.back().prepare(QTransform(), font);
    }
    bool same = true;
    for (qsizetype i = 0; i < captions.size(); ++i)
        same = same
               && drawnCaption(way, font, captions[i], interior, &kept[std::size_t(i)])
                      == drawnCaption(TextWay::Formatted, font, captions[i], interior, nullptr);

    CaptionPicture picture(interior, font);
    qsizetype i = 0;
    for (auto _ : state) {
        // Only the panels' captions, which change with every readout.
        const qsizetype k = i++ % 4;
        timedCaption(picture.painter(), way, captions[k], interior, &kept[std::size_t(k)]);
    }
    state.counters["same"] = same ? 1 : 0;
}
BENCHMARK(textPath)->DenseRange(0, 4);

// One step of the marquee with its paint: the scroll position moves, the view rectangle is
// copied from the picture and handed to the window's surface. The text was drawn into the
// picture once when the run started; bench/marquee_step_text.sh shows that a step lays out and
// draws no text. The run goes back and forth so that it never ends.
[[gnu::noinline]] void stepAndPaint(TMarquee& marquee, QWidget& window)
{
    marquee.TimerTick(nullptr);
    paintPending(window);
}

void marqueeStep(benchmark::State& state)
{
    application();
    testpixels::useFixedLook();
    fakes::ScopedFakeSystem fake;
    TForm1 form;
    form.Timer1->stop();
    form.show();
    QCoreApplication::processEvents();
    form.System1Click(nullptr);
    TMarquee& marquee = *form.Marquee1;
    const int turn = int(marquee.Items().count()) * marquee.LineHeight();

    testing::PaintRecorder painted;
    for (auto _ : state) {
        if (!marquee.ScrollDown() && marquee.ScrollPos() >= turn)
            marquee.SetScrollDown(true);
        else if (marquee.ScrollDown() && marquee.ScrollPos() <= 4)
            marquee.SetScrollDown(false);
        stepAndPaint(marquee, form);
    }
    if (!marquee.Active())
        state.SkipWithError("the marquee's run ended");
    state.counters["px"] =
        benchmark::Counter(double(painted.pixels()), benchmark::Counter::kAvgIterations);
    state.counters["paints"] =
        benchmark::Counter(double(painted.events()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(marqueeStep);

// The picture control keeps no copy of its picture, so each painting reads and stretches it.
void facePainting(benchmark::State& state)
{
    application();
    initResources();
    platform::Image face;
    face.setPicture(kGruenFace);
    face.setStretch(true);
    face.resize(77, 61);
    QImage target(face.size(), QImage::Format_RGB32);
    for (auto _ : state)
        face.render(&target);
}
BENCHMARK(facePainting);

} // namespace
