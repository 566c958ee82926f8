// The document's undo record: object creation, deletion and change, automatic spots left out,
// the redo list emptied by every new record, the bound on the record, and failures logged.
#include "document/UndoManager.h"
#include "analysis/AnaHistObj.h"
#include "analysis/AnalysisObjects.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocCorrection.h"
#include "document/UndoActions.h"
#include "filters/AnaFilterList.h"
#include "platform/dravune/IOStream.h"
#include "platform/norvaly/CCorrectParameterSet.h"
#include "tests/app/LogRecorder.h"
#include "tests/document/ZoomTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tessaro {
namespace {

// A spot or label stand-in: objects of the kind given, persistent unless told otherwise.
class PlainObject : public AnaObject
{
public:
    // An object of any kind and index can be made here without a document, as the base gets a null
    // one. The base constructor runs first, so the body only adjusts flags that are already set.
    PlainObject(int kind, int index, const QRect& rect, bool persistent = true)
        : AnaObject(nullptr, index, kind, rect)
    {
        // Clears just the one bit and leaves the other flags as the base set them.
        if (!persistent)
            m_flags &= ~std::uint32_t(FlagPersistent);
    }
};

// An area whose record cannot be written.
class BrokenArea : public AnaHistObj
{
public:
    using AnaHistObj::AnaHistObj;
    // The text matters: the log test searches the warning for it. The exception has to be caught
    // inside the undo code, or that test would end in an error.
    void SaveBody(IOStream&) const override { throw std::runtime_error("disk gone"); }
};

// The document is a member, so each test starts with its own objects, filters and empty undo
// record.
class UndoManagerTest : public ::testing::Test
{
protected:
    // Rectangles used below lie inside this 64 by 48 image; QRect(20, 10, 7, 4), for one, ends at
    // column 26 and row 13.
    void SetUp() override { test::ShowThermoOfSize(document, 64, 48); }

    // The index passed is -1, yet the tests find the first area under 0, so a real index is given
    // once it is added. The collection owns the area; the returned pointer is for use only while
    // the area stays in it.
    AnaHistObj* AddArea(const QRect& rect)
    {
        auto area = std::make_unique<AnaHistObj>(nullptr, -1, AnaHistObj::KindRect, rect);
        AnaHistObj* raw = area.get();
        Objects().Add(std::move(area));
        return raw;
    }
    AnalysisObjects& Objects() { return document.GetAnalysisObjects(); }
    UndoManager& Undo() { return document.GetUndoManager(); }
    // Looks up by index again after each undo or redo, because an object that was removed and
    // brought back need not sit at the old address.
    AnaObject* Find(int index) { return Objects().FindObject(index, AnaHistObj::KindRect); }

