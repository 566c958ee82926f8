// The owner of a document's analysis objects: its change protocol (undo books, modified flag,
// AppMsg::ObjectChanged on commit), the conversions through the document's zoom, the view
// adapter, message forwarding and the deletion routine.
#include "analysis/AnaObjectTestSupport.h"
#include "analysis/AnalysisObjects.h"
#include "app/AppMessageSubscriber.h"
#include "app/AppMessageTypes.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocZoom.h"
#include "document/UndoManager.h"
#include "document/ZoomTestSupport.h"
#include "filters/AnaFilterList.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

using test::TestBoxObject;

// The object messages the document sends: number, param and object.
class ObjectMessages : public AppMessageSubscriber
{
public:
    ObjectMessages() : AppMessageSubscriber(AppMessageList::Normal) {}
    void OnAppMessage(const AppMessage& message) override
    {
        // Other message types are dropped, so a test can compare the whole list exactly even if
        // the document sends further messages during the change.
        if (message.type == AppMsg::ObjectChanged)
            seen.push_back({message.type, message.param, message.DataOf<AppMsg::ObjectChanged>()});
        else if (message.type == AppMsg::CurrentObjectChanged)
            seen.push_back({message.type, message.param, message.DataOf<AppMsg::CurrentObjectChanged>()});
    }
    struct Entry
    {
        int type;
        int param;
        // Compared by address only and never dereferenced, so an entry does not need its object to
        // stay alive.
        const AnaObject* object;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> seen;
};

// An object that counts the bus messages handed to it; on one, it may take another object out of
// the collection.
class CountingBox : public TestBoxObject
{
public:
    using TestBoxObject::TestBoxObject;
    bool ReceivesAppMessages() const override { return true; }
    void OnAppMessage(const AppMessage& message) override
    {
        if (message.type == AppMsg::ZoomChanged)
            ++zoomMessages;
        // Counts first, then removes, so the removing box also registers the message it reacts to.
        // The test of removed limits this to one removal, because a second message would otherwise
        // look for a target that has already left the collection.
        if (message.type == AppMsg::ZoomChanged && removes && !removed)
            removed = removes->Remove(target, true, false);
    }
    int zoomMessages = 0;
    AnalysisObjects* removes = nullptr;
    AnaObject* target = nullptr;
    // Takes ownership of the removed object, so its counter can still be read after it has left
    // the collection.
    std::unique_ptr<AnaObject> removed;
};

// The same, of a class that says it takes no bus messages.
class DeafBox : public CountingBox
{
public:
    using CountingBox::CountingBox;
    // OnAppMessage is inherited and would still count, so a counter that stays at zero shows that
    // the message was withheld and not merely ignored.
    bool ReceivesAppMessages() const override { return false; }
};

class AnaObjectOwnerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::ShowThermoOfSize(document, 64, 48);
        // Cleared after the image is shown, since each test reads the flag as the result of its
        // own change. Adding the object below must leave it clear, otherwise the tests that expect
        // an unmodified document would fail.
        document.SetModifiedFlag(false);
        owner = GetDocumentObjectOwner(document);
        ASSERT_NE(owner, nullptr);
        document.GetAnalysisObjects().Add(std::make_unique<CountingBox>(owner, -1, QRect(4, 4, 8, 8)));
        object = static_cast<CountingBox*>(document.GetAnalysisObjects().GetObjects()[0]);
    }

    ThermoDoc document;
    // Both pointers are borrowed: the owner is an extension of the document and the object belongs
    // to its collection.
    AnaObjectOwnerThermoDoc* owner = nullptr;
    CountingBox* object = nullptr;
};

TEST_F(AnaObjectOwnerTest, EveryDocumentHasOneReadWriteOwnerAsItsExtension)
{
    EXPECT_EQ(&owner->GetDocument(), &document);
    EXPECT_FALSE(owner->IsReadOnly());
    EXPECT_EQ(owner->GetThermo(), document.GetThermo(false));
    EXPECT_EQ(&owner->GetObjects(), &document.GetAnalysisObjects().GetObjects());
    // Two calls must give the same workspace, which the object's filter list then shares.
    EXPECT_EQ(owner->GetFilterWorkspace(), owner->GetFilterWorkspace());
    EXPECT_EQ(&object->GetFilters()->GetWorkspace(), owner->GetFilterWorkspace());
}

TEST_F(AnaObjectOwnerTest, ACommittedChangeMarksTheDocumentAndAnnouncesTheAspect)
{
    ObjectMessages messages;
    // The returned area has to be handed to EndChange, which closes the undo book opened here. The
    // object is altered between the two calls.
    const ObjectsUpdateArea area = owner->BeginChange(object);
    EXPECT_TRUE(document.GetUndoManager().IsObjectsChangeOpen());
    object->SetRect(QRect(6, 6, 8, 8));
    owner->EndChange(area, true, object, ObjectChangeAspect::Shape);
    EXPECT_FALSE(document.GetUndoManager().IsObjectsChangeOpen());
    EXPECT_TRUE(document.IsModified());
    // Comparing the whole list also catches a second announcement of the same change.
    EXPECT_EQ(messages.seen, (std::vector<ObjectMessages::Entry>{
                                 {AppMsg::ObjectChanged, ObjectChangeAspect::Shape, object}}));
}

