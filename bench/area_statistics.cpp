// bench-libs: calvetro_analysis calvetro_filters calvetro_app calvetro_norvaly calvetro_dravune
// calvetro_framework Area statistics of a 400 x 300 ellipse on a 1280 x 1024 thermogram (outline, the pixel
// region built through a range of interest, the histogram) and the hot- and cold-spot search over the same
// image, each on one thread and on all cores; the last benchmark of each reports both times and the speed-up
// as counters.
#include "analysis/AnaHistObj.h"
#include "analysis/AnaObjectOwner.h"
#include "analysis/ExtremaSeekArea.h"
#include "analysis/ExtremaSeeker.h"
#include "filters/FilterWorkspace.h"
#include "platform/dravune/ImageTransform.h"
#include "platform/norvaly/CThermo.h"

#include <benchmark/benchmark.h>

#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/info.h>

#include <chrono>
#include <cmath>

using namespace tessaro;

namespace {

// Shared by the scene and the owner's image transform, so the two agree on the image size.
constexpr int kWidth = 1280;
constexpr int kHeight = 1024;

// A scene with structure at several scales, so masks and histograms see varied values.
CThermoPtr Scene()
{
    CThermoPtr thermo = CThermo::Create(kWidth, kHeight, CThermo::TypeRadiometricRaw);
    std::uint16_t* raw = thermo->RawData();
    // Counts run from 16000 to 20000 and fit 16 bits; pixel (1, 0) gets 16000 + 7919 % 4001 =
    // 19918. The largest sum before the modulus, 117,266,168 at the last pixel, still fits an int,
    // which a much larger image would not guarantee.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            raw[y * kWidth + x] = std::uint16_t(16000 + ((x * 7919 + y * 104729) % 4001));
    thermo->AllocTemps(true, true);
    return thermo;
}

// The range of interest: the pixels at or above a value.
class AtLeast final : public PixelMask
{
public:
    explicit AtLeast(double limit) : m_limit(limit) {}
    // Holds what the per-pixel test needs, fetched once per thermogram instead of once per pixel.
    // The array pointer is borrowed, so the thermogram must outlive this object.
    class Data final : public PixelInData
    {
    public:
        const PixelValue* values = nullptr;
        int width = 0;
    };
    std::unique_ptr<PixelInData> CreatePixelInData(const CThermo& thermo) const override
    {
        auto data = std::make_unique<Data>();
        data->values = thermo.GetResultArray();
        data->width = thermo.GetWidth();
        return data;
    }
    // Expects the data made by CreatePixelInData of this class and a point inside the image;
    // neither is checked. At width 1280, point (3, 2) reads element 2 * 1280 + 3 = 2563. A value
    // equal to the limit is in.
    bool IsPixelIn(const PixelInData* data, const QPoint& p) const override
    {
        const auto* d = static_cast<const Data*>(data);
        return d->values[std::size_t(p.y()) * std::size_t(d->width) + std::size_t(p.x())] >= m_limit;
    }
    bool IsUnrestricted() const override { return false; }
    CString GetPersistID() const override { return CString(); }

protected:
    void SaveImpl(IOStream&) const override {}
    bool LoadImpl(IIStream&, const CString&) override { return false; }

private:
    double m_limit;
};

// An owner over the scene with the range of interest.
class SceneOwner final : public AnaObjectOwner
{
public:
    explicit SceneOwner(CThermoPtr thermo) : m_thermo(std::move(thermo)) {}
    CThermo* GetThermo() override { return m_thermo.Get(); }
    FilterWorkspace* GetFilterWorkspace() override { return &m_workspace; }
    AnaFilter* GetImageEmissivityFilter() override { return nullptr; }
    int GetPixelValueMode() override { return 0; }
    const CReferenceTemperature* GetReferenceTemperature() override { return nullptr; }
    void SetReferenceTemperature(const CReferenceTemperature&) override {}
    const std::vector<AnaObject*>& GetObjects() override { return m_objects; }
    void LinkLabel(AnaObject*, AnaObject*) override {}
    AnaObject* FindLabel(const AnaObject*) override { return nullptr; }
    AnaObject* GetLabeledObject(const AnaObject*) override { return nullptr; }
    bool IsLabelOf(const AnaObject*, const AnaObject*) override { return false; }
    AnaObjectView* GetView() override { return nullptr; }
    const ImageTransform& GetImageTransform() override { return m_transform; }
    DpiSource GetDpiSource() override { return DpiSource(); }
    bool IsLiveImage() override { return false; }
    double GetZoomFactor() override { return 1.0; }
    double GetStandardZoomFactor() override { return 1.0; }
    // View and image coordinates are identical here, in keeping with the zoom factor of 1.0, so
    // the conversions return their input.
    QRect ImageToViewRect(const QRect& rect) override { return rect; }
    QPoint ImageToView(const QPoint& point) override { return point; }
    QRect ViewToImageRect(const QRect& rect) override { return rect; }
    QPoint ViewToImage(const QPoint& point) override { return point; }
    QPoint ViewToImagePixel(const QPoint& point) override { return point; }
    QPoint ImageToViewPixel(const QPoint& point) override { return point; }
    void GetPaletteRange(double& minimum, double& maximum) override { minimum = maximum = 0.0; }
    PalScale* GetPalScale() override { return nullptr; }
    ObjectsUpdateArea BeginChange(AnaObject*) override { return ObjectsUpdateArea(); }
    void EndChange(const ObjectsUpdateArea&, bool, AnaObject*, int) override {}
    void DeleteObjects(const std::vector<AnaObject*>&) override {}
    void ApplyCorrectParameters(AnaObject*, const CCorrectParameterSet&) override {}
    void PostObjectMessage(int, int, AnaObject*) override {}
    void SetModified() override {}
    std::shared_ptr<PixelMask> GetRangeOfInterest() override { return range; }

