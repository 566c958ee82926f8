// bench-libs: calvetro_zentaro calvetro_automation
// A live probe trend of 10 measurements at 10 Hz over 24 hours (864,000 records) in a trend
// window 1920 pixels wide showing the whole day as a sliding period. Each iteration redraws the
// window into an image; once every 60 redraws (a second at the target rate) a batch of one
// second's records is appended and the curves are read again, as the live window does. The
// counter "redraws/s" is the rate on one core (target: 60 or more). The same without batches
// shows what painting alone costs.
//
// The last case runs the same day through the live trend window itself
// (ThermoProbeTrendCollectorWindow) while it collects: its collector measures 10 spots on the
// live document's 640 x 480 processing frames, one frame every 6 redraws (10 frames/s at 60
// redraws/s), aggregates them as its parameters say and hands the trend a batch each second of
// frame time; the window, told of each frame as the live supply tells it, reads its curves again
// when the trend got newer records.
// Run it pinned: taskset -c 2 bench_trend_window
#include "acquisition/RealtimeSupplyEventSink.h"
#include "analysis/AnaPointObj.h"
#include "analysis/AnalysisObjects.h"
#include "automation/ThermoProbeTrendCollectorWindow.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/norvaly/CPreMemoryImage.h"
#include "platform/norvaly/NorvalyProcessingMark.h"
#include "platform/zentaro/SimulatedScene.h"
#include "platform/zentaro/ThermoProbeTrendWindow.h"
#include "platform/zentaro/ThermoProbeTypes.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace tessaro;

namespace {

constexpr int Curves = 10;
constexpr int RatePerSecond = 10;
constexpr int Records = 24 * 3600 * RatePerSecond;
constexpr double Start = 46372.0;

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "bench_trend_window";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QApplication application(argc, argv);
    }
}

double Value(int curve, int record)
{
    return 20.0 + curve * 3.0 + 5.0 * std::sin(record * 1e-4 + curve) + 0.5 * std::sin(record * 0.7);
}

void AddRecords(ThermoProbeTrend& trend, int from, int count)
{
    double values[Curves];
    for (int r = from; r < from + count; ++r) {
        for (int c = 0; c < Curves; ++c)
            values[c] = Value(c, r);
        trend.AddRecord(CDateTime(Start + r / (86400.0 * RatePerSecond)), values);
    }
}

