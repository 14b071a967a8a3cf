// One readout on the real machine: the readings and the repaint they cause, offscreen.
#include "app/tform1.h"
#include "platform/system/system.h"

#include <QApplication>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

QApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_lumirett";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

void readings(benchmark::State& state)
{
    platform::System& sys = platform::system();
    for (auto _ : state) {
        benchmark::DoNotOptimize(sys.freeSpace());
        benchmark::DoNotOptimize(sys.freeSystemResources());
    }
}
BENCHMARK(readings);

void readoutWithRepaint(benchmark::State& state)
{
    application();
    TForm1 form;
    form.Timer1->stop();
    form.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        form.Timer1Timer(form.Timer1);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(readoutWithRepaint);

} // namespace