TEST_F(AnaObjectOwnerTest, ACancelledChangeStillMarksTheDocumentButAnnouncesNothing)
{
    ObjectMessages messages;
    const ObjectsUpdateArea area = owner->BeginChange(object);
    owner->EndChange(area, false, object, ObjectChangeAspect::General);
    EXPECT_TRUE(document.IsModified());
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(AnaObjectOwnerTest, AChangeWithoutObjectRecordsNothingAndDoesNothing)
{
    ObjectMessages messages;
    // Without an object the area comes back empty and no undo book is opened, so the EndChange
    // below has nothing to close even though it is told to commit.
    const ObjectsUpdateArea area = owner->BeginChange(nullptr);
    EXPECT_FALSE(area.full);
    EXPECT_TRUE(area.rect.isNull());
    EXPECT_FALSE(document.GetUndoManager().IsObjectsChangeOpen());
    owner->EndChange(area, true, nullptr, 0);
    EXPECT_FALSE(document.IsModified());
    EXPECT_TRUE(messages.seen.empty());
}

TEST_F(AnaObjectOwnerTest, AReadOnlyOwnerIgnoresChangesButMayMarkTheDocument)
{
    // A second owner on the same document, built directly instead of being fetched as the
    // extension. The object still belongs to the document's own owner.
    AnaObjectOwnerThermoDoc readOnly(document, true);
    ObjectMessages messages;
    const ObjectsUpdateArea area = readOnly.BeginChange(object);
    readOnly.EndChange(area, true, object, 0);
    readOnly.PostObjectMessage(AppMsg::ObjectChanged, 0, object);
    EXPECT_FALSE(document.IsModified());
    EXPECT_TRUE(messages.seen.empty());
    // Setting the flag directly is not blocked by the read-only state, unlike the change protocol
    // and the object messages above.
    readOnly.SetModified();
    EXPECT_TRUE(document.IsModified());
}

TEST_F(AnaObjectOwnerTest, ConversionsFollowTheDocumentZoomAndResolution)
{
    // At zoom 3 the point (2, 3) maps to (6, 9), the corner of its 3 x 3 block, while the pixel
    // variant gives the block's centre, (7, 10). Going back, 8 / 3 and 11 / 3 are cut to 2 and 3;
    // rounding to nearest would give 3 and 4. The view size is 64 * 3 by 48 * 3.
    ThermoDocZoom::Of(document).SetZoomPercent(300);
    EXPECT_EQ(owner->ImageToView(QPoint(2, 3)), QPoint(6, 9));
    EXPECT_EQ(owner->ViewToImage(QPoint(7, 10)), QPoint(2, 3));
    EXPECT_EQ(owner->ImageToViewPixel(QPoint(2, 3)), QPoint(7, 10));
    EXPECT_EQ(owner->ViewToImagePixel(QPoint(8, 11)), QPoint(2, 3));
    EXPECT_EQ(owner->GetView()->GetImageViewSize(), QSize(192, 144));
    EXPECT_DOUBLE_EQ(owner->GetZoomFactor(), 3.0);
    EXPECT_EQ(owner->GetDpiSource().dpi, 96);
    {
        // The scope replaces the resolution only while it lives. At 192 dpi a handle is 9 pixels
        // wide, which leaves 4 on either side of its centre pixel.
        ObjectOwnerDpiScope scope(document, DpiSource{192});
        EXPECT_EQ(owner->GetDpiSource().dpi, 192);
        EXPECT_EQ(object->GetHandleRect(1).width(), 9);
    }
    EXPECT_EQ(owner->GetDpiSource().dpi, 96);
    // The zoom change reached the objects through the owner.
    EXPECT_GT(object->zoomMessages, 0);
}

TEST_F(AnaObjectOwnerTest, MessagesReachTheReceivingObjectsTheCollectionHoldsWhenTheyArrive)
{
    AnalysisObjects& objects = document.GetAnalysisObjects();
    const auto add = [&](std::unique_ptr<CountingBox> box) {
        // Taken before the move, because the unique pointer is empty afterwards. The collection
        // owns the box from then on.
        CountingBox* raw = box.get();
        objects.Add(std::move(box));
        return raw;
    };
    CountingBox* deaf = add(std::make_unique<DeafBox>(owner, -1, QRect(20, 4, 8, 8)));
    document.Send(AppMsg::ZoomChanged, 0, nullptr);
    // Exactly one, since the object was added only after SetUp had shown the image.
    EXPECT_EQ(object->zoomMessages, 1);
    EXPECT_EQ(deaf->zoomMessages, 0);

    // Objects added after a message are told of the next one; a removed one no longer is.
    CountingBox* later = add(std::make_unique<CountingBox>(owner, -1, QRect(30, 4, 8, 8)));
    // Remove hands the ownership back; keeping it in taken lets the counter of the removed object
    // be read below.
    std::unique_ptr<AnaObject> taken = objects.Remove(object, true, false);
    document.Send(AppMsg::ZoomChanged, 0, nullptr);
    EXPECT_EQ(later->zoomMessages, 1);
    EXPECT_EQ(object->zoomMessages, 1);

    // An object that takes a later one out while the message goes round: that one is not told.
    CountingBox* victim = add(std::make_unique<CountingBox>(owner, -1, QRect(40, 4, 8, 8)));
    // The later box stands before the victim in the collection, so it gets the message first and
    // removes the victim while delivery is still running. Delivery from a plain copy of the object
    // list would still reach the victim.
    later->removes = &objects;
    later->target = victim;
    document.Send(AppMsg::ZoomChanged, 0, nullptr);
    ASSERT_EQ(later->removed.get(), victim);
    // One from the previous message and one from this one.
    EXPECT_EQ(later->zoomMessages, 2);
    EXPECT_EQ(victim->zoomMessages, 0);
}

TEST_F(AnaObjectOwnerTest, ObjectsAreNotDeletedFromADocumentWithoutView)
{
    // With no view attached the routine leaves the object in place and the modified flag
    // untouched.
    owner->DeleteObjects({object});
    EXPECT_EQ(document.GetAnalysisObjects().GetCount(), 1u);
    EXPECT_FALSE(document.IsModified());
}

} // namespace
} // namespace tessaro