    // Null until a benchmark sets it; it must be set before an area is measured if the mask is to
    // take part.
    std::shared_ptr<PixelMask> range;

private:
    CThermoPtr m_thermo;
    // Belongs to the owner, so it persists across iterations although each run builds a new area.
    FilterWorkspace m_workspace;
    ImageTransform m_transform{kWidth, kHeight};
    // Stays empty; it exists because GetObjects returns a reference. The measured area is not
    // entered here.
    std::vector<AnaObject*> m_objects;
};

// Maps a benchmark argument to a thread count: 1 stays 1, while 0 becomes TBB's default
// concurrency, for example 8 on a machine where TBB reports 8.
int Threads(int arg)
{
    return arg > 0 ? arg : int(tbb::info::default_concurrency());
}

// One measurement of a new area: outline, masked region, histogram.
void MeasureEllipse(SceneOwner& owner, CThermo& thermo)
{
    // Centred in the scene: (1280 - 400) / 2 = 440 and (1024 - 300) / 2 = 362. The area is built
    // anew on each call, so its construction is part of the measured time.
    AnaHistObj area(&owner, 0, 9, QRect(440, 362, 400, 300));
    area.UpdateGeometry(thermo.GetImageRect());
    // Only an area that reports a value-dependent mask takes this step, which needs the thermogram
    // and comes before the histogram is calculated.
    if (area.TestAttribute(AnaFilterObject::AttributeValueDependentMask))
        area.UpdateMask(thermo);
    area.Calculate(thermo);
    benchmark::DoNotOptimize(area.GetHistogram().GetPixelCount());
}

void SearchSpots(CThermo& thermo)
{
    class WholeImage final : public ExtremaSeekArea
    {
    public:
        // Returns null for every index, so the search is handed no region to narrow it.
        const QRegion* GetRegion(int) override { return nullptr; }
    } area;
    // One run looks for both hot and cold spots, so the time covers the two searches together.
    ExtremaState settings;
    settings.parameters.seek_hot = 1;
    settings.parameters.seek_cold = 1;
    settings.parameters.spots_number = 5;
    settings.parameters.min_distance = 32;
    std::vector<QPoint> hot;
    std::vector<QPoint> cold;
    ExtremaSeeker(0.0, -1.0, settings, area).Run(thermo, hot, cold);
    benchmark::DoNotOptimize(hot.data());
}

// Returns the mean wall-clock seconds of one run under a thread cap. The cap lasts as long as the
// control object, so it ends on return and the next call can set its own. TBB applies the smallest
// of the active caps, so a caller holding a lower one would override `threads`. `runs` must be
// above zero.
template <class Work>
double SecondsPerRun(int threads, int runs, Work&& work)
{
    tbb::global_control limit(tbb::global_control::max_allowed_parallelism, std::size_t(threads));
    // Runs under the cap but before the clock starts, keeping first-use costs such as starting
    // worker threads out of the mean.
    work(); // warm-up
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i)
        work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
}

