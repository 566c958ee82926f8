// bench-libs: calvetro_zentaro
// A live probe trend of 10 measurements at 10 Hz over 24 hours (864,000 records) in a trend
// window 1920 pixels wide showing the whole day as a sliding period. Each iteration redraws the
// window into an image; once every 60 redraws (a second at the target rate) a batch of one
// second's records is appended and the curves are read again, as the live window does. The
// counter "redraws/s" is the rate on one core (target: 60 or more). The same without batches
// shows what painting alone costs.
#include "platform/zentaro/ThermoProbeTrendWindow.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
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

} // namespace
