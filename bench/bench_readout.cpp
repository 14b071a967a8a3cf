// One readout on the real machine: the readings and the repaint they cause, offscreen.
#include "app/tform1.h"
#include "platform/system/linux/linux_system.h"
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

// Both readings from the files, as the first reading of every readout takes them.
void readings(benchmark::State& state)
{
    const auto system = platform::makeLinuxSystem(QStringLiteral("/"), nullptr);
    platform::System& sys = *system;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sys.freeSpace());
        benchmark::DoNotOptimize(sys.freeSystemResources());
    }
}
BENCHMARK(readings);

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

} // namespace
