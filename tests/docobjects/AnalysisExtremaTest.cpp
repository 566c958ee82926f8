// The automatic hot- and cold-spot search as an extension of every document.
#include "docobjects/AnalysisExtrema.h"
#include "analysis/AnaHistObj.h"
#include "analysis/AnalysisObjects.h"
#include "app/AppMessageRouter.h"
#include "app/AppMessageTypes.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/CCollection.h"
#include "document/ImageWorkflow.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocExtensions.h"
#include "document/ThermoDocNotations.h"
#include "document/ThermoDocRangeOI.h"
#include "document/UndoManager.h"
#include "platform/dravune/CStreamMemory.h"
#include "platform/norvaly/CThermo.h"
#include "tests/common/TestData.h"
#include "tests/common/TestImages.h"
#include "tests/document/ZoomTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tessaro {
namespace {

// Compares addresses only and never dereferences the subscriber, so it can be asked about an
// extension that has already been destroyed, as LeavesTheBusWithItsDocument does.
bool InFirstList(const AppMessageSubscriber* subscriber)
{
    const std::vector<AppMessageSubscriber*>& first =
        AppMessageRouter::Instance().GetList(AppMessageList::First);
    return std::find(first.begin(), first.end(), subscriber) != first.end();
}

// The extensions the libraries of this binary register; a registrar that is dropped (or a
// library not linked whole) fails here.
TEST(AnalysisExtrema, EveryDocumentExtensionOfTheLinkedLibrariesIsRegistered)
{
    // The whole list is compared, so order and number count too: an extension newly registered by
    // a linked library has to be entered here.
    EXPECT_EQ(ThermoDocExtensions::GetRegisteredIds(),
              std::vector<CString>({AnaObjectOwnerThermoDoc::ExtensionId, AnalysisExtrema::ExtensionId,
                                    ThermoDocNotations::ExtensionId, ThermoDocRangeOI::ExtensionId}));
}

TEST(AnalysisExtrema, SecondFactoryUnderItsIdIsRefused)
{
    EXPECT_FALSE(ThermoDocExtensions::Register(AnalysisExtrema::ExtensionId, [](ThermoDoc& document) {
        return std::make_unique<AnalysisExtrema>(document);
    }));
    // Created after the refused registration, so a second factory that had slipped in would show
    // up as one extension too many.
    ThermoDoc document;
    EXPECT_EQ(document.GetExtensions().GetCount(), ThermoDocExtensions::GetRegisteredIds().size());
}

TEST(AnalysisExtrema, EveryDocumentHasOneBoundToItInTheFirstBusList)
{
    ThermoDoc document;
    AnalysisExtrema* extrema = document.GetExtension<AnalysisExtrema>();
    ASSERT_NE(extrema, nullptr);
    // The lookup by type and the lookup by id must lead to the same instance.
    EXPECT_EQ(document.GetExtension(AnalysisExtrema::ExtensionId), extrema);
    EXPECT_EQ(&extrema->GetDocument(), &document);
    EXPECT_TRUE(InFirstList(extrema));
    // It starts inactive (nothing searched) and stays so while the document shows a picture.
    EXPECT_FALSE(extrema->IsActive());
    ASSERT_TRUE(document.LoadPlaceholder(WorkflowKindSingleFrame));
    EXPECT_FALSE(extrema->IsActive());

    ThermoDoc other;
    AnalysisExtrema* otherExtrema = other.GetExtension<AnalysisExtrema>();
    ASSERT_NE(otherExtrema, nullptr);
    EXPECT_NE(otherExtrema, extrema);
    EXPECT_EQ(&otherExtrema->GetDocument(), &other);
}

TEST(AnalysisExtrema, LeavesTheBusWithItsDocument)
{
    // Declared outside the block so that the address outlasts the document; after the block it
    // serves only as a value to search for.
    const AppMessageSubscriber* extrema = nullptr;
    {
        ThermoDoc document;
        extrema = document.GetExtension<AnalysisExtrema>();
        ASSERT_TRUE(InFirstList(extrema));
    }
    EXPECT_FALSE(InFirstList(extrema));
}

} // namespace
} // namespace tessaro

