/*
 * Checks the palette scale of a subtraction result, using a front end without a document. The
 * front end owns one scale and passes it to the picture set on it, while the range is read back
 * from that picture's thermogram. Later changes of the scale follow into the picture until another
 * picture, or null, is set.
 */
#include "document/SubtractResultPalScaleFrontEnd.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// Two pixels are enough: they give the image exactly the two temperatures passed in.
ThermoPicturePtr MakePicture(float low, float high)
{
    CThermoPtr thermo = CThermo::Create(2, 1, CThermo::TypeTemperature);
    thermo->SourceTemperatures()[0] = low;
    thermo->SourceTemperatures()[1] = high;
    return ThermoPicture::CreateFromThermo(thermo);
}

TEST(SubtractResultPalScaleFrontEnd, StartsGreyWithThePresetRangeAndAnswersNotEditable)
{
    CRefcountPtr<SubtractResultPalScaleFrontEnd> frontEnd(new SubtractResultPalScaleFrontEnd());
    EXPECT_EQ(frontEnd->GetPalScale().GetPaletteDefinition().GetPaletteName(), "Midgray");
    EXPECT_EQ(frontEnd->GetPalScale().GetRangeType(), PalScaleHost::RangePreset);
    EXPECT_FALSE(frontEnd->IsUserEditable());
    EXPECT_FALSE(frontEnd->IsSharedByImages());
    EXPECT_EQ(frontEnd->GetPicture(), nullptr);
}

TEST(SubtractResultPalScaleFrontEnd, APictureGetsTheScaleAndFollowsItsChanges)
{
    CRefcountPtr<SubtractResultPalScaleFrontEnd> frontEnd(new SubtractResultPalScaleFrontEnd());
    ThermoPicturePtr picture = MakePicture(-2.0f, 6.0f);
    frontEnd->SetPicture(picture);
    EXPECT_EQ(picture->GetPalScale().GetPaletteDefinition().GetPaletteName(), "Midgray");
    double min = 0;
    double max = 0;
    ASSERT_TRUE(picture->GetPalScale().GetRangeMinMax(min, max));
    // The preset range of the result's thermogram, read through the front end's host.
    double presetMin = 0;
    double presetMax = 0;
    ASSERT_TRUE(picture->GetThermo()->GetRange(CThermo::RangeCalibration, presetMin, presetMax, true));
    EXPECT_EQ(min, presetMin);
    EXPECT_EQ(max, presetMax);

    frontEnd->GetPalScale().GetPaletteDefinition().SetPaletteName("Rainbow");
    EXPECT_EQ(picture->GetPalScale().GetPaletteDefinition().GetPaletteName(), "Rainbow");
    EXPECT_FALSE(picture->IsPaletteValid());

    // The limits are entered while the preset type is still active; they count only once the type
    // is switched.
    frontEnd->GetPalScale().SetCustomMinMax(0.0, 1.0);
    frontEnd->GetPalScale().SetRangeType(PalScaleHost::RangeCustom);
    ASSERT_TRUE(picture->GetPalScale().GetRangeMinMax(min, max));
    EXPECT_EQ(min, 0.0);
    EXPECT_EQ(max, 1.0);

    // After detaching, the picture keeps the last scale it received, so "Iron" must not arrive.
    frontEnd->SetPicture(nullptr);
    frontEnd->GetPalScale().GetPaletteDefinition().SetPaletteName("Iron");
    EXPECT_EQ(picture->GetPalScale().GetPaletteDefinition().GetPaletteName(), "Rainbow");
}

} // namespace
} // namespace tessaro
