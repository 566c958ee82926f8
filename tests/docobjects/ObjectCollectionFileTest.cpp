// The objects and connections of a document in its analysis collection: written with the object
// records, read back for the document's object owner, announced as added and linked.
#include "analysis/AnaObjectTestSupport.h"
#include "analysis/AnalysisObjects.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "app/AppMessageSubscriber.h"
#include "app/AppMessageTypes.h"
#include "document/CCollection.h"
#include "document/ThermoDoc.h"
#include "document/ZoomTestSupport.h"
#include "platform/dravune/CStreamMemory.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

using test::TestBoxObject;

// Saves a document's collection to a memory stream, empties it and reads it back, while a
// subscriber records the add and link messages in arrival order. A second test builds a stream by
// hand with an object block of an unregistered kind and expects the load to fail with an error
// text. In both, the stream is rewound and its root key read before LoadStream is called, because
// loading starts inside the root block.
class AddedAndLinked : public AppMessageSubscriber
{
public:
    AddedAndLinked() : AppMessageSubscriber(AppMessageList::Normal) {}
    void OnAppMessage(const AppMessage& message) override
    {
        if (message.type == AppMsg::ObjectAdded || message.type == AppMsg::ObjectsLinked)
            seen.emplace_back(message.type, message.param);
    }
    std::vector<std::pair<int, int>> seen;
};

TEST(ObjectCollectionFileTest, ObjectsAndTheirConnectionsRoundTripThroughTheCollection)
{
    ThermoDoc document;
    test::ShowThermoOfSize(document, 64, 48);
    AnaObjectOwnerThermoDoc* owner = GetDocumentObjectOwner(document);
    AnalysisObjects& objects = document.GetAnalysisObjects();
    objects.Add(std::make_unique<TestBoxObject>(owner, -1, QRect(2, 2, 6, 6)));
    objects.Add(std::make_unique<TestBoxObject>(owner, -1, QRect(20, 20, 6, 6)));
    // A value beyond the rectangle, to show that the object's own record is read back and that the
    // order is kept.
    static_cast<TestBoxObject*>(objects.GetObjects()[1])->note = "second";
    objects.GetObjects()[0]->Connect(objects.GetObjects()[1], true);

    CStreamMemory stream;
    ASSERT_TRUE(document.GetCollection().SaveStream(stream));
    // Emptying the collection first ensures that the two objects counted later come from the
    // stream. Object pointers taken before this point are no longer usable, so they are fetched
    // again after the load.
    document.GetCollection().Reset();
    EXPECT_EQ(objects.GetCount(), 0u);

    // Created only now, so the additions and the connection made during the setup are not
    // recorded.
    AddedAndLinked messages;
    stream.Rewind();
    CString key;
    ASSERT_TRUE(stream.ReadKey(key));
    ASSERT_TRUE(document.GetCollection().LoadStream(stream))
        << document.GetCollection().GetLastError().GetString();
    ASSERT_EQ(objects.GetCount(), 2u);
    const AnaObject* first = objects.GetObjects()[0];
    const AnaObject* second = objects.GetObjects()[1];
    EXPECT_EQ(first->GetOwner(), owner);
    EXPECT_EQ(static_cast<const TestBoxObject*>(second)->note, CString("second"));
    // The restored connection has to lead to the newly read second object, not merely to an equal
    // one.
    EXPECT_EQ(first->GetConnections(), (std::vector<AnaObject*>{objects.GetObjects()[1]}));
    // The comparison covers order as well as content: both additions come before the first link
    // message, so objects are linked only once all of them are in the collection.
    EXPECT_EQ(messages.seen, (std::vector<std::pair<int, int>>{{AppMsg::ObjectAdded, 1},
                                                               {AppMsg::ObjectAdded, 0},
                                                               {AppMsg::ObjectsLinked, 0},
                                                               {AppMsg::ObjectsLinked, 1}}));
}

TEST(ObjectCollectionFileTest, ACollectionWithAnUnknownObjectKindFailsAndKeepsTheObjects)
{
    ThermoDoc document;
    test::ShowThermoOfSize(document, 64, 48);
    document.GetAnalysisObjects().Add(
        std::make_unique<TestBoxObject>(GetDocumentObjectOwner(document), -1, QRect(2, 2, 6, 6)));
    CStreamMemory stream;
    stream.BeginBlock(CCollection::RootKey);
    stream.BeginBlock("objects");
    // An empty block is enough here, as its key alone names the kind.
    stream.BeginBlock("no_such_kind");
    stream.EndBlock();
    stream.EndBlock();
    stream.EndBlock();
    stream.Rewind();
    CString key;
    ASSERT_TRUE(stream.ReadKey(key));
    EXPECT_FALSE(document.GetCollection().LoadStream(stream));
    EXPECT_FALSE(document.GetCollection().GetLastError().IsEmpty());
    // The object added before the load is still there, so the failed read neither cleared nor
    // extended the collection.
    EXPECT_EQ(document.GetAnalysisObjects().GetCount(), 1u);
}

} // namespace
} // namespace tessaro
