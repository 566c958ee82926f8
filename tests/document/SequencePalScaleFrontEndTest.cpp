// The document's palette-scale front end and its host: one scale copied into every frame's
// picture, smoothing of the automatic range only while a sequence plays, the fallback ranges of
// range types an image cannot give, custom limits that follow a change of the correction
// parameters, and the end of a user's change.
#include "PalScaleTestSupport.h"

#include "common/TestData.h"

#include "document/ImageSequence.h"
#include "document/SequencePalScaleFrontEnd.h"
#include "document/ThermoDoc.h"
#include "document/ThermoPicture.h"
#include "filters/AnaFilterList.h"
#include "platform/norvaly/CPreSingleImage.h"
#include "platform/norvaly/SmoothRange.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

using test::GradientFrame;
using test::ScaleDefaultsGuard;

// Frames "cool" (20 .. 40 °C), "warm" (60 .. 80 °C) and "hot" (100 .. 120 °C).
void AppendGradientFrames(ThermoDoc& document, int workflowKind)
{
    // The three ranges do not overlap, so the limits a test reads tell which frame they came from.
    ASSERT_TRUE(document.GetImageSequence().AppendImages({GradientFrame("cool", 20.0, 40.0),
                                                          GradientFrame("warm", 60.0, 80.0),
                                                          GradientFrame("hot", 100.0, 120.0)},
                                                         workflowKind));
}

// Two single image files under the individual-frames workflow.
void AppendSingleImages(ThermoDoc& document)
{
    CPreloadImageList images;
    for (const char* name : {"circuit-board.irt", "house-wall.irt"})
        images.push_back(CPreSingleImage::Create(CString(test::SamplePath(name))));
    ASSERT_TRUE(document.GetImageSequence().AppendImages(images, WorkflowKindSingleFrame));
}

// Selects the frame and tells the front end as the document does when it changes pictures.
// Shows a frame the way the document does it: its picture change tells the front end.
void ShowFrame(ThermoDoc& document, int index, bool live)
{
    // The two ways differ for smoothing: a live selection counts as playing, a plain one as a step
    // to the frame. The assertions leave only this helper, so a failed selection does not stop the
    // calling test.
    if (live)
        ASSERT_TRUE(document.SelectFrameLive(index, 1));
    else
        ASSERT_TRUE(document.SelectFrame(index));
}

struct Range
{
    double min = 0.0;
    double max = 0.0;
};

// The range of the image itself, read past the palette scale, as the reference for what the scale
// shows. A failed read is reported and the test goes on with whatever the range then holds.
Range ValuesRange(const ThermoPicture& picture)
{
    Range range;
    EXPECT_TRUE(picture.GetThermo()->GetRange(CThermo::RangeValues, range.min, range.max, true));
    return range;
}

// The limits a scale really uses, whatever its range type, in contrast to the limits of the image.
Range ShownRange(const PalScale& scale)
{
    Range range;
    EXPECT_TRUE(scale.GetRangeMinMax(range.min, range.max));
    return range;
}

// A document of the three gradient frames in the sequence workflow, with its front end.
class SequencePalScaleFrontEndTest : public ::testing::Test
{
protected:
    // Only the frames are added here. The front end is left to the first FrontEnd() call, so a
    // test can still change the remembered defaults before it exists.
    void SetUp() override { AppendGradientFrames(document, WorkflowKindSequence); }
    SequencePalScaleFrontEnd& FrontEnd() { return SequencePalScaleFrontEnd::ForDocument(document); }

    // Declared before the document, so it is set up first and destroyed last; the global defaults
    // stay guarded for the document's whole life.
    ScaleDefaultsGuard defaults;
    ThermoDoc document;
};