namespace tessaro {
namespace {

class ExtremaOnDocument : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Borrowed from the document, which creates its extensions itself and owns them.
        extrema = document.GetExtension<AnalysisExtrema>();
        ASSERT_NE(extrema, nullptr);
    }
    // A 64 x 48 image at 20 °C with hot places (40 °C, 60 °C ...) and a cold place (5 °C).
    void Show(std::vector<QPoint> hot, QPoint cold = QPoint(60, 40))
    {
        // The first hot place gets 80 degrees, the second 70, the third 60, so the order of the
        // list is also the ranking the search should find. A point that is both hot and cold
        // counts as hot, because the loop returns first.
        CThermoPtr image = test::RawImageOfTemperatures(64, 48, [hot, cold](int x, int y) {
            for (std::size_t i = 0; i < hot.size(); ++i)
                if (QPoint(x, y) == hot[i])
                    return 80.0 - 10.0 * double(i);
            return QPoint(x, y) == cold ? 5.0 : 20.0;
        });
        test::ShowThermo(document, image);
    }
    // The pointers stay owned by the collection, so a result is stale once its spots are removed
    // or replaced. Passing IsSpotObject asks for ordinary spots instead.
    std::vector<AnaObject*> Spots(bool (*predicate)(const AnaObject*) = IsAutomaticSpot)
    {
        std::vector<AnaObject*> spots;
        document.GetAnalysisObjects().Query(spots, predicate);
        return spots;
    }
    static ExtremaState Seek(bool hot, bool cold, int number)
    {
        ExtremaState state;
        state.parameters.seek_hot = hot;
        state.parameters.seek_cold = cold;
        state.parameters.spots_number = number;
        // Small enough that none of the hot places used in these tests suppresses another: the
        // closest pair, (40, 30) and (20, 40), is over 20 pixels apart.
        state.parameters.min_distance = 4;
        return state;
    }

    ThermoDoc document;
    AnalysisExtrema* extrema = nullptr;
};

TEST_F(ExtremaOnDocument, HotAndColdSpotsFollowTheImageAsFramesChange)
{
    Show({{10, 10}});
    extrema->SetState(Seek(true, true, 1));
    std::vector<AnaObject*> spots = Spots();
    ASSERT_EQ(spots.size(), 2u);
    // Hot and cold spots are numbered from separate bases, so the first of each kind can be found
    // without knowing the order in the collection.
    AnaObject* hot = document.GetAnalysisObjects().FindByIndex(AnaHotSpotIndexBase, IsAutomaticSpot);
    AnaObject* cold = document.GetAnalysisObjects().FindByIndex(AnaColdSpotIndexBase, IsAutomaticSpot);
    ASSERT_NE(hot, nullptr);
    ASSERT_NE(cold, nullptr);
    EXPECT_EQ(hot->GetRect().topLeft(), QPoint(10, 10));
    EXPECT_EQ(cold->GetRect().topLeft(), QPoint(60, 40));

    // The next picture moves the same spots, at once.
    Show({{30, 20}}, QPoint(3, 40));
    // The same pointer is expected: a new picture moves the existing spot instead of replacing it.
    // No idle tick is sent, so the update must happen while the image is being shown.
    EXPECT_EQ(document.GetAnalysisObjects().FindByIndex(AnaHotSpotIndexBase, IsAutomaticSpot), hot);
    EXPECT_EQ(hot->GetRect().topLeft(), QPoint(30, 20));
    EXPECT_EQ(cold->GetRect().topLeft(), QPoint(3, 40));

    // Searching nothing removes them.
    extrema->SetState(ExtremaState());
    // A default state seeks neither hot nor cold, which also makes the extension inactive.
    EXPECT_TRUE(Spots().empty());
    EXPECT_FALSE(extrema->IsActive());
}

