#include "platform/norvaly/CDIBCreator.h"
#include "platform/norvaly/NoValue.h"
#include "platform/norvaly/NorvalyPalette.h"
#include "platform/norvaly/PalScale.h"
#include "platform/norvaly/PalScaleHostSingleThermo.h"

#include "common/TestImages.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tessaro;
using tessaro::test::GradientWithHotSpot;
using tessaro::test::TemperatureImage;

namespace {

// The index a value must get under [min, max], computed independently of the creator.
int ExpectedIndex(double value, double min, double max)
{
    const double position = std::floor((value - min) / (max - min) * 255.0);
    return static_cast<int>(std::clamp(position, 0.0, 254.0));
}

struct ScaleOver
{
    explicit ScaleOver(CThermo* thermo) : host(new PalScaleHostSingleThermo(thermo)), scale(host) {}
    CRefcountPtr<PalScaleHostSingleThermo> host;
    PalScale scale;
};

} // namespace

TEST(CDIBCreatorTest, GradientWithHotSpotUnderACustomRange)
{
    CThermoPtr thermo = GradientWithHotSpot(64, 48, 40, 20);
    ScaleOver over(thermo);
    over.scale.GetPaletteDefinition().SetPaletteName("Iron");
    over.scale.SetRangeType(PalScaleHost::RangeCustom);
    over.scale.SetCustomMinMax(25.0, 35.0);

    CRefcountPtr<CDIBCreator> creator(new CDIBCreator);
    const QImage image = creator->CreateDisplayImage(*thermo, over.scale);
    ASSERT_EQ(image.format(), QImage::Format_Indexed8);
    ASSERT_EQ(image.size(), QSize(64, 48));

    const double* values = thermo->GetResultArray();
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(image.pixelIndex(x, y), ExpectedIndex(values[y * 64 + x], 25.0, 35.0)) << x << "," << y;
    EXPECT_EQ(image.pixelIndex(0, 0), 0);     // 20 °C: below the range
    EXPECT_EQ(image.pixelIndex(40, 20), 254); // hot spot: above it
    EXPECT_EQ(image.pixelIndex(32, 0), ExpectedIndex(20.0 + 20.0 * 32 / 63, 25.0, 35.0));

    NorvalyPalette iron;
    NorvalyPalette::FromName("Iron", iron);
    EXPECT_EQ(image.colorTable(), iron.ToColorTable());
}

TEST(CDIBCreatorTest, AutomaticRangeSpansTheValuesAndMatchesTheReferencePicture)
{
    CThermoPtr thermo = GradientWithHotSpot(16, 8, 12, 4);
    ScaleOver over(thermo);
    over.scale.GetPaletteDefinition().SetPaletteName("Gray");
    double min = 0.0;
    double max = 0.0;
    ASSERT_TRUE(over.scale.GetRangeMinMax(min, max));
    EXPECT_DOUBLE_EQ(min, 20.0);
    EXPECT_DOUBLE_EQ(max, 80.0);
    const QImage image = CDIBCreator().CreateDisplayImage(*thermo, over.scale);
    EXPECT_EQ(image.pixelIndex(12, 4), 254);
    EXPECT_EQ(image.pixelIndex(0, 0), 0);
    EXPECT_EQ(image.pixelIndex(15, 0), ExpectedIndex(40.0, 20.0, 80.0));

    // The same picture as RGB: a grey ramp, so every pixel's grey level follows from its index.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int x = 0; x < 16; ++x) {
        const int index = image.pixelIndex(x, 7);
        EXPECT_EQ(qGray(rgb.pixel(x, 7)), static_cast<int>(std::lround(index * 255.0 / 254.0)));
    }
}

