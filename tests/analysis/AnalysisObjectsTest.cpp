#include "analysis/AnalysisObjects.h"
#include "analysis/AnaObject.h"
#include "app/AppMessageSubscriber.h"
#include "app/AppMessageTypes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tessaro {
namespace {

class TestObject : public AnaObject
{
public:
    TestObject(int kind, int index, QRect rect = QRect()) : AnaObject(kind, index), m_rect(rect) {}
    QRect GetImageRect() const override { return m_rect; }

private:
    QRect m_rect;
};

class Recorder : public AppMessageSubscriber
{
public:
    Recorder() : AppMessageSubscriber(AppMessageList::Normal) {}
    void OnAppMessage(const AppMessage& message) override
    {
        if (message.type >= AppMsg::ObjectAdded && message.type <= AppMsg::ObjectsRenumbered) {
            types.push_back(message.type);
            objects.push_back(message.DataOf<AppMsg::ObjectAdded, AppMsg::ObjectChanged, AppMsg::ObjectDragging,
                                             AppMsg::CurrentObjectChanged, AppMsg::ObjectRemoving,
                                             AppMsg::ObjectRemoved, AppMsg::ObjectsRenumbered>());
        }
    }
    std::vector<int> types;
    std::vector<const AnaObject*> objects; // the data of each message, in the same order
};

std::vector<int> Indices(const AnalysisObjects& objects)
{
    std::vector<int> result;
    for (const AnaObject* object : objects.GetObjects())
        result.push_back(object->GetIndex());
    return result;
}

TEST(AnalysisObjectsTest, NewObjectsTakeTheFirstFreeIndexOfTheirNumbering)
{
    AnalysisObjects objects(nullptr);
    objects.Add(std::make_unique<TestObject>(1, -1));
    objects.Add(std::make_unique<TestObject>(8, -1));
    objects.Add(std::make_unique<TestObject>(9, -1)); // an ellipse area shares the areas' numbering
    objects.Add(std::make_unique<TestObject>(1, -1));
    // The second spot passes the area with the lower index and stops before the ellipse.
    EXPECT_EQ(Indices(objects), (std::vector<int>{0, 0, 1, 1}));
    EXPECT_EQ(objects.GetObjects()[3]->GetKind(), 9);
}

TEST(AnalysisObjectsTest, RemovingASpotRenumbersTheRestAndAnnouncesItInOrder)
{
    AnalysisObjects objects(nullptr);
    for (int i = 0; i < 3; ++i)
        objects.Add(std::make_unique<TestObject>(1, -1));
    AnaObject* middle = objects.GetObjects()[1];
    objects.SetCurrentObject(middle, true, false);
    Recorder recorder;
    objects.Remove(middle, true, true);
    EXPECT_EQ(Indices(objects), (std::vector<int>{0, 1}));
    EXPECT_EQ(recorder.types, (std::vector<int>{AppMsg::ObjectRemoving, AppMsg::ObjectsRenumbered,
                                                AppMsg::CurrentObjectChanged, AppMsg::ObjectRemoved}));
    ASSERT_EQ(recorder.objects.size(), 4u);
    EXPECT_EQ(recorder.objects[0], middle);  // about to be removed
    EXPECT_EQ(recorder.objects[2], nullptr); // no current object any more
    EXPECT_EQ(recorder.objects[3], middle);  // removed (the pointer only names it)
    EXPECT_EQ(objects.GetCurrentObject(), nullptr);
    EXPECT_TRUE(objects.GetSelection().empty());
}

TEST(AnalysisObjectsTest, AnObjectWithAnIndexIsPlacedBeforeTheOldHolderWhichMovesUp)
{
    AnalysisObjects objects(nullptr);
    for (int i = 0; i < 3; ++i)
        objects.Add(std::make_unique<TestObject>(1, -1));
    AnaObject* oldOne = objects.GetObjects()[1];
    auto added = std::make_unique<TestObject>(1, 1);
    AnaObject* newOne = added.get();
    objects.Add(std::move(added));
    EXPECT_EQ(objects.GetObjects()[1], newOne);
    EXPECT_EQ(oldOne->GetIndex(), 2);
    EXPECT_EQ(Indices(objects), (std::vector<int>{0, 1, 2, 3}));
}

TEST(AnalysisObjectsTest, FindFirstPrefersTheVisibleCurrentObject)
{
    AnalysisObjects objects(nullptr);
    objects.Add(std::make_unique<TestObject>(1, -1));
    objects.Add(std::make_unique<TestObject>(1, -1));
    AnaObject* second = objects.GetObjects()[1];
    objects.SetCurrentObject(second, true, false);
    const auto anySpot = [](const AnaObject* o) { return o->GetKind() == 1; };
    EXPECT_EQ(objects.FindFirst(anySpot), second);
    second->SetHidden(true);
    EXPECT_EQ(objects.FindFirst(anySpot), objects.GetObjects()[0]);
}

TEST(AnalysisObjectsTest, RemoveWithoutDeleteHandsTheObjectBack)
{
    AnalysisObjects objects(nullptr);
    objects.Add(std::make_unique<TestObject>(1, -1));
    AnaObject* object = objects.GetObjects()[0];
    std::unique_ptr<AnaObject> back = objects.Remove(object, true, false);
    EXPECT_EQ(back.get(), object);
    EXPECT_TRUE(back->IsRemoved());
    EXPECT_EQ(objects.GetCount(), 0u);
}

TEST(AnalysisObjectsTest, FamiliesFollowTheOrderGroups)
{
    EXPECT_EQ(GetAnaObjectFamily(nullptr), 0);
    const TestObject spot(1, 0), profile(4, 0), area(11, 0), label(22, 0);
    EXPECT_EQ(GetAnaObjectFamily(&spot), AnaFamilySpot);
    EXPECT_EQ(GetAnaObjectFamily(&profile), AnaFamilyLine);
    EXPECT_EQ(GetAnaObjectFamily(&area), AnaFamilyArea);
    EXPECT_EQ(GetAnaObjectFamily(&label), 22);
}

TEST(AnalysisObjectsTest, TheBoundingRectangleKeepsBothCornersInWhateverOrderTheyAreStored)
{
    const QRect ordered(QPoint(2, 1), QPoint(5, 4));
    for (const QRect& stored : {ordered, QRect(QPoint(5, 4), QPoint(2, 1)), QRect(QPoint(2, 4), QPoint(5, 1)),
                                QRect(QPoint(5, 1), QPoint(2, 4))})
        EXPECT_EQ(GetAnaObjectBoundingRect(TestObject(8, 0, stored)), ordered);
    const QRect pixel(QPoint(3, 3), QPoint(3, 3));
    EXPECT_EQ(GetAnaObjectBoundingRect(TestObject(1, 0, pixel)), pixel);
}

} // namespace
} // namespace tessaro
