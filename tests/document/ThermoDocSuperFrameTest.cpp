// The document's super-frame mask over images with sub-frames: all sub-frames while unset (safe
// for 31 and 32), the current thermogram combining the selected ones, and every frame shown later
// following the mask.
#include "ThermoDocTestSupport.h"

#include "common/TestImages.h"
#include "document/ThermoDoc.h"
#include "platform/norvaly/SyntheticScenes.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

using test::DocMessageLog;

// A 2 x 1 image of `count` sub-frames; sub-frame i holds the counts 1000 + i and 2000 + i.
CThermoPtr SubFrameImage(int count)
{
    CThermoPtr image = CThermo::Create(2, 1);
    std::vector<ThermoSubFrame> subFrames(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        subFrames[std::size_t(i)].timeMicroseconds = 100.0 * i;
        subFrames[std::size_t(i)].raw.Adopt({std::uint16_t(1000 + i), std::uint16_t(2000 + i)});
    }
    image->SetSubFrames(std::move(subFrames));
    return image;
}

TEST(ThermoDocSuperFrameTest, AnUnsetMaskSelectsEverySubFrameOfTheCurrentImage)
{
    const std::pair<int, std::uint32_t> cases[] = {{2, 3u}, {4, 15u}, {31, 0x7FFFFFFFu}, {32, 0xFFFFFFFFu}};
    for (const auto& [count, mask] : cases) {
        ThermoDoc document;
        ASSERT_TRUE(document.GetImageSequence().AppendImages({test::InMemoryFrame("a", SubFrameImage(count))},
                                                             WorkflowKindSequence));
        ASSERT_TRUE(document.SelectFrame(0));
        EXPECT_EQ(document.GetSuperFrameMask(), mask) << count;
    }
}

TEST(ThermoDocSuperFrameTest, TheMaskSelectsTheSubFramesOfTheShownAndOfLaterFrames)
{
    ThermoDoc document;
    ASSERT_TRUE(document.GetImageSequence().AppendImages(
        {test::InMemoryFrame("a", SubFrameImage(4)), test::InMemoryFrame("b", SubFrameImage(4))},
        WorkflowKindSequence));
    ASSERT_TRUE(document.SelectFrame(0));
    EXPECT_EQ(document.GetThermo()->RawData()[0], 1002); // mean of 1000..1003, rounded
    DocMessageLog log(document);

    document.SetSuperFrameMask(0b1000);
    EXPECT_EQ(log.Count(AppMsg::SubFrameMaskChanged), 1);
    EXPECT_EQ(document.GetSuperFrameMask(), 0b1000u);
    EXPECT_EQ(document.GetThermo()->RawData()[1], 2003);
    EXPECT_EQ(document.GetThermo()->GetSubFrameMask(), 0b1000u);

    ASSERT_TRUE(document.SelectFrame(1));
    EXPECT_EQ(document.GetThermo()->RawData()[0], 1003);
    // The loaded frame itself keeps its own signal: only the shown copy combines.
    EXPECT_EQ(document.GetImageSequence().GetImage(0)->GetThermo()->RawData()[0], 1002);

    document.SetSuperFrameMask(0);
    EXPECT_EQ(document.GetSuperFrameMask(), 15u);
    EXPECT_EQ(document.GetThermo()->RawData()[0], 1002);
}

} // namespace
} // namespace tessaro
