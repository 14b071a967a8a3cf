// One readout on the real machine: the readings and the repaint they cause, offscreen; the
// kernel files of one readout alone; the paint of one readout alone; one step of the marquee;
// and what a change of face costs, the face read from the program and drawn stretched.
#include "app/tform1.h"
#include "fakes/fake_system.h"
#include "platform/system/linux/linux_system.h"
#include "platform/system/system.h"
#include "platform/widgets/image.h"
#include "resources/resources.h"
#include "support/paint_recorder.h"
#include "support/pixel_helpers.h"

#include <QApplication>
#include <QImage>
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
void paintPending(QWidget& window)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
}

// The readings of one readout from the kernel's files: the free memory and the resources,
// each read anew (no reading is given again from a short while ago), as the shipped system
// reads them once per readout.
void readoutFileReadings(benchmark::State& state)
{
    const auto system = platform::makeLinuxSystem(QStringLiteral("/"), nullptr);
    platform::System& sys = *system;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sys.freeSpace());
        benchmark::DoNotOptimize(sys.freeSystemResources());
    }
}
BENCHMARK(readoutFileReadings);

// A readout whose every reading goes to the files (the shipped system reads them once per
// readout), with the repaint of the panels whose text it changes.
void readoutWithRepaint(benchmark::State& state)
{
    application();
    auto shipped = platform::installSystem(platform::makeLinuxSystem(QStringLiteral("/"), nullptr));
    TForm1 form;
    form.Timer1->stop();
    form.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        form.Timer1Timer(form.Timer1);
        QCoreApplication::processEvents();
    }
    platform::installSystem(std::move(shipped));
}
BENCHMARK(readoutWithRepaint);

// The paint of one readout alone, in the tests' fixed look: the readout runs untimed on a fake
// system whose free memory moves by 8 kB each time, so both panels change their text as on a
// real machine while the face stays; only the painting of what it asked to repaint, and the
// hand-over of the picture to the window's surface, are timed. The counters give the pixels
// painted per readout (each widget's painted area, summed) and the paint events.
void readoutPaint(benchmark::State& state)
{
    application();
    testpixels::useFixedLook();
    fakes::ScopedFakeSystem fake;
    constexpr std::uint64_t kFree = std::uint64_t(2) << 30;
    fake->freeBytes = kFree;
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
        form.Timer1Timer(form.Timer1);
        const auto start = std::chrono::steady_clock::now();
        paintPending(form);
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
BENCHMARK(readoutPaint)->UseManualTime();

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
            marquee.setScrollDown(true);
        else if (marquee.ScrollDown() && marquee.ScrollPos() <= 4)
            marquee.setScrollDown(false);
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