TEST_F(ExtremaOnDocument, ConvertedSpotsBecomeOrdinarySpotsAndTheSearchStops)
{
    Show({{10, 10}, {40, 30}});
    extrema->SetState(Seek(true, false, 2));
    ASSERT_EQ(Spots().size(), 2u);
    document.SetModifiedFlag(false);
    // The message names only the first spot, yet both are converted.
    document.Send<AppMsg::ConvertAutoSpots>(0, Spots().front());
    EXPECT_TRUE(Spots().empty());
    const std::vector<AnaObject*> ordinary = Spots(IsSpotObject);
    ASSERT_EQ(ordinary.size(), 2u);
    // The converted spots leave the hot-spot numbering and count from 0 like ordinary ones.
    EXPECT_EQ(ordinary[0]->GetIndex(), 0);
    EXPECT_EQ(ordinary[1]->GetIndex(), 1);
    EXPECT_FALSE(extrema->IsActive());
    EXPECT_TRUE(document.IsModified());
    // With a search still running, this picture would bring an automatic spot back.
    Show({{20, 20}});
    EXPECT_TRUE(Spots().empty());
    // The two converted spots occupy 0 and 1, which makes 2 the first free index.
    EXPECT_EQ(FindFreeObjectIndex(document.GetAnalysisObjects().GetObjects(), IsSpotObject), 2);
}

TEST_F(ExtremaOnDocument, DeletingAnAutomaticSpotLowersTheNumberSearchedWithOneUndoStep)
{
    Show({{10, 10}, {40, 30}, {20, 40}});
    extrema->SetState(Seek(true, false, 3));
    ASSERT_EQ(Spots().size(), 3u);
    // Base + 2 is the third-ranked spot, the one of 60 degrees at (20, 40).
    AnaObject* third = document.GetAnalysisObjects().FindByIndex(AnaHotSpotIndexBase + 2, IsAutomaticSpot);
    ASSERT_NE(third, nullptr);
    // Removing the spot also lowers the search number from 3 to 2, and both belong to a single
    // undo step. If the number stayed at 3, the next update would put the deleted spot back.
    document.GetAnalysisObjects().RemoveRange({third}, true);
    EXPECT_EQ(extrema->GetState().parameters.spots_number, 2);
    EXPECT_EQ(document.GetUndoManager().GetUndoCount(), 1u);
    // Gives any pending update the chance to run, to prove that the spot does not return.
    document.Send(AppMsg::IdleTick, 0, nullptr);
    EXPECT_EQ(Spots().size(), 2u);
    // One undo restores the number and the spot together, without waiting for another idle tick.
    document.GetUndoManager().Undo();
    EXPECT_EQ(extrema->GetState().parameters.spots_number, 3);
    EXPECT_EQ(Spots().size(), 3u);
}

TEST_F(ExtremaOnDocument, ASeekAreaLimitsTheSearchAndItsChangesTriggerAnUpdateOnTheNextIdleTick)
{
    Show({{10, 10}, {40, 30}});
    // The area covers x 30 to 49 and y 20 to 39. It holds the 70 degree place at (40, 30) but not
    // the hotter one at (10, 10), so the limited search has to choose the cooler of the two.
    auto area = std::make_unique<AnaHistObj>(GetDocumentObjectOwner(document), 0, AnaHistObj::KindRect,
                                             QRect(30, 20, 20, 20));
    AnaHistObj* rect = area.get();
    document.GetAnalysisObjects().Add(std::move(area));
    ExtremaState state = Seek(true, false, 1);
    // Refers to the area by its index, the 0 given to the constructor above.
    state.parameters.seek_area = 0;
    extrema->SetState(state);
    ASSERT_EQ(Spots().size(), 1u);
    EXPECT_EQ(Spots().front()->GetRect().topLeft(), QPoint(40, 30));

    // Now x and y run from 0 to 19, which takes in (10, 10) and leaves out (40, 30).
    rect->SetImageRect(QRect(0, 0, 20, 20));
    document.Send<AppMsg::ObjectChanged>(ObjectChangeAspect::Shape, rect);
    // The change is only noted at this point: the spot keeps its old place until the idle tick
    // runs the search, after which the level returns to -1, meaning nothing is pending.
    EXPECT_EQ(extrema->GetPendingLevel(), ObjectChangeAspect::UndoRestored);
    EXPECT_EQ(Spots().front()->GetRect().topLeft(), QPoint(40, 30));
    document.Send(AppMsg::IdleTick, 0, nullptr);
    EXPECT_EQ(Spots().front()->GetRect().topLeft(), QPoint(10, 10));
    EXPECT_EQ(extrema->GetPendingLevel(), -1);

    // An index without an area searches the whole image.
    state.parameters.seek_area = 7;
    extrema->SetState(state);
    EXPECT_EQ(Spots().front()->GetRect().topLeft(), QPoint(10, 10));
}

