// The settings file's text-to-number conversion and the read of the file at start-up.
#include "app/farbe.h"
#include "platform/runtime/convert.h"
#include "platform/runtime/textfile.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Each iteration converts all four texts, so the reported time covers four conversions. They take
// different routes: plain decimal, leading blanks with a sign, hexadecimal, and the lowest 32-bit
// value.
void conversion(benchmark::State& state)
{
    const QString texts[] = {QStringLiteral("255"), QStringLiteral("  -16"),
                             QStringLiteral("$FFFFFFF0"), QStringLiteral("-2147483648")};
    for (auto _ : state)
        for (const QString& text : texts)
            benchmark::DoNotOptimize(platform::strToInt(text));
}
BENCHMARK(conversion);

void readSavedColour(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    // Relative paths now resolve inside the temporary directory.
    QDir::setCurrent(dir.path());
    platform::replaceWithLine(kFarbDatei, QStringLiteral("16711935"));
    for (auto _ : state)
        benchmark::DoNotOptimize(FarbeLesen(-16));
    // The current directory belongs to the whole process, so it goes back before dir's destructor
    // removes the temporary one.
    QDir::setCurrent(previous);
}
BENCHMARK(readSavedColour);

} // namespace

BENCHMARK_MAIN();
