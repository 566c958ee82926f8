// The document's correction parameters: new pictures compute with the emissivity filter's set,
// pictures are recomputed later only while such a set is in place, a document without one takes
// the image's own, changing emissivity or ambient recomputes the picture's temperatures, per-pixel
// maps get their storage and can be dropped, and the correction record removes filters of objects
// (never of the image through the object-only flag).
#include "ThermoDocTestSupport.h"

#include "analysis/AnaObject.h"
#include "common/QtPrinters.h"
#include "common/RadiometryReference.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocCorrection.h"
#include "document/ThermoPicture.h"
#include "document/UndoManager.h"
#include "filters/AnaFilterEmissivity.h"
#include "filters/AnaFilterList.h"
#include "filters/CDynamicEAByMap.h"
#include "filters/FilterOutsideAccess.h"
#include "filters/TestFilterClasses.h"
#include "platform/norvaly/CCorrectParameterSet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tessaro {
namespace {

using test::DocMessageLog;
using test::MemoryFrames;

// Returns a new filter with the given emissivity. Callers pass Get() of the temporary straight to
// Add, so the filter lives on only through the reference the list takes.
CRefcountPtr<test::TestCorrectionFilter> CorrectionFilter(double emissivity)
{
    CRefcountPtr<test::TestCorrectionFilter> filter(
        new test::TestCorrectionFilter(test::TestCorrectionClass()));
    filter->Parameters().SetEmissivity(emissivity);
    return filter;
}

TEST(ThermoDocCorrectionTest, NewPicturesComputeWithTheDocumentsCorrectionParameters)
{
    ThermoDoc document;
    ASSERT_TRUE(document.GetImageSequence().AppendImages(MemoryFrames({"a", "b"}), WorkflowKindSequence));
    // Added before any frame is selected, so that the set is in place when the first picture is
    // made.
    document.GetFilters().Add(CorrectionFilter(0.5).Get());

    ASSERT_TRUE(document.SelectFrame(1));
    EXPECT_DOUBLE_EQ(document.GetThermo()->GetCorrectParameterSet().GetEmissivity(), 0.5);
    // The frame's own image is not touched.
    EXPECT_DOUBLE_EQ(
        document.GetImageSequence().GetImage(1)->GetThermo()->GetCorrectParameterSet().GetEmissivity(), 1.0);

    // With the set in place a live frame waits for its recompute.
    ASSERT_TRUE(document.SelectFrameLive(0, 0));
    // Only the temperatures wait: the thermogram has the document's emissivity at once, as the
    // next check shows.
    EXPECT_FALSE(document.IsMeasurementUpToDate());
    EXPECT_DOUBLE_EQ(document.GetThermo()->GetCorrectParameterSet().GetEmissivity(), 0.5);
}

TEST(ThermoDocCorrectionTest, AnEmissivityFilterWithoutParametersMakesEveryPictureRecomputeAtOnce)
{
    // The class passed to the base makes the list treat this as its emissivity filter, while
    // nothing here supplies a parameter set.
    class BareCorrection : public test::TestShiftFilter
    {
    public:
        BareCorrection() : TestShiftFilter(test::TestCorrectionClass()) {}
    };
    ThermoDoc document;
    ASSERT_TRUE(document.GetImageSequence().AppendImages(MemoryFrames({"a", "b"}), WorkflowKindSequence));
    document.GetFilters().Add(new BareCorrection());
    ASSERT_TRUE(document.SelectFrame(0));

    ASSERT_TRUE(document.SelectFrameLive(1, 0));
    // The opposite of the test above: without a parameter set a live frame is not left waiting.
    EXPECT_TRUE(document.IsMeasurementUpToDate());
}

TEST(ThermoDocCorrectionTest, RemovingAnObjectsFilterRecomputesItsAreaAndTellsTheChange)
{
    ThermoDoc document;
    ASSERT_TRUE(
        document.GetImageSequence().AppendImages({test::SizedFrame("a", 10, 8)}, WorkflowKindSequence));
    ASSERT_TRUE(document.SelectFrame(0));
    // The corners are given in reverse, from (5, 4) to (2, 1), as when an area is drawn up and to
    // the left. The recomputed area is expected in normal order, from (2, 1) to (5, 4), which is 4
    // x 4 pixels.
    test::FilteredObject area(AnaFamilyArea, 1, QRect(QPoint(5, 4), QPoint(2, 1)));
    area.GetFilters()->Add(CorrectionFilter(0.9).Get());
    // Created after the preparation, so that only messages sent by Apply are counted.
    DocMessageLog log(document);

    ThermoDocCorrection correction(document, &area);
    // With the removal flag on an object the parameter set has no part in the result, so a default
    // one is enough.
    ASSERT_TRUE(correction.Apply(CCorrectParameterSet(),
                                 ThermoDocCorrection::FlagRemoveFilter | ThermoDocCorrection::FlagUndo));

    EXPECT_EQ(area.GetFilters()->GetEmissivityFilter(), nullptr);
    EXPECT_EQ(document.GetLastRecomputedArea(), QRect(QPoint(2, 1), QPoint(5, 4)));
    ASSERT_EQ(log.Count(AppMsg::ObjectChanged), 1);
    // The log can hold messages of other types too, so the aspect is checked only on the
    // ObjectChanged entries.
    for (const DocMessageLog::Entry& entry : log.entries) {
        if (entry.type == AppMsg::ObjectChanged) {
            EXPECT_EQ(entry.param, ObjectChangeAspect::FiltersOrCorrection);
        }
    }

    // Nothing left to remove: nothing recomputed, nothing told.
    log.Clear();
    // False means that nothing was changed; no message may follow in that case.
    EXPECT_FALSE(correction.Apply(CCorrectParameterSet(), ThermoDocCorrection::FlagRemoveFilter));
    EXPECT_EQ(log.Count(AppMsg::ObjectChanged), 0);
}

TEST(ThermoDocCorrectionTest, TheObjectOnlyRemovalFlagDoesNotRemoveTheImagesFilter)
{
    ThermoDoc document;
    ASSERT_TRUE(document.GetImageSequence().AppendImages(MemoryFrames({"a"}), WorkflowKindSequence));
    ASSERT_TRUE(document.SelectFrame(0));
    ASSERT_NE(document.GetFilters().GetEmissivityFilter(), nullptr); // the image's own parameters

    ThermoDocCorrection imageCorrection(document);
    EXPECT_EQ(imageCorrection.GetFilterList(), &document.GetFilters());
    // For the image the flag means setting parameters.
    CCorrectParameterSet set;
    set.SetEmissivity(0.8);
    // The same flag that removes an object's filter above: here the filter stays and takes the
    // emissivity 0.8.
    EXPECT_TRUE(imageCorrection.Apply(set, ThermoDocCorrection::FlagRemoveFilter));
    ASSERT_NE(document.GetFilters().GetEmissivityFilter(), nullptr);
    EXPECT_DOUBLE_EQ(document.GetFilters().GetEmissivityFilter()->GetCorrectParameterSet()->GetEmissivity(),
                     0.8);

    // Removal proper works on the image's list.
    EXPECT_TRUE(imageCorrection.RemoveFilter(ThermoDocCorrection::FlagUndo));
    EXPECT_EQ(document.GetFilters().GetEmissivityFilter(), nullptr);
    // A second removal finds no filter and answers false.
    EXPECT_FALSE(imageCorrection.RemoveFilter(0));
}

TEST(ThermoDocCorrectionTest, ACorrectionFilterOfAnotherKindIsNotGivenParameters)
{
    // Has to exist before the refused call, since the test expects that call to log an error.
    test::LogRecorder recorder;
    ThermoDoc document;
    document.GetFilters().Add(CorrectionFilter(0.8).Get());
    CCorrectParameterSet set;
    set.SetEmissivity(0.5);
    // The list has an emissivity filter, but one of the test's own class, so the parameters are
    // refused: the filter keeps 0.8 and, despite the undo flag, no filter change is left open.
    EXPECT_FALSE(ThermoDocCorrection(document).SetParameters(set, ThermoDocCorrection::FlagUndo));
    EXPECT_FALSE(recorder.errors.empty());
    EXPECT_DOUBLE_EQ(document.GetFilters().GetEmissivityFilter()->GetCorrectParameterSet()->GetEmissivity(),
                     0.8);
    EXPECT_FALSE(document.GetUndoManager().IsFilterChangeOpen());
}

// A document showing one raw frame whose every pixel measures `counts`.
void ShowRawFrame(ThermoDoc& document, std::uint16_t counts, int width = 6, int height = 4)
{
    CThermoPtr thermo = test::RawImage(width, height, [counts](int, int) { return counts; });
    // A failing ASSERT leaves only this helper, and the calling test goes on without a shown
    // frame.
    ASSERT_TRUE(
        document.GetImageSequence().AppendImages({test::InMemoryFrame("raw", thermo)}, WorkflowKindSequence));
    ASSERT_TRUE(document.SelectFrame(0));
}

AnaFilterEmissivity* ImageEmissivity(ThermoDoc& document)
{
    // Null in two cases: the list has no emissivity filter, or it has one of another class.
    return dynamic_cast<AnaFilterEmissivity*>(document.GetFilters().GetEmissivityFilter());
}

TEST(ThermoDocCorrectionTest, ADocumentWithoutCorrectionTakesTheImagesOwnParameters)
{
    ThermoDoc document;
    ShowRawFrame(document, 25000);
    AnaFilterEmissivity* filter = ImageEmissivity(document);
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->GetParameters(),
              document.GetImageSequence().GetImage(0)->GetThermo()->GetCorrectParameterSet());
    EXPECT_TRUE(document.IsMeasurementUpToDate());
    // The reference is calculated with emissivity 1.0 and ambient 20, the image's own values,
    // since no filter was added to the document.
    EXPECT_NEAR(document.GetPicture()->GetValueAt({2, 2}),
                test::AsStored(test::ReferenceTemperature(25000, 1.0, 20.0)), 1e-6);
}

