// The grid composer: how many images go in a row, where each image sits, what the composed
// thermogram holds, and the sizes it refuses.
#include "platform/norvaly/CNorvalyTypeComposition.h"
#include "platform/norvaly/CompositeImageList.h"
#include "platform/norvaly/CompositeThermo.h"
#include "platform/norvaly/CompositeThermoLayout.h"
#include "platform/norvaly/NoValue.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessaro {
namespace {

// Raw images whose every count is `value`, each of its own size; a null entry is a blank panel of
// the blank size.
struct ImageList final : CompositeImageList
{
    std::vector<CThermoPtr> images;
    QSize blank{2, 2};

    int GetCount() const override { return int(images.size()); }
    QSize GetImageSize(int index) const override
    {
        const CThermo* image = GetImage(index);
        return image ? QSize(image->GetWidth(), image->GetHeight()) : blank;
    }
    CThermo* GetImage(int index) const override
    {
        return index >= 0 && index < GetCount() ? images[std::size_t(index)].Get() : nullptr;
    }
    int GetItemInfo(int index, bool*, CString*) const override { return index; }
};

CThermoPtr Raw(int width, int height, std::uint16_t value)
{
    CThermoPtr image = CThermo::Create(width, height);
    std::fill(image->RawData(), image->RawData() + image->PixelCount(), value);
    return image;
}

TEST(CompositionTest, ImagesInRowIsTheSmallestSquareThatHoldsThem)
{
    const std::pair<int, int> cases[] = {{0, 0}, {-3, 0}, {1, 1}, {2, 2}, {3, 2},
                                         {4, 2}, {5, 3},  {9, 3}, {10, 4}};
    for (const auto& [count, inRow] : cases)
        EXPECT_EQ(ImagesInRowCount(count), inRow) << count;
}

TEST(CompositionTest, ColumnsAndRowsTakeTheirLargestImage)
{
    ImageList list;
    list.images = {Raw(4, 3, 1), Raw(6, 2, 2), Raw(5, 5, 3)};
    CompositeThermoLayout layout;
    ASSERT_TRUE(layout.LayoutSimple(0, list)); // 2 a row for three images
    ASSERT_EQ(layout.GetParts().size(), 3u);
    EXPECT_EQ(layout.GetParts()[0].GetThermoImageRect(), QRect(0, 0, 4, 3));
    EXPECT_EQ(layout.GetParts()[1].GetThermoImageRect(), QRect(5, 0, 6, 2));
    EXPECT_EQ(layout.GetParts()[2].GetThermoImageRect(), QRect(0, 3, 5, 5));
    EXPECT_EQ(layout.GetSize(), QSize(11, 8));

    // More per row than images: one row; a blank panel takes the blank size.
    list.images[1] = nullptr;
    ASSERT_TRUE(layout.LayoutSimple(7, list));
    EXPECT_EQ(layout.GetParts()[1].GetThermoImageRect(), QRect(4, 0, 2, 2));
    EXPECT_EQ(layout.GetParts()[1].GetImage(), nullptr);
    EXPECT_EQ(layout.GetSize(), QSize(11, 5));
}

TEST(CompositionTest, NothingToComposeAndOversizedFramesAreRefused)
{
    ImageList list;
    CompositeThermoLayout layout;
    EXPECT_FALSE(layout.LayoutSimple(0, list));
    // Sizes the list reports add up beyond the largest side (also beyond int).
    list.images = {nullptr, nullptr, nullptr};
    list.blank = QSize(30000, 4);
    EXPECT_FALSE(layout.LayoutSimple(3, list));
    EXPECT_TRUE(layout.IsEmpty());
    list.blank = QSize(2000000000, 4);
    EXPECT_FALSE(layout.LayoutSimple(3, list));
    list.blank = QSize(30000, 4);
    EXPECT_TRUE(layout.LayoutSimple(2, list)); // 60000 wide: laid out
    // ... but no thermogram may be that large, and blank panels alone give nothing to compose.
    CThermoPtr out = CThermo::Create();
    EXPECT_FALSE(CNorvalyTypeComposition::CreateFromNorvalyImages(*out, layout, 0));
    EXPECT_EQ(out->GetWidth(), 0);
}

TEST(CompositionTest, TheComposedImageHoldsEachImageInItsPlaceAndKeepsTheParts)
{
    ImageList list;
    list.images = {Raw(3, 2, 8100), nullptr, Raw(2, 2, 8300)};
    CompositeThermoLayout layout;
    ASSERT_TRUE(layout.LayoutSimple(2, list));
    CThermoPtr out = CThermo::Create();
    ASSERT_TRUE(CNorvalyTypeComposition::CreateFromNorvalyImages(*out, layout, 0));
    ASSERT_EQ(out->GetWidth(), 5);
    ASSERT_EQ(out->GetHeight(), 4);
    ASSERT_EQ(out->GetImageType(), CThermo::TypeRadiometricRaw);
    const std::uint16_t* raw = out->RawData();
    EXPECT_EQ(raw[0 * 5 + 2], 8100);
    EXPECT_EQ(raw[0 * 5 + 3], 0); // the blank panel
    EXPECT_EQ(raw[3 * 5 + 1], 8300);
    EXPECT_EQ(raw[3 * 5 + 4], 0); // beside the last image
    const CompositeThermo parts(*out);
    ASSERT_EQ(parts.GetImageCount(), 3);
    EXPECT_EQ(parts.GetImage(0), list.images[0].Get());
    EXPECT_EQ(parts.GetImage(1), nullptr);
    EXPECT_EQ(parts.Images()[2].GetThermoImageRect(), QRect(0, 2, 2, 2));

    // Images of different calibrations: temperatures, each measured as its own image measures it.
    CThermoCalibration other = list.images[2]->GetCalibration();
    other.O += 50.0;
    list.images[2]->SetCalibration(other);
    ASSERT_TRUE(CNorvalyTypeComposition::CreateFromNorvalyImages(*out, layout, 0));
    ASSERT_EQ(out->GetImageType(), CThermo::TypeTemperature);
    ASSERT_FALSE(IsNoValue(out->T(1, 1)));
    EXPECT_NEAR(out->T(1, 1), list.images[0]->T(1, 1), 1e-3);
    EXPECT_NEAR(out->T(1, 3), list.images[2]->T(1, 1), 1e-3);
    EXPECT_TRUE(IsNoValue(out->T(4, 0)));
}

TEST(CompositionTest, AMultiCameraFrameNamesEachCamera)
{
    CThermoPtr first = Raw(4, 4, 10);
    first->SetFlags(first->GetFlags() | CThermo::FlagMarker);
    const CThermoPtr frame =
        CNorvalyTypeComposition::CreateMultiCameraFrame({first, Raw(4, 4, 20), Raw(4, 4, 30)});
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetWidth(), 8);
    EXPECT_NE(frame->GetFlags() & CThermo::FlagMarker, 0u);
    const CompositeThermo cameras(*frame);
    ASSERT_EQ(cameras.GetImageCount(), 3);
    EXPECT_EQ(cameras.GetImageSource(2, 0), CString("Camera 3"));
    EXPECT_FALSE(CNorvalyTypeComposition::CreateMultiCameraFrame({}));
}

} // namespace
} // namespace tessaro
