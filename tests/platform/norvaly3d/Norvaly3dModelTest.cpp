// The 3D view's model: the stored display-mode names, the scene orientation record, the height
// field sampled from a thermogram and the colour gradient that follows the palette scale.
#include "platform/dravune/CStreamMemory.h"
#include "platform/norvaly/NoValue.h"
#include "platform/norvaly/NorvalyPalette.h"
#include "platform/norvaly3d/Norvaly3dDisplayMode.h"
#include "platform/norvaly3d/Norvaly3dHeightField.h"
#include "platform/norvaly3d/Norvaly3dSceneOrientation.h"
#include "tests/common/TestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tessaro {
namespace {

// Checks the model by value, with no window or OpenGL: mode names go through ToString and
// FromString, orientation records are written to a memory stream and loaded again by ReadBack, and
// height fields are sampled from small thermograms whose values tell which pixel they came from.
// Gradient stops are looked up with ColourAt and compared with the palette's own colours. The
// tests share no state, so their order does not matter.
TEST(Norvaly3dDisplayMode, NamesReadBackAndUnknownNamesTakeTheFallback)
{
    // The fallback is chosen to differ from the mode under test, so a name that was not recognised
    // cannot pass by returning the fallback.
    for (e_Norvaly3dDisplayMode mode : {Norvaly3dSurface, Norvaly3dLattice, Norvaly3dDots})
        EXPECT_EQ(FromString(ToString(mode), Norvaly3dDots == mode ? Norvaly3dSurface : Norvaly3dDots), mode);
    struct Case
    {
        const char* text;
        e_Norvaly3dDisplayMode expected;
    };
    // "DOTS" differs from the fallback, so it passes only if the case of the letters is ignored.
    // An empty text, an unknown word and a number all give the fallback: "2" is not taken as an
    // enum value.
    const Case cases[] = {
        {" Lattice ", Norvaly3dLattice}, {"DOTS", Norvaly3dDots}, {"", Norvaly3dLattice},
        {"cloud", Norvaly3dLattice},     {"2", Norvaly3dLattice},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FromString(CString(c.text), Norvaly3dLattice), c.expected) << c.text;
    // A value outside the enum still gets a name that FromString can read.
    EXPECT_EQ(ToString(static_cast<e_Norvaly3dDisplayMode>(7)), CString("surface"));
}

// Loads the single block a test has just written. The order matters: back to the start, then the
// block's key, then into the block, where Load finds its own keys. The object starts at 0, 0, 50
// instead of the defaults, so Load has to set the fields itself.
Norvaly3dSceneOrientation ReadBack(CStreamMemory& stream)
{
    stream.Rewind();
    CString key;
    EXPECT_TRUE(stream.ReadKey(key));
    stream.EnterBlock();
    Norvaly3dSceneOrientation read(0, 0, 50);
    read.Load(stream);
    return read;
}

TEST(Norvaly3dSceneOrientation, ARecordReadsBackAndBadValuesAreBroughtIntoRange)
{
    CStreamMemory stream;
    const Norvaly3dSceneOrientation turned(-120.5, 12.25, 240.0);
    stream.BeginBlock("scene_orientation");
    turned.Save(stream);
    stream.EndBlock();
    EXPECT_EQ(ReadBack(stream), turned);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        double x, y, zoom;
        Norvaly3dSceneOrientation expected;
    };
    const Norvaly3dSceneOrientation defaults;
    // Rotations are clamped, not wrapped: 720 becomes 180, where wrapping would give 0. Zoom is
    // held between 10 and 500. NaN cannot be clamped, so that one field takes its default while
    // the y rotation beside it keeps its 10.
    const Case cases[] = {
        {720.0, -400.0, 1e9, Norvaly3dSceneOrientation(180.0, -90.0, 500.0)},
        {nan, 10.0, 0.0, Norvaly3dSceneOrientation(defaults.GetXRotation(), 10.0, 10.0)},
    };
    for (const Case& c : cases) {
        CStreamMemory bad;
        bad.BeginBlock("scene_orientation");
        bad.WriteDbl("x_rotation", c.x);
        // The unknown key stands between known ones on purpose: Load must step over its value too,
        // or y_rotation and zoom after it would be lost.
        bad.WriteStr("from_a_newer_writer", "skipped");
        bad.WriteDbl("y_rotation", c.y);
        bad.WriteDbl("zoom", c.zoom);
        bad.EndBlock();
        EXPECT_EQ(ReadBack(bad), c.expected) << c.x << " " << c.y << " " << c.zoom;
    }

    CStreamMemory empty; // missing keys keep the defaults, not what the object held before
    empty.BeginBlock("scene_orientation");
    empty.EndBlock();
    EXPECT_EQ(ReadBack(empty), defaults);
}