TEST_F(SequencePalScaleFrontEndTest, OneScaleIsCopiedIntoEveryFramePicture)
{
    SequencePalScaleFrontEnd& frontEnd = FrontEnd();
    // Repeated calls give the same object, so a change made through one reference is seen through
    // the other.
    EXPECT_EQ(&SequencePalScaleFrontEnd::ForDocument(document), &frontEnd);

    ShowFrame(document, 0, false);
    // A null sender marks the change as coming from someone else, which is what makes the front
    // end copy it into the shown picture.
    frontEnd.GetPalScale().GetPaletteDefinition().SetPaletteName("Rainbow", nullptr);
    frontEnd.GetPalScale().SetRangeType(PalScaleHost::RangeCustom, nullptr);
    frontEnd.GetPalScale().SetCustomMinMax(25.0, 35.0, nullptr);
    // A change made by someone else reaches the shown picture at once.
    ThermoPicture* first = document.GetPicture();
    EXPECT_EQ(first->GetPalScale().GetPaletteDefinition().GetPaletteName(), CString("Rainbow"));
    EXPECT_DOUBLE_EQ(ShownRange(first->GetPalScale()).min, 25.0);

    // These frames cover 60 .. 80 and 100 .. 120, so limits of 25 and 35 cannot come from their
    // own images; they must have been copied when the frame was shown.
    for (int index : {1, 2}) {
        ShowFrame(document, index, false);
        ThermoPicture* picture = document.GetPicture();
        EXPECT_EQ(picture->GetPalScale().GetPaletteDefinition().GetPaletteName(), CString("Rainbow"));
        const Range shown = ShownRange(picture->GetPalScale());
        EXPECT_DOUBLE_EQ(shown.min, 25.0);
        EXPECT_DOUBLE_EQ(shown.max, 35.0);
    }
}

TEST_F(SequencePalScaleFrontEndTest, ChangesOfItsOwnAreNotCopiedTwice)
{
    SequencePalScaleFrontEnd& frontEnd = FrontEnd();
    ShowFrame(document, 0, false);

    // Attached after the frame is shown, so the events of that first copy are not counted.
    test::ScaleEventLog pictureEvents(document.GetPicture()->GetPalScale());
    // With the front end itself as sender the change is taken as its own and not passed on. The
    // same kind of change with a null sender, below, gives exactly one event, carrying the palette
    // flag alone.
    frontEnd.GetPalScale().GetPaletteDefinition().SetPaletteName("Midgray", &frontEnd);
    EXPECT_TRUE(pictureEvents.entries.empty());
    frontEnd.GetPalScale().GetPaletteDefinition().SetPaletteName("Rainbow", nullptr);
    ASSERT_EQ(pictureEvents.entries.size(), 1u);
    EXPECT_EQ(pictureEvents.entries[0].flags, unsigned(PalScaleEventSink::PaletteChanged));
}

TEST_F(SequencePalScaleFrontEndTest, StartsWithTheRememberedDefaults)
{
    ScaleDefaults remembered;
    remembered.definition.DefaultInit();
    remembered.definition.SetPaletteName("Rainbow");
    remembered.rangeType = PalScaleHost::RangeCustom;
    remembered.customMin = 10.0;
    remembered.customMax = 50.0;
    // Has to come before the first FrontEnd() call of this test: the front end takes the defaults
    // over when it is created.
    ScaleDefaults::SetGlobal(remembered, true, true);

    SequencePalScaleFrontEnd& frontEnd = FrontEnd();
    EXPECT_EQ(frontEnd.GetPalScale().GetPaletteDefinition().GetPaletteName(), CString("Rainbow"));
    EXPECT_EQ(frontEnd.GetPalScale().GetRangeType(), int(PalScaleHost::RangeCustom));
    double min = 0.0;
    double max = 0.0;
    ASSERT_TRUE(frontEnd.GetHost().GetCustomRange(min, max));
    EXPECT_DOUBLE_EQ(min, 10.0);
    EXPECT_DOUBLE_EQ(max, 50.0);
}

// The smoothing state a picture change leaves, after the range of the previous picture was read.
struct SmoothingCase : test::NamedCase
{
    int workflowKind;
    // How frame 0 is shown before the change under test: live or by a step.
    bool previousLive;
    // Whether the change under test itself is reported as live.
    bool live;
    // One of the smoothing states of SequencePalScaleHost, compared before anything reads the
    // range again.
    int expectedState;
};

class SequencePalScaleSmoothingTest : public ::testing::TestWithParam<SmoothingCase>
{};

