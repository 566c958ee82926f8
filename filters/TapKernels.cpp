#include "filters/TapKernels.h"

#include "filters/VectorClones.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// The vector helpers below pass 32-byte vectors by value. They are always inlined into the kernels,
// at every optimisation level: a call from an AVX2 clone to a helper compiled for the baseline
// would pass the vector in a different place than the helper reads it from.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace tessaro {

namespace {

static_assert(sizeof(PixelValue) == 4, "the kernels read and write 32-bit pixel values");

// Four doubles in one vector register where the processor has them (GCC vector extension), and
// the four pixel values they are widened from or rounded to; eight pixel values for the kernels
// that only compare.
typedef double Vector4 __attribute__((vector_size(32)));
typedef PixelValue PixelVector4 __attribute__((vector_size(16)));
typedef PixelValue PixelVector8 __attribute__((vector_size(32)));
constexpr int kLanes = 4;
constexpr int kPixelLanes = 8;
// Vectors per step: independent chains that hide the latency of the additions.
constexpr int kChains = 4;

__attribute__((always_inline)) inline Vector4 LoadWidened(const PixelValue* p)
{
    PixelVector4 v;
    std::memcpy(&v, p, sizeof v);
    return __builtin_convertvector(v, Vector4);
}

__attribute__((always_inline)) inline void StoreRounded(PixelValue* p, Vector4 v)
{
    const PixelVector4 rounded = __builtin_convertvector(v, PixelVector4);
    std::memcpy(p, &rounded, sizeof rounded);
}

__attribute__((always_inline)) inline PixelVector8 LoadPixels(const PixelValue* p)
{
    PixelVector8 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

__attribute__((always_inline)) inline void StorePixels(PixelValue* p, PixelVector8 v)
{
    std::memcpy(p, &v, sizeof v);
}

// The sums are taken in double from the widened pixel values and rounded to a pixel value once,
// at the end. With `reciprocal` the sums are multiplied by `divisor` (the caller's exact
// reciprocal of a power of two) instead of divided.
CALVETRO_VECTOR_BODY void WeightedTapSumKernelBody(const PixelValue* const* taps, const double* weights,
                                                   int tapCount, double divisor, bool reciprocal,
                                                   PixelValue* out, int count)
{
    constexpr int step = kLanes * kChains;
    const Vector4 zero = {0.0, 0.0, 0.0, 0.0};
    const Vector4 divisors = zero + divisor;
    int x = 0;
    for (; x + step <= count; x += step) {
        Vector4 sums[kChains];
        for (Vector4& sum : sums)
            sum = zero;
        for (int t = 0; t < tapCount; ++t) {
            const Vector4 weight = zero + weights[t];
            const PixelValue* tap = taps[t] + x;
            for (int chain = 0; chain < kChains; ++chain)
                sums[chain] = sums[chain] + weight * LoadWidened(tap + chain * kLanes);
        }
        for (int chain = 0; chain < kChains; ++chain)
            StoreRounded(out + x + chain * kLanes,
                         reciprocal ? sums[chain] * divisors : sums[chain] / divisors);
    }
    for (; x < count; ++x) {
        double sum = 0.0;
        for (int t = 0; t < tapCount; ++t)
            sum = sum + weights[t] * double(taps[t][x]);
        out[x] = static_cast<PixelValue>(reciprocal ? sum * divisor : sum / divisor);
    }
}

CALVETRO_VECTOR_BODY void HighestOfTapsBody(const PixelValue* const* taps, int tapCount, PixelValue* out,
                                            int count)
{
    constexpr int step = kPixelLanes * kChains;
    int x = 0;
    for (; x + step <= count; x += step) {
        PixelVector8 best[kChains];
        for (int chain = 0; chain < kChains; ++chain)
            best[chain] = LoadPixels(taps[0] + x + chain * kPixelLanes);
        for (int t = 1; t < tapCount; ++t)
            for (int chain = 0; chain < kChains; ++chain) {
                const PixelVector8 v = LoadPixels(taps[t] + x + chain * kPixelLanes);
                best[chain] = v > best[chain] ? v : best[chain];
            }
        for (int chain = 0; chain < kChains; ++chain)
            StorePixels(out + x + chain * kPixelLanes, best[chain]);
    }
    for (; x < count; ++x) {
        PixelValue best = taps[0][x];
        for (int t = 1; t < tapCount; ++t)
            best = taps[t][x] > best ? taps[t][x] : best;
        out[x] = best;
    }
}

CALVETRO_VECTOR_BODY void LowestOfTapsBody(const PixelValue* const* taps, int tapCount, PixelValue* out,
                                           int count)
{
    constexpr int step = kPixelLanes * kChains;
    int x = 0;
    for (; x + step <= count; x += step) {
        PixelVector8 best[kChains];
        for (int chain = 0; chain < kChains; ++chain)
            best[chain] = LoadPixels(taps[0] + x + chain * kPixelLanes);
        for (int t = 1; t < tapCount; ++t)
            for (int chain = 0; chain < kChains; ++chain) {
                const PixelVector8 v = LoadPixels(taps[t] + x + chain * kPixelLanes);
                best[chain] = v < best[chain] ? v : best[chain];
            }
        for (int chain = 0; chain < kChains; ++chain)
            StorePixels(out + x + chain * kPixelLanes, best[chain]);
    }
    for (; x < count; ++x) {
        PixelValue best = taps[0][x];
        for (int t = 1; t < tapCount; ++t)
            best = taps[t][x] < best ? taps[t][x] : best;
        out[x] = best;
    }
}

CALVETRO_VECTOR_BODY bool CopyCheckingFiniteKernelBody(const PixelValue* __restrict from,
                                                       PixelValue* __restrict to, std::size_t count)
{
    // A float is infinite or NaN exactly when all its exponent bits are set.
    constexpr std::uint32_t exponent = 0x7f800000u;
    std::uint32_t special = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t bits;
        std::memcpy(&bits, from + i, sizeof bits);
        std::memcpy(to + i, &bits, sizeof bits);
        special |= (bits & exponent) == exponent ? 1u : 0u;
    }
    return special == 0;
}

CALVETRO_VECTOR_BODY bool CopyCheckingPlainKernelBody(const PixelValue* __restrict from,
                                                      PixelValue* __restrict to, std::size_t count)
{
    constexpr std::uint32_t exponent = 0x7f800000u;
    constexpr std::uint32_t negativeZero = 0x80000000u;
    std::uint32_t special = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t bits;
        std::memcpy(&bits, from + i, sizeof bits);
        std::memcpy(to + i, &bits, sizeof bits);
        const bool nan = (bits & exponent) == exponent && (bits & ~(exponent | negativeZero)) != 0;
        special |= nan || bits == negativeZero ? 1u : 0u;
    }
    return special == 0;
}

