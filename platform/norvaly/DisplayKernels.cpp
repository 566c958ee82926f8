#include "platform/norvaly/DisplayKernels.h"

#include "platform/norvaly/NoValue.h"
#include "platform/norvaly/NorvalyPalette.h"
#include "platform/norvaly/PixelValue.h"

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

// The no-value marker of a value type.
constexpr double MarkerOf(const double*)
{
    return NoValue;
}
constexpr PixelValue MarkerOf(const PixelValue*)
{
    return PixelNoValue;
}
// Independent bounds kept side by side: a step of the loop takes this many values, which the
// compiler spreads over the vector registers of the level.
constexpr int Lanes = 16;

// The bounds of each lane over the whole blocks of `Lanes` values; a value that does not count
// enters as the neutral bound. The marker is compared as a number of its type: with denormals
// kept (the program never flushes them) only its own bit pattern equals it.
#define CALVETRO_DISPLAY_BODY static inline __attribute__((always_inline))

template <typename T>
CALVETRO_DISPLAY_BODY void LaneBoundsBody(const T* values, std::size_t blocks, T* lo, T* hi)
{
    constexpr T Infinity = std::numeric_limits<T>::infinity();
    constexpr T Marker = MarkerOf(static_cast<const T*>(nullptr));
    T lanesLo[Lanes];
    T lanesHi[Lanes];
    for (int k = 0; k < Lanes; ++k) {
        lanesLo[k] = Infinity;
        lanesHi[k] = -Infinity;
    }
    for (std::size_t block = 0; block < blocks; ++block) {
        const T* step = values + block * Lanes;
        for (int k = 0; k < Lanes; ++k) {
            const T value = step[k];
            const bool counts = std::fabs(value) < Infinity && value != Marker;
            const T forLo = counts ? value : Infinity;
            const T forHi = counts ? value : -Infinity;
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
// Float values are widened first, so they map as their double values do.
template <typename T>
CALVETRO_DISPLAY_BODY void MapIndicesBody(const T* values, std::uint8_t* indices, int count, double min,
                                          double factor)
{
    constexpr double top = NorvalyPalette::LevelCount - 1;
    constexpr T Marker = MarkerOf(static_cast<const T*>(nullptr));
    for (int i = 0; i < count; ++i) {
        const T stored = values[i];
        const double value = stored;
        double position = (value - min) * factor;
        position = position > 0.0 ? position : 0.0;
        position = position < top ? position : top;
        const int index = static_cast<int>(position);
        const bool missing = stored == Marker || value != value;
        indices[i] = static_cast<std::uint8_t>(missing ? NorvalyPalette::NoValueIndex : index);
    }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define CALVETRO_DISPLAY_CLONES(Name, Body, Params, Args)                                                    \
    __attribute__((target("avx2,avx512f,avx512vl,avx512dq,avx512bw"))) void Name##Avx512 Params              \
    {                                                                                                        \
        Body Args;                                                                                           \
    }                                                                                                        \
    __attribute__((target("avx2"))) void Name##Avx2 Params                                                   \
    {                                                                                                        \
        Body Args;                                                                                           \
    }                                                                                                        \
    void Name Params                                                                                         \
    {                                                                                                        \
        switch (ActiveDisplayVectorLevel()) {                                                                \
        case DisplayVectorLevel::Avx512:                                                                     \
            return Name##Avx512 Args;                                                                        \
        case DisplayVectorLevel::Avx2:                                                                       \
            return Name##Avx2 Args;                                                                          \
        default:                                                                                             \
            return Body Args;                                                                                \
        }                                                                                                    \
    }
#else
#define CALVETRO_DISPLAY_CLONES(Name, Body, Params, Args)                                                    \
    void Name Params                                                                                         \
    {                                                                                                        \
        Body Args;                                                                                           \
    }
#endif

CALVETRO_DISPLAY_CLONES(LaneBounds, LaneBoundsBody,
                        (const double* values, std::size_t blocks, double* lo, double* hi),
                        (values, blocks, lo, hi))
CALVETRO_DISPLAY_CLONES(LaneBoundsF, LaneBoundsBody,
                        (const PixelValue* values, std::size_t blocks, PixelValue* lo, PixelValue* hi),
                        (values, blocks, lo, hi))
CALVETRO_DISPLAY_CLONES(MapIndices, MapIndicesBody,
                        (const double* values, std::uint8_t* indices, int count, double min, double factor),
                        (values, indices, count, min, factor))
CALVETRO_DISPLAY_CLONES(MapIndicesF, MapIndicesBody,
                        (const PixelValue* values, std::uint8_t* indices, int count, double min,
                         double factor),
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

// The bounds of the values of either type, widened to double at the end.
template <typename T, typename Lanes16>
static bool FiniteMinMaxOf(const T* values, std::size_t count, double& min, double& max, Lanes16 laneBounds)
{
    T lanesLo[Lanes];
    T lanesHi[Lanes];
    const std::size_t blocks = count / Lanes;
    laneBounds(values, blocks, lanesLo, lanesHi);
    T lo = lanesLo[0];
    T hi = lanesHi[0];
    for (int k = 1; k < Lanes; ++k) {
        lo = std::min(lo, lanesLo[k]);
        hi = std::max(hi, lanesHi[k]);
    }
    for (std::size_t i = blocks * Lanes; i < count; ++i) {
        const T value = values[i];
        if (IsNoValue(value) || !std::isfinite(value))
            continue;
        lo = std::min(lo, value);
        hi = std::max(hi, value);
    }
    if (lo > hi)
        return false;
    // Of the bounds only a zero's sign can depend on the lane that found it: a zero bound is the
    // first zero of the values.
    if (lo == T(0) || hi == T(0)) {
        const T* zero = std::find(values, values + count, T(0));
        if (lo == T(0))
            lo = *zero;
        if (hi == T(0))
            hi = *zero;
    }
    min = lo;
    max = hi;
    return true;
}

bool FiniteMinMax(const double* values, std::size_t count, double& min, double& max)
{
    return FiniteMinMaxOf(values, count, min, max, LaneBounds);
}

bool FiniteMinMax(const PixelValue* values, std::size_t count, double& min, double& max)
{
    return FiniteMinMaxOf(values, count, min, max, LaneBoundsF);
}

void MapDisplayIndices(const double* values, std::uint8_t* indices, int count, double min, double factor)
{
    MapIndices(values, indices, count, min, factor);
}

void MapDisplayIndices(const PixelValue* values, std::uint8_t* indices, int count, double min, double factor)
{
    MapIndicesF(values, indices, count, min, factor);
}

} // namespace tessaro
