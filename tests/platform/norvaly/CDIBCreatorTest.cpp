/*
 * Compares the palette indices and colours CDIBCreator gives a thermal image with values worked
 * out here by plain scalar code. The helpers at the top supply the references (an index formula,
 * an index loop with a branch per case, a minimum/maximum scan) and probe values aimed at their
 * edge cases. The early tests check small pictures with known temperatures; the last two repeat
 * their comparison at each vector level of the machine, so a kernel that differs from the scalar
 * result in one pixel fails. Where a scale is needed, ScaleOver ties a PalScale to the image it
 * shows.
 */
#include "platform/norvaly/CDIBCreator.h"
#include "platform/norvaly/DisplayKernels.h"
#include "platform/norvaly/NoValue.h"
#include "platform/norvaly/NorvalyPalette.h"
#include "platform/norvaly/PalScale.h"
#include "platform/norvaly/PalScaleHostSingleThermo.h"

#include "common/TestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace tessaro;
using tessaro::test::GradientWithHotSpot;
using tessaro::test::TemperatureImage;

namespace {

// The index a value must get under [min, max], computed independently of the creator.
int ExpectedIndex(double value, double min, double max)
{
    // Level by proportion: 15 in 0 .. 30 gives 127.5, so 127. The maximum itself gives 255, one
    // past the last level, and the clamp brings it back to 254.
    const double position = std::floor((value - min) / (max - min) * 255.0);
    return static_cast<int>(std::clamp(position, 0.0, 254.0));
}

// The display image's mapping as a plain scalar loop with a branch per case: the reference the
// vectorised mapping must match for every pixel.
int ReferenceIndex(double value, double low, double high)
{
    // Written as a negation so that a NaN bound takes this branch as well as a flat or reversed
    // range. Flat 15 .. 15 becomes 14.5 .. 15.5, which puts 15 in the middle; reversed 35 .. 25
    // becomes 34.5 .. 35.5.
    if (!(high > low)) {
        low -= 0.5;
        high = low + 1.0;
    }
    // A denormal width makes this factor infinite and an infinite width makes it zero. Both can
    // then produce NaN as zero times infinity, which the comparisons below have to sort out.
    const double factor = NorvalyPalette::LevelCount / (high - low);
    // Only the marker and NaN leave here; an infinite value goes on and ends at the first or last
    // level.
    if (IsNoValue(value) || std::isnan(value))
        return NorvalyPalette::NoValueIndex;
    const double position = std::floor((value - low) * factor);
    // The negated test is also true for a NaN position, so a NaN bound, or zero times an infinite
    // factor, ends at level 0 and not in the cast below.
    if (!(position > 0.0))
        return 0;
    // Compared as a double before the cast, because converting a double that does not fit into an
    // int is undefined.
    if (position >= NorvalyPalette::LevelCount - 1)
        return NorvalyPalette::LevelCount - 1;
    return static_cast<int>(position);
}

// The automatic range as a plain scan: finite values other than the marker, the first of equal
// values kept (which decides the sign of a zero bound).
bool ReferenceMinMax(const std::vector<double>& values, double& min, double& max)
{
    // Starting from crossed infinities makes lo > hi hold exactly when no value was counted, so no
    // separate flag is needed.
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    for (double value : values) {
        if (IsNoValue(value) || !std::isfinite(value))
            continue;
        // The argument order matters: std::min and std::max return their first argument when both
        // compare equal, so -0.0 followed by 0.0 keeps -0.0. Swapping the arguments would keep the
        // last zero instead.
        lo = std::min(lo, value);
        hi = std::max(hi, value);
    }
    // Nothing counted: the caller's min and max stay as they were.
    if (lo > hi)
        return false;
    min = lo;
    max = hi;
    return true;
}

// Identical doubles, the sign of zero included.
bool SameBits(double a, double b)
{
    // The == operator would call -0.0 and 0.0 equal and so hide a wrong sign.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

constexpr double Infinity = std::numeric_limits<double>::infinity();

// Values that test every branch of the mapping: the marker and its neighbours, NaN, infinities,
// zeros of both signs, denormals, the extremes of double, and for each range the level
// boundaries with their neighbours on both sides; then random values around the range.
std::vector<double> MappingProbe(double low, double high, unsigned seed)
{
    std::vector<double> values = {NoValue,
                                  2.0 * NoValue,
                                  -NoValue,
                                  std::nan(""),
                                  -std::nan(""),
                                  Infinity,
                                  -Infinity,
                                  0.0,
                                  -0.0,
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::lowest(),
                                  low,
                                  high};
    // Level boundaries exist only for a finite, rising range; the other ranges get random values
    // in their place.
    if (std::isfinite(low) && std::isfinite(high) && high > low) {
        // Runs one level beyond each end. With 255 levels that is 258 boundaries of three values
        // each, 774 in all; with the 14 fixed values, 213 random ones remain to reach 1001.
        for (int level = -1; level <= NorvalyPalette::LevelCount + 1; ++level) {
            const double boundary = low + (high - low) * level / NorvalyPalette::LevelCount;
            values.push_back(boundary);
            values.push_back(std::nextafter(boundary, Infinity));
            values.push_back(std::nextafter(boundary, -Infinity));
        }
    }
    std::mt19937 random(seed);
    const double centre = std::isfinite(low) ? low : 0.0;
    // The fallback of 100 serves flat, NaN and infinitely wide ranges, where the real width would
    // give the distribution no spread or invalid bounds. A reversed range uses its absolute width.
    const double span = std::isfinite(high - low) && high != low ? std::abs(high - low) : 100.0;
    // Covers three widths, with the range in the middle: 25 .. 35 draws from 15 to 45, so values
    // below, inside and above it all occur.
    std::uniform_real_distribution<double> around(centre - span, centre + 2.0 * span);
    // An odd count, so that rows end in a partial vector.
    while (values.size() < 1001)
        values.push_back(around(random));
    return values;
}

// `count` copies of `fill` with the given entries set.
std::vector<double> WithEntries(std::size_t count, double fill,
                                std::vector<std::pair<std::size_t, double>> entries)
{
    std::vector<double> values(count, fill);
    for (const auto& [index, value] : entries)
        values[index] = value;
    return values;
}

// Every vector level of the kernels that this machine runs, widest last.
std::vector<DisplayVectorLevel> MachineLevels()
{
    // Callers loop over this finished list, so it is complete before their first DisplayVectorCap
    // is constructed.
    std::vector<DisplayVectorLevel> levels;
    for (int level = 0; level <= int(ActiveDisplayVectorLevel()); ++level)
        levels.push_back(DisplayVectorLevel(level));
    return levels;
}

struct ScaleOver
{
    explicit ScaleOver(CThermo* thermo) : host(new PalScaleHostSingleThermo(thermo)), scale(host) {}
    // Must stay declared before scale: members are constructed in declaration order, and scale is
    // built from host.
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
    // Lies inside the gradient's 20 .. 40, so the picture is cut off at both ends of the palette.
    over.scale.SetCustomMinMax(25.0, 35.0);

    CRefcountPtr<CDIBCreator> creator(new CDIBCreator);
    const QImage image = creator->CreateDisplayImage(*thermo, over.scale);
    // pixelIndex is meaningful only for an indexed format, so the test stops here if the format is
    // wrong.
    ASSERT_EQ(image.format(), QImage::Format_Indexed8);
    ASSERT_EQ(image.size(), QSize(64, 48));

    const PixelValue* values = thermo->GetResultArray();
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(image.pixelIndex(x, y), ExpectedIndex(values[y * 64 + x], 25.0, 35.0)) << x << "," << y;
    EXPECT_EQ(image.pixelIndex(0, 0), 0);     // 20 °C: below the range
    EXPECT_EQ(image.pixelIndex(40, 20), 254); // hot spot: above it
    // About 30.16 °C: 5.16 / 10 * 255 is 131.5, so level 131, well away from a level boundary.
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
    // The last column is 40 °C, exactly on a level boundary: 20 / 60 * 255 = 85.
    EXPECT_EQ(image.pixelIndex(15, 0), ExpectedIndex(40.0, 20.0, 80.0));

    // The same picture as RGB: a grey ramp, so every pixel's grey level follows from its index.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // Row 7 misses the hot spot in row 4, so the pixels checked here are the plain gradient.
    for (int x = 0; x < 16; ++x) {
        const int index = image.pixelIndex(x, 7);
        // Stretches levels 0 .. 254 over greys 0 .. 255: level 127 gives 127.5, which lround takes
        // up to 128.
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
            // pixel() looks the index up in the colour table, so this checks the table entry as
            // well as the index.
            EXPECT_EQ(image.pixel(i, i), NorvalyPalette::NoValueColor);
        }
        // This pixel holds 11, the smallest valid value; it must get an ordinary level.
        EXPECT_NE(image.pixelIndex(1, 0), NorvalyPalette::NoValueIndex);
        // The no-value pixels do not widen the automatic range.
        double min = 0.0;
        double max = 0.0;
        ASSERT_TRUE(over.scale.GetRangeMinMax(min, max));
        // The diagonal is left out, so the smallest sum x + y is 1 and the largest is 7 + 6 = 13,
        // giving 11 and 23.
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
    // Already the right format, so only the size calls for a new image.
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
    // Without this the test could pass on stored values and never reach the computation from raw
    // counts.
    ASSERT_FALSE(thermo->HasResultArray());
    ScaleOver over(thermo);
    const QImage image = CDIBCreator().CreateDisplayImage(*thermo, over.scale);
    EXPECT_EQ(image.pixelIndex(0, 0), 0);
    EXPECT_EQ(image.pixelIndex(3, 1), 254);
    // Compares neighbours in pixel order across the row end, for example (0, 1) with (3, 0). Equal
    // levels are allowed, since only the order matters here.
    for (int i = 1; i < 8; ++i)
        EXPECT_GE(image.pixelIndex(i % 4, i / 4), image.pixelIndex((i - 1) % 4, (i - 1) / 4));
}

TEST(CDIBCreatorTest, IsothermsAreDrawnIntoTheColourTable)
{
    CThermoPtr thermo = TemperatureImage(4, 1, [](int x, int) { return 10.0 * x; }); // 0 .. 30
    ScaleOver over(thermo);
    over.scale.GetPaletteDefinition().SetIsothermT(2, 15.0);
    QImage image = CDIBCreator().CreateDisplayImage(*thermo, over.scale);
    // 15 of 30 is level 127. No pixel holds 15 °C, so the isotherm shows up in the table and not
    // in the picture.
    const int entry = ExpectedIndex(15.0, 0.0, 30.0);
    EXPECT_EQ(image.color(entry), NorvalyPaletteDefinition::IsothermColor(2));
    over.scale.GetPaletteDefinition().SetIsothermT(5, 99.0); // outside the range: not drawn
    // Gets no thermal image, so it can only recolour the indices already present.
    CDIBCreator::ApplyPalette(image, over.scale);
    EXPECT_EQ(image.colorTable().count(NorvalyPaletteDefinition::IsothermColor(5)), 0);
}

struct RangeCase
{
    const char* name;
    double min;
    double max;
};

TEST(CDIBCreatorTest, EveryPixelMatchesTheScalarMappingOverATableOfRanges)
{
    const double tiny = std::numeric_limits<double>::denorm_min();
    const RangeCase ranges[] = {
        {"ordinary", 25.0, 35.0},
        {"below zero", -40.0, -12.5},
        {"across zero", -0.0, 0.0},
        {"reversed", 35.0, 25.0},
        {"flat", 15.0, 15.0},
        {"one count per level", 0.0, 255.0},
        {"denormal width: infinite factor", 0.0, tiny},
        {"infinite width: zero factor", std::numeric_limits<double>::lowest(),
         std::numeric_limits<double>::max()},
        {"not a number", std::nan(""), 10.0},
        {"huge", 1e300, 3e300},
    };
    for (const DisplayVectorLevel level : MachineLevels()) {
        const DisplayVectorCap cap(level);
        SCOPED_TRACE(testing::Message() << "vector level " << int(level));
        // Restarted for each vector level, so each level maps the same values, while the ranges
        // differ from one another.
        unsigned seed = 1;
        for (const RangeCase& range : ranges) {
            const std::vector<double> values = MappingProbe(range.min, range.max, seed++);
            const int width = 77; // rows of odd length, so every row ends in a partial vector
            // 1001 values fill exactly 13 rows of 77, so none is dropped.
            const int height = int(values.size()) / width;
            CThermoPtr thermo = TemperatureImage(
                width, height, [&](int x, int y) { return values[std::size_t(y * width + x)]; });
            // What the image holds: each value as a pixel value (float).
            const auto stored = [&](int x, int y) {
                // Rounding to float can carry a probe value across a level boundary, so the
                // reference has to see the rounded value and not the original.
                return FromPixel(ToPixel(values[std::size_t(y * width + x)]));
            };
            QImage dib;
            // Takes the bounds directly, without a PalScale, so the reversed and NaN ranges reach
            // the mapping unchanged.
            ASSERT_TRUE(CDIBCreator::FillIndices(dib, *thermo, range.min, range.max)) << range.name;
            int differences = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const double value = stored(x, y);
                    const int expected = ReferenceIndex(value, range.min, range.max);
                    // The count rises only on a mismatch, and only the first five are printed; the
                    // check after the loops reports the total.
                    if (dib.pixelIndex(x, y) != expected && ++differences <= 5)
                        ADD_FAILURE() << range.name << ": value " << value << " gave " << dib.pixelIndex(x, y)
                                      << ", the scalar mapping " << expected;
                    // The first probe value is NoValue, so this compares the single-value function
                    // with the reference for the marker under each range.
                    if (x == 0 && y == 0)
                        EXPECT_EQ(CDIBCreator::IndexOf(value, range.min, range.max), expected) << range.name;
                }
            EXPECT_EQ(differences, 0) << range.name;
        }
    }
}

TEST(CDIBCreatorTest, AutomaticRangeAndPaletteMatchTheScalarPathForEveryPixel)
{
    struct Case
    {
        const char* palette;
        std::vector<double> values;
    };
    std::vector<double> noisy = MappingProbe(-20.0, 60.0, 99);
    // The zeros are placed so that order decides a bound's sign: {0.0, -0.0, 0.0, 5.0, -0.0} has
    // minimum +0.0, while 40 fives with -0.0 at 2 and 0.0 at 7 have minimum -0.0. The last case
    // puts its maximum in the final element, where a loop that stops short would miss it.
    const Case cases[] = {
        {"Iron", noisy},
        {"Rainbow", {NoValue, 3.0, -0.0, 7.5, 0.0, NoValue, Infinity, 1.0, -2.0}},
        {"GrayInverted", {0.0, -0.0, 0.0, 5.0, -0.0}}, // the first zero decides the sign
        {"Gray", {-0.0, 0.0, -3.0, -0.0, std::nan(""), 0.0}},
        {"Iron", {NoValue, std::nan(""), -Infinity, Infinity, NoValue}}, // nothing counts
        {"Rainbow", {42.0}},
        // More values than one step of the vector loop takes: the zeros and the values that do not
        // count fall into different lanes.
        {"Gray", WithEntries(40, 5.0, {{2, -0.0}, {7, 0.0}, {19, NoValue}, {33, std::nan("")}})},
        {"Gray", WithEntries(40, -5.0, {{3, 0.0}, {18, -0.0}, {20, Infinity}, {39, -0.0}})},
        {"Iron", WithEntries(40, NoValue, {{5, std::nan("")}, {17, -Infinity}, {35, Infinity}})},
        {"Iron", WithEntries(48, 7.25, {{47, 7.5}, {16, 7.0}})},
    };
    for (const DisplayVectorLevel level : MachineLevels()) {
        const DisplayVectorCap cap(level);
        SCOPED_TRACE(testing::Message() << "vector level " << int(level));
        for (const Case& item : cases) {
            // Short lists become a single row; the 1001 noisy values become 77 x 13.
            const int width = std::min(77, int(item.values.size()));
            const int height = int(item.values.size()) / width;
            // The image holds each value as a pixel value (float).
            const auto valueAt = [&](int x, int y) {
                return FromPixel(ToPixel(item.values[std::size_t(y * width + x)]));
            };
            CThermoPtr thermo = TemperatureImage(width, height, valueAt);
            std::vector<double> shown;
            // Collected row by row, as the pixels lie in memory, because the reference keeps the
            // first of equal zeros.
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    shown.push_back(valueAt(x, y));

            double expectedMin = 0.0;
            double expectedMax = 0.0;
            const bool counted = ReferenceMinMax(shown, expectedMin, expectedMax);
            double min = 0.0;
            double max = 0.0;
            EXPECT_EQ(thermo->CalculateMinMax(min, max, false), counted) << item.palette;
            if (counted) {
                EXPECT_TRUE(SameBits(min, expectedMin))
                    << item.palette << ": " << min << " / " << expectedMin;
                EXPECT_TRUE(SameBits(max, expectedMax))
                    << item.palette << ": " << max << " / " << expectedMax;
            }

            ScaleOver over(thermo);
            over.scale.GetPaletteDefinition().SetPaletteName(item.palette);
            const QImage image = CDIBCreator().CreateDisplayImage(*thermo, over.scale);
            // The scale's automatic range is the values' range checked above; without one the creator
            // falls back to 0 .. 100.
            double rangeMin = 0.0;
            double rangeMax = 100.0;
            // The result is ignored: when nothing counts, the comparison relies on the bounds
            // keeping 0 and 100. Then -Infinity is expected at level 0 and Infinity at 254.
            over.scale.GetRangeMinMax(rangeMin, rangeMax);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    ASSERT_EQ(image.pixelIndex(x, y), ReferenceIndex(valueAt(x, y), rangeMin, rangeMax))
                        << item.palette << " at " << x << "," << y;
            NorvalyPalette palette;
            NorvalyPalette::FromName(item.palette, palette);
            EXPECT_EQ(image.colorTable(), palette.ToColorTable()) << item.palette;
        }
    }
}
