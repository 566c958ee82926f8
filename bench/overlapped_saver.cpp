// bench-libs: calvetro_zentaro calvetro_norvaly calvetro_dravune calvetro_framework
// 640 x 480 live frames through the overlapped saver into a sequence file, as a recording writes
// them: frames/s with the saver's syncs switched off (its clock stands still), with the sync every
// 2 s of the steady clock as recordings run, and with a sync after every frame (the worst case).
// The frames are compressed at the level recordings use (the writer's default, second argument 0);
// rows with the second argument 1 give the fastest level beside it.
// The target is at least twice a 60 frames/s camera (120 frames/s) on one core: run it pinned,
// taskset -c 3 bench/bench_overlapped_saver.
#include "platform/dravune/MemoryTuning.h"
#include "platform/norvaly/CNorvalySequenceWriter.h"
#include "platform/norvaly/SyntheticScenes.h"
#include "platform/zentaro/PreloadImageOverlappedSaver.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <vector>

using namespace tessaro;

namespace {

// Before any thread starts, as the program's main does.
const bool g_allocatorTuned = TuneAllocatorForLargeImages();

constexpr int Width = 640;
constexpr int Height = 480;
constexpr int FramesPerRecording = 240;

enum SyncMode
{
    SyncNever = 0,
    SyncEveryTwoSeconds = 1,
    SyncEveryFrame = 2,
};

void BM_SaveFramesIntoSequence(benchmark::State& state)
{
    const auto mode = SyncMode(state.range(0));
    // 0: the level recordings write at.
    const int level = int(state.range(1));
    std::vector<CThermoPtr> templates;
    for (int i = 0; i < 20; ++i)
        templates.push_back(SyntheticScenes::HeatingFrame(Width, Height, i * 12, FramesPerRecording));
    QTemporaryDir dir;
    std::atomic<qint64> ticks{0};
    PreloadImageOverlappedSaver::Clock clock;
    if (mode == SyncNever)
        clock = [] { return qint64(0); };
    else if (mode == SyncEveryFrame)
        clock = [&ticks] { return ticks.fetch_add(PreloadImageOverlappedSaver::SyncIntervalMs); };
    PreloadImageOverlappedSaver saver(PreloadImageOverlappedSaver::DefaultQueueFrames,
                                      PreloadImageOverlappedSaver::OverrunWait, clock);
    int recording = 0;
    for (auto _ : state) {
        CRefcountPtr<CNorvalySequenceWriter> writer(new CNorvalySequenceWriter());
        const QString path = dir.filePath(QStringLiteral("recording-%1.irs").arg(++recording));
        if (level == 0)
            writer->Create(CString(path));
        else
            writer->Create(CString(path), level);
        for (int i = 0; i < FramesPerRecording; ++i)
            saver.SaveImage(writer, *templates[std::size_t(i % 20)]);
        writer = nullptr;
        saver.WaitAllPendingOperation();
        state.PauseTiming();
        QDir().remove(path);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * FramesPerRecording);
    if (!saver.GetLastError().IsEmpty())
        state.SkipWithError(saver.GetLastError().GetString());
}
BENCHMARK(BM_SaveFramesIntoSequence)
    ->ArgNames({"sync", "level"})
    ->Args({SyncNever, 0})
    ->Args({SyncEveryTwoSeconds, 0})
    ->Args({SyncEveryFrame, 0})
    ->Args({SyncNever, 1})
    ->Args({SyncEveryTwoSeconds, 1})
    ->Args({SyncEveryFrame, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

} // namespace
