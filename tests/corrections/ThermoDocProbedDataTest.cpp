// The probed data of a document: the live view (ThermoDocProbedDataRef) with its clone list that
// the bus marks stale, and the snapshot (ThermoDocProbedDataCopy) that keeps the correction
// parameters and the range of interest it was made with.
#include "analysis/AnaHistObj.h"
#include "analysis/AnaPointObj.h"
#include "analysis/AnalysisObjectKey.h"
#include "analysis/AnalysisObjects.h"
#include "analysis/DrawBoxObj.h"
#include "app/AppMessageTypes.h"
#include "common/TestImages.h"
#include "corrections/ThermoDocProbedDataCopy.h"
#include "corrections/ThermoDocProbedDataRef.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocCorrection.h"
#include "document/ThermoDocRangeOI.h"
#include "filters/AnaFilterList.h"
#include "filters/PixelMask.h"
#include "platform/norvaly/CCorrectParameterSet.h"
#include "platform/norvaly/CPreMemoryImage.h"
#include "platform/zentaro/ThermoProbeTypes.h"

#include <gtest/gtest.h>

#include <tuple>

namespace tessaro {
namespace {

// Gives each test a document with one live image and four objects: a drawn box, a spot, an area
// and a second spot linked to the first. The order in which they are added matters, because the
// tests find the clones by position.
class ProbedDataOfDocument : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The image is 32 x 24 pixels with raw values rising from 20000 by 10 per column and 20
        // per row, so the objects below all lie within it.
        ASSERT_TRUE(document.ShowLiveImage(
            CPreloadImagePtr(CPreMemoryImage::Create(
                test::RawImage(32, 24, [](int x, int y) { return std::uint16_t(20000 + 10 * x + 20 * y); }))),
            1));
        AnaObjectOwnerThermoDoc* owner = GetDocumentObjectOwner(document);
        ASSERT_NE(owner, nullptr);
        auto box = std::make_unique<DrawBoxObj>(owner, DrawBoxObj::KindRect, QRect(1, 1, 5, 5));
        // The plain pointer is taken before the object moves into the document, which owns it from
        // then on. The same goes for the other three.
        drawing = box.get();
        document.GetAnalysisObjects().Add(std::move(box));
        auto made = std::make_unique<AnaPointObj>(owner, -1, QPoint(3, 4));
        spot = made.get();
        document.GetAnalysisObjects().Add(std::move(made));
        auto madeArea = std::make_unique<AnaHistObj>(owner, -1, AnaHistObj::KindRect, QRect(5, 5, 6, 4));
        area = madeArea.get();
        document.GetAnalysisObjects().Add(std::move(madeArea));
        auto madeSpot = std::make_unique<AnaPointObj>(owner, -1, QPoint(20, 4));
        spot2 = madeSpot.get();
        document.GetAnalysisObjects().Add(std::move(madeSpot));
        // This links the first and the last object. In the clone list, where the box is missing,
        // they are at positions 0 and 2.
        ASSERT_TRUE(spot->Connect(spot2, true));
    }

    ThermoDoc document;
    // These pointers own nothing and serve only to compare with clones, make keys or name an
    // object to remove.
    AnaObject* drawing = nullptr;
    AnaObject* spot = nullptr;
    AnaObject* area = nullptr;
    AnaObject* spot2 = nullptr;
};

TEST_F(ProbedDataOfDocument, ClonesOnlySpotsLinesAndAreasAndTheirLinksAmongThem)
{
    CRefcountPtr<ThermoDocProbedData> ref(new ThermoDocProbedDataRef(document, false));
    CRefcountPtr<ThermoDocProbedData> copy(new ThermoDocProbedDataCopy(&document));
    // The live view and the snapshot must clone by the same rules, so both go through the same
    // checks.
    for (ThermoDocProbedData* data : {ref.Get(), copy.Get()}) {
        const std::vector<AnaObject*>& clones = data->GetAnalysisObjects();
        // Four objects were added, but the drawn box measures nothing and is left out. The others
        // keep their order.
        ASSERT_EQ(clones.size(), 3u);
        EXPECT_TRUE(IsSpotObject(clones[0]));
        EXPECT_TRUE(IsAreaObject(clones[1]));
        EXPECT_TRUE(IsSpotObject(clones[2]));
        EXPECT_NE(clones[0], spot); // clones, never the document's objects
        ASSERT_EQ(clones[0]->GetConnections().size(), 1u);
        // The link leads to the cloned second spot, not to the document's own, so following links
        // never leaves the cloned set.
        EXPECT_EQ(clones[0]->GetConnections()[0], clones[2]);
        // A key made from the document's object finds its clone, so clones answer to the same key
        // as their originals. The box has no clone, and its key gives null.
        EXPECT_EQ(data->FindObjectByKey(MakeAnalysisObjectKey(*area)), clones[1]);
        EXPECT_EQ(data->FindObjectByKey(MakeAnalysisObjectKey(*drawing)), nullptr);
        // Both hold the document's image itself. Even the snapshot does not copy the thermogram.
        EXPECT_EQ(data->GetThermo().Get(), document.GetThermo());
    }
}

