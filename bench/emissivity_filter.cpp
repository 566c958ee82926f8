// bench-libs: calvetro_filters calvetro_app calvetro_norvaly calvetro_dravune calvetro_framework
// The emissivity filter over whole raw thermograms at camera sizes: with its parameter set alone
// and with a per-pixel emissivity and background map, through the image's filter list.
#include "filters/AnaFilterEmissivity.h"
#include "filters/AnaFilterList.h"
#include "filters/CDynamicEAByMap.h"
#include "filters/FilterOutsideAccess.h"
#include "platform/norvaly/CThermo.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace tessaro;

namespace {

CThermoPtr Scene(int width, int height)
{
    CThermoPtr thermo = CThermo::Create(width, height, CThermo::TypeRadiometricRaw);
    std::uint16_t* raw = thermo->RawData();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            raw[y * width + x] = static_cast<std::uint16_t>(16000 + ((x * 7919 + y * 104729) % 9001));
    thermo->AllocTemps(true, true);
    return thermo;
}

// range(0) x range(1) pixels; range(2) 1: with a map of emissivity and background per pixel.
void BM_EmissivityFilter(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    CThermoPtr thermo = Scene(width, height);
    CRefcountPtr<AnaFilter> made =
        AnaFilterEmissivity::GetClassInfo().CreateForImage(nullptr, nullptr, thermo.Get(), nullptr);
    auto* filter = dynamic_cast<AnaFilterEmissivity*>(made.Get());
    CCorrectParameterSet set = filter->GetParameters();
    set.SetEmissivity(0.92);
    set.SetAmbient(24.0);
    filter->AssignParameters(*thermo, set);
    if (state.range(2) != 0) {
        const std::size_t count = std::size_t(width) * std::size_t(height);
        std::vector<double> emissivity(count);
        std::vector<double> background(count);
        for (std::size_t i = 0; i < count; ++i) {
            emissivity[i] = 0.6 + 0.4 * double(i % 97) / 96.0;
            background[i] = 15.0 + double(i % 13);
        }
        filter->SetDynamicEA(new CDynamicEAByMap(std::move(emissivity), std::move(background), "bench.emi"));
        thermo->AllocPixelsInfo();
    }
    AnaFilterList list;
    list.Add(filter);
    FilterOutsideAccessNull access;
    for (auto _ : state) {
        ApplyImageFilters(list, *thermo, access);
        benchmark::DoNotOptimize(thermo->GetResultArray());
    }
    state.SetItemsProcessed(state.iterations() * thermo->PixelCount());
}

} // namespace

BENCHMARK(BM_EmissivityFilter)
    ->ArgNames({"width", "height", "map"})
    ->Args({640, 480, 0})
    ->Args({640, 480, 1})
    ->Args({1280, 1024, 0})
    ->Args({1280, 1024, 1})
    ->Unit(benchmark::kMicrosecond);
