// bench-libs: calvetro_norvaly calvetro_dravune calvetro_framework
// Opens a 1000-frame 640 x 480 sequence and visits every frame: read, decode and compute the
// temperatures of the whole frame, as stepping through a sequence in the program does. The
// allocator is set up as the program sets it up at start-up. For the figure on one core run it
// pinned to one: taskset -c 3 bench/bench_sequence.
#include "platform/dravune/MemoryTuning.h"
#include "platform/norvaly/CNorvalySequenceFile.h"
#include "platform/norvaly/CNorvalySqManager.h"
#include "platform/norvaly/SyntheticScenes.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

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
        writer->Create(CString(file), 1);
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

void BM_OpenAndVisitEveryFrame(benchmark::State& state)
{
    const CString path(SequencePath());
    for (auto _ : state) {
        auto frames = CNorvalySqManager::OpenFrames(path);
        double sum = 0;
        for (const auto& frame : frames) {
            CThermoPtr image = frame->GetThermo();
            image->AllocTemps(false, true);
            sum += image->GetResultArray()[Width * Height / 2];
        }
        benchmark::DoNotOptimize(sum);
    }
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

} // namespace