TEST_F(ExtremaOnDocument, TheSettingsTravelWithTheCollectionAndNothingIsWrittenWhileNothingIsSearched)
{
    Show({{10, 10}});
    CStreamMemory empty;
    ASSERT_TRUE(document.GetCollection().SaveStream(empty));
    // Writing leaves the position at the end, so the stream is rewound before it is read.
    empty.Rewind();
    EXPECT_EQ(QByteArray(empty.GetData()).indexOf("dialog_extrema"), -1);

    ExtremaState state = Seek(true, true, 2);
    state.individual_images = true;
    // The parameters for the single image differ from the shared ones in hot seeking and in
    // number, so mixing up the two sets on loading would break the comparison below.
    state.per_image_parameters = {Seek(false, true, 1).parameters};
    extrema->SetState(state);
    CStreamMemory stream;
    ASSERT_TRUE(document.GetCollection().SaveStream(stream));
    stream.Rewind();

    ThermoDoc other;
    // The second document gets a uniform image of the same size, so the state it ends up with can
    // only come from the stream.
    test::ShowThermo(other, test::RawImage(64, 48, [](int, int) { return std::uint16_t(17000); }));
    CString root;
    // The root key has to be consumed first, as LoadStream continues with what follows it.
    ASSERT_TRUE(stream.ReadKey(root));
    ASSERT_TRUE(other.GetCollection().LoadStream(stream)) << other.GetCollection().GetLastError().GetString();
    AnalysisExtrema* loaded = other.GetExtension<AnalysisExtrema>();
    EXPECT_EQ(loaded->GetState(), state);
    // Loading leaves an update pending at level 0 instead of searching at once; -1 would mean that
    // none was requested.
    EXPECT_EQ(loaded->GetPendingLevel(), 0);
}

} // namespace
} // namespace tessaro

namespace tessaro {
namespace {

// The bundled measured sample opens with its areas, arrow, label and automatic spots.
TEST(MeasuredSample, OpensWithItsAreasArrowLabelAndAutomaticSpots)
{
    ThermoDoc document;
    ASSERT_TRUE(
        document.OnOpenDocument(CString(test::SamplePath(QStringLiteral("circuit-board-measured.irt")))));
    AnalysisObjects& objects = document.GetAnalysisObjects();
    EXPECT_EQ(objects.CountIf(IsAreaObject), 3);
    EXPECT_EQ(objects.CountIf([](const AnaObject* o) { return o->GetKind() == 17; }), 1);
    EXPECT_EQ(objects.CountIf(IsLabelObject), 1);
    AnalysisExtrema* extrema = document.GetExtension<AnalysisExtrema>();
    ASSERT_NE(extrema, nullptr);
    EXPECT_TRUE(extrema->IsActive());
    // Lets an update left pending by the loading run before the automatic spots are counted.
    document.Send(AppMsg::IdleTick, 0, nullptr);
    EXPECT_EQ(objects.CountIf(IsAutomaticSpot), 4);
    // The cast gives null both for a missing object and for one of another class, so the single
    // assertion below covers both.
    auto* area = dynamic_cast<AnaHistObj*>(objects.FindByIndex(0, IsAreaObject));
    ASSERT_NE(area, nullptr);
    AnaObjectValue value;
    ASSERT_TRUE(area->GetValue(CString("area_px"), value));
    // The area of index 0 measures 80 by 60 pixels, 4800 in all.
    EXPECT_EQ(value.value.toInt(), 80 * 60);
}

} // namespace
} // namespace tessaro
