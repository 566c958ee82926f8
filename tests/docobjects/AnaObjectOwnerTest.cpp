// The owner of a document's analysis objects: its change protocol (undo books, modified flag,
// AppMsg::ObjectChanged on commit), the conversions through the document's zoom, the view
// adapter, message forwarding and the deletion routine.
#include "analysis/AnaObjectTestSupport.h"
#include "analysis/AnalysisObjects.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "app/AppMessageSubscriber.h"
#include "app/AppMessageTypes.h"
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
        if (message.type == AppMsg::ObjectChanged)
            seen.push_back({message.type, message.param, message.DataOf<AppMsg::ObjectChanged>()});
        else if (message.type == AppMsg::CurrentObjectChanged)
            seen.push_back({message.type, message.param, message.DataOf<AppMsg::CurrentObjectChanged>()});
    }
    struct Entry
    {
        int type;
        int param;
        const AnaObject* object;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> seen;
};

// An object that counts the bus messages handed to it.
class CountingBox : public TestBoxObject
{
public:
    using TestBoxObject::TestBoxObject;
    void OnAppMessage(const AppMessage& message) override
    {
        if (message.type == AppMsg::ZoomChanged)
            ++zoomMessages;
    }
    int zoomMessages = 0;
};

class AnaObjectOwnerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::ShowThermoOfSize(document, 64, 48);
        document.SetModifiedFlag(false);
        owner = GetDocumentObjectOwner(document);
        ASSERT_NE(owner, nullptr);
        document.GetAnalysisObjects().Add(std::make_unique<CountingBox>(owner, -1, QRect(4, 4, 8, 8)));
        object = static_cast<CountingBox*>(document.GetAnalysisObjects().GetObjects()[0]);
    }

    ThermoDoc document;
    AnaObjectOwnerThermoDoc* owner = nullptr;
    CountingBox* object = nullptr;
};

TEST_F(AnaObjectOwnerTest, EveryDocumentHasOneReadWriteOwnerAsItsExtension)
{
    EXPECT_EQ(&owner->GetDocument(), &document);
    EXPECT_FALSE(owner->IsReadOnly());
    EXPECT_EQ(owner->GetThermo(), document.GetThermo(false));
    EXPECT_EQ(&owner->GetObjects(), &document.GetAnalysisObjects().GetObjects());
    EXPECT_EQ(owner->GetFilterWorkspace(), owner->GetFilterWorkspace());
    EXPECT_EQ(&object->GetFilters()->GetWorkspace(), owner->GetFilterWorkspace());
}

TEST_F(AnaObjectOwnerTest, ACommittedChangeMarksTheDocumentAndAnnouncesTheAspect)
{
    ObjectMessages messages;
    const ObjectsUpdateArea area = owner->BeginChange(object);
    EXPECT_TRUE(document.GetUndoManager().IsObjectsChangeOpen());
    object->SetRect(QRect(6, 6, 8, 8));
    owner->EndChange(area, true, object, ObjectChangeAspect::Shape);
    EXPECT_FALSE(document.GetUndoManager().IsObjectsChangeOpen());
    EXPECT_TRUE(document.IsModified());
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
    AnaObjectOwnerThermoDoc readOnly(document, true);
    ObjectMessages messages;
    const ObjectsUpdateArea area = readOnly.BeginChange(object);
    readOnly.EndChange(area, true, object, 0);
    readOnly.PostObjectMessage(AppMsg::ObjectChanged, 0, object);
    EXPECT_FALSE(document.IsModified());
    EXPECT_TRUE(messages.seen.empty());
    readOnly.SetModified();
    EXPECT_TRUE(document.IsModified());
}

TEST_F(AnaObjectOwnerTest, ConversionsFollowTheDocumentZoomAndResolution)
{
    ThermoDocZoom::Of(document).SetZoomPercent(300);
    EXPECT_EQ(owner->ImageToView(QPoint(2, 3)), QPoint(6, 9));
    EXPECT_EQ(owner->ViewToImage(QPoint(7, 10)), QPoint(2, 3));
    EXPECT_EQ(owner->ImageToViewPixel(QPoint(2, 3)), QPoint(7, 10));
    EXPECT_EQ(owner->ViewToImagePixel(QPoint(8, 11)), QPoint(2, 3));
    EXPECT_EQ(owner->GetView()->GetImageViewSize(), QSize(192, 144));
    EXPECT_DOUBLE_EQ(owner->GetZoomFactor(), 3.0);
    EXPECT_EQ(owner->GetDpiSource().dpi, 96);
    {
        ObjectOwnerDpiScope scope(document, DpiSource{192});
        EXPECT_EQ(owner->GetDpiSource().dpi, 192);
        EXPECT_EQ(object->GetHandleRect(1).width(), 9);
    }
    EXPECT_EQ(owner->GetDpiSource().dpi, 96);
    // The zoom change reached the objects through the owner.
    EXPECT_GT(object->zoomMessages, 0);
}

TEST_F(AnaObjectOwnerTest, ObjectsAreNotDeletedFromADocumentWithoutView)
{
    owner->DeleteObjects({object});
    EXPECT_EQ(document.GetAnalysisObjects().GetCount(), 1u);
    EXPECT_FALSE(document.IsModified());
}

} // namespace
} // namespace tessaro
