/*
 * Checks how a colour scale settles the value range its palette spans, and how that choice is
 * announced, copied and stored. A PalScale works on a host that supplies the image; GetRangeMinMax
 * turns the range type into limits, or returns false when there is no image. Changes to palette,
 * range or image reach the registered sinks as flags with a sender. PalScaleAssigner carries
 * palette and range from one scale to another, and Save and Load carry them through a stored
 * record. SmoothRange is separate: it holds a range from frame to frame and moves it part way
 * towards each new one.
 */
#include "platform/norvaly/PalScale.h"
#include "platform/norvaly/PalScaleAssigner.h"
#include "platform/norvaly/PalScaleFrontEndSingleThermo.h"
#include "platform/norvaly/PalScaleHostSingleThermo.h"
#include "platform/norvaly/SmoothRange.h"
#include "platform/norvaly/TempUnitConv.h"

#include "common/TestImages.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tessaro;
using tessaro::test::TemperatureImage;

namespace {

// One received notification; the sender is kept as a bare address to compare, not to dereference.
struct Event
{
    unsigned flags;
    const void* sender;
};

// Keeps the events in the order they arrive, so a test can check their number and order as well as
// their content. It ignores which scale fired, so each test attaches it to a single one.
class RecordingSink : public PalScaleEventSink
{
public:
    void OnPalScaleChanged(PalScale&, unsigned flags, const void* sender) override
    {
        events.push_back({flags, sender});
    }
    std::vector<Event> events;
};

// Eleven pixels in one row make x / 10 run from 0 to 1, so the first pixel holds low and the last
// holds high: Ramp(18, 42) climbs by 2.4 a pixel.
CThermoPtr Ramp(double low, double high)
{
    return TemperatureImage(11, 1, [=](int x, int) { return low + (high - low) * x / 10.0; });
}

} // namespace

TEST(PalScaleTest, RangeTypesOfASingleThermogram)
{
    CThermoPtr thermo = Ramp(18.0, 42.0);
    PalScale scale(new PalScaleHostSingleThermo(thermo));
    double min = 0.0;
    double max = 0.0;

    scale.SetRangeType(PalScaleHost::RangeAutomatic);
    ASSERT_TRUE(scale.GetRangeMinMax(min, max));
    EXPECT_DOUBLE_EQ(min, 18.0);
    EXPECT_DOUBLE_EQ(max, 42.0);

    scale.SetRangeType(PalScaleHost::RangePreset); // the camera's measuring range
    ASSERT_TRUE(scale.GetRangeMinMax(min, max));
    // The preset limits come from the image's calibration and do not depend on its pixels, unlike
    // the 18 to 42 of the automatic range.
    EXPECT_DOUBLE_EQ(min, thermo->GetCalibration().RangeMin);
    EXPECT_DOUBLE_EQ(max, thermo->GetCalibration().RangeMax);

    scale.SetRangeType(PalScaleHost::RangeCustom);
    ASSERT_TRUE(scale.GetRangeMinMax(min, max)); // no custom range yet: automatic
    EXPECT_DOUBLE_EQ(max, 42.0);
    scale.SetCustomMinMax(20.0, 30.0);
    ASSERT_TRUE(scale.GetRangeMinMax(min, max));
    EXPECT_DOUBLE_EQ(min, 20.0);
    EXPECT_DOUBLE_EQ(max, 30.0);
    scale.SetCustomMinMax(30.0, 30.0); // min not below max: counts as not set
    ASSERT_TRUE(scale.GetRangeMinMax(min, max));
    EXPECT_DOUBLE_EQ(min, 18.0);

    PalScale none(new PalScaleHostSingleThermo());
    // Without an image the false result is the only signal, so callers must check it before using
    // min and max.
    EXPECT_FALSE(none.GetRangeMinMax(min, max));
}

TEST(PalScaleTest, ChangesFireEventsWithTheirFlagsAndSender)
{
    CThermoPtr thermo = Ramp(0.0, 10.0);
    // The test keeps its own counted pointer to the host, because it swaps the image through the
    // host after the scale has taken it.
    CRefcountPtr<PalScaleHostSingleThermo> host(new PalScaleHostSingleThermo(thermo));
    PalScale scale(host);
    RecordingSink sink;
    scale.AddSink(sink);
    const int me = 0;

    scale.GetPaletteDefinition().SetPaletteName("Rainbow", &me);
    scale.SetRangeType(PalScaleHost::RangeCustom, &me);
    scale.SetCustomMinMax(1.0, 2.0, nullptr);
    host->SetThermo(Ramp(5.0, 6.0), &me);
    // Stops here on a wrong count, since the lines below index the events.
    ASSERT_EQ(sink.events.size(), 4u);
    EXPECT_EQ(sink.events[0].flags, unsigned(PalScaleEventSink::PaletteChanged));
    EXPECT_EQ(sink.events[0].sender, &me);
    EXPECT_EQ(sink.events[1].flags, unsigned(PalScaleEventSink::RangeChanged));
    EXPECT_EQ(sink.events[2].sender, nullptr);
    EXPECT_EQ(sink.events[3].flags, unsigned(PalScaleEventSink::AllChanged));

    scale.RemoveSink(sink);
    // Going from custom back to automatic is a real change that would fire, so the unchanged count
    // shows that the sink was removed.
    scale.SetRangeType(PalScaleHost::RangeAutomatic);
    EXPECT_EQ(sink.events.size(), 4u);
}

