#include "filters/TapKernels.h"

#include "platform/norvaly/VectorClones.h"
#include "platform/norvaly/VectorLanes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// The kernels pass pixel vectors by value to always-inlined helpers (see VectorLanes.h).
#pragma GCC diagnostic ignored "-Wpsabi"

namespace tessaro {

namespace {

constexpr int kPixelLanes = 8;
// Vectors per step of the extremum kernels: independent chains that hide the latency of the
// comparisons.
constexpr int kChains = 4;

// How the sums become outputs: the quotient by the divisor; the product with the divisor (the
// caller's exact reciprocal of a power of two); or the sums themselves, for a divisor of exactly
// 1 (a sum is the result of an addition, never a signalling NaN, so its quotient by 1 is the sum
// itself, bit for bit: NaN payloads, infinities and zeros of either sign included).
enum class TapSumScale
{
    Divide,
    Multiply,
    None,
};

// The weighted sums take a level's own register width (VectorLanes.h): sixteen lanes for AVX-512,
// eight for AVX2, four for the baseline.
template <VectorLevel Level>
using SumVector = typename LevelVectors<Level>::Wide;

__attribute__((always_inline)) inline PixelValue ScaleSum(PixelValue sum, PixelValue divisor,
                                                          TapSumScale scale)
{
    return scale == TapSumScale::None ? sum : scale == TapSumScale::Multiply ? sum * divisor : sum / divisor;
}

// The sums in floats, the taps in order from 0.0f, then scaled. Every lane and the scalar tail
// perform the same float operations in the same order.
template <VectorLevel Level, int Chains>
__attribute__((always_inline)) inline void
WeightedTapSumStep(const PixelValue* const* taps, const PixelValue* weights, int tapCount, PixelValue divisor,
                   TapSumScale scale, PixelValue* out, int x)
{
    using Vector = SumVector<Level>;
    constexpr int lanes = kLanes<SumVector<Level>>;
    Vector sums[Chains];
    for (Vector& sum : sums)
        sum = Vector{};
    for (int t = 0; t < tapCount; ++t) {
        const Vector weight = SplatVector<Level>(weights[t]);
        const PixelValue* tap = taps[t] + x;
        for (int chain = 0; chain < Chains; ++chain)
            sums[chain] = sums[chain] + weight * LoadVector<Vector>(tap + chain * lanes);
    }
    const Vector divisors = SplatVector<Level>(divisor);
    for (int chain = 0; chain < Chains; ++chain) {
        Vector value = sums[chain];
        if (scale == TapSumScale::Multiply)
            value = value * divisors;
        else if (scale == TapSumScale::Divide)
            value = value / divisors;
        StoreVector(out + x + chain * lanes, value);
    }
}

// Sums of vectors per step: independent chains that hide the latency of the additions, eight at
// every level (AVX-512 has 32 registers, the other levels 16: eight sums, the weight and a load
// fit either way).
constexpr int kTapSumChains = 8;

template <VectorLevel Level, TapSumScale Scale>
__attribute__((always_inline)) inline void WeightedTapSumRow(const PixelValue* const* taps,
                                                             const PixelValue* weights, int tapCount,
                                                             PixelValue divisor, PixelValue* out, int count)
{
    constexpr int lanes = kLanes<SumVector<Level>>;
    int x = 0;
    for (; x + lanes * kTapSumChains <= count; x += lanes * kTapSumChains)
        WeightedTapSumStep<Level, kTapSumChains>(taps, weights, tapCount, divisor, Scale, out, x);
    for (; x + lanes <= count; x += lanes)
        WeightedTapSumStep<Level, 1>(taps, weights, tapCount, divisor, Scale, out, x);
    if (x < count && count >= lanes) {
        // The last vector ends at the last pixel and overlaps the ones before: those pixels get
        // the same values again (`out` is not read), and no scalar tail is needed.
        WeightedTapSumStep<Level, 1>(taps, weights, tapCount, divisor, Scale, out, count - lanes);
        return;
    }
    for (; x < count; ++x) {
        PixelValue sum = 0.0f;
        for (int t = 0; t < tapCount; ++t)
            sum = sum + weights[t] * taps[t][x];
        out[x] = ScaleSum(sum, divisor, Scale);
    }
}

template <VectorLevel Level>
CALVETRO_VECTOR_BODY void WeightedTapSumKernelBody(const PixelValue* const* taps, const PixelValue* weights,
                                                   int tapCount, PixelValue divisor, TapSumScale scale,
                                                   PixelValue* out, int count)
{
    switch (scale) {
    case TapSumScale::None:
        WeightedTapSumRow<Level, TapSumScale::None>(taps, weights, tapCount, divisor, out, count);
        break;
    case TapSumScale::Multiply:
        WeightedTapSumRow<Level, TapSumScale::Multiply>(taps, weights, tapCount, divisor, out, count);
        break;
    case TapSumScale::Divide:
        WeightedTapSumRow<Level, TapSumScale::Divide>(taps, weights, tapCount, divisor, out, count);
        break;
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
            best[chain] = LoadVector<PixelVector8>(taps[0] + x + chain * kPixelLanes);
        for (int t = 1; t < tapCount; ++t)
            for (int chain = 0; chain < kChains; ++chain) {
                const PixelVector8 v = LoadVector<PixelVector8>(taps[t] + x + chain * kPixelLanes);
                best[chain] = v > best[chain] ? v : best[chain];
            }
        for (int chain = 0; chain < kChains; ++chain)
            StoreVector(out + x + chain * kPixelLanes, best[chain]);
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
            best[chain] = LoadVector<PixelVector8>(taps[0] + x + chain * kPixelLanes);
        for (int t = 1; t < tapCount; ++t)
            for (int chain = 0; chain < kChains; ++chain) {
                const PixelVector8 v = LoadVector<PixelVector8>(taps[t] + x + chain * kPixelLanes);
                best[chain] = v < best[chain] ? v : best[chain];
            }
        for (int chain = 0; chain < kChains; ++chain)
            StoreVector(out + x + chain * kPixelLanes, best[chain]);
    }
    for (; x < count; ++x) {
        PixelValue best = taps[0][x];
        for (int t = 1; t < tapCount; ++t)
            best = taps[t][x] < best ? taps[t][x] : best;
        out[x] = best;
    }
}

template <VectorLevel Level>
CALVETRO_VECTOR_BODY bool CopyCheckingFiniteKernelBody(const PixelValue* __restrict from,
                                                       PixelValue* __restrict to, std::size_t count)
{
    // A float is infinite or NaN exactly when all its exponent bits are set, that is when its
    // exponent bits are the highest of all floats: the copy keeps the highest exponent bits it
    // saw. Two vectors of the level's width a step, each loaded once, copied and compared, in one
    // pass.
    using Bits = typename LevelVectors<Level>::WideBits;
    constexpr std::size_t lanes = sizeof(Bits) / sizeof(std::uint32_t);
    constexpr std::uint32_t exponent = 0x7f800000u;
    Bits highest[2] = {};
    std::size_t i = 0;
    for (; i + 2 * lanes <= count; i += 2 * lanes)
        for (std::size_t half = 0; half < 2; ++half) {
            Bits bits;
            std::memcpy(&bits, from + i + half * lanes, sizeof bits);
            std::memcpy(to + i + half * lanes, &bits, sizeof bits);
            const Bits exponents = bits & exponent;
            highest[half] = exponents > highest[half] ? exponents : highest[half];
        }
    std::uint32_t top = 0;
    for (std::size_t lane = 0; lane < lanes; ++lane)
        top = std::max(top, std::max(highest[0][lane], highest[1][lane]));
    for (; i < count; ++i) {
        std::uint32_t bits;
        std::memcpy(&bits, from + i, sizeof bits);
        std::memcpy(to + i, &bits, sizeof bits);
        top = std::max(top, bits & exponent);
    }
    return top != exponent;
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

CALVETRO_VECTOR_LEVEL_CLONES(void, WeightedTapSumKernel,
                             (const PixelValue* const* taps, const PixelValue* weights, int tapCount,
                              PixelValue divisor, TapSumScale scale, PixelValue* out, int count),
                             (taps, weights, tapCount, divisor, scale, out, count))
CALVETRO_VECTOR_CLONES(void, HighestOfTaps,
                       (const PixelValue* const* taps, int tapCount, PixelValue* out, int count),
                       (taps, tapCount, out, count))
CALVETRO_VECTOR_CLONES(void, LowestOfTaps,
                       (const PixelValue* const* taps, int tapCount, PixelValue* out, int count),
                       (taps, tapCount, out, count))
CALVETRO_VECTOR_LEVEL_CLONES(bool, CopyCheckingFiniteKernel,
                             (const PixelValue* __restrict from, PixelValue* __restrict to,
                              std::size_t count),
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

void WeightedTapSum(const PixelValue* const* taps, const PixelValue* weights, int tapCount,
                    PixelValue divisor, PixelValue* out, int count)
{
    // A quotient by a power of two and the product with its reciprocal (a power of two as well,
    // exact while it stays a normal float) are the same real number rounded once: the same bits,
    // without the slow division. A power of two is a float with an empty fraction and a biased
    // exponent other than 0 (zero, subnormals) and 255 (infinity); taken are the powers 2^-120
    // .. 2^118 (biased exponents 7 .. 245), whose reciprocals are normal too.
    std::uint32_t bits;
    std::memcpy(&bits, &divisor, sizeof bits);
    const std::uint32_t biased = (bits >> 23) & 0xffu;
    const bool powerOfTwo = (bits & 0x7fffffu) == 0 && biased >= 127 - 121 + 1 && biased <= 127 + 118;
    if (divisor == 1.0f)
        WeightedTapSumKernel(taps, weights, tapCount, divisor, TapSumScale::None, out, count);
    else if (powerOfTwo)
        WeightedTapSumKernel(taps, weights, tapCount, 1.0f / divisor, TapSumScale::Multiply, out, count);
    else
        WeightedTapSumKernel(taps, weights, tapCount, divisor, TapSumScale::Divide, out, count);
}

void ExtremumOfTaps(const PixelValue* const* taps, int tapCount, int sign, PixelValue* out, int count)
{
    if (sign > 0)
        HighestOfTaps(taps, tapCount, out, count);
    else
        LowestOfTaps(taps, tapCount, out, count);
}

} // namespace tessaro