// batchEvery: redraws between two appended batches (0: none, the curves are never read again).
void RunRedraws(benchmark::State& state, int batchEvery)
{
    EnsureApplication();
    std::vector<NorvalyMeasurementValue> format;
    for (int c = 0; c < Curves; ++c)
        format.push_back({CString(FormatString("point %d val", c + 1)), ThermoProbeTrendNoValue});
    ThermoProbeTrendPtr trend(new ThermoProbeTrend(format));
    AddRecords(*trend, 0, Records);
    ThermoProbeTrendWindow window(500, false);
    window.resize(1920, 600);
    window.SetTrend(ThermoProbeTrendPeriodPtr(new ThermoProbeTrendPeriod(trend, ThermoProbeTrendPeriodDay)),
                    format, nullptr);
    QImage image(window.size(), QImage::Format_RGB32);
    int next = Records;
    std::int64_t redraws = 0;
    for (auto _ : state) {
        if (++redraws % std::max(batchEvery, 1) == 0 && batchEvery > 0) {
            AddRecords(*trend, next, RatePerSecond);
            next += RatePerSecond;
            window.RefreshTrend();
        }
        // Into one image, as a window paints into its backing store.
        window.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["redraws/s"] = benchmark::Counter(double(redraws), benchmark::Counter::kIsRate);
    state.counters["records"] = double(trend->GetRecordCount());
}
void BM_TrendWindowRedrawWithBatchEachSecond(benchmark::State& state)
{
    RunRedraws(state, 60);
}
BENCHMARK(BM_TrendWindowRedrawWithBatchEachSecond)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Painting alone (a cursor drag): the nodes are kept.
void BM_TrendWindowRepaint(benchmark::State& state)
{
    RunRedraws(state, 0);
}
BENCHMARK(BM_TrendWindowRepaint)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The live window collecting and sliding (see the top of the file).
void BM_LiveTrendWindowCollectingAndSliding(benchmark::State& state)
{
    EnsureApplication();
    // The window reads its display period from the profile: a private one.
    QTemporaryDir profile;
    WinAppRegistry::SetProfilePath(profile.filePath(QStringLiteral("profile.ini")));

    constexpr int Width = 640;
    constexpr int Height = 480;
    constexpr int RedrawsPerFrame = 6;
    const SimulatedScene scene(SimulatedSceneSettings{Width, Height, 1, double(RatePerSecond), 0.15});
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
    for (int i = 0; i < Curves; ++i) {
        document.GetAnalysisObjects().Add(
            std::make_unique<AnaPointObj>(owner, -1, QPoint(30 + 58 * i, 40 + 41 * i)));
        ids.push_back({CString(QStringLiteral("point %1").arg(QChar(char16_t(u'A' + i)))),
                       ThermoProbeMeasurementValue});
    }
    // A day of 10 values does not fit the live trend's memory budget at 10 records/s: the window
    // is given the shortest aggregate time its dialog allows for a day (about 0.11 s), so the
    // trend keeps the whole day, somewhat fewer records than the engine-only cases above.
    ThermoProbeTrendCollectorParameters parameters;
    parameters.fullPeriod = ThermoProbeTrendPeriodDay;
    const double aggregateS = ThermoProbeTrendMinAggregateTimeS(ThermoProbeTrendPeriodDay, Curves);
    parameters.aggregateTime = CDateTimeSpan::Seconds(aggregateS);
    ThermoProbeTrendCollectorWindow window(document, ids, parameters, ThermoProbeTrendRecorderParameters(),
                                           ThermoProbeTrendPeriodDay);
    window.resize(1920, 600);

    // The day before the first frame at that spacing, handed to the trend as the collector hands
    // its batches.
    const QDateTime start = templates[0]->UTCDateTime();
    const CDateTime first = CDateTime::FromQDateTime(start) - CDateTimeSpan::Seconds(24.0 * 3600.0);
    const int dayRecords = int(24.0 * 3600.0 / aggregateS);
    ThermoProbeTrendCollector& collector = window.GetCollector();
    {
        ThermoProbeTrendDataBuffer batch(Curves);
        double values[Curves];
        constexpr int BatchRecords = 3600 * RatePerSecond;
        for (int from = 0; from < dayRecords; from += BatchRecords) {
            batch.Clear();
            for (int r = from; r < std::min(from + BatchRecords, dayRecords); ++r) {
                for (int c = 0; c < Curves; ++c)
                    values[c] = Value(c, r);
                batch.AddRecord(first + CDateTimeSpan::Seconds(double(r) * aggregateS), values);
            }
            collector.AddRecords(CString(), batch, 0, batch.GetRecordCount());
        }
    }
    if (collector.GetTrend()->GetRecordCount() != dayRecords) {
        state.SkipWithError("the live trend does not keep the whole day");
        return;
    }
    // Live display: a sliding period without a cursor.
    window.GetPeriod()->SwitchToSlidingTrendPeriod();
    window.HideCursor();
    window.RefreshTrend();

    QImage image(window.size(), QImage::Format_RGB32);
    std::int64_t redraws = 0;
    qint64 frameIndex = 0;
    for (auto _ : state) {
        if (++redraws % RedrawsPerFrame == 0) {
            CThermoPtr frame = templates[std::size_t(frameIndex) % templates.size()]->Clone(false, false);
            frame->SetUTCDateTime(start.addMSecs(qint64(1000.0 * double(frameIndex) / RatePerSecond)));
            MarkAsProcessingFrame(*frame);
            DeliveredFrame delivered;
            delivered.frame = frame;
            delivered.deliveryRate = RatePerSecond;
            delivered.processing = true;
            collector.GetEngine().OnFrameDelivered(nullptr, &delivered);
            window.OnFrameDelivered(nullptr, &delivered);
            ++frameIndex;
        }
        window.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    // The frames must have reached the trend through the collector, every spot measured.
    const ThermoProbeTrendPtr& trend = collector.GetTrend();
    const int last = trend->GetRecordCount() - 1;
    if (frameIndex > 2 * RatePerSecond) {
        bool measured = last >= 0 && trend->GetData().GetTime(last) >= CDateTime::FromQDateTime(start);
        for (int c = 0; measured && c < Curves; ++c)
            measured = !IsThermoProbeTrendNoValue(trend->GetData().GetValue(last, c));
        if (!measured) {
            state.SkipWithError("the frames did not reach the trend with every spot measured");
            return;
        }
    }
    state.counters["redraws/s"] = benchmark::Counter(double(redraws), benchmark::Counter::kIsRate);
    state.counters["records"] = double(trend->GetRecordCount());
    state.counters["frames"] = double(frameIndex);
}
BENCHMARK(BM_LiveTrendWindowCollectingAndSliding)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace
