// A document whose image main offset filter holds "reference point 1 val 30": the document's
// recompute reads spot 1 through the probes and shifts the image so that the spot reads 30.
#include "app/AppMessageTypes.h"
#include "filters/AnaFilterTempOffset.h"
#include "tests/probes/ProbeFixtureDocument.h"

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
    EXPECT_NEAR(spot->GetSpotValue(), 30.0, 1e-9);

    // Moving the spot to a warmer place keeps it at 30 after the next recompute.
    spot->SetPosition(50, 40);
    fixture.document.Send<AppMsg::ObjectChanged>(ObjectChangeAspect::General, spot);
    fixture.document.UpdatePictureFilters(true);
    EXPECT_NEAR(spot->GetSpotValue(), 30.0, 1e-9);
}

} // namespace
} // namespace tessaro
