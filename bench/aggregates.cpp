// bench-libs: calvetro_modes calvetro_document calvetro_analysis calvetro_filters calvetro_app
// calvetro_norvalyp calvetro_norvaly calvetro_dravune calvetro_ostrel calvetro_framework Each sequence
// aggregate over 1000 frames of 640 x 480 raw counts, beside a straightforward reference loop in the same
// run: the reference reads every frame into memory first and then combines per pixel (the median with
// std::nth_element). The frames are built before the timing starts and stay built: loading and unloading a
// frame only mark it, so neither the making nor the freeing of pixels is timed and both ways read the same
// frames. The peak memory ("peak_MB", the growth of the process's resident high-water mark over the built
// frames, reset before each benchmark) shows what each way adds.
#include "modes/CSqAggregateAverage.h"
#include "modes/CSqAggregateMax.h"
#include "modes/CSqAggregateMedian.h"
#include "modes/CSqAggregateMin.h"
#include "modes/CSqAggregateThinOut.h"
#include "modes/SqAggregateResolutionEnhance.h"
#include "platform/norvaly/CPreloadImage.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvalyp/ZelmoraResolutionEnhancer.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

using namespace tessaro;

namespace {

constexpr int Frames = 1000;
constexpr int Width = 640;
constexpr int Height = 480;

// A frame of the sequence, built before the timing starts; loading and unloading only mark it.
class MadeFrame : public CPreloadImage
{
public:
    explicit MadeFrame(CThermoPtr thermo) : m_thermo(std::move(thermo)) {}
    int PreImageClassId() const override { return ClassSequence; }
    CThermoPtr GetThermo() override
    {
        m_loaded = true;
        return m_thermo;
    }
    bool IsLoaded() const override { return m_loaded; }
    void Unload() override { m_loaded = false; }
    QDateTime GetTime() const override { return {}; }
    CString GetPath() const override { return {}; }

private:
    CThermoPtr m_thermo;
    bool m_loaded = false;
};

CThermoPtr MakeThermo(int index, bool microscan)
{
    CThermoPtr thermo = CThermo::Create(Width, Height, CThermo::TypeRadiometricRaw);
    std::uint16_t* raw = thermo->RawData();
    const std::size_t count = std::size_t(Width) * Height;
    for (std::size_t i = 0; i < count; ++i)
        raw[i] = std::uint16_t(8000 + (i * 7 + std::size_t(index) * 131) % 997);
    if (microscan)
        ZelmoraResolutionEnhancer::SetMicroscan(*thermo, 42, index % 4);
    return thermo;
}

std::vector<CPreloadImagePtr> MakeFrames(bool microscan)
{
    std::vector<CPreloadImagePtr> frames;
    for (int i = 0; i < Frames; ++i)
        frames.push_back(CPreloadImagePtr(new MadeFrame(MakeThermo(i, microscan))));
    return frames;
}

// Large blocks always come from and go back to the system (no adaptive threshold that would keep
// freed blocks in the heap), so the resident size measures what is held.
const bool allocatorFixed = [] {
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    return true;
}();

double ResidentMB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// The largest growth of the resident memory over its level at construction, sampled every
// millisecond on a thread of its own while the run goes on (large pixel arrays are returned to
// the system when freed, so the resident size follows what a run holds).
class PeakMemory
{
public:
    PeakMemory()
        : m_base(ResidentMB()), m_sampler([this] {
              while (!m_stop.load()) {
                  const double now = ResidentMB();
                  double peak = m_peak.load();
                  while (now > peak && !m_peak.compare_exchange_weak(peak, now)) {
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
          })
    {}
    ~PeakMemory() { Stop(); }
    double Stop()
    {
        if (!m_stop.exchange(true))
            m_sampler.join();
        return std::max(0.0, std::max(m_peak.load(), ResidentMB()) - m_base);
    }

private:
    double m_base;
    std::atomic<double> m_peak{0.0};
    std::atomic<bool> m_stop{false};
    std::thread m_sampler;
};

void Aggregate(benchmark::State& state, const CSqAggregate::ClassInfo& info, bool microscan)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<CPreloadImagePtr> frames = MakeFrames(microscan);
        PeakMemory memory;
        state.ResumeTiming();
        CRefcountPtr<CPreloadImage> result = info.Create()->Aggregate(frames, nullptr, 100);
        benchmark::DoNotOptimize(result.Get());
        state.PauseTiming();
        state.counters["peak_MB"] = memory.Stop();
        result = nullptr;
        frames.clear();
        state.ResumeTiming();
    }
}

// The reference: every frame read into memory, then one loop per pixel.
enum class Kind
{
    Min,
    Max,
    Average,
    Median,
    Interleave
};

void Reference(benchmark::State& state, Kind kind)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<CPreloadImagePtr> frames = MakeFrames(kind == Kind::Interleave);
        PeakMemory memory;
        state.ResumeTiming();
        std::vector<CThermoPtr> loaded;
        for (const CPreloadImagePtr& frame : frames)
            loaded.push_back(frame->GetThermo());
        const std::size_t count = std::size_t(Width) * Height;
        const int scale = kind == Kind::Interleave ? 2 : 1;
        std::vector<std::uint16_t> out(count * scale * scale);
        std::vector<std::uint16_t> values(loaded.size());
        for (std::size_t p = 0; p < count; ++p) {
            if (kind == Kind::Interleave) {
                const std::size_t x = p % Width;
                const std::size_t y = p / Width;
                for (int k = 0; k < 4; ++k)
                    out[(2 * y + k / 2) * 2 * Width + 2 * x + k % 2] =
                        static_cast<const CThermo&>(*loaded[std::size_t(k)]).RawData()[p];
                continue;
            }
            double sum = 0;
            for (std::size_t k = 0; k < loaded.size(); ++k) {
                values[k] = static_cast<const CThermo&>(*loaded[k]).RawData()[p];
                sum += values[k];
            }
            switch (kind) {
            case Kind::Min:
                out[p] = *std::min_element(values.begin(), values.end());
                break;
            case Kind::Max:
                out[p] = *std::max_element(values.begin(), values.end());
                break;
            case Kind::Average:
                out[p] = std::uint16_t(sum / double(values.size()));
                break;
            default: {
                auto middle = values.begin() + std::ptrdiff_t(values.size() - 1) / 2;
                std::nth_element(values.begin(), middle, values.end());
                out[p] = *middle;
                break;
            }
            }
        }
        benchmark::DoNotOptimize(out.data());
        state.PauseTiming();
        state.counters["peak_MB"] = memory.Stop();
        loaded.clear();
        frames.clear();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK_CAPTURE(Aggregate, Minimum, CSqAggregateMin::GetClassInfo(), false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(Reference, Minimum, Kind::Min)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Aggregate, Maximum, CSqAggregateMax::GetClassInfo(), false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(Reference, Maximum, Kind::Max)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Aggregate, Average, CSqAggregateAverage::GetClassInfo(), false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(Reference, Average, Kind::Average)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Aggregate, Median, CSqAggregateMedian::GetClassInfo(), false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(Reference, MedianNthElement, Kind::Median)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Aggregate, ThinOut, CSqAggregateThinOut::GetClassInfo(), false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(Aggregate, EnhanceResolution, SqAggregateResolutionEnhance::GetClassInfo(), true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(Reference, Interleave, Kind::Interleave)->Unit(benchmark::kMillisecond)->Iterations(1);