TEST(ThermoDocCorrectionTest, ChangingEmissivityOrAmbientRecomputesThePictureAndTellsTheChange)
{
    ThermoDoc document;
    ShowRawFrame(document, 25000);
    DocMessageLog log(document);
    // The cases build on each other. The step to 0.5 / 20 changes only the emissivity, the step to
    // 0.5 / 60 only the ambient, and the others change both or include a value below zero.
    const struct
    {
        double emissivity;
        double ambient;
    } cases[] = {{0.9, 20.0}, {0.5, 20.0}, {0.5, 60.0}, {1.0, -10.0}, {0.75, 5.0}};
    for (const auto& c : cases) {
        // Starts from a copy of the current set, so that the other parameters keep their values
        // and the filter changes only through Apply.
        CCorrectParameterSet set = *ImageEmissivity(document)->GetCorrectParameterSet();
        set.SetEmissivity(c.emissivity);
        set.SetAmbient(c.ambient);
        log.Clear();
        ASSERT_TRUE(ThermoDocCorrection(document).Apply(set, ThermoDocCorrection::FlagUndo));
        const double expected = test::AsStored(test::ReferenceTemperature(25000, c.emissivity, c.ambient));
        // The first and the last pixel of the 6 x 4 picture, so a recompute that covers only part
        // of it would show.
        for (const QPoint point : {QPoint(0, 0), QPoint(5, 3)})
            EXPECT_NEAR(document.GetPicture()->GetValueAt(point), expected, 1e-6)
                << c.emissivity << " " << c.ambient;
        // Later conversions of the thermogram use the same parameters.
        EXPECT_DOUBLE_EQ(document.GetThermo()->GetEmissivity(), c.emissivity);
        // The log is cleared for each case, so this means one message per Apply.
        EXPECT_EQ(log.Count(AppMsg::ObjectChanged), 1);
        EXPECT_EQ(document.GetLastRecomputedArea(), QRect(0, 0, 6, 4));
    }
    // Apply was called with the undo flag each time and has to close the filter change it opens.
    EXPECT_FALSE(document.GetUndoManager().IsFilterChangeOpen());
}