TEST_P(SequencePalScaleSmoothingTest, PictureChangeChoosesBetweenSettingAndSmoothing)
{
    const SmoothingCase& param = GetParam();
    ScaleDefaultsGuard defaults;
    ThermoDoc document;
    if (param.workflowKind == WorkflowKindSequence)
        AppendGradientFrames(document, param.workflowKind);
    else
        AppendSingleImages(document);
    SequencePalScaleFrontEnd& frontEnd = SequencePalScaleFrontEnd::ForDocument(document);

    ShowFrame(document, 0, param.previousLive);
    // Showing the frame copies the scale into the picture, which reads the range and so settles
    // the state. Each case therefore starts from the same state, and only the live flags and the
    // workflow make the difference.
    ASSERT_EQ(frontEnd.GetHost().GetSmoothingState(), SequencePalScaleHost::SmoothingCurrent);
    // The host's part of the next picture change, without the selection and the copy into the
    // picture (which read the range at once).
    ASSERT_EQ(document.IsSequenceWorkflow(), param.workflowKind == WorkflowKindSequence);
    // A full ShowFrame would read the range at once and bring the state back to SmoothingCurrent,
    // hiding the choice between setting and smoothing.
    frontEnd.GetHost().OnPictureChanged(param.live, &frontEnd);
    EXPECT_EQ(frontEnd.GetHost().GetSmoothingState(), param.expectedState);
}

// Smoothing needs three things together: the sequence workflow, a live previous picture and a live
// new one. Each of the other cases takes away one of them and expects the next range to be set
// instead. After a pause, for example, the previous picture was not live, so the first playing
// frame starts from its own range.
INSTANTIATE_TEST_SUITE_P(
    Cases, SequencePalScaleSmoothingTest,
    ::testing::Values(
        SmoothingCase{
            {"Playing"}, WorkflowKindSequence, true, true, SequencePalScaleHost::SmoothingSmoothNext},
        SmoothingCase{{"FirstFrameAfterPause"},
                      WorkflowKindSequence,
                      false,
                      true,
                      SequencePalScaleHost::SmoothingSetNext},
        SmoothingCase{
            {"Stepping"}, WorkflowKindSequence, true, false, SequencePalScaleHost::SmoothingSetNext},
        SmoothingCase{{"LiveOutsideASequence"},
                      WorkflowKindSingleFrame,
                      true,
                      true,
                      SequencePalScaleHost::SmoothingSetNext}),
    [](const ::testing::TestParamInfo<SmoothingCase>& info) { return std::string(info.param.name); });

TEST_F(SequencePalScaleFrontEndTest, PlayingSmoothsTheAutomaticRangeAndAPauseSetsIt)
{
    SequencePalScaleFrontEnd& frontEnd = FrontEnd();
    ASSERT_EQ(frontEnd.GetPalScale().GetRangeType(), int(PalScaleHost::RangeAutomatic));

    // The first live frame has no live predecessor to smooth from, so its range is taken over
    // exactly.
    ShowFrame(document, 0, true);
    const Range cool = ValuesRange(*document.GetPicture());
    Range shown = ShownRange(document.GetPicture()->GetPalScale());
    EXPECT_DOUBLE_EQ(shown.min, cool.min);
    EXPECT_DOUBLE_EQ(shown.max, cool.max);

    // The next live frame: the held range moves towards the new one.
    ShowFrame(document, 1, true);
    const Range warm = ValuesRange(*document.GetPicture());
    // The expectation goes through the same SmoothRange steps, set to the cool range and then
    // smoothed towards the warm one. The test thus checks that the host smooths from the held
    // range, without fixing how strongly.
    SmoothRange expected;
    expected.SetRange(cool.min, cool.max);
    expected.SmoothenRange(warm.min, warm.max);
    Range smoothed;
    ASSERT_TRUE(expected.GetRange(smoothed.min, smoothed.max));
    shown = ShownRange(document.GetPicture()->GetPalScale());
    EXPECT_DOUBLE_EQ(shown.min, smoothed.min);
    EXPECT_DOUBLE_EQ(shown.max, smoothed.max);
    // The held minimum comes from about 20 and the new one is about 60, so a smoothed minimum must
    // lie below the warm one. Without this check a SmoothRange that simply jumped to the new range
    // would pass too.
    EXPECT_LT(shown.min, warm.min); // really smoothed, not set

    // Stepping to a frame sets its range exactly.
    ShowFrame(document, 2, false);
    const Range hot = ValuesRange(*document.GetPicture());
    shown = ShownRange(document.GetPicture()->GetPalScale());
    EXPECT_DOUBLE_EQ(shown.min, hot.min);
    EXPECT_DOUBLE_EQ(shown.max, hot.max);
}