CALVETRO_VECTOR_CLONES(void, WeightedTapSumKernel,
                       (const PixelValue* const* taps, const double* weights, int tapCount, double divisor,
                        bool reciprocal, PixelValue* out, int count),
                       (taps, weights, tapCount, divisor, reciprocal, out, count))
CALVETRO_VECTOR_CLONES(void, HighestOfTaps,
                       (const PixelValue* const* taps, int tapCount, PixelValue* out, int count),
                       (taps, tapCount, out, count))
CALVETRO_VECTOR_CLONES(void, LowestOfTaps,
                       (const PixelValue* const* taps, int tapCount, PixelValue* out, int count),
                       (taps, tapCount, out, count))
CALVETRO_VECTOR_CLONES(bool, CopyCheckingFiniteKernel,
                       (const PixelValue* __restrict from, PixelValue* __restrict to, std::size_t count),
                       (from, to, count))
CALVETRO_VECTOR_CLONES(bool, CopyCheckingPlainKernel,
                       (const PixelValue* __restrict from, PixelValue* __restrict to, std::size_t count),
                       (from, to, count))

} // namespace

bool CopyCheckingPlain(const PixelValue* from, PixelValue* to, std::size_t count)
{
    return CopyCheckingPlainKernel(from, to, count);
}

bool CopyCheckingFinite(const PixelValue* from, PixelValue* to, std::size_t count)
{
    return CopyCheckingFiniteKernel(from, to, count);
}

void WeightedTapSum(const PixelValue* const* taps, const double* weights, int tapCount, double divisor,
                    PixelValue* out, int count)
{
    // A quotient by a power of two and the product with its reciprocal (a power of two as well,
    // exact) are the same real number rounded once: the same bits, without the slow division.
    int exponent = 0;
    const bool powerOfTwo = std::isfinite(divisor) &&
                            std::frexp(divisor, &exponent) == 0.5 * (divisor < 0 ? -1 : 1) &&
                            exponent > -1000 && exponent < 1000;
    if (powerOfTwo)
        WeightedTapSumKernel(taps, weights, tapCount, 1.0 / divisor, true, out, count);
    else
        WeightedTapSumKernel(taps, weights, tapCount, divisor, false, out, count);
}

void ExtremumOfTaps(const PixelValue* const* taps, int tapCount, int sign, PixelValue* out, int count)
{
    if (sign > 0)
        HighestOfTaps(taps, tapCount, out, count);
    else
        LowestOfTaps(taps, tapCount, out, count);
}

} // namespace tessaro