TEST(Norvaly3dHeightField, SamplesEveryStepthPixelAndFillsPixelsWithoutValue)
{
    // 10 x 4 pixels, value = x + 100 y; pixel (2, 2) has no value.
    const CThermoPtr thermo = test::TemperatureImage(
        10, 4, [](int x, int y) { return x == 2 && y == 2 ? NoValue : double(x + 100 * y); });
    // The second argument limits the samples per side. Ten columns fit a limit of 10, so no pixel
    // is skipped.
    const Norvaly3dHeightField full = Norvaly3dHeightField::FromThermo(*thermo, 10);
    ASSERT_EQ(full.GetStep(), 1);
    ASSERT_EQ(full.GetColumns(), 10);
    ASSERT_EQ(full.GetRows(), 4);
    EXPECT_FLOAT_EQ(full.At(9, 3), 309.0f);
    EXPECT_FLOAT_EQ(full.At(2, 2), 0.0f) << "no value: the lowest value";
    // The extremes come from pixels that have a value, (0, 0) and (9, 3); the filled pixel does
    // not shift them.
    EXPECT_DOUBLE_EQ(full.GetMinimum(), 0.0);
    EXPECT_DOUBLE_EQ(full.GetMaximum(), 309.0);

    // Step 3 is the smallest that keeps within 4 samples: step 2 would give x 0, 2, 4, 6, 8, which
    // is five columns.
    const Norvaly3dHeightField coarse = Norvaly3dHeightField::FromThermo(*thermo, 4);
    EXPECT_EQ(coarse.GetStep(), 3);
    EXPECT_EQ(coarse.GetColumns(), 4); // x 0, 3, 6, 9
    EXPECT_EQ(coarse.GetRows(), 2);    // y 0, 3
    // At takes sample indices, not pixels: column 3, row 1 is pixel (9, 3), so 9 + 300 = 309.
    EXPECT_FLOAT_EQ(coarse.At(3, 1), 309.0f);

    // With no value anywhere there is no lowest value to fill with, so the field is empty instead
    // of flat.
    const CThermoPtr blank = test::TemperatureImage(3, 3, test::Constant(NoValue));
    EXPECT_TRUE(Norvaly3dHeightField::FromThermo(*blank, 10).IsEmpty());
}

QColor ColourAt(const QGradientStops& stops, double position)
{
    // The colour of the last stop at or before the position (the gradient's stops are dense).
    QColor colour = stops.front().second;
    // Needs at least one stop, and stops in rising order, since the last match wins. The 1e-9 lets
    // a stop count whose computed position lies a rounding error above the one asked for.
    for (const QGradientStop& stop : stops)
        if (stop.first <= position + 1e-9)
            colour = stop.second;
    return colour;
}

TEST(Norvaly3dHeightField, TheGradientColoursHeightsAsThePaletteScaleColoursValues)
{
    NorvalyPalette palette;
    ASSERT_TRUE(NorvalyPalette::FromName("Iron", palette));
    const QColor first = QColor::fromRgb(palette.GetColor(0));
    const QColor last = QColor::fromRgb(palette.GetColor(NorvalyPalette::LevelCount - 1));

    // Axis 0 .. 100, scale 20 .. 60: below 20 the first colour, above 60 the last.
    const QGradientStops wide = MakePaletteStops(palette, 20.0, 60.0, 0.0, 100.0);
    ASSERT_GE(wide.size(), 3);
    // Strictly rising positions mean no two stops compete for one place; ColourAt relies on this
    // order.
    for (int i = 1; i < wide.size(); ++i)
        EXPECT_LT(wide[i - 1].first, wide[i].first);
    // Position 0.1 is the value 10, below the scale, and 0.9 is 90, above it. Position 0.41 is 41,
    // which lies (41 - 20) / 40 = 0.525 of the way up the scale, well away from both end colours.
    EXPECT_EQ(ColourAt(wide, 0.1), first);
    EXPECT_EQ(ColourAt(wide, 0.9), last);
    const QColor middle = ColourAt(wide, 0.41);
    EXPECT_NE(middle, first);
    EXPECT_NE(middle, last);

    // Axis inside the scale range (image 30 .. 40 under a scale of 0 .. 100): the ends take the
    // palette's colours near 30 % and 40 % of its levels, not its first and last.
    const QGradientStops narrow = MakePaletteStops(palette, 0.0, 100.0, 30.0, 40.0);
    // Gives the lowest level with this colour, or -1 when the palette lacks it, which then fails
    // the lower bounds below.
    const auto levelOf = [&palette](const QColor& colour) {
        for (int level = 0; level < NorvalyPalette::LevelCount; ++level)
            if (QColor::fromRgb(palette.GetColor(level)) == colour)
                return level;
        return -1;
    };
    const int low = levelOf(narrow.front().second);
    const int high = levelOf(narrow.back().second);
    // The margins open outwards, from 30 % down to 27 % and from 40 % up to 43 %, so an end may
    // take a level just outside the image's range but not one far from it.
    EXPECT_GE(low, int(0.27 * NorvalyPalette::LevelCount));
    EXPECT_LE(low, int(0.30 * NorvalyPalette::LevelCount));
    EXPECT_GE(high, int(0.40 * NorvalyPalette::LevelCount));
    EXPECT_LE(high, int(0.43 * NorvalyPalette::LevelCount));
}

} // namespace
} // namespace tessaro
