#include "platform/norvaly/PlaneSplitDecode.h"

#include <cstddef>
#include <initializer_list>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// The AVX2 and AVX-512 forms are compiled beside the baseline one and chosen at run time.
#if defined(__x86_64__) && (defined(__clang__) || defined(__GNUC__))
#include <immintrin.h>
#define CALVETRO_PLANE_SPLIT_AVX2 1
#define CALVETRO_PLANE_SPLIT_AVX512 1
#endif

namespace tessaro {

namespace {

std::uint16_t Unfold(std::uint8_t low, std::uint8_t high)
{
    const auto folded = std::uint16_t(low | (high << 8));
    return std::uint16_t((folded >> 1) ^ std::uint16_t(-(folded & 1)));
}

// The rest of a row from pixel `x` on, pixel by pixel, continuing the running sum `running`.
void DecodeRowTail(const std::uint8_t* low, const std::uint8_t* high, const std::uint16_t* up,
                   std::uint16_t* out, int x, int width, std::uint16_t running)
{
    for (; x < width; ++x) {
        running = std::uint16_t(running + Unfold(low[x], high[x]));
        out[x] = std::uint16_t(running + (up ? up[x] : 0));
    }
}

#if defined(__SSE2__)
// One row: out[x] = up[x] + (residual[0] + ... + residual[x]), all modulo 2^16 (up null: 0).
void DecodeRowSse2(const std::uint8_t* low, const std::uint8_t* high, const std::uint16_t* up,
                   std::uint16_t* out, int width)
{
    const __m128i one = _mm_set1_epi16(1);
    const __m128i zero = _mm_setzero_si128();
    __m128i carry = zero; // the running sum, in every lane
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m128i folded = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(low + x)),
                                                 _mm_loadl_epi64(reinterpret_cast<const __m128i*>(high + x)));
        __m128i sum =
            _mm_xor_si128(_mm_srli_epi16(folded, 1), _mm_sub_epi16(zero, _mm_and_si128(folded, one)));
        // The prefix sum of the eight lanes in three shifted additions, then the row's sum so far.
        sum = _mm_add_epi16(sum, _mm_slli_si128(sum, 2));
        sum = _mm_add_epi16(sum, _mm_slli_si128(sum, 4));
        sum = _mm_add_epi16(sum, _mm_slli_si128(sum, 8));
        // The step's own total in every lane: the running sum's chain is one addition a step.
        const __m128i last = _mm_shufflehi_epi16(sum, 0xFF);
        const __m128i total = _mm_unpackhi_epi64(last, last);
        sum = _mm_add_epi16(sum, carry);
        carry = _mm_add_epi16(carry, total);
        if (up)
            sum = _mm_add_epi16(sum, _mm_loadu_si128(reinterpret_cast<const __m128i*>(up + x)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), sum);
    }
    DecodeRowTail(low, high, up, out, x, width, std::uint16_t(_mm_cvtsi128_si32(carry)));
}
#endif

