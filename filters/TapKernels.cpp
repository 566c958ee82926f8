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

// Four doubles in one vector register where the processor has them (GCC vector extension).
typedef double Vector4 __attribute__((vector_size(32)));
constexpr int kLanes = 4;
// Vectors per step: independent chains that hide the latency of the additions.
constexpr int kChains = 4;

__attribute__((always_inline)) inline Vector4 LoadVector(const double* p)
{
    Vector4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

__attribute__((always_inline)) inline void StoreVector(double* p, Vector4 v)
{
    std::memcpy(p, &v, sizeof v);
}

// With `reciprocal` the sums are multiplied by `divisor` (the caller's exact reciprocal of a power
// of two) instead of divided.
CALVETRO_VECTOR_BODY void WeightedTapSumKernelBody(const double* const* taps, const double* weights,
                                                   int tapCount, double divisor, bool reciprocal, double* out,
                                                   int count)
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
            const double* tap = taps[t] + x;
            for (int chain = 0; chain < kChains; ++chain)
                sums[chain] = sums[chain] + weight * LoadVector(tap + chain * kLanes);
        }
        for (int chain = 0; chain < kChains; ++chain)
            StoreVector(out + x + chain * kLanes,
                        reciprocal ? sums[chain] * divisors : sums[chain] / divisors);
    }
    for (; x < count; ++x) {
        double sum = 0.0;
        for (int t = 0; t < tapCount; ++t)
            sum = sum + weights[t] * taps[t][x];
        out[x] = reciprocal ? sum * divisor : sum / divisor;
    }
}

CALVETRO_VECTOR_BODY void HighestOfTapsBody(const double* const* taps, int tapCount, double* out, int count)
{
    constexpr int step = kLanes * kChains;
    int x = 0;
    for (; x + step <= count; x += step) {
        Vector4 best[kChains];
        for (int chain = 0; chain < kChains; ++chain)
            best[chain] = LoadVector(taps[0] + x + chain * kLanes);
        for (int t = 1; t < tapCount; ++t)
            for (int chain = 0; chain < kChains; ++chain) {
                const Vector4 v = LoadVector(taps[t] + x + chain * kLanes);
                best[chain] = v > best[chain] ? v : best[chain];
            }
        for (int chain = 0; chain < kChains; ++chain)
            StoreVector(out + x + chain * kLanes, best[chain]);
    }
    for (; x < count; ++x) {
        double best = taps[0][x];
        for (int t = 1; t < tapCount; ++t)
            best = taps[t][x] > best ? taps[t][x] : best;
        out[x] = best;
    }
}

CALVETRO_VECTOR_BODY void LowestOfTapsBody(const double* const* taps, int tapCount, double* out, int count)
{
    constexpr int step = kLanes * kChains;
    int x = 0;
    for (; x + step <= count; x += step) {
        Vector4 best[kChains];
        for (int chain = 0; chain < kChains; ++chain)
            best[chain] = LoadVector(taps[0] + x + chain * kLanes);
        for (int t = 1; t < tapCount; ++t)
            for (int chain = 0; chain < kChains; ++chain) {
                const Vector4 v = LoadVector(taps[t] + x + chain * kLanes);
                best[chain] = v < best[chain] ? v : best[chain];
            }
        for (int chain = 0; chain < kChains; ++chain)
            StoreVector(out + x + chain * kLanes, best[chain]);
    }
    for (; x < count; ++x) {
        double best = taps[0][x];
        for (int t = 1; t < tapCount; ++t)
            best = taps[t][x] < best ? taps[t][x] : best;
        out[x] = best;
    }
}

CALVETRO_VECTOR_BODY bool CopyCheckingFiniteKernelBody(const double* __restrict from, double* __restrict to,
                                                       std::size_t count)
{
    // A double is infinite or NaN exactly when all its exponent bits are set.
    constexpr std::uint64_t exponent = 0x7ff0000000000000ull;
    std::uint64_t special = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint64_t bits;
        std::memcpy(&bits, from + i, sizeof bits);
        std::memcpy(to + i, &bits, sizeof bits);
        special |= (bits & exponent) == exponent ? 1u : 0u;
    }
    return special == 0;
}

CALVETRO_VECTOR_BODY bool CopyCheckingPlainKernelBody(const double* __restrict from, double* __restrict to,
                                                      std::size_t count)
{
    constexpr std::uint64_t exponent = 0x7ff0000000000000ull;
    constexpr std::uint64_t negativeZero = 0x8000000000000000ull;
    std::uint64_t special = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint64_t bits;
        std::memcpy(&bits, from + i, sizeof bits);
        std::memcpy(to + i, &bits, sizeof bits);
        const bool nan = (bits & exponent) == exponent && (bits & ~(exponent | negativeZero)) != 0;
        special |= nan || bits == negativeZero ? 1u : 0u;
    }
    return special == 0;
}

CALVETRO_VECTOR_CLONES(void, WeightedTapSumKernel,
                       (const double* const* taps, const double* weights, int tapCount, double divisor,
                        bool reciprocal, double* out, int count),
                       (taps, weights, tapCount, divisor, reciprocal, out, count))
CALVETRO_VECTOR_CLONES(void, HighestOfTaps, (const double* const* taps, int tapCount, double* out, int count),
                       (taps, tapCount, out, count))
CALVETRO_VECTOR_CLONES(void, LowestOfTaps, (const double* const* taps, int tapCount, double* out, int count),
                       (taps, tapCount, out, count))
CALVETRO_VECTOR_CLONES(bool, CopyCheckingFiniteKernel,
                       (const double* __restrict from, double* __restrict to, std::size_t count),
                       (from, to, count))
CALVETRO_VECTOR_CLONES(bool, CopyCheckingPlainKernel,
                       (const double* __restrict from, double* __restrict to, std::size_t count),
                       (from, to, count))

} // namespace

bool CopyCheckingPlain(const double* from, double* to, std::size_t count)
{
    return CopyCheckingPlainKernel(from, to, count);
}

bool CopyCheckingFinite(const double* from, double* to, std::size_t count)
{
    return CopyCheckingFiniteKernel(from, to, count);
}

void WeightedTapSum(const double* const* taps, const double* weights, int tapCount, double divisor,
                    double* out, int count)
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

void ExtremumOfTaps(const double* const* taps, int tapCount, int sign, double* out, int count)
{
    if (sign > 0)
        HighestOfTaps(taps, tapCount, out, count);
    else
        LowestOfTaps(taps, tapCount, out, count);
}

} // namespace tessaro