TEST(PalScaleTest, AssignerCopiesPaletteAndRangeInOneEvent)
{
    PalScaleFrontEndSingleThermo front(Ramp(20.0, 30.0));
    PalScale& source = front.GetPalScale();
    source.GetPaletteDefinition().SetPaletteName("Fire");
    source.GetPaletteDefinition().SetIsothermT(2, 25.0);

    // This image spans 0 to 100 and the source's spans 20 to 30, so the limits read back later
    // tell whose range is in use.
    CThermoPtr other = Ramp(0.0, 100.0);
    PalScale target(new PalScaleHostSingleThermo(other));
    RecordingSink sink;
    target.AddSink(sink);

    // Mode 1: the target shows the source's range, whatever its own image holds.
    const unsigned flags = PalScaleAssigner(1).Assign(target, source, true, true, &front, 0xFFFF);
    EXPECT_EQ(flags, unsigned(PalScaleEventSink::PaletteChanged | PalScaleEventSink::RangeChanged));
    // Palette and range change together but arrive as one event with both flags, so a listener
    // handles the pair once.
    ASSERT_EQ(sink.events.size(), 1u);
    EXPECT_EQ(sink.events[0].sender, &front);
    EXPECT_EQ(target.GetPaletteDefinition(), source.GetPaletteDefinition());
    double min = 0.0;
    double max = 0.0;
    ASSERT_TRUE(target.GetRangeMinMax(min, max));
    EXPECT_DOUBLE_EQ(min, 20.0);
    EXPECT_DOUBLE_EQ(max, 30.0);

    // Mask 159 leaves the isotherms; mode 0 lets the target compute its own range.
    PalScale plain(new PalScaleHostSingleThermo(other));
    PalScaleAssigner(0).Assign(plain, source, true, true, nullptr, NorvalyPaletteDefinition::DefaultsMask);
    // The source does have an isotherm at 25.0; the mask holds it back while the palette name
    // still comes across.
    EXPECT_FALSE(plain.GetPaletteDefinition().IsWithVisibleIsotherms());
    EXPECT_EQ(plain.GetPaletteDefinition().GetPaletteName(), CString("Fire"));
    ASSERT_TRUE(plain.GetRangeMinMax(min, max));
    EXPECT_DOUBLE_EQ(max, 100.0);

    // The target's own range setting ends the copied range.
    target.SetRangeType(PalScaleHost::RangeAutomatic);
    ASSERT_TRUE(target.GetRangeMinMax(min, max));
    EXPECT_DOUBLE_EQ(max, 100.0);
}

// Save yields a plain record of the range type and custom limits, and Load puts it into another
// scale. Both images span 0 to 50, so limits of 10 to 20 can only come from the record.
TEST(PalScaleTest, CustomRangeTravelsWithTheAssignmentAndTheStoredRecord)
{
    PalScaleFrontEndSingleThermo front(Ramp(0.0, 50.0));
    front.GetPalScale().SetRangeType(PalScaleHost::RangeCustom);
    front.GetPalScale().SetCustomMinMax(10.0, 20.0);
    const PalScalePersistData stored = front.GetPalScale().Save();
    EXPECT_EQ(stored.rangeType, PalScaleHost::RangeCustom);
    EXPECT_DOUBLE_EQ(stored.customMin, 10.0);

    PalScale loaded(new PalScaleHostSingleThermo(Ramp(0.0, 50.0)));
    RecordingSink sink;
    loaded.AddSink(sink);
    loaded.Load(stored);
    double min = 0.0;
    double max = 0.0;
    ASSERT_TRUE(loaded.GetRangeMinMax(min, max));
    EXPECT_DOUBLE_EQ(min, 10.0);
    EXPECT_DOUBLE_EQ(max, 20.0);
    // Load sets the type and both limits, yet the sink must hear of it once.
    EXPECT_EQ(sink.events.size(), 1u);
}

TEST(PalScaleTest, TooltipShowsTheRangeWithUnit)
{
    // The unit is one setting shared through Instance(), so it is saved here and put back below;
    // otherwise later tests would run in Fahrenheit.
    const TemperatureUnit unit = TempUnitConv::Instance().GetUnit();
    TempUnitConv::Instance().SetUnit(TemperatureUnit::Fahrenheit);
    PalScaleFrontEndSingleThermo front(Ramp(0.0, 10.0));
    // 0 °C gives 0 * 1.8 + 32 = 32 and 10 °C gives 10 * 1.8 + 32 = 50. The literal is split before
    // the F because F is a hex digit and would be read as part of the \xB0 escape. A mismatch does
    // not end the test, so the unit is still restored.
    EXPECT_EQ(front.GetTooltipText(), CString("32.0 - 50.0 \xC2\xB0"
                                              "F"));
    TempUnitConv::Instance().SetUnit(unit);
    PalScaleFrontEndSingleThermo empty;
    EXPECT_TRUE(empty.GetTooltipText().IsEmpty());
}