#if defined(CALVETRO_PLANE_SPLIT_AVX2)
// The same sixteen pixels a step. The prefix sum runs within each 128-bit half first, then the
// low half's total is added to the high half.
__attribute__((target("avx2"))) void DecodeRowAvx2(const std::uint8_t* low, const std::uint8_t* high,
                                                   const std::uint16_t* up, std::uint16_t* out, int width)
{
    const __m256i one = _mm256_set1_epi16(1);
    const __m256i zero = _mm256_setzero_si256();
    __m256i carry = zero; // the running sum, in every lane
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m128i lowBytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(low + x));
        const __m128i highBytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(high + x));
        const __m256i folded =
            _mm256_set_m128i(_mm_unpackhi_epi8(lowBytes, highBytes), _mm_unpacklo_epi8(lowBytes, highBytes));
        __m256i sum = _mm256_xor_si256(_mm256_srli_epi16(folded, 1),
                                       _mm256_sub_epi16(zero, _mm256_and_si256(folded, one)));
        sum = _mm256_add_epi16(sum, _mm256_slli_si256(sum, 2));
        sum = _mm256_add_epi16(sum, _mm256_slli_si256(sum, 4));
        sum = _mm256_add_epi16(sum, _mm256_slli_si256(sum, 8));
        // Each half's last lane in all of its lanes; the low half's goes onto the high half.
        const __m256i lastOfHalf = _mm256_shufflehi_epi16(sum, 0xFF);
        const __m256i halfTotals = _mm256_unpackhi_epi64(lastOfHalf, lastOfHalf);
        sum = _mm256_add_epi16(sum, _mm256_permute2x128_si256(halfTotals, halfTotals, 0x08));
        // The step's own total (the last lane) in every lane: the running sum's chain is one
        // addition a step.
        const __m256i last = _mm256_shufflehi_epi16(sum, 0xFF);
        const __m256i total = _mm256_permute4x64_epi64(_mm256_unpackhi_epi64(last, last), 0xFF);
        sum = _mm256_add_epi16(sum, carry);
        carry = _mm256_add_epi16(carry, total);
        if (up)
            sum = _mm256_add_epi16(sum, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(up + x)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), sum);
    }
    DecodeRowTail(low, high, up, out, x, width, std::uint16_t(_mm256_extract_epi16(carry, 0)));
}

bool RunsAvx2()
{
    static const bool runs = __builtin_cpu_supports("avx2");
    return runs;
}
#endif

#if defined(CALVETRO_PLANE_SPLIT_AVX512)
// The same thirty-two pixels a step. The prefix sum runs within each 128-bit lane first; then each
// lane gets the totals of the lanes below it (their running sum, built in two shifted additions).
__attribute__((target("avx512f,avx512bw"))) void DecodeRowAvx512(const std::uint8_t* low,
                                                                 const std::uint8_t* high,
                                                                 const std::uint16_t* up, std::uint16_t* out,
                                                                 int width)
{
    const __m512i one = _mm512_set1_epi16(1);
    const __m512i zero = _mm512_setzero_si512();
    const __m512i lastLane = _mm512_set1_epi16(31);
    __m512i carry = zero; // the running sum, in every lane
    int x = 0;
    for (; x + 32 <= width; x += 32) {
        const __m512i lowWords =
            _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(low + x)));
        const __m512i highWords =
            _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(high + x)));
        const __m512i folded = _mm512_or_si512(lowWords, _mm512_slli_epi16(highWords, 8));
        __m512i sum = _mm512_xor_si512(_mm512_srli_epi16(folded, 1),
                                       _mm512_sub_epi16(zero, _mm512_and_si512(folded, one)));
        sum = _mm512_add_epi16(sum, _mm512_bslli_epi128(sum, 2));
        sum = _mm512_add_epi16(sum, _mm512_bslli_epi128(sum, 4));
        sum = _mm512_add_epi16(sum, _mm512_bslli_epi128(sum, 8));
        // Each lane's last value in all of its words; moved up one lane, then summed upwards.
        const __m512i lastOfLane = _mm512_shufflehi_epi16(sum, 0xFF);
        const __m512i laneTotals = _mm512_unpackhi_epi64(lastOfLane, lastOfLane);
        __m512i below = _mm512_alignr_epi64(laneTotals, zero, 6);
        below = _mm512_add_epi16(below, _mm512_alignr_epi64(below, zero, 6));
        below = _mm512_add_epi16(below, _mm512_alignr_epi64(below, zero, 4));
        sum = _mm512_add_epi16(sum, below);
        // The step's own total (the last word) in every word.
        const __m512i total = _mm512_permutexvar_epi16(lastLane, sum);
        sum = _mm512_add_epi16(sum, carry);
        carry = _mm512_add_epi16(carry, total);
        if (up)
            sum = _mm512_add_epi16(sum, _mm512_loadu_si512(up + x));
        _mm512_storeu_si512(out + x, sum);
    }
    DecodeRowTail(low, high, up, out, x, width,
                  std::uint16_t(_mm_extract_epi16(_mm512_castsi512_si128(carry), 0)));
}