TEST(ThermoDocCorrectionTest, SettingParametersOnAnObjectWithoutItsOwnFilterCreatesOne)
{
    ThermoDoc document;
    ShowRawFrame(document, 25000);
    test::FilteredObject spot(AnaFamilySpot, 1, QRect(2, 1, 1, 1));
    CCorrectParameterSet set = *ImageEmissivity(document)->GetCorrectParameterSet();
    set.SetEmissivity(0.6);
    ThermoDocCorrection correction(document, &spot);
    // The spot starts without a filter of its own, so setting parameters has to add one to its
    // list and must not write into the image's filter.
    ASSERT_TRUE(correction.SetParameters(set, ThermoDocCorrection::FlagUndo));
    auto* own = dynamic_cast<AnaFilterEmissivity*>(spot.GetFilters()->GetEmissivityFilter());
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, ImageEmissivity(document));
    EXPECT_DOUBLE_EQ(own->GetParameters().GetEmissivity(), 0.6);
    // An object's own filter takes precedence over the image's; with no object, as in the next
    // line, the image's is returned.
    EXPECT_EQ(FindEffectiveEmissivityFilterOfDoc(&spot, document), own);
    EXPECT_EQ(GetObjectOrImageEmissivityFilter(nullptr, document), ImageEmissivity(document));
    // The image keeps its parameters.
    EXPECT_DOUBLE_EQ(ImageEmissivity(document)->GetParameters().GetEmissivity(), 1.0);
}