TEST_F(SequencePalScaleFrontEndTest, SettingTheRangeByHandStopsSmoothing)
{
    SequencePalScaleFrontEnd& frontEnd = FrontEnd();
    ShowFrame(document, 0, true);
    // A second live change in a row, reported to the host alone, leaves the smoothing pending;
    // reading the range would use it up.
    frontEnd.GetHost().OnPictureChanged(true, &frontEnd);
    ASSERT_EQ(frontEnd.GetHost().GetSmoothingState(), SequencePalScaleHost::SmoothingSmoothNext);

    // A palette action has nothing to do with the limits and keeps the pending smoothing. Only the
    // range action turns it into a plain set, so that old limits are not blended into the next
    // range.
    frontEnd.OnBeforeUserAction(PalScaleActionSetPalette);
    EXPECT_EQ(frontEnd.GetHost().GetSmoothingState(), SequencePalScaleHost::SmoothingSmoothNext);
    frontEnd.OnBeforeUserAction(PalScaleActionSetRange);
    EXPECT_EQ(frontEnd.GetHost().GetSmoothingState(), SequencePalScaleHost::SmoothingSetNext);
}

TEST_F(SequencePalScaleFrontEndTest, ObjectChangesWaitWhileFrozen)
{
    SequencePalScaleFrontEnd& frontEnd = FrontEnd();
    ShowFrame(document, 0, false);
    test::ScaleEventLog events(frontEnd.GetPalScale());

    frontEnd.Freeze();
    frontEnd.ObjectsChanged(false);
    EXPECT_TRUE(events.entries.empty());
    // Reporting the picture change is what ends the freeze; no separate call is made for it.
    frontEnd.OnPictureChanged(document.GetPicture(), false, false);
    EXPECT_FALSE(frontEnd.IsFrozen());
    frontEnd.ObjectsChanged(false);
    // One entry after both notifications: the one sent while frozen is not delivered later as an
    // extra event, and the end of the freeze adds none to the front end's own scale.
    ASSERT_EQ(events.entries.size(), 1u);
    EXPECT_EQ(events.entries[0].flags, unsigned(PalScaleEventSink::RangeChanged));
    EXPECT_EQ(events.entries[0].sender, nullptr);
}

TEST_F(SequencePalScaleFrontEndTest, ScaleChangesReachThePictureWhenTheFreezeEnds)
{
    SequencePalScaleFrontEnd& frontEnd = FrontEnd();
    ShowFrame(document, 0, false);
    ThermoPicture* picture = document.GetPicture();
    // Logs the picture's scale, not the front end's: the front end's scale does change during the
    // freeze, and only the copy into the picture is held back.
    test::ScaleEventLog pictureEvents(picture->GetPalScale());

    // A change by someone else while a new picture is being made current (a collection being
    // read) waits: the picture takes palette and range when the change ends.
    frontEnd.Freeze();
    frontEnd.GetPalScale().GetPaletteDefinition().SetPaletteName("Rainbow", nullptr);
    frontEnd.GetPalScale().SetRangeType(PalScaleHost::RangeCustom, nullptr);
    frontEnd.GetPalScale().SetCustomMinMax(25.0, 35.0, nullptr);
    EXPECT_TRUE(pictureEvents.entries.empty());
    EXPECT_NE(picture->GetPalScale().GetPaletteDefinition().GetPaletteName(), CString("Rainbow"));

    // The picture is the same one as before, yet the call still copies the scale, so changes
    // collected during the freeze are not lost when the picture stays.
    frontEnd.OnPictureChanged(picture, false, false);
    EXPECT_FALSE(pictureEvents.entries.empty());
    EXPECT_EQ(picture->GetPalScale().GetPaletteDefinition().GetPaletteName(), CString("Rainbow"));
    const Range shown = ShownRange(picture->GetPalScale());
    EXPECT_DOUBLE_EQ(shown.min, 25.0);
    EXPECT_DOUBLE_EQ(shown.max, 35.0);
}