TEST_F(ProbedDataOfDocument, ACopyLabelsItsClonesOnceWhileAReferenceLeavesThatToItsReader)
{
    // A reference's clones follow the document, so labels kept for them could go stale.
    CRefcountPtr<ThermoDocProbedData> ref(new ThermoDocProbedDataRef(document, false));
    // Null tells the reader to make the labels itself from the clones.
    EXPECT_EQ(ref->GetObjectLabels(), nullptr);
    CRefcountPtr<ThermoDocProbedData> copy(new ThermoDocProbedDataCopy(&document));
    const std::vector<CString>* labels = copy->GetObjectLabels();
    ASSERT_NE(labels, nullptr);
    const std::vector<AnaObject*>& clones = copy->GetAnalysisObjects();
    ASSERT_EQ(labels->size(), clones.size());
    for (std::size_t i = 0; i < clones.size(); ++i)
        EXPECT_EQ((*labels)[i], clones[i]->GetLabelText(false)) << i;
    // The second call returns the same list, so the labels are not built again for each reader.
    EXPECT_EQ(copy->GetObjectLabels(), labels);
}

TEST(ProbedDataCopy, OfNoDocumentHoldsNothing)
{
    CRefcountPtr<ThermoDocProbedData> copy(new ThermoDocProbedDataCopy(nullptr));
    // Cloning must also work when there is no document behind the copy.
    CRefcountPtr<ThermoDocProbedData> clone = copy->Clone();
    for (ThermoDocProbedData* data : {copy.Get(), clone.Get()}) {
        EXPECT_FALSE(data->GetThermo());
        EXPECT_EQ(data->GetSuperFrameMask(), 0u);
        EXPECT_EQ(data->GetFilters().GetCount(), 0);
        EXPECT_TRUE(data->GetAnalysisObjects().empty());
        EXPECT_EQ(data->GetAutomationState(), nullptr);
        // The range and the correction parameters are never null, even without a document: the
        // range is unrestricted and the parameters have their default values. The image and the
        // automation state, by contrast, are empty.
        ASSERT_NE(data->GetImageRangeOI(), nullptr);
        EXPECT_TRUE(data->GetImageRangeOI()->IsUnrestricted());
        ASSERT_NE(data->GetCorrectParameterSet(), nullptr);
        EXPECT_EQ(*data->GetCorrectParameterSet(), CCorrectParameterSet());
    }
    EXPECT_NE(clone->GetImageRangeOI(), copy->GetImageRangeOI()); // each its own
}

// The bounds a range gives for the image, as {limits, low, high}.
std::tuple<int, double, double> RangeOf(const PixelMaskRangeOI& range, const CThermo* image)
{
    // Both start at 0 so that a bound for which no limit is set cannot make two equal ranges
    // compare as different.
    double low = 0.0;
    double high = 0.0;
    const int limits = range.GetRange(image, low, high);
    return {limits, low, high};
}

