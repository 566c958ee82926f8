// bench-libs: calvetro_analysis calvetro_norvaly calvetro_dravune calvetro_framework
// The hot- and cold-spot search over whole thermograms at camera sizes.
#include "analysis/ExtremaSeeker.h"
#include "platform/norvaly/CThermo.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace tessaro;

namespace {

class WholeImage : public ExtremaSeekArea
{
public:
    // Null comes back whatever index is asked for, so this area names no region of its own.
    const QRegion* GetRegion(int) override { return nullptr; }
};

CThermoPtr Scene(int width, int height)
{
    CThermoPtr thermo = CThermo::Create(width, height, CThermo::TypeRadiometricRaw);
    std::uint16_t* raw = thermo->RawData();
    // The pattern depends on x and y alone, so each run searches the same picture. Values span
    // 16000 to 20000: x = 1, y = 0 gives 7919 % 4001 = 3918, hence 19918. With at most 4001
    // distinct values, many pixels tie.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            raw[y * width + x] = static_cast<std::uint16_t>(16000 + ((x * 7919 + y * 104729) % 4001));
    return thermo;
}

void BM_Extrema(benchmark::State& state)
{
    CThermoPtr thermo = Scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    ExtremaState settings;
    settings.parameters.seek_hot = 1;
    settings.parameters.seek_cold = 1;
    settings.parameters.spots_number = static_cast<int>(state.range(2));
    settings.parameters.min_distance = 32;
    WholeImage area;
    for (auto _ : state) {
        // Made anew inside the timed loop, so no iteration inherits spots from the one before.
        std::vector<QPoint> hot;
        std::vector<QPoint> cold;
        ExtremaSeeker(0.0, -1.0, settings, area).Run(*thermo, hot, cold);
        benchmark::DoNotOptimize(hot.data());
    }
    // Items are pixels, which makes rates comparable between image sizes.
    state.SetItemsProcessed(state.iterations() * thermo->PixelCount());
}

} // namespace

// The third argument becomes spots_number.
BENCHMARK(BM_Extrema)
    ->Args({640, 480, 1})
    ->Args({640, 480, 5})
    ->Args({1280, 1024, 1})
    ->Args({1280, 1024, 5})
    ->Unit(benchmark::kMicrosecond);