    ThermoDoc document;
};

TEST_F(UndoManagerTest, CreatedObjectsAreRemovedByUndoAndComeBackByRedo)
{
    AnaHistObj* area = AddArea(QRect(2, 3, 10, 8));
    // A creation is recorded after the object has joined the collection.
    Undo().AddObjectsCreated({area});
    ASSERT_TRUE(Undo().CanUndo());
    Undo().Undo();
    EXPECT_EQ(Find(0), nullptr);
    EXPECT_TRUE(Undo().CanRedo());
    Undo().Redo();
    ASSERT_NE(Find(0), nullptr);
    EXPECT_EQ(Find(0)->GetRect(), QRect(2, 3, 10, 8));
    // Redo also selects what it brings back.
    EXPECT_EQ(Objects().GetSelection(), std::vector<AnaObject*>{Find(0)});
}

TEST_F(UndoManagerTest, DeletedObjectsComeBackByUndo)
{
    AnaHistObj* area = AddArea(QRect(1, 1, 5, 5));
    // A deletion is recorded before the removal, while the object can still be written; compare
    // the creation, which is recorded afterwards.
    Undo().AddObjectsDeleted({area});
    Objects().RemoveRange({area}, true);
    Undo().Undo();
    ASSERT_NE(Find(0), nullptr);
    EXPECT_EQ(Find(0)->GetRect(), QRect(1, 1, 5, 5));
    Undo().Redo();
    EXPECT_EQ(Find(0), nullptr);
}

TEST_F(UndoManagerTest, AChangeIsRecordedOnlyWhenKeptAndRestoresBothStates)
{
    AnaHistObj* area = AddArea(QRect(1, 1, 5, 5));
    ASSERT_NE(Undo().BeginObjectsChange({area}), nullptr);
    area->SetImageRect(QRect(9, 9, 3, 3));
    // Ending with false drops the record but does not put the object back: the area stays at (9,
    // 9, 3, 3), which is why the undo further down returns to that and not to (1, 1, 5, 5).
    EXPECT_TRUE(Undo().EndObjectsChange(false));
    EXPECT_FALSE(Undo().CanUndo());

    Undo().BeginObjectsChange({area});
    area->SetImageRect(QRect(20, 10, 7, 4));
    Undo().EndObjectsChange(true);
    Undo().Undo();
    EXPECT_EQ(Find(0)->GetRect(), QRect(9, 9, 3, 3));
    Undo().Redo();
    EXPECT_EQ(Find(0)->GetRect(), QRect(20, 10, 7, 4));
    // No change is open any more, so there is nothing to end and the answer is false.
    EXPECT_FALSE(Undo().EndObjectsChange(true));

    // With no persistent object in the list, no change is begun and the result is null.
    PlainObject transient(AnaHistObj::KindRect, 5, QRect(0, 0, 2, 2), false);
    EXPECT_EQ(Undo().BeginObjectsChange({&transient}), nullptr);
}

TEST_F(UndoManagerTest, AutomaticSpotsAndTheirLabelsAreNotRecorded)
{
    auto spot = std::make_unique<PlainObject>(AnaFamilySpot, AnaHotSpotIndexBase, QRect(3, 3, 1, 1));
    auto label = std::make_unique<PlainObject>(AnaKindLabel, 0, QRect(5, 5, 8, 4));
    AnaObject* spotRaw = spot.get();
    AnaObject* labelRaw = label.get();
    Objects().Add(std::move(spot));
    Objects().Add(std::move(label));
    // The link ties the label to the automatic spot; with both in one list, the label is left out
    // along with its spot.
    Objects().LinkLabel(spotRaw, labelRaw);
    EXPECT_TRUE(SelectUndoableObjects(document, {spotRaw, labelRaw}).empty());
    Undo().AddObjectsDeleted({spotRaw, labelRaw});
    EXPECT_FALSE(Undo().CanUndo());
    // The label deleted on its own is kept.
    EXPECT_EQ(SelectUndoableObjects(document, {labelRaw}), std::vector<AnaObject*>{labelRaw});
    Undo().AddObjectsDeleted({labelRaw});
    EXPECT_TRUE(Undo().CanUndo());
}

TEST_F(UndoManagerTest, EveryNewRecordEmptiesTheRedoListAndTheRecordIsBounded)
{
    AnaHistObj* area = AddArea(QRect(1, 1, 5, 5));
    Undo().AddObjectsCreated({area});
    // This removes the area, so its pointer is not used again below.
    Undo().Undo();
    ASSERT_TRUE(Undo().CanRedo());
    AnaHistObj* other = AddArea(QRect(2, 2, 5, 5));
    Undo().AddObjectsCreated({other});
    EXPECT_FALSE(Undo().CanRedo());

    // The loop adds 20 more records than the bound to the one already there. Recording the same
    // object repeatedly still makes separate records, otherwise the count would not reach the
    // bound.
    for (std::size_t i = 0; i < UndoManager::MaxActions + 20; ++i)
        Undo().AddObjectsCreated({other});
    EXPECT_EQ(Undo().GetUndoCount(), UndoManager::MaxActions);
    Undo().Clear();
    EXPECT_FALSE(Undo().CanUndo());
}

TEST_F(UndoManagerTest, AnObjectThatCannotBeWrittenIsReportedInTheEventLog)
{
    // Has to exist before the failing record is attempted, so that it catches the warning.
    test::LogRecorder log;
    auto broken = std::make_unique<BrokenArea>(nullptr, -1, AnaHistObj::KindRect, QRect(1, 1, 4, 4));
    AnaObject* raw = broken.get();
    Objects().Add(std::move(broken));
    Undo().AddObjectsDeleted({raw});
    // Stops the test here when nothing was logged, since front() on an empty list is undefined.
    ASSERT_FALSE(log.warnings.empty());
    EXPECT_NE(log.warnings.front().Find("disk gone"), -1);
}

// Gives -1 when there is no emissivity filter or it has no parameter set, which the check for a
// value above 0 tells apart from a real emissivity.
double ImageEmissivity(ThermoDoc& document)
{
    const AnaFilter* filter = document.GetFilters().GetEmissivityFilter();
    return filter && filter->GetCorrectParameterSet() ? filter->GetCorrectParameterSet()->GetEmissivity()
                                                      : -1.0;
}

TEST_F(UndoManagerTest, FilterChangesRemovalsAndAdditionsAreUndoneAndRedone)
{
    const double original = ImageEmissivity(document);
    ASSERT_GT(original, 0.0);
    // Works on a copy, so the filter in the document keeps its value until Apply. The check above
    // has already ruled out a null filter or set.
    CCorrectParameterSet set = *document.GetFilters().GetEmissivityFilter()->GetCorrectParameterSet();
    set.SetEmissivity(0.42);
    ASSERT_TRUE(ThermoDocCorrection(document).Apply(set, ThermoDocCorrection::FlagUndo));
    EXPECT_DOUBLE_EQ(ImageEmissivity(document), 0.42);
    Undo().Undo();
    EXPECT_DOUBLE_EQ(ImageEmissivity(document), original);
    Undo().Redo();
    EXPECT_DOUBLE_EQ(ImageEmissivity(document), 0.42);

    ASSERT_TRUE(ThermoDocCorrection(document).RemoveFilter(ThermoDocCorrection::FlagUndo));
    EXPECT_EQ(document.GetFilters().GetEmissivityFilter(), nullptr);
    // Undoing the removal restores the filter as it was when removed, with 0.42, and not the
    // original value.
    Undo().Undo();
    EXPECT_DOUBLE_EQ(ImageEmissivity(document), 0.42);
    Undo().Redo();
    EXPECT_EQ(document.GetFilters().GetEmissivityFilter(), nullptr);
}

} // namespace
} // namespace tessaro