TEST_F(ProbedDataOfDocument, ACopyKeepsItsCorrectionAndRangeWhileAReferenceFollowsTheDocument)
{
    const CThermo* image = document.GetThermo();
    ImageRangeOI& range = *ThermoDocRangeOI::Of(document);
    // The set starts from the image's own parameters, and only the emissivity and the ambient
    // temperature are changed.
    CCorrectParameterSet set(*image);
    set.SetEmissivity(0.8);
    set.SetAmbient(12.0);
    ASSERT_TRUE(ThermoDocCorrection(document).Apply(set, 0));
    range.SetRange(image, PixelMaskRangeOI::LimitLow | PixelMaskRangeOI::LimitHigh, 25.0, 35.0, true);
    // The expected range is what the document's range reports, not the 25 and 35 passed in, so the
    // copies are compared with what the document really uses.
    const auto before = RangeOf(range, image);
    // Both limits must be in force now. The later change drops the lower one, and a copy that
    // followed it would then differ from before.
    ASSERT_EQ(std::get<0>(before), PixelMaskRangeOI::LimitLow | PixelMaskRangeOI::LimitHigh);

    CRefcountPtr<ThermoDocProbedData> ref(new ThermoDocProbedDataRef(document, false));
    CRefcountPtr<ThermoDocProbedData> copy(new ThermoDocProbedDataCopy(&document));
    // The clone is made from the snapshot before the document changes, so it has to keep the old
    // state as well.
    CRefcountPtr<ThermoDocProbedData> clone = copy->Clone();
    for (ThermoDocProbedData* data : {ref.Get(), copy.Get(), clone.Get()}) {
        ASSERT_NE(data->GetCorrectParameterSet(), nullptr);
        EXPECT_EQ(data->GetCorrectParameterSet()->GetEmissivity(), 0.8);
        EXPECT_EQ(data->GetCorrectParameterSet()->GetAmbient(), 12.0);
        ASSERT_NE(data->GetImageRangeOI(), nullptr);
        EXPECT_EQ(RangeOf(*data->GetImageRangeOI(), image), before);
    }
    // The snapshot's range is a plain copy: the document's range is shown in the document's
    // palette, the copy's belongs to no document.
    EXPECT_EQ(dynamic_cast<ImageRangeOI*>(copy->GetImageRangeOI().get()), nullptr);

    // From here on the document changes after the snapshot was made. Up to this point the live
    // view and the snapshot could not be told apart.
    set.SetEmissivity(0.6);
    ASSERT_TRUE(ThermoDocCorrection(document).Apply(set, 0));
    // Only an upper limit of 30 remains, so the document's range now differs from before in its
    // limits as well as in its values.
    range.SetRange(image, PixelMaskRangeOI::LimitHigh, 0.0, 30.0, true);
    for (ThermoDocProbedData* data : {copy.Get(), clone.Get()}) {
        EXPECT_EQ(data->GetCorrectParameterSet()->GetEmissivity(), 0.8);
        EXPECT_EQ(RangeOf(*data->GetImageRangeOI(), image), before);
    }
    EXPECT_EQ(ref->GetCorrectParameterSet()->GetEmissivity(), 0.6);
    // The live view hands out the document's own range object, so a change through either is seen
    // by both.
    EXPECT_EQ(ref->GetImageRangeOI(), ThermoDocRangeOI::Of(document));
}

TEST_F(ProbedDataOfDocument, BusMessagesMarkTheClonesStale)
{
    // The pointer has the concrete type because the test needs IsObjectsCached.
    CRefcountPtr<ThermoDocProbedDataRef> ref(new ThermoDocProbedDataRef(document, false));
    ThermoDoc other;
    struct Case
    {
        int type;
        int param;
        bool stale;
    };
    // For ObjectChanged the parameter decides: 0, 5 and a change of filters or correction make the
    // clones stale, while 4 and 6 do not. An idle tick must not, or the clones would be made again
    // all the time.
    const Case cases[] = {
        {AppMsg::ObjectChanged, ObjectChangeAspect::FiltersOrCorrection, true},
        {AppMsg::ObjectChanged, 0, true},
        {AppMsg::ObjectChanged, 5, true},
        {AppMsg::ObjectChanged, 4, false},
        {AppMsg::ObjectChanged, 6, false},
        {AppMsg::CollectionReadEnd, 0, true},
        {AppMsg::CollectionApplyEnd, 0, true},
        {AppMsg::ObjectsLinked, 0, true},
        {AppMsg::IdleTick, 0, false},
    };
    for (const Case& c : cases) {
        // Reading the list makes the clones again. Without this a case would start with the list
        // still stale from the one before, and its own message would prove nothing.
        ref->GetAnalysisObjects();
        ASSERT_TRUE(ref->IsObjectsCached());
        other.Send(c.type, c.param, nullptr); // any document's change counts
        EXPECT_EQ(!ref->IsObjectsCached(), c.stale) << c.type << " " << c.param;
    }
    // Removing an object of the document: the next list no longer clones it.
    ref->GetAnalysisObjects();
    // No message is sent by the test here: removing the area is enough to make the list stale, and
    // the next read clones just the two spots.
    document.GetAnalysisObjects().RemoveRange({area}, true);
    EXPECT_EQ(ref->GetAnalysisObjects().size(), 2u);
}

TEST_F(ProbedDataOfDocument, AReferenceSharesItsAutomationStateWithItsClones)
{
    CRefcountPtr<ThermoDocProbedData> without(new ThermoDocProbedDataRef(document, false));
    // The second constructor argument decides whether there is an automation state at all. With
    // false the getter returns null.
    EXPECT_EQ(without->GetAutomationState(), nullptr);
    CRefcountPtr<ThermoDocProbedData> with(new ThermoDocProbedDataRef(document, true));
    ASSERT_NE(with->GetAutomationState(), nullptr);
    // The clone returns the very same state object, so what is changed through one is seen through
    // the other.
    EXPECT_EQ(with->Clone()->GetAutomationState(), with->GetAutomationState());
}

} // namespace
} // namespace tessaro
