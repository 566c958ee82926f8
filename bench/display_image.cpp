// bench-libs: calvetro_norvaly calvetro_dravune calvetro_framework
// Building the 8-bit display image of a thermogram (indices and colour table) at camera sizes.
#include "platform/norvaly/CDIBCreator.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/PalScale.h"
#include "platform/norvaly/PalScaleHostSingleThermo.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace tessaro;

namespace {

CThermoPtr Scene(int width, int height)
{
    CThermoPtr thermo = CThermo::Create(width, height, CThermo::TypeRadiometricRaw);
    std::uint16_t* raw = thermo->RawData();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            raw[y * width + x] = static_cast<std::uint16_t>(
                16000 + 8 * x + 4 * y +
                2000 * std::exp(-((x - 200) * (x - 200) + (y - 150) * (y - 150)) / 800.0));
    thermo->AllocTemps(true, true);
    return thermo;
}

void BM_DisplayImage(benchmark::State& state)
{
    CThermoPtr thermo = Scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    PalScale scale(new PalScaleHostSingleThermo(thermo));
    scale.SetRangeType(PalScaleHost::RangeCustom);
    scale.SetCustomMinMax(15.0, 45.0);
    CDIBCreator creator;
    QImage dib;
    for (auto _ : state) {
        creator.CreateDIBCompositeSupport(dib, *thermo, scale);
        CDIBCreator::ApplyPalette(dib, scale);
        benchmark::DoNotOptimize(dib.constBits());
    }
    state.SetItemsProcessed(state.iterations() * thermo->PixelCount());
}

void BM_DisplayImageAutomaticRange(benchmark::State& state)
{
    CThermoPtr thermo = Scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    PalScale scale(new PalScaleHostSingleThermo(thermo));
    CDIBCreator creator;
    QImage dib;
    for (auto _ : state) {
        creator.CreateDIBCompositeSupport(dib, *thermo, scale);
        benchmark::DoNotOptimize(dib.constBits());
    }
    state.SetItemsProcessed(state.iterations() * thermo->PixelCount());
}

} // namespace

BENCHMARK(BM_DisplayImage)->Args({640, 480})->Args({1280, 1024})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DisplayImageAutomaticRange)->Args({640, 480})->Args({1280, 1024})->Unit(benchmark::kMicrosecond);
