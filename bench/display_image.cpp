// bench-libs: calvetro_norvaly calvetro_dravune calvetro_framework
// Building the 8-bit display image of a thermogram (indices and colour table) at camera sizes.
// After the runs a table compares, on one core, the automatic range plus palette with
//   - the memory-copy limit: the bytes the pipeline must move (the values read twice, for the
//     range and for the indices, and the indices written: 17 bytes a pixel) at the copy bandwidth
//     measured here with memcpy on a buffer of the frame's size; the target is at most 3x;
//   - the same pipeline in numpy (range of the finite values other than the marker, indices by
//     floor and clip, the marker and NaN to the no-value entry, the colour look-up), run by
//     python3 when numpy is present; the target is at least 4x faster.
#include "platform/norvaly/CDIBCreator.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/NoValue.h"
#include "platform/norvaly/PalScale.h"
#include "platform/norvaly/PalScaleHostSingleThermo.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <oneapi/tbb/global_control.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

using namespace tessaro;

namespace {

CThermoPtr Scene(int width, int height)
{
    CThermoPtr thermo = CThermo::Create(width, height, CThermo::TypeRadiometricRaw);
    std::uint16_t* raw = thermo->RawData();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            raw[y * width + x] = static_cast<std::uint16_t>(
                16000 + 8 * x + 4 * y +
                2000 * std::exp(-((x - 200) * (x - 200) + (y - 150) * (y - 150)) / 800.0));
    thermo->AllocTemps(true, true);
    return thermo;
}

void BM_DisplayImage(benchmark::State& state)
{
    CThermoPtr thermo = Scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    PalScale scale(new PalScaleHostSingleThermo(thermo));
    scale.SetRangeType(PalScaleHost::RangeCustom);
    scale.SetCustomMinMax(15.0, 45.0);
    CDIBCreator creator;
    QImage dib;
    for (auto _ : state) {
        creator.CreateDIBCompositeSupport(dib, *thermo, scale);
        CDIBCreator::ApplyPalette(dib, scale);
        benchmark::DoNotOptimize(dib.constBits());
    }
    state.SetItemsProcessed(state.iterations() * thermo->PixelCount());
}

void BM_DisplayImageAutomaticRange(benchmark::State& state)
{
    CThermoPtr thermo = Scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    PalScale scale(new PalScaleHostSingleThermo(thermo));
    CDIBCreator creator;
    QImage dib;
    for (auto _ : state) {
        creator.CreateDIBCompositeSupport(dib, *thermo, scale);
        CDIBCreator::ApplyPalette(dib, scale);
        benchmark::DoNotOptimize(dib.constBits());
    }
    state.SetItemsProcessed(state.iterations() * thermo->PixelCount());
}

BENCHMARK(BM_DisplayImage)->Args({640, 480})->Args({1280, 1024})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DisplayImageAutomaticRange)->Args({640, 480})->Args({1280, 1024})->Unit(benchmark::kMicrosecond);

// The shortest of `runs` timings of `step`, in seconds.
template <class Step>
double Fastest(int runs, Step&& step)
{
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        step();
        best =
            std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// The seconds of the numpy pipeline's fastest run over the frame's values (handed over as a file
// of 32-bit floats, as the result array holds them); 0 when python3 or numpy is missing.
const char* const NumpyScript = R"(
import sys, time
import numpy as np
values = np.fromfile(sys.argv[1], dtype=np.float32)
marker = np.frombuffer(np.uint32(1).tobytes(), dtype=np.float32)[0]
table = np.arange(256, dtype=np.uint32)
best = float('inf')
for _ in range(int(sys.argv[2])):
    start = time.perf_counter()
    counted = np.isfinite(values) & (values != marker)
    low = values[counted].min()
    high = values[counted].max()
    factor = 255.0 / (high - low)
    index = np.clip(np.floor((values - low) * factor), 0, 254).astype(np.uint8)
    index[~counted & ~np.isinf(values)] = 255
    colours = table[index]
    best = min(best, time.perf_counter() - start)
print(best)
)";

double NumpySeconds(const CThermo& thermo, int runs)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("values.f32"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 0.0;
    file.write(reinterpret_cast<const char*>(thermo.GetResultArray()),
               qint64(thermo.PixelCount()) * qint64(sizeof(PixelValue)));
    file.close();
    // Debian's numpy belongs to the system's interpreter, which a personal python3 on the path
    // may hide.
    for (const QString& program : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess python;
        python.start(program,
                     {QStringLiteral("-c"), QString::fromLatin1(NumpyScript), path, QString::number(runs)});
        if (!python.waitForFinished(120000) || python.exitStatus() != QProcess::NormalExit ||
            python.exitCode() != 0)
            continue;
        bool ok = false;
        const double seconds = python.readAllStandardOutput().trimmed().toDouble(&ok);
        if (ok)
            return seconds;
    }
    return 0.0;
}

void PrintRatios()
{
    const tbb::global_control oneCore(tbb::global_control::max_allowed_parallelism, 1);
    constexpr int Runs = 30;
    constexpr double BytesPerPixel = 8.0 + 8.0 + 1.0;
    std::printf("\nDisplay image, automatic range plus palette, one core (fastest of %d runs)\n", Runs);
    std::printf("%-10s %10s %12s %10s %12s %10s\n", "size", "ms", "copy GB/s", "x limit", "numpy ms",
                "x faster");
    for (const auto& [width, height] : {std::pair{640, 480}, std::pair{1280, 1024}}) {
        CThermoPtr thermo = Scene(width, height);
        PalScale scale(new PalScaleHostSingleThermo(thermo));
        CDIBCreator creator;
        QImage dib;
        const double pipeline = Fastest(Runs, [&] {
            creator.CreateDIBCompositeSupport(dib, *thermo, scale);
            CDIBCreator::ApplyPalette(dib, scale);
            benchmark::DoNotOptimize(dib.constBits());
        });
        const std::size_t bytes = std::size_t(thermo->PixelCount()) * sizeof(double);
        std::vector<char> from(bytes, 1);
        std::vector<char> to(bytes, 0);
        const double copy = Fastest(Runs, [&] {
            std::memcpy(to.data(), from.data(), bytes);
            benchmark::DoNotOptimize(to.data());
        });
        // memcpy reads and writes the buffer: twice its size crosses the memory bus.
        const double bandwidth = 2.0 * double(bytes) / copy;
        const double limit = BytesPerPixel * double(thermo->PixelCount()) / bandwidth;
        const double numpy = NumpySeconds(*thermo, Runs);
        char size[32];
        std::snprintf(size, sizeof size, "%dx%d", width, height);
        if (numpy > 0.0)
            std::printf("%-10s %10.3f %12.2f %10.2f %12.3f %10.2f\n", size, pipeline * 1e3, bandwidth / 1e9,
                        pipeline / limit, numpy * 1e3, numpy / pipeline);
        else
            std::printf("%-10s %10.3f %12.2f %10.2f %12s %10s\n", size, pipeline * 1e3, bandwidth / 1e9,
                        pipeline / limit, "no numpy", "-");
    }
    std::printf("targets: at most 3x the copy limit, at least 4x faster than numpy\n");
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRatios();
    return 0;
}
