// bench-libs: calvetro_norvaly calvetro_dravune calvetro_framework
// Opens a 1000-frame 640 x 480 sequence and visits every frame: read, decode and compute the
// temperatures of the whole frame, as stepping through a sequence in the program does. The
// sequence is written at the compression level recordings use (the writer's default). The
// allocator is set up as the program sets it up at start-up.
// Stepping forwards, the sequence file reads and decodes the next frames ahead on a thread of its
// own, as it does in the program; both sides below step alike, so both get it. The temperatures
// are then computed while the next frame is decoded: pinned to one core (taskset -c 3
// bench/bench_sequence) the two share it, and the ratio shows their whole cost.
// After the runs it prints the frames/s of stepping with temperatures beside the same stepping
// without them (read and decode only), in pairs of passes alternating through one run, and the
// median of the pairs' ratios: the temperatures should cost at most a tenth (ratio at least 0.9),
// the goal is 2,000 frames/s.
#include "platform/dravune/MemoryTuning.h"
#include "platform/norvaly/CNorvalySequenceFile.h"
#include "platform/norvaly/CNorvalySqManager.h"
#include "platform/norvaly/SyntheticScenes.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

using namespace tessaro;

namespace {

// Before any thread starts, as the program's main does.
const bool g_allocatorTuned = TuneAllocatorForLargeImages();

constexpr int Frames = 1000;
constexpr int Width = 640;
constexpr int Height = 480;

// The sequence is generated once into a temporary folder (a few template frames repeated, so
// that set-up stays short; every frame is still a full record read from disk).
const QString& SequencePath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("bench.irs"));
        auto writer = CNorvalySqManager::GetSequenceWriter("irs");
        writer->Create(CString(file));
        std::vector<CThermoPtr> templates;
        for (int i = 0; i < 20; ++i)
            templates.push_back(SyntheticScenes::HeatingFrame(Width, Height, i * 50, Frames));
        for (int i = 0; i < Frames; ++i)
            writer->AddFrame(*templates[std::size_t(i % 20)]);
        writer->Close();
        return file;
    }();
    return path;
}

// Opens the sequence and visits every frame, with or without its temperatures; returns a value
// of the last frame so that nothing is left out.
double VisitEveryFrame(const CString& path, bool temperatures)
{
    auto frames = CNorvalySqManager::OpenFrames(path);
    double sum = 0;
    for (const auto& frame : frames) {
        CThermoPtr image = frame->GetThermo();
        if (temperatures) {
            image->AllocTemps(false, true);
            sum += image->GetResultArray()[Width * Height / 2];
        } else {
            sum += image->RawData()[Width * Height / 2];
        }
    }
    return sum;
}

void BM_OpenAndVisitEveryFrame(benchmark::State& state)
{
    const CString path(SequencePath());
    for (auto _ : state)
        benchmark::DoNotOptimize(VisitEveryFrame(path, true));
    state.SetItemsProcessed(state.iterations() * Frames);
}
BENCHMARK(BM_OpenAndVisitEveryFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadFrameOnly(benchmark::State& state)
{
    auto file = CNorvalySequenceFile::Open(CString(SequencePath()));
    file->SetCacheSize(0);
    int index = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(file->LoadFrame(index).Get());
        index = (index + 1) % Frames;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadFrameOnly)->Unit(benchmark::kMillisecond);

// Stepping with temperatures beside the same stepping without them, in pairs of passes (the side
// that goes first alternates from pair to pair, after an untimed pass of each), so that a machine
// whose speed drifts weighs on both sides of a pair alike. Each side's figure is the median of its
// passes; the ratio is the median of the pairs' ratios.
void PrintTemperatureRatio()
{
    const CString path(SequencePath());
    constexpr int Pairs = 15;
    auto timePass = [&](bool temperatures) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(VisitEveryFrame(path, temperatures));
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    benchmark::DoNotOptimize(VisitEveryFrame(path, false));
    benchmark::DoNotOptimize(VisitEveryFrame(path, true));
    std::vector<double> seconds[2];
    std::vector<double> ratios;
    for (int pair = 0; pair < Pairs; ++pair) {
        double pass[2];
        const int first = pair % 2;
        pass[first] = timePass(first == 1);
        pass[1 - first] = timePass(first == 0);
        seconds[0].push_back(pass[0]);
        seconds[1].push_back(pass[1]);
        ratios.push_back(pass[0] / pass[1]);
    }
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    const double readOnly = Frames / median(seconds[0]);
    const double withTemperatures = Frames / median(seconds[1]);
    std::printf("\nStepping through %d frames of %d x %d (median of %d pairs of passes, alternating)\n",
                Frames, Width, Height, Pairs);
    std::printf("%-28s %12s\n", "", "frames/s");
    std::printf("%-28s %12.0f\n", "read and decode only", readOnly);
    std::printf("%-28s %12.0f\n", "with temperatures", withTemperatures);
    std::printf("ratio %.2f (target at least 0.90; goal 2,000 frames/s with temperatures)\n", median(ratios));
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintTemperatureRatio();
    return 0;
}