// A range type the image cannot give falls back to the smoothed range: narrowed by 10 % per side
// for the preset type, unchanged for others.
TEST_F(SequencePalScaleFrontEndTest, RangeTypesTheImageCannotGiveFallBackToTheSmoothedRange)
{
    SequencePalScaleFrontEnd& frontEnd = FrontEnd();
    ShowFrame(document, 0, false);
    SequencePalScaleHost& host = frontEnd.GetHost();

    Range automatic;
    // Read while the calibration is still intact; the fallbacks below are measured against these
    // limits, which the host goes on holding.
    ASSERT_TRUE(host.GetRange(PalScaleHost::RangeAutomatic, automatic.min, automatic.max));
    Range preset;
    ASSERT_TRUE(host.GetRange(PalScaleHost::RangePreset, preset.min, preset.max));
    const CThermoCalibration& calibration = document.GetThermo()->GetCalibration();
    EXPECT_DOUBLE_EQ(preset.min, calibration.RangeMin); // a radiometric image knows its preset range

    // Without a calibration the image has no preset range.
    CThermoCalibration none = calibration;
    // A zero B is enough to make the thermogram lose its temperature support, as the assertion
    // below confirms before the fallback is tested.
    none.B = 0.0;
    document.GetThermo()->SetCalibration(none);
    ASSERT_FALSE(document.GetThermo()->IsTemperatureSupported());
    ASSERT_TRUE(host.GetRange(PalScaleHost::RangePreset, preset.min, preset.max));
    // An automatic range of 20 .. 40 has a width of 20, so 2 comes off each side and the preset
    // fallback is 22 .. 38.
    const double width = automatic.max - automatic.min;
    EXPECT_DOUBLE_EQ(preset.min, automatic.min + 0.1 * width);
    EXPECT_DOUBLE_EQ(preset.max, automatic.max - 0.1 * width);

    Range custom;
    // No custom limits have been set in this test, so the custom type has nothing of its own to
    // give and takes the whole automatic range.
    ASSERT_TRUE(host.GetRange(PalScaleHost::RangeCustom, custom.min, custom.max));
    EXPECT_DOUBLE_EQ(custom.min, automatic.min);
    EXPECT_DOUBLE_EQ(custom.max, automatic.max);
}

TEST_F(SequencePalScaleFrontEndTest, CustomRangeKeepsItsRawValuesWhenTheEmissivityChanges)
{
    CRefcountPtr<test::TestEmissivityFilter> emissivity = test::MakeEmissivityFilter(0.95);
    // The filter is added before the frame is shown, so that the thermogram already carries 0.95
    // when the custom limits are entered.
    document.GetFilters().Add(emissivity.Get());
    SequencePalScaleFrontEnd& frontEnd = FrontEnd();
    ShowFrame(document, 0, false);
    ASSERT_DOUBLE_EQ(document.GetThermo()->GetEmissivity(), 0.95);

    frontEnd.GetPalScale().SetRangeType(PalScaleHost::RangeCustom, nullptr);
    frontEnd.GetPalScale().SetCustomMinMax(20.0, 30.0, nullptr);
    // The host keeps the correction parameters the limits were entered under; without them it
    // could not later turn the limits back into raw signals.
    EXPECT_DOUBLE_EQ(frontEnd.GetHost().GetCustomRangeParameters().GetEmissivity(), 0.95);
    const CThermo& thermo = *document.GetThermo();
    // Taken now, while the thermogram still works with 0.95. These signals are what must stay
    // constant when the emissivity changes.
    const double signalMin = thermo.T2I(20.0);
    const double signalMax = thermo.T2I(30.0);

    // Without reconversion the limits stay.
    emissivity->Parameters().SetEmissivity(0.8);
    frontEnd.ObjectsChanged(false);
    double min = 0.0;
    double max = 0.0;
    ASSERT_TRUE(frontEnd.GetHost().GetCustomRange(min, max));
    EXPECT_DOUBLE_EQ(min, 20.0);

    // Attached after the call without reconversion, so the single entry expected below belongs to
    // the reconversion.
    test::ScaleEventLog events(frontEnd.GetPalScale());
    frontEnd.ObjectsChanged(true);
    ASSERT_TRUE(frontEnd.GetHost().GetCustomRange(min, max));
    // The expected limits are computed on a clone with 0.8 set by hand, so the document's own
    // thermogram is not altered by the check.
    CThermoPtr probe = thermo.Clone(false, false);
    CCorrectParameterSet lower = thermo.GetCorrectParameterSet();
    lower.SetEmissivity(0.8);
    probe->SetCorrectParameterSet(lower);
    EXPECT_NEAR(min, probe->I2T(signalMin), 1e-9);
    EXPECT_NEAR(max, probe->I2T(signalMax), 1e-9);
    // A lower emissivity reads the same signal as warmer above the reflected temperature (20 °C).
    EXPECT_GT(max, 30.5);
    // The stored parameters move along with the limits; otherwise the next reconversion would
    // start from 0.95 and shift the limits a second time.
    EXPECT_DOUBLE_EQ(frontEnd.GetHost().GetCustomRangeParameters().GetEmissivity(), 0.8);
    ASSERT_EQ(events.entries.size(), 1u);
    EXPECT_EQ(events.entries[0].flags, unsigned(PalScaleEventSink::AllChanged));
    // The moved limits reach the picture.
    const Range shown = ShownRange(document.GetPicture()->GetPalScale());
    EXPECT_DOUBLE_EQ(shown.min, min);
}

