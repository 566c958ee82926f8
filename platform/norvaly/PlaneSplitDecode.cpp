#include "platform/norvaly/PlaneSplitDecode.h"

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tessaro {

namespace {

std::uint16_t Unfold(std::uint8_t low, std::uint8_t high)
{
    const auto folded = std::uint16_t(low | (high << 8));
    return std::uint16_t((folded >> 1) ^ std::uint16_t(-(folded & 1)));
}

#if defined(__SSE2__)
// One row: out[x] = up[x] + (residual[0] + ... + residual[x]), all modulo 2^16 (up null: 0).
void DecodeRow(const std::uint8_t* low, const std::uint8_t* high, const std::uint16_t* up, std::uint16_t* out,
               int width)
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
        sum = _mm_add_epi16(sum, carry);
        const __m128i last = _mm_shufflehi_epi16(sum, 0xFF);
        carry = _mm_unpackhi_epi64(last, last);
        if (up)
            sum = _mm_add_epi16(sum, _mm_loadu_si128(reinterpret_cast<const __m128i*>(up + x)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), sum);
    }
    auto running = std::uint16_t(_mm_cvtsi128_si32(carry));
    for (; x < width; ++x) {
        running = std::uint16_t(running + Unfold(low[x], high[x]));
        out[x] = std::uint16_t(running + (up ? up[x] : 0));
    }
}
#endif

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

void PlaneSplitDecode(const std::uint8_t* low, const std::uint8_t* high, std::uint16_t* raw, int width,
                      int height)
{
#if defined(__SSE2__)
    for (int y = 0; y < height; ++y) {
        const std::size_t base = std::size_t(y) * width;
        DecodeRow(low + base, high + base, y ? raw + base - width : nullptr, raw + base, width);
    }
#else
    PlaneSplitDecodeScalar(low, high, raw, width, height);
#endif
}

} // namespace tessaro
