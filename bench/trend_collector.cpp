// bench-libs: calvetro_acquisition calvetro_probes
// The live probe-trend collector's cost per processing frame: a live document showing 640 x 480
// frames of the simulated scene with 1 or 10 spots, each spot's value in the measurement set, the
// collector with its default settings (buckets of a millisecond, a batch to the live trend every
// second) and frames at 10 per second of frame time. Each iteration hands the collector one new
// processing frame, as the live supply does; only that call is timed (the frame's copy is made
// before), so the time per iteration is the cost per frame: measuring the spots on the frame,
// collecting the record and, every tenth frame, delivering a batch to the trend. The counter
// "cpu_ns_per_frame" is the processor time of the process in those calls, per frame, which a
// machine busy with other work stretches less than the elapsed time.
#include "acquisition/RealtimeSupplyEventSink.h"
#include "acquisition/ThermoProbeTrendCollector.h"
#include "analysis/AnaPointObj.h"
#include "analysis/AnalysisObjects.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/ThermoDoc.h"
#include "platform/norvaly/CPreMemoryImage.h"
#include "platform/norvaly/NorvalyProcessingMark.h"
#include "platform/zentaro/SimulatedScene.h"
#include "platform/zentaro/ThermoProbeTrendDataBuffer.h"
#include "platform/zentaro/ThermoProbeTypes.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

using namespace tessaro;

namespace {

constexpr int Width = 640;
constexpr int Height = 480;
constexpr double FrameRate = 10.0;

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "bench_trend_collector";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QApplication application(argc, argv);
    }
}

// Processor time of the whole process (all its threads), in seconds.
double ProcessSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void BM_CollectorPerProcessingFrame(benchmark::State& state)
{
    EnsureApplication();
    const int spots = int(state.range(0));
    const SimulatedScene scene(SimulatedSceneSettings{Width, Height, 1, FrameRate, 0.15});
    std::vector<CThermoPtr> templates;
    for (std::uint64_t i = 0; i < 16; ++i)
        templates.push_back(scene.Render(i * 7));

    ThermoDoc document;
    if (!document.ShowLiveImage(CPreloadImagePtr(CPreMemoryImage::Create(templates[0]->Clone(false, false))),
                                1)) {
        state.SkipWithError("the live image cannot be shown");
        return;
    }
    AnaObjectOwner* owner = GetDocumentObjectOwner(document);
    std::vector<ThermoProbeMeasurementId> ids;
    for (int i = 0; i < spots; ++i) {
        document.GetAnalysisObjects().Add(
            std::make_unique<AnaPointObj>(owner, -1, QPoint(30 + 58 * i, 40 + 41 * i)));
        ids.push_back({CString(QStringLiteral("point %1").arg(QChar(char16_t(u'A' + i)))),
                       ThermoProbeMeasurementValue});
    }
    ThermoProbeTrendCollector collector(document, CreateActionMeasurementSet(ids),
                                        ThermoProbeTrendCollectorParameters());

    const QDateTime start = templates[0]->UTCDateTime();
    qint64 frameIndex = 0;
    double processorSeconds = 0;
    for (auto _ : state) {
        CThermoPtr frame = templates[std::size_t(frameIndex) % templates.size()]->Clone(false, false);
        frame->SetUTCDateTime(start.addMSecs(qint64(1000.0 * double(frameIndex) / FrameRate)));
        MarkAsProcessingFrame(*frame);
        DeliveredFrame delivered;
        delivered.frame = frame;
        delivered.deliveryRate = FrameRate;
        delivered.processing = true;
        const double processorBefore = ProcessSeconds();
        const auto before = std::chrono::steady_clock::now();
        collector.GetEngine().OnFrameDelivered(nullptr, &delivered);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count());
        processorSeconds += ProcessSeconds() - processorBefore;
        ++frameIndex;
    }
    collector.Flush();

    // Every spot must have been measured: a probe name that finds no spot would make the figure
    // the cost of measuring nothing.
    const ThermoProbeTrendPtr& trend = collector.GetTrend();
    const int last = trend->GetRecordCount() - 1;
    for (int v = 0; v < spots; ++v)
        if (last < 0 || IsThermoProbeTrendNoValue(trend->GetData().GetValue(last, v))) {
            state.SkipWithError("a spot was not measured");
            return;
        }
    state.SetItemsProcessed(state.iterations());
    state.counters["cpu_ns_per_frame"] = processorSeconds * 1e9 / double(state.iterations());
    state.SetLabel("time = per processing frame");
}
BENCHMARK(BM_CollectorPerProcessingFrame)->Arg(1)->Arg(10)->UseManualTime()->Unit(benchmark::kNanosecond);

} // namespace