TEST(CDIBCreatorTest, NoValuePixelsGetTheNoValueColourInEveryPalette)
{
    CThermoPtr thermo = TemperatureImage(8, 8, [](int x, int y) { return x == y ? NoValue : 10.0 + x + y; });
    for (const char* name : {"Iron", "Rainbow", "GrayInverted"}) {
        ScaleOver over(thermo);
        over.scale.GetPaletteDefinition().SetPaletteName(name);
        const QImage image = CDIBCreator().CreateDisplayImage(*thermo, over.scale);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(image.pixelIndex(i, i), NorvalyPalette::NoValueIndex);
            EXPECT_EQ(image.pixel(i, i), NorvalyPalette::NoValueColor);
        }
        EXPECT_NE(image.pixelIndex(1, 0), NorvalyPalette::NoValueIndex);
        // The no-value pixels do not widen the automatic range.
        double min = 0.0;
        double max = 0.0;
        ASSERT_TRUE(over.scale.GetRangeMinMax(min, max));
        EXPECT_DOUBLE_EQ(min, 11.0);
        EXPECT_DOUBLE_EQ(max, 23.0);
    }
}

TEST(CDIBCreatorTest, IndexMappingEdges)
{
    EXPECT_EQ(CDIBCreator::IndexOf(10.0, 10.0, 20.0), 0);
    EXPECT_EQ(CDIBCreator::IndexOf(20.0, 10.0, 20.0), 254);
    EXPECT_EQ(CDIBCreator::IndexOf(1e300, 10.0, 20.0), 254);
    EXPECT_EQ(CDIBCreator::IndexOf(-1e300, 10.0, 20.0), 0);
    EXPECT_EQ(CDIBCreator::IndexOf(std::nan(""), 10.0, 20.0), NorvalyPalette::NoValueIndex);
    EXPECT_EQ(CDIBCreator::IndexOf(15.0, 15.0, 15.0), 127); // flat: the middle colour
}

TEST(CDIBCreatorTest, ExistingImageOfAnotherSizeIsReplaced)
{
    CThermoPtr thermo = GradientWithHotSpot(10, 6, 5, 3);
    ScaleOver over(thermo);
    QImage dib(3, 3, QImage::Format_Indexed8);
    ASSERT_TRUE(CDIBCreator().CreateDIBCompositeSupport(dib, *thermo, over.scale));
    EXPECT_EQ(dib.size(), QSize(10, 6));
    EXPECT_EQ(dib.colorCount(), 256);

    CThermoPtr empty = CThermo::Create();
    QImage untouched;
    EXPECT_FALSE(CDIBCreator().CreateDIBCompositeSupport(untouched, *empty, over.scale));
    EXPECT_TRUE(untouched.isNull());
}

TEST(CDIBCreatorTest, ValuesAreComputedWhenTheResultArrayIsMissing)
{
    CThermoPtr thermo = CThermo::Create(4, 2, CThermo::TypeRadiometricRaw);
    std::uint16_t* raw = thermo->RawData();
    for (int i = 0; i < 8; ++i)
        raw[i] = static_cast<std::uint16_t>(17000 + 300 * i);
    ASSERT_FALSE(thermo->HasResultArray());
    ScaleOver over(thermo);
    const QImage image = CDIBCreator().CreateDisplayImage(*thermo, over.scale);
    EXPECT_EQ(image.pixelIndex(0, 0), 0);
    EXPECT_EQ(image.pixelIndex(3, 1), 254);
    for (int i = 1; i < 8; ++i)
        EXPECT_GE(image.pixelIndex(i % 4, i / 4), image.pixelIndex((i - 1) % 4, (i - 1) / 4));
}

TEST(CDIBCreatorTest, IsothermsAreDrawnIntoTheColourTable)
{
    CThermoPtr thermo = TemperatureImage(4, 1, [](int x, int) { return 10.0 * x; }); // 0 .. 30
    ScaleOver over(thermo);
    over.scale.GetPaletteDefinition().SetIsothermT(2, 15.0);
    QImage image = CDIBCreator().CreateDisplayImage(*thermo, over.scale);
    const int entry = ExpectedIndex(15.0, 0.0, 30.0);
    EXPECT_EQ(image.color(entry), NorvalyPaletteDefinition::IsothermColor(2));
    over.scale.GetPaletteDefinition().SetIsothermT(5, 99.0); // outside the range: not drawn
    CDIBCreator::ApplyPalette(image, over.scale);
    EXPECT_EQ(image.colorTable().count(NorvalyPaletteDefinition::IsothermColor(5)), 0);
}
