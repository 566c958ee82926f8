// bench-libs: calvetro_norvaly calvetro_dravune calvetro_framework
// Building the 8-bit display image of a thermogram (indices and colour table) at camera sizes.
// After the runs a table compares, on one core, the automatic range plus palette with
//   - the memory-copy limit: the bytes the pipeline must move (the values read twice, for the
//     range and for the indices, and the indices written; bytes per pixel from the types) at the
//     copy bandwidth measured here with memcpy on a buffer of the frame's size; the target is at
//     most 3x;
//   - the same pipeline in numpy, run by python3 when numpy is present, written as a numpy user
//     would write it for the same output: the range of the finite values other than the marker,
//     indices by floor and clip, the marker and NaN to the no-value entry. Two rows: palette
//     indices on both sides (the program sets a 256-entry colour table, numpy keeps the indices),
//     and 32-bit RGB on both sides (the program converts its indexed image, numpy looks up a colour
//     table of 256 entries per pixel); the target is at least 4x faster.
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
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <tuple>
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
// of 32-bit floats, as the result array holds them), for palette indices and for 32-bit RGB; 0
// when python3 or numpy is missing. The range is taken over the counted values in place (no
// boolean-indexed copies), and the indices are computed in one float array reused in place.
const char* const NumpyScript = R"(
import sys, time
import numpy as np
values = np.fromfile(sys.argv[1], dtype=np.float32)
marker = np.frombuffer(np.uint32(1).tobytes(), dtype=np.float32)[0]
table = np.arange(256, dtype=np.uint32) * np.uint32(0x010101) | np.uint32(0xff000000)
rgb = sys.argv[3] == 'rgb'
work = np.empty_like(values)
best = float('inf')
for _ in range(int(sys.argv[2])):
    start = time.perf_counter()
    counted = np.isfinite(values) & (values != marker)
    low = values.min(where=counted, initial=np.inf)
    high = values.max(where=counted, initial=-np.inf)
    factor = np.float32(255.0 / (high - low))
    np.subtract(values, low, out=work)
    np.multiply(work, factor, out=work)
    np.floor(work, out=work)
    np.clip(work, 0, 254, out=work)
    index = work.astype(np.uint8)
    np.putmask(index, np.isnan(values) | (values == marker), 255)
    if rgb:
        colours = table[index]
    best = min(best, time.perf_counter() - start)
index.tofile(sys.argv[4])
print(best)
)";

// The numpy side's fastest run in seconds (0 when python3 or numpy is missing), and whether its
// palette indices equal the program's `indices` pixel for pixel.
std::pair<double, bool> NumpySeconds(const CThermo& thermo, int runs, bool rgb, const QImage& indices)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("values.f32"));
    const QString indexPath = folder.filePath(QStringLiteral("indices.u8"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {0.0, false};
    file.write(reinterpret_cast<const char*>(thermo.GetResultArray()),
               qint64(thermo.PixelCount()) * qint64(sizeof(PixelValue)));
    file.close();
    // Debian's numpy belongs to the system's interpreter, which a personal python3 on the path
    // may hide.
    for (const QString& program : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess python;
        python.start(program,
                     {QStringLiteral("-c"), QString::fromLatin1(NumpyScript), path, QString::number(runs),
                      rgb ? QStringLiteral("rgb") : QStringLiteral("indices"), indexPath});
        if (!python.waitForFinished(120000) || python.exitStatus() != QProcess::NormalExit ||
            python.exitCode() != 0)
            continue;
        bool ok = false;
        const double seconds = python.readAllStandardOutput().trimmed().toDouble(&ok);
        if (!ok)
            continue;
        QFile written(indexPath);
        bool same = written.open(QIODevice::ReadOnly);
        const QByteArray theirs = same ? written.readAll() : QByteArray();
        same = same && theirs.size() == qsizetype(indices.width()) * indices.height();
        for (int y = 0; same && y < indices.height(); ++y)
            same = std::memcmp(indices.constScanLine(y), theirs.constData() + qsizetype(y) * indices.width(),
                               std::size_t(indices.width())) == 0;
        return {seconds, same};
    }
    return {0.0, false};
}

void PrintRatios()
{
    const tbb::global_control oneCore(tbb::global_control::max_allowed_parallelism, 1);
    constexpr int Runs = 30;
    // The values read twice (range, indices) and one index written per pixel.
    constexpr double BytesPerPixel = 2.0 * sizeof(PixelValue) + sizeof(std::uint8_t);
    std::printf("\nDisplay image, automatic range plus palette, one core (fastest of %d runs)\n", Runs);
    std::printf("%-10s %-8s %10s %12s %10s %12s %10s\n", "size", "output", "ms", "copy GB/s", "x limit",
                "numpy ms", "x faster");
    std::printf("(numpy computes the same indices, checked pixel for pixel; \"differs\" where it did not)\n");
    for (const auto& [width, height] : {std::pair{640, 480}, std::pair{1280, 1024}}) {
        CThermoPtr thermo = Scene(width, height);
        PalScale scale(new PalScaleHostSingleThermo(thermo));
        CDIBCreator creator;
        QImage dib;
        QImage rgb;
        const auto indices = [&] {
            creator.CreateDIBCompositeSupport(dib, *thermo, scale);
            CDIBCreator::ApplyPalette(dib, scale);
            benchmark::DoNotOptimize(dib.constBits());
        };
        const double pipeline = Fastest(Runs, indices);
        const double pipelineRgb = Fastest(Runs, [&] {
            indices();
            rgb = dib.convertToFormat(QImage::Format_RGB32);
            benchmark::DoNotOptimize(rgb.constBits());
        });
        const std::size_t bytes = std::size_t(thermo->PixelCount()) * sizeof(PixelValue);
        std::vector<char> from(bytes, 1);
        std::vector<char> to(bytes, 0);
        const double copy = Fastest(Runs, [&] {
            std::memcpy(to.data(), from.data(), bytes);
            benchmark::DoNotOptimize(to.data());
        });
        // memcpy reads and writes the buffer: twice its size crosses the memory bus.
        const double bandwidth = 2.0 * double(bytes) / copy;
        const double limit = BytesPerPixel * double(thermo->PixelCount()) / bandwidth;
        char size[32];
        std::snprintf(size, sizeof size, "%dx%d", width, height);
        for (const auto& [output, ours, rgbOutput] :
             {std::tuple{"indices", pipeline, false}, std::tuple{"RGB32", pipelineRgb, true}}) {
            const auto [numpy, same] = NumpySeconds(*thermo, Runs, rgbOutput, dib);
            char numpyText[32] = "no numpy";
            char faster[32] = "-";
            if (numpy > 0.0) {
                std::snprintf(numpyText, sizeof numpyText, "%.3f", numpy * 1e3);
                // A peer whose indices differ does other work: its time is shown without a ratio.
                if (same)
                    std::snprintf(faster, sizeof faster, "%.2f", numpy / ours);
                else
                    std::snprintf(faster, sizeof faster, "differs");
            }
            if (rgbOutput)
                std::printf("%-10s %-8s %10.3f %12s %10s %12s %10s\n", size, output, ours * 1e3, "", "",
                            numpyText, faster);
            else
                std::printf("%-10s %-8s %10.3f %12.2f %10.2f %12s %10s\n", size, output, ours * 1e3,
                            bandwidth / 1e9, ours / limit, numpyText, faster);
        }
    }
    std::printf("targets: at most 3x the copy limit (%.0f bytes a pixel), at least 4x faster than numpy\n",
                BytesPerPixel);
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
