// The plane-split decode: every vector form the processor runs gives the scalar form's counts bit
// for bit, for row widths around their eight-, sixteen- and thirty-two-pixel steps and for residuals of every
// size (carries wrap around).
#include "platform/norvaly/PlaneSplitDecode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace tessaro {
namespace {

TEST(PlaneSplitDecode, TheVectorFormEqualsThePixelByPixelForm)
{
    std::mt19937 random(59);
    for (const int width :
         {1, 2, 7, 8, 9, 15, 16, 17, 23, 24, 31, 32, 33, 47, 48, 63, 64, 65, 95, 96, 97, 640, 641}) {
        for (const int height : {1, 2, 5}) {
            // Small residuals as a thermogram has them, and any bytes at all.
            for (const bool small : {true, false}) {
                SCOPED_TRACE(testing::Message() << width << " x " << height << (small ? " small" : " any"));
                const std::size_t count = std::size_t(width) * height;
                std::vector<std::uint8_t> low(count);
                std::vector<std::uint8_t> high(count);
                for (std::size_t i = 0; i < count; ++i) {
                    low[i] = std::uint8_t(small ? random() % 16 : random());
                    high[i] = std::uint8_t(small ? 0 : random());
                }
                std::vector<std::uint16_t> expected(count, 0xDEAD);
                PlaneSplitDecodeScalar(low.data(), high.data(), expected.data(), width, height);
                std::vector<std::uint16_t> decoded(count, 0xBEEF);
                PlaneSplitDecode(low.data(), high.data(), decoded.data(), width, height);
                ASSERT_EQ(decoded, expected) << "the widest form";
                for (const auto decoder :
                     {PlaneSplitDecoder::Sse2, PlaneSplitDecoder::Avx2, PlaneSplitDecoder::Avx512}) {
                    if (!PlaneSplitDecoderRuns(decoder))
                        continue;
                    std::vector<std::uint16_t> byForm(count, 0xBEEF);
                    PlaneSplitDecodeWith(decoder, low.data(), high.data(), byForm.data(), width, height);
                    ASSERT_EQ(byForm, expected) << "form " << int(decoder);
                }
            }
        }
    }
}

} // namespace
} // namespace tessaro
