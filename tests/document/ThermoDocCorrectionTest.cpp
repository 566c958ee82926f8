// The document's correction parameters: new pictures compute with the emissivity filter's set,
// pictures are recomputed later only while such a set is in place, and the correction record
// removes filters of objects (never of the image through the object-only flag).
#include "ThermoDocTestSupport.h"

#include "analysis/AnaObject.h"
#include "common/QtPrinters.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocCorrection.h"
#include "document/ThermoPicture.h"
#include "filters/AnaFilterList.h"
#include "filters/FilterOutsideAccess.h"
#include "filters/TestFilterClasses.h"
#include "platform/norvaly/CCorrectParameterSet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tessaro {
namespace {

using test::DocMessageLog;
using test::MemoryFrames;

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
    document.GetFilters().Add(CorrectionFilter(0.5).Get());

    ASSERT_TRUE(document.SelectFrame(1));
    EXPECT_DOUBLE_EQ(document.GetThermo()->GetCorrectParameterSet().GetEmissivity(), 0.5);
    // The frame's own image is not touched.
    EXPECT_DOUBLE_EQ(
        document.GetImageSequence().GetImage(1)->GetThermo()->GetCorrectParameterSet().GetEmissivity(), 1.0);

    // With the set in place a live frame waits for its recompute.
    ASSERT_TRUE(document.SelectFrameLive(0, 0));
    EXPECT_FALSE(document.IsMeasurementUpToDate());
    EXPECT_DOUBLE_EQ(document.GetThermo()->GetCorrectParameterSet().GetEmissivity(), 0.5);
}

TEST(ThermoDocCorrectionTest, AnEmissivityFilterWithoutParametersMakesEveryPictureRecomputeAtOnce)
{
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
    EXPECT_TRUE(document.IsMeasurementUpToDate());
}

TEST(ThermoDocCorrectionTest, RemovingAnObjectsFilterRecomputesItsAreaAndTellsTheChange)
{
    ThermoDoc document;
    ASSERT_TRUE(
        document.GetImageSequence().AppendImages({test::SizedFrame("a", 10, 8)}, WorkflowKindSequence));
    ASSERT_TRUE(document.SelectFrame(0));
    test::FilteredObject area(AnaFamilyArea, 1, QRect(QPoint(5, 4), QPoint(2, 1)));
    area.GetFilters()->Add(CorrectionFilter(0.9).Get());
    DocMessageLog log(document);

    ThermoDocCorrection correction(document, &area);
    ASSERT_TRUE(correction.Apply(CCorrectParameterSet(),
                                 ThermoDocCorrection::FlagRemoveFilter | ThermoDocCorrection::FlagUndo));

    EXPECT_EQ(area.GetFilters()->GetEmissivityFilter(), nullptr);
    EXPECT_EQ(document.GetLastRecomputedArea(), QRect(QPoint(2, 1), QPoint(5, 4)));
    ASSERT_EQ(log.Count(AppMsg::ObjectChanged), 1);
    for (const DocMessageLog::Entry& entry : log.entries) {
        if (entry.type == AppMsg::ObjectChanged) {
            EXPECT_EQ(entry.param, ObjectChangeAspect::FiltersOrCorrection);
        }
    }

    // Nothing left to remove: nothing recomputed, nothing told.
    log.Clear();
    EXPECT_FALSE(correction.Apply(CCorrectParameterSet(), ThermoDocCorrection::FlagRemoveFilter));
    EXPECT_EQ(log.Count(AppMsg::ObjectChanged), 0);
}

TEST(ThermoDocCorrectionTest, TheObjectOnlyRemovalFlagDoesNotRemoveTheImagesFilter)
{
    test::LogRecorder recorder;
    ThermoDoc document;
    ASSERT_TRUE(document.GetImageSequence().AppendImages(MemoryFrames({"a"}), WorkflowKindSequence));
    ASSERT_TRUE(document.SelectFrame(0));
    document.GetFilters().Add(CorrectionFilter(0.8).Get());

    ThermoDocCorrection imageCorrection(document);
    EXPECT_EQ(imageCorrection.GetFilterList(), &document.GetFilters());
    // For the image the flag means setting parameters, which needs the emissivity filter class.
    EXPECT_FALSE(imageCorrection.Apply(CCorrectParameterSet(), ThermoDocCorrection::FlagRemoveFilter));
    EXPECT_NE(document.GetFilters().GetEmissivityFilter(), nullptr);
    EXPECT_FALSE(recorder.errors.empty());

    // Removal proper works on the image's list.
    EXPECT_TRUE(imageCorrection.RemoveFilter(ThermoDocCorrection::FlagUndo));
    EXPECT_EQ(document.GetFilters().GetEmissivityFilter(), nullptr);
    EXPECT_FALSE(imageCorrection.RemoveFilter(0));
}

} // namespace
} // namespace tessaro