TEST(SmoothRangeTest, SetTakesTheRangeAndSmoothingMovesPartWay)
{
    SmoothRange range(0.25);
    double min = 0.0;
    double max = 0.0;
    EXPECT_FALSE(range.GetRange(min, max));
    range.SmoothenRange(20.0, 30.0); // nothing held yet: taken as it is
    ASSERT_TRUE(range.GetRange(min, max));
    EXPECT_DOUBLE_EQ(min, 20.0);
    EXPECT_DOUBLE_EQ(max, 30.0);

    // Moves a quarter of the way: 20 + 0.25 * (21 - 20) = 20.25, and 30 + 0.25 * (31 - 30) =
    // 30.25.
    range.SmoothenRange(21.0, 31.0);
    range.GetRange(min, max);
    EXPECT_DOUBLE_EQ(min, 20.25);
    EXPECT_DOUBLE_EQ(max, 30.25);

    // A jump far outside: never clips more than a tenth of the new range's width.
    range.SmoothenRange(100.0, 200.0);
    range.GetRange(min, max);
    // The new width is 100 and a tenth of it is 10, so max must reach 200 - 10 = 190 and min may
    // be at most 100 + 10 = 110. A plain quarter step would take max only to about 72.7.
    EXPECT_LE(max, 200.0);
    EXPECT_GE(max, 190.0);
    EXPECT_LE(min, 110.0);

    // Limits given in the wrong order are swapped, so the held min never exceeds max.
    range.SetRange(5.0, 1.0);
    range.GetRange(min, max);
    EXPECT_DOUBLE_EQ(min, 1.0);
    EXPECT_DOUBLE_EQ(max, 5.0);
}

// A uniform or nearly uniform picture is not stretched over the whole palette: the automatic
// range keeps the minimum span centred on the values; wider ranges and the values' own range
// are left as they are.
TEST(PalScaleTest, AutomaticRangeKeepsAMinimumSpanCentredOnTheValues)
{
    // The expected limits follow the constant, so the span may be retuned; the cases hold while it
    // lies between 0.015625, the noise, and 10, the wide range.
    const double span = PalScaleHost::MinimumAutomaticSpan;
    struct Case
    {
        const char* name;
        double low;
        double high;
        double expectedMin;
        double expectedMax;
    };
    const Case cases[] = {
        {"uniform", 25.0, 25.0, 25.0 - span / 2, 25.0 + span / 2},
        // 25 + 1/64: a value the pixel arrays hold exactly.
        {"one count of noise", 25.0, 25.015625, 25.0078125 - span / 2, 25.0078125 + span / 2},
        {"wide enough", 20.0, 30.0, 20.0, 30.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No range type is set first, so this also checks that a new scale starts out automatic.
        PalScale scale(CRefcountPtr<PalScaleHost>(new PalScaleHostSingleThermo(Ramp(c.low, c.high))));
        double min = 0.0;
        double max = 0.0;
        ASSERT_TRUE(scale.GetRangeMinMax(min, max));
        EXPECT_NEAR(min, c.expectedMin, 1e-9);
        EXPECT_NEAR(max, c.expectedMax, 1e-9);
        // RangeValues applies no minimum span: the uniform case gives min equal to max, and
        // whoever divides by the width must allow for zero.
        scale.SetRangeType(PalScaleHost::RangeValues);
        ASSERT_TRUE(scale.GetRangeMinMax(min, max));
        EXPECT_DOUBLE_EQ(min, c.low);
        EXPECT_DOUBLE_EQ(max, c.high);
    }
}

TEST(SmoothRangeTest, TheHeldRangeKeepsTheMinimumSpan)
{
    const double span = PalScaleHost::MinimumAutomaticSpan;
    SmoothRange range(0.25);
    double min = 0.0;
    double max = 0.0;
    range.SetRange(25.0, 25.0);
    ASSERT_TRUE(range.GetRange(min, max));
    EXPECT_DOUBLE_EQ(min, 25.0 - span / 2);
    EXPECT_DOUBLE_EQ(max, 25.0 + span / 2);

    // Smoothing towards a nearly uniform frame never narrows the range below the span.
    for (int frame = 0; frame < 40; ++frame)
        range.SmoothenRange(30.0, 30.02);
    range.GetRange(min, max);
    EXPECT_NEAR(max - min, span, 1e-9);
    // Quarter steps alone shrink the centre's distance of about 5 to 5 * 0.75^40, roughly 0.00005,
    // well within the tolerance.
    EXPECT_NEAR(0.5 * (min + max), 30.01, 1e-3);

    // The second argument is the minimum span; 0 switches the widening off, so equal limits stay
    // equal.
    SmoothRange exact(0.25, 0.0);
    exact.SetRange(25.0, 25.0);
    exact.GetRange(min, max);
    EXPECT_DOUBLE_EQ(max - min, 0.0);
}