void BM_AreaStatisticsEllipse(benchmark::State& state)
{
    CThermoPtr thermo = Scene();
    SceneOwner owner(thermo);
    owner.range = std::make_shared<AtLeast>(thermo->D(0, 0));
    // Must stay alive for the whole loop; the cap is lifted when it is destroyed. The scene is
    // already built at this point.
    tbb::global_control limit(tbb::global_control::max_allowed_parallelism,
                              std::size_t(Threads(int(state.range(0)))));
    for (auto _ : state)
        MeasureEllipse(owner, *thermo);
    state.counters["threads"] = Threads(int(state.range(0)));
}

// Works on the thermogram directly, so it needs no owner and the range of interest plays no part.
void BM_HotColdSpotSearch(benchmark::State& state)
{
    CThermoPtr thermo = Scene();
    tbb::global_control limit(tbb::global_control::max_allowed_parallelism,
                              std::size_t(Threads(int(state.range(0)))));
    for (auto _ : state)
        SearchSpots(*thermo);
    state.counters["threads"] = Threads(int(state.range(0)));
}

// Both ways in one run: milliseconds on one thread, on all cores, and the speed-up.
void BM_SpeedUp(benchmark::State& state)
{
    CThermoPtr thermo = Scene();
    SceneOwner owner(thermo);
    // The limit is the value of pixel (0, 0) itself, which passes because the comparison is
    // inclusive.
    owner.range = std::make_shared<AtLeast>(thermo->D(0, 0));
    const bool areas = state.range(0) == 0;
    double single = 0.0;
    double all = 0.0;
    // Registered for a single iteration, as the averaging happens inside SecondsPerRun; further
    // iterations would overwrite the results. The benchmark's own time covers both measurements
    // with their warm-ups, 42 area runs or 12 searches, so the counters are the figures to read.
    for (auto _ : state) {
        if (areas) {
            single = SecondsPerRun(1, 20, [&] { MeasureEllipse(owner, *thermo); });
            all = SecondsPerRun(Threads(0), 20, [&] { MeasureEllipse(owner, *thermo); });
        } else {
            single = SecondsPerRun(1, 5, [&] { SearchSpots(*thermo); });
            all = SecondsPerRun(Threads(0), 5, [&] { SearchSpots(*thermo); });
        }
    }
    state.SetLabel(areas ? "area statistics, 400x300 ellipse" : "hot/cold spot search, 5 each");
    state.counters["single_ms"] = single * 1000.0;
    state.counters["all_ms"] = all * 1000.0;
    state.counters["cores"] = Threads(0);
    // 12 ms on one thread against 3 ms on all cores gives 4. A zero time reports 0 instead of
    // dividing by it.
    state.counters["speedup"] = all > 0.0 ? single / all : 0.0;
}

} // namespace

BENCHMARK(BM_AreaStatisticsEllipse)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HotColdSpotSearch)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
// Here the argument picks the work, 0 for area statistics and 1 for the spot search, whereas in
// the two lines above it is the thread count, with 0 for all cores.
BENCHMARK(BM_SpeedUp)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