TEST_F(SequencePalScaleFrontEndTest, CustomRangeCountsOnlyWhileMinimumIsBelowMaximum)
{
    SequencePalScaleHost& host = FrontEnd().GetHost();
    double min = 0.0;
    double max = 0.0;
    // A new host has no custom range yet. The comparison is strict: 30 .. 30 is refused as well as
    // 31 .. 30, and 29 .. 30 is accepted.
    EXPECT_FALSE(host.GetCustomRange(min, max));
    host.SetCustomRange(30.0, 30.0);
    EXPECT_FALSE(host.GetCustomRange(min, max));
    host.SetCustomRange(31.0, 30.0);
    EXPECT_FALSE(host.GetCustomRange(min, max));
    host.SetCustomRange(29.0, 30.0);
    EXPECT_TRUE(host.GetCustomRange(min, max));
}

TEST_F(SequencePalScaleFrontEndTest, FinishedUserChangeMarksModifiedAndIsRemembered)
{
    SequencePalScaleFrontEnd& frontEnd = FrontEnd();
    frontEnd.GetPalScale().GetPaletteDefinition().SetPaletteName("Rainbow", nullptr);
    frontEnd.GetPalScale().SetRangeType(PalScaleHost::RangePreset, nullptr);

    // With 1 as the last argument the change is not taken as finished: the document stays
    // unmodified and the global defaults keep their palette. The same flags with 0, below, do
    // both.
    frontEnd.EndUserChange(PalScaleEventSink::PaletteChanged | PalScaleEventSink::RangeChanged, 1);
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(ScaleDefaults::Global().definition.GetPaletteName(), CString("Iron"));

    // Remember the palette, not the range (the guard's flags).
    frontEnd.EndUserChange(PalScaleEventSink::PaletteChanged | PalScaleEventSink::RangeChanged, 0);
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(ScaleDefaults::Global().definition.GetPaletteName(), CString("Rainbow"));
    // The scale itself stands at the preset type by now, so an automatic type here shows that the
    // range was left out of the remembered defaults.
    EXPECT_EQ(ScaleDefaults::Global().rangeType, int(PalScaleHost::RangeAutomatic));
}

TEST(SequencePalScaleFrontEndLifetimeTest, OutlivesItsDocumentHarmlessly)
{
    ScaleDefaultsGuard defaults;
    // Declared outside the block, so this reference keeps the front end alive when the document is
    // destroyed at the closing brace.
    CRefcountPtr<SequencePalScaleFrontEnd> kept;
    {
        ThermoDoc document;
        AppendGradientFrames(document, WorkflowKindSequence);
        kept = &SequencePalScaleFrontEnd::ForDocument(document);
        ShowFrame(document, 0, false);
    }
    // These calls would normally reach the picture, the filters' parameters or the modified flag.
    // With the document gone they must do their work without touching it.
    kept->GetPalScale().SetRangeType(PalScaleHost::RangeValues, nullptr);
    kept->ObjectsChanged(true);
    kept->EndUserChange(PalScaleEventSink::RangeChanged, 0);
    double min = 0.0;
    double max = 0.0;
    // The values range has to be read from an image, and none is left, so the scale reports
    // failure instead of limits.
    EXPECT_FALSE(kept->GetPalScale().GetRangeMinMax(min, max));
}

} // namespace
} // namespace tessaro
