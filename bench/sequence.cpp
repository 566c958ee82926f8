// bench-libs: calvetro_norvaly calvetro_dravune calvetro_framework
// Opens a 1000-frame 640 x 480 sequence and visits every frame: read, decode and compute the
// temperatures of the whole frame, as stepping through a sequence in the program does. The
// sequence is written at the compression level recordings use (the writer's default). The
// allocator is set up as the program sets it up at start-up. For the figure on one core run it
// pinned to one: taskset -c 3 bench/bench_sequence.
// After the runs it prints the frames/s of stepping with temperatures beside the same stepping
// without them (read and decode only), in alternating segments of one run, and their ratio: the
// temperatures should cost at most a tenth (ratio at least 0.9), the goal is 2,000 frames/s.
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

// Stepping with temperatures beside the same stepping without them, in three alternating segments
// of passes (each after an untimed pass), so that a machine whose speed drifts weighs on both alike;
// each side's figure is the median of its passes.
void PrintTemperatureRatio()
{
    const CString path(SequencePath());
    constexpr int Segments = 3;
    constexpr int PassesPerSegment = 3;
    std::vector<double> seconds[2];
    for (int segment = 0; segment < Segments; ++segment)
        for (int side = 0; side < 2; ++side) {
            const bool temperatures = side == 1;
            benchmark::DoNotOptimize(VisitEveryFrame(path, temperatures));
            for (int pass = 0; pass < PassesPerSegment; ++pass) {
                const auto start = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize(VisitEveryFrame(path, temperatures));
                seconds[side].push_back(
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            }
        }
    for (auto& side : seconds)
        std::sort(side.begin(), side.end());
    const double readOnly = Frames / seconds[0][seconds[0].size() / 2];
    const double withTemperatures = Frames / seconds[1][seconds[1].size() / 2];
    std::printf("\nStepping through %d frames of %d x %d (median of %d passes each, alternating)\n", Frames,
                Width, Height, Segments * PassesPerSegment);
    std::printf("%-28s %12s\n", "", "frames/s");
    std::printf("%-28s %12.0f\n", "read and decode only", readOnly);
    std::printf("%-28s %12.0f\n", "with temperatures", withTemperatures);
    std::printf("ratio %.2f (target at least 0.90; goal 2,000 frames/s with temperatures)\n",
                withTemperatures / readOnly);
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