TEST(ThermoDocCorrectionTest, MapsGetPixelStorageAndSettingParametersDropsThemUnlessKept)
{
    ThermoDoc document;
    ShowRawFrame(document, 25000, 2, 2);
    AnaFilterEmissivity* filter = ImageEmissivity(document);
    // One emissivity and one background per pixel of the 2 x 2 picture. The first entry, 0.5,
    // belongs to (0, 0) and the last, 0.8, to (1, 1); the background is 30 throughout.
    filter->SetDynamicEA(new CDynamicEAByMap({0.5, 0.6, 0.7, 0.8}, {30, 30, 30, 30}, "map.emi"));
    // The map was put directly on the filter, so the picture has to be refreshed before it shows
    // the map's values.
    document.RefreshPicture();
    ASSERT_TRUE(document.GetThermo()->HasPixelsInfo());
    EXPECT_NEAR(document.GetPicture()->GetValueAt({1, 1}),
                test::AsStored(test::ReferenceTemperature(25000, 0.8, 30)), 1e-6);

    CCorrectParameterSet set = filter->GetParameters();
    // This value has no visible effect while the map's emissivities are kept: pixel (0, 0) still
    // computes with 0.5. It shows only after the map is dropped below.
    set.SetEmissivity(0.9);
    // The flag keeps only the emissivity part of the map. Its background is dropped, so the
    // ambient 20 of the set replaces the map's 30.
    ASSERT_TRUE(ThermoDocCorrection(document).Apply(set, ThermoDocCorrection::FlagKeepEmissivityMap));
    IDynamicEAPtr source;
    ASSERT_TRUE(filter->GetDynamicEA(source));
    EXPECT_TRUE(source->HasEmissivity());
    EXPECT_FALSE(source->HasBackground());
    // The map's emissivities with the set's ambient.
    EXPECT_NEAR(document.GetPicture()->GetValueAt({0, 0}),
                test::AsStored(test::ReferenceTemperature(25000, 0.5, 20)), 1e-6);

    DocMessageLog log(document);
    // Drops the map but not the parameter set: pixel (0, 0) goes from 0.5 to the 0.9 set before,
    // and not back to the image's 1.0.
    ASSERT_TRUE(ThermoDocCorrection(document).ResetParameters());
    EXPECT_FALSE(filter->HasDynamicEA());
    EXPECT_NEAR(document.GetPicture()->GetValueAt({0, 0}),
                test::AsStored(test::ReferenceTemperature(25000, 0.9, 20)), 1e-6);
    EXPECT_EQ(log.Count(AppMsg::ObjectChanged), 1);

    // Nothing to reset on an object without an emissivity filter.
    test::FilteredObject area(AnaFamilyArea, 1, QRect(0, 0, 2, 2));
    // The object has no emissivity filter and the image's is not used in its place, so the answer
    // is false.
    EXPECT_FALSE(ThermoDocCorrection(document, &area).ResetParameters());
}

} // namespace
} // namespace tessaro
