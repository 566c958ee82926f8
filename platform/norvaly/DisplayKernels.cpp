#include "platform/norvaly/DisplayKernels.h"

#include "platform/norvaly/NoValue.h"
#include "platform/norvaly/NorvalyPalette.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

// No contraction into fused multiply-adds: the AVX-512 level offers them and would round
// differently from the others.
#if defined(__clang__)
#pragma clang fp contract(off)
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off")
#endif

namespace tessaro {

namespace {

std::atomic<int> g_cap{int(DisplayVectorLevel::Avx512)};

DisplayVectorLevel HighestLevel()
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    static const DisplayVectorLevel highest = [] {
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
            __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq"))
            return DisplayVectorLevel::Avx512;
        if (__builtin_cpu_supports("avx2"))
            return DisplayVectorLevel::Avx2;
        return DisplayVectorLevel::Baseline;
    }();
    return highest;
#else
    return DisplayVectorLevel::Baseline;
#endif
}

constexpr double Infinity = std::numeric_limits<double>::infinity();
// Independent bounds kept side by side: a step of the loop takes this many values, which the
// compiler spreads over the vector registers of the level.
constexpr int Lanes = 16;

// The bounds of each lane over the whole blocks of `Lanes` values; a value that does not count
// enters as the neutral bound. The marker is compared as a double: with denormals kept (the
// program never flushes them) only its own bit pattern equals it.
#define CALVETRO_DISPLAY_BODY static inline __attribute__((always_inline))

CALVETRO_DISPLAY_BODY void LaneBoundsBody(const double* values, std::size_t blocks, double* lo, double* hi)
{
    double lanesLo[Lanes];
    double lanesHi[Lanes];
    for (int k = 0; k < Lanes; ++k) {
        lanesLo[k] = Infinity;
        lanesHi[k] = -Infinity;
    }
    for (std::size_t block = 0; block < blocks; ++block) {
        const double* step = values + block * Lanes;
        for (int k = 0; k < Lanes; ++k) {
            const double value = step[k];
            const bool counts = std::fabs(value) < Infinity && value != NoValue;
            const double forLo = counts ? value : Infinity;
            const double forHi = counts ? value : -Infinity;
            lanesLo[k] = forLo < lanesLo[k] ? forLo : lanesLo[k];
            lanesHi[k] = forHi > lanesHi[k] ? forHi : lanesHi[k];
        }
    }
    for (int k = 0; k < Lanes; ++k) {
        lo[k] = lanesLo[k];
        hi[k] = lanesHi[k];
    }
}

// Truncating the position clamped to [0, LevelCount - 1] gives the same index as flooring it and
// clamping afterwards: the two differ only below 0, where both give 0. A NaN position (a NaN
// value, or 0 x an infinite factor) gives 0 as well. The bounds are locals: the byte stores may
// alias anything, and a bound read through a pointer would be loaded again after every store.
CALVETRO_DISPLAY_BODY void MapIndicesBody(const double* values, std::uint8_t* indices, int count, double min,
                                          double factor)
{
    constexpr double top = NorvalyPalette::LevelCount - 1;
    for (int i = 0; i < count; ++i) {
        const double value = values[i];
        double position = (value - min) * factor;
        position = position > 0.0 ? position : 0.0;
        position = position < top ? position : top;
        const int index = static_cast<int>(position);
        const bool missing = value == NoValue || value != value;
        indices[i] = static_cast<std::uint8_t>(missing ? NorvalyPalette::NoValueIndex : index);
    }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define CALVETRO_DISPLAY_CLONES(Name, Params, Args)                                                          \
    __attribute__((target("avx2,avx512f,avx512vl,avx512dq,avx512bw"))) void Name##Avx512 Params              \
    {                                                                                                        \
        Name##Body Args;                                                                                     \
    }                                                                                                        \
    __attribute__((target("avx2"))) void Name##Avx2 Params                                                   \
    {                                                                                                        \
        Name##Body Args;                                                                                     \
    }                                                                                                        \
    void Name Params                                                                                         \
    {                                                                                                        \
        switch (ActiveDisplayVectorLevel()) {                                                                \
        case DisplayVectorLevel::Avx512:                                                                     \
            return Name##Avx512 Args;                                                                        \
        case DisplayVectorLevel::Avx2:                                                                       \
            return Name##Avx2 Args;                                                                          \
        default:                                                                                             \
            return Name##Body Args;                                                                          \
        }                                                                                                    \
    }
#else
#define CALVETRO_DISPLAY_CLONES(Name, Params, Args)                                                          \
    void Name Params                                                                                         \
    {                                                                                                        \
        Name##Body Args;                                                                                     \
    }
#endif

CALVETRO_DISPLAY_CLONES(LaneBounds, (const double* values, std::size_t blocks, double* lo, double* hi),
                        (values, blocks, lo, hi))
CALVETRO_DISPLAY_CLONES(MapIndices,
                        (const double* values, std::uint8_t* indices, int count, double min, double factor),
                        (values, indices, count, min, factor))

} // namespace

DisplayVectorLevel ActiveDisplayVectorLevel()
{
    return std::min(HighestLevel(), DisplayVectorLevel(g_cap.load(std::memory_order_relaxed)));
}

DisplayVectorCap::DisplayVectorCap(DisplayVectorLevel level)
    : m_previous(g_cap.exchange(std::min(int(level), g_cap.load())))
{}

DisplayVectorCap::~DisplayVectorCap()
{
    g_cap.store(m_previous);
}

bool FiniteMinMax(const double* values, std::size_t count, double& min, double& max)
{
    double lanesLo[Lanes];
    double lanesHi[Lanes];
    const std::size_t blocks = count / Lanes;
    LaneBounds(values, blocks, lanesLo, lanesHi);
    double lo = lanesLo[0];
    double hi = lanesHi[0];
    for (int k = 1; k < Lanes; ++k) {
        lo = std::min(lo, lanesLo[k]);
        hi = std::max(hi, lanesHi[k]);
    }
    for (std::size_t i = blocks * Lanes; i < count; ++i) {
        const double value = values[i];
        if (IsNoValue(value) || !std::isfinite(value))
            continue;
        lo = std::min(lo, value);
        hi = std::max(hi, value);
    }
    if (lo > hi)
        return false;
    // Of the bounds only a zero's sign can depend on the lane that found it: a zero bound is the
    // first zero of the values.
    if (lo == 0.0 || hi == 0.0) {
        const double* zero = std::find(values, values + count, 0.0);
        if (lo == 0.0)
            lo = *zero;
        if (hi == 0.0)
            hi = *zero;
    }
    min = lo;
    max = hi;
    return true;
}

void MapDisplayIndices(const double* values, std::uint8_t* indices, int count, double min, double factor)
{
    MapIndices(values, indices, count, min, factor);
}

} // namespace tessaro
