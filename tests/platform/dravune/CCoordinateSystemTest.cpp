/*
 * Checks how the coordinate system turns pixels into world units and when it tells its listeners.
 * Each test builds its own system, calibrates it with one ruler, two rulers or none, and reads
 * back the units per pixel, the converted points or the selected unit. A counting listener shows
 * that a notification follows a real change, not a repeated or refused calibration.
 */
#include "platform/dravune/CCoordinateSystem.h"

#include <gtest/gtest.h>

#include <limits>

namespace tessaro {
namespace {

struct CountingSink : CCoordinateSystemEventSink
{
    int calls = 0;
    void OnCoordinateSystemChanged(const CCoordinateSystem&) override { ++calls; }
};

TEST(CCoordinateSystem, StartsInPixelsAndConvertsUnchanged)
{
    const CCoordinateSystem system;
    EXPECT_TRUE(system.IsAutomatic());
    EXPECT_TRUE(system.GetUnit(-1).IsPixel());
    EXPECT_EQ(system.TPO2World({3.0, 4.0}), CGeoPoint(3.0, 4.0));
    EXPECT_EQ(system.OnePixelArea(), 1.0);
}

TEST(CCoordinateSystem, OneRulerScalesBothAxesAndNotifiesOnce)
{
    CCoordinateSystem system;
    CountingSink sink;
    system.AddSink(sink);
    // The ruler is the diagonal of a 30 by 40 rectangle, so it is 50 pixels long, and 10 m over 50
    // pixels gives 0.2 m per pixel on both axes.
    ASSERT_TRUE(
        system.SetCoordinateSystem(CGeoSegment({0, 0}, {30, 40}), 10.0, CCoordinateSystem::unitMeter));
    EXPECT_EQ(sink.calls, 1);
    EXPECT_DOUBLE_EQ(system.GetXUnitsPerPixel(), 0.2);
    EXPECT_DOUBLE_EQ(system.GetYUnitsPerPixel(), 0.2);
    EXPECT_EQ(system.GetUnit(-1).GetName(true), CString("m"));
    const CGeoPoint world = system.TPO2World({50.0, 10.0});
    EXPECT_DOUBLE_EQ(world.x, 10.0);
    EXPECT_DOUBLE_EQ(world.y, 2.0);
    // The same calibration again changes nothing and tells nobody.
    system.SetCoordinateSystem(CGeoSegment({0, 0}, {30, 40}), 10.0, CCoordinateSystem::unitMeter);
    EXPECT_EQ(sink.calls, 1);
    // Going back to automatic is a change too, so the count rises from 1 to 2.
    system.SetAutoCoordinateSystem(0);
    EXPECT_EQ(sink.calls, 2);
    EXPECT_TRUE(system.IsAutomatic());
    // The sink is declared after the system and so is destroyed first; it has to be taken off
    // while both still exist.
    system.RemoveSink(sink);
}

TEST(CCoordinateSystem, TwoRulersCalibrateTheAxesSeparately)
{
    CCoordinateSystem system;
    // The horizontal ruler gives 1/100 = 0.01 and the vertical one 1/50 = 0.02, so one pixel
    // covers 0.01 * 0.02 = 0.0002 square units.
    ASSERT_TRUE(system.SetCoordinateSystem(CGeoSegment({0, 0}, {100, 0}), 1.0, CGeoSegment({0, 0}, {0, 50}),
                                           1.0, CCoordinateSystem::unitCentimeter));
    EXPECT_DOUBLE_EQ(system.GetXUnitsPerPixel(), 0.01);
    EXPECT_DOUBLE_EQ(system.GetYUnitsPerPixel(), 0.02);
    EXPECT_DOUBLE_EQ(system.OnePixelArea(), 0.0002);
    EXPECT_EQ(system.GetSelectedUnit(), CCoordinateSystem::unitCentimeter);
}

TEST(CCoordinateSystem, RefusesCalibrationsThatWouldDivideByZero)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        CGeoSegment segment;
        double length;
        int unit;
    };
    const Case cases[] = {
        {CGeoSegment({5, 5}, {5, 5}), 1.0, CCoordinateSystem::unitMeter},  // zero-length ruler
        {CGeoSegment({0, 0}, {10, 0}), 0.0, CCoordinateSystem::unitMeter}, // zero world length
        {CGeoSegment({0, 0}, {10, 0}), nan, CCoordinateSystem::unitMeter}, // no number
        {CGeoSegment({0, 0}, {10, 0}), 1.0, CCoordinateSystem::unitPixel}, // not a world unit
        {CGeoSegment({0, 0}, {10, 0}), 1.0, 99},                           // outside the list
    };
    for (const Case& c : cases) {
        // A new system for each case keeps one calibration from hiding the result of the next.
        CCoordinateSystem system;
        CountingSink sink;
        system.AddSink(sink);
        EXPECT_FALSE(system.SetCoordinateSystem(c.segment, c.length, c.unit));
        EXPECT_TRUE(system.IsAutomatic());
        EXPECT_EQ(sink.calls, 0);
        system.RemoveSink(sink);
    }
}

TEST(CCoordinateSystem, UnitListAndLookups)
{
    const CCoordinateSystem system;
    ASSERT_EQ(CCoordinateSystem::GetUnitCount(), 8);
    for (int i = 0; i < CCoordinateSystem::GetUnitCount(); ++i)
        EXPECT_EQ(CCoordinateSystem::GetUnitIndex(system.GetUnit(i)), i);
    // An index outside the list gives the same unit as -1, which stands for the selected one.
    EXPECT_EQ(system.GetUnit(42), system.GetUnit(-1));
    EXPECT_EQ(CCoordinateSystem::GetUnitIndex(CCoordinateUnit{"parsec", "pc", "parsec", 3e16}), -1);
}

} // namespace
} // namespace tessaro