bool RunsAvx512()
{
    static const bool runs = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    return runs;
}
#endif

using RowDecoder = void (*)(const std::uint8_t*, const std::uint8_t*, const std::uint16_t*, std::uint16_t*,
                            int);

void DecodeRows(RowDecoder decodeRow, const std::uint8_t* low, const std::uint8_t* high, std::uint16_t* raw,
                int width, int height)
{
    for (int y = 0; y < height; ++y) {
        const std::size_t base = std::size_t(y) * width;
        decodeRow(low + base, high + base, y ? raw + base - width : nullptr, raw + base, width);
    }
}

} // namespace

void PlaneSplitDecodeScalar(const std::uint8_t* low, const std::uint8_t* high, std::uint16_t* raw, int width,
                            int height)
{
    for (int y = 0; y < height; ++y) {
        const std::size_t base = std::size_t(y) * width;
        std::uint16_t* row = raw + base;
        const std::uint16_t* up = y ? row - width : nullptr;
        row[0] = std::uint16_t(Unfold(low[base], high[base]) + (up ? up[0] : 0));
        if (up) {
            for (int x = 1; x < width; ++x)
                row[x] =
                    std::uint16_t(Unfold(low[base + x], high[base + x]) + row[x - 1] + up[x] - up[x - 1]);
        } else {
            for (int x = 1; x < width; ++x)
                row[x] = std::uint16_t(Unfold(low[base + x], high[base + x]) + row[x - 1]);
        }
    }
}

bool PlaneSplitDecoderRuns(PlaneSplitDecoder decoder)
{
    switch (decoder) {
    case PlaneSplitDecoder::Scalar:
        return true;
    case PlaneSplitDecoder::Sse2:
#if defined(__SSE2__)
        return true;
#else
        return false;
#endif
    case PlaneSplitDecoder::Avx2:
#if defined(CALVETRO_PLANE_SPLIT_AVX2)
        return RunsAvx2();
#else
        return false;
#endif
    case PlaneSplitDecoder::Avx512:
#if defined(CALVETRO_PLANE_SPLIT_AVX512)
        return RunsAvx512();
#else
        return false;
#endif
    }
    return false;
}

void PlaneSplitDecodeWith(PlaneSplitDecoder decoder, const std::uint8_t* low, const std::uint8_t* high,
                          std::uint16_t* raw, int width, int height)
{
    switch (decoder) {
#if defined(CALVETRO_PLANE_SPLIT_AVX512)
    case PlaneSplitDecoder::Avx512:
        if (RunsAvx512()) {
            DecodeRows(DecodeRowAvx512, low, high, raw, width, height);
            return;
        }
        break;
#endif
#if defined(CALVETRO_PLANE_SPLIT_AVX2)
    case PlaneSplitDecoder::Avx2:
        if (RunsAvx2()) {
            DecodeRows(DecodeRowAvx2, low, high, raw, width, height);
            return;
        }
        break;
#endif
#if defined(__SSE2__)
    case PlaneSplitDecoder::Sse2:
        DecodeRows(DecodeRowSse2, low, high, raw, width, height);
        return;
#endif
    default:
        break;
    }
    PlaneSplitDecodeScalar(low, high, raw, width, height);
}

void PlaneSplitDecode(const std::uint8_t* low, const std::uint8_t* high, std::uint16_t* raw, int width,
                      int height)
{
    static const PlaneSplitDecoder widest = [] {
        for (const PlaneSplitDecoder decoder :
             {PlaneSplitDecoder::Avx512, PlaneSplitDecoder::Avx2, PlaneSplitDecoder::Sse2})
            if (PlaneSplitDecoderRuns(decoder))
                return decoder;
        return PlaneSplitDecoder::Scalar;
    }();
    PlaneSplitDecodeWith(widest, low, high, raw, width, height);
}

} // namespace tessaro
