// A document whose image main offset filter holds "reference point 1 val 30": the document's
// recompute reads spot 1 through the probes and shifts the image so that the spot reads 30.
#include "app/AppMessageTypes.h"
#include "document/CCollection.h"
#include "filters/AnaFilterTempOffset.h"
#include "tests/probes/ProbeFixtureDocument.h"

#include "common/RadiometryReference.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

TEST(OffsetReference, TheRecomputeReadsTheSpotThroughTheProbes)
{
    test::ProbeFixtureDocument fixture;
    ASSERT_TRUE(fixture.shown);
    AnaPointObj* spot = fixture.Add(std::make_unique<AnaPointObj>(fixture.owner, -1, QPoint(12, 7)));
    fixture.Add(std::make_unique<AnaPointObj>(fixture.owner, -1, QPoint(40, 30)));
    ASSERT_GT(std::abs(spot->GetSpotValue() - 30.0), 1.0);

    TempOffsetParams params;
    params.use_script = 1;
    params.script = "reference point 1 val 30";
    // The reference belongs to the image's main offset; the correction-parameter filter turns it
    // into a correction of the raw values.
    fixture.document.GetFilters().Add(
        CRefcountPtr<AnaFilter>(
            new AnaFilterTempOffset(GetFilterClassInfo(FilterClassTempOffsetConst), params))
            .Get());
    fixture.document.UpdatePictureFilters(true);
    // The correction is computed from the stored (float) value: within one float step.
    EXPECT_NEAR(spot->GetSpotValue(), 30.0, test::OneFloatStep(30.0));

    // Moving the spot to a warmer place keeps it at 30 after the next recompute.
    spot->SetPosition(50, 40);
    fixture.document.Send<AppMsg::ObjectChanged>(ObjectChangeAspect::General, spot);
    fixture.document.UpdatePictureFilters(true);
    EXPECT_NEAR(spot->GetSpotValue(), 30.0, test::OneFloatStep(30.0));
}

// A reference names its object by the object's index ("area 1" is the area labelled 1), as the
// dependency watch does, whatever the kinds of the family and after an earlier area was deleted:
// the area that the recompute brings to the reference is the area whose changes start the
// recompute. (The mean follows a raw-value offset only nearly, the other area stays far off.)
TEST(OffsetReference, TheReferenceNamesItsAreaByIndex)
{
    struct Case
    {
        const char* script;
        bool deleteFirst; // an area made before the two is deleted again
        int index;        // of the area that must read 30
    };
    const Case cases[] = {
        {"reference area 1 avg 30", false, 0},
        {"reference area 2 avg 30", false, 1},
        {"reference area 1 avg 30", true, 0},
        {"reference area 2 avg 30", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.script << (c.deleteFirst ? ", one deleted" : ""));
        test::ProbeFixtureDocument fixture;
        ASSERT_TRUE(fixture.shown);
        AnaHistObj* deleted = nullptr;
        if (c.deleteFirst)
            deleted = fixture.Add(
                std::make_unique<AnaHistObj>(fixture.owner, -1, AnaHistObj::KindRect, QRect(2, 30, 8, 8)));
        fixture.Add(
            std::make_unique<AnaHistObj>(fixture.owner, -1, AnaHistObj::KindEllipse, QRect(30, 20, 20, 14)));
        fixture.Add(
            std::make_unique<AnaHistObj>(fixture.owner, -1, AnaHistObj::KindRect, QRect(10, 10, 12, 8)));
        if (deleted)
            fixture.document.GetAnalysisObjects().RemoveRange({deleted}, true);
        std::vector<AnaHistObj*> areas;
        for (int index : {0, 1})
            areas.push_back(static_cast<AnaHistObj*>(
                fixture.document.GetAnalysisObjects().FindByIndex(index, IsAreaObject)));
        ASSERT_NE(areas[0], nullptr);
        ASSERT_NE(areas[1], nullptr);
        const auto average = [](const AnaHistObj* area) {
            double minimum = 0.0;
            double maximum = 0.0;
            double mean = 0.0;
            area->GetMinMaxAvg(minimum, maximum, mean);
            return mean;
        };

        TempOffsetParams params;
        params.use_script = 1;
        params.script = c.script;
        fixture.document.GetFilters().Add(
            CRefcountPtr<AnaFilter>(
                new AnaFilterTempOffset(GetFilterClassInfo(FilterClassTempOffsetConst), params))
                .Get());
        fixture.document.UpdatePictureFilters(true);
        EXPECT_NEAR(average(areas[c.index]), 30.0, 0.01);
        EXPECT_GT(std::abs(average(areas[1 - c.index]) - 30.0), 3.0);
    }
}

// The collection with that filter and spot, opened over the same image in another document: the
// spot reads 30 as soon as the collection is open.
TEST(OffsetReference, ACollectionWithTheReferenceOpensWithTheSpotAtTheReference)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const CString path(folder.filePath("reference.wvxcollection"));
    {
        test::ProbeFixtureDocument author;
        author.Add(std::make_unique<AnaPointObj>(author.owner, -1, QPoint(12, 7)));
        TempOffsetParams params;
        params.use_script = 1;
        params.script = "reference point 1 val 30";
        author.document.GetFilters().Add(
            CRefcountPtr<AnaFilter>(
                new AnaFilterTempOffset(GetFilterClassInfo(FilterClassTempOffsetConst), params))
                .Get());
        ASSERT_TRUE(author.document.GetCollection().SaveFile(path, false));
    }
    test::ProbeFixtureDocument reader;
    ASSERT_TRUE(reader.document.GetCollection().LoadFile(path))
        << reader.document.GetCollection().GetLastError().GetString();
    std::vector<AnaObject*> spots;
    reader.document.GetAnalysisObjects().Query(spots, IsSpotObject);
    ASSERT_EQ(spots.size(), 1u);
    EXPECT_NEAR(static_cast<AnaPointObj*>(spots[0])->GetSpotValue(), 30.0, 1e-9);
}

} // namespace
} // namespace tessaro
