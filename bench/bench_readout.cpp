// One readout on the real machine: the readings and the repaint they cause, offscreen; and
// what a change of face costs, the face read from the program and drawn stretched.
#include "app/tform1.h"
#include "platform/system/linux/linux_system.h"
#include "platform/system/system.h"
#include "platform/widgets/image.h"
#include "resources/resources.h"

#include <QApplication>
#include <QImage>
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
