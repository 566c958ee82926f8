/*
 * Checks how the collection of analysis objects orders, numbers, links, selects and removes what
 * it holds, and which messages it sends meanwhile. Many tests fill a collection with bare objects
 * that carry little more than a kind and an index, change it, and compare indices, places and
 * recorded messages. A recorder is constructed after the setup and before the step under test,
 * because it logs from then on. The collection owns what is added, and the tests keep raw pointers
 * beside it, so after a deleting removal such a pointer serves as an address to compare and must
 * not be dereferenced.
 */
#include "analysis/AnalysisObjects.h"
#include "AnaObjectTestSupport.h"
#include "analysis/AnaObject.h"
#include "app/AppMessageSubscriber.h"
#include "app/AppMessageTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <vector>

namespace tessaro {
namespace {

// An analysis object without an owner, which is enough for tests of numbering, order and
// selection.
class TestObject : public AnaObject
{
public:
    // The base class takes the index before the kind, while the tests write the kind first. Both
    // are int, so swapping them here would still compile and would only show up as wrong numbers
    // and places.
    TestObject(int kind, int index, QRect rect = QRect()) : AnaObject(nullptr, index, kind, rect) {}
};

// Logs object messages from its construction on. Entry i of the three vectors belongs to the same
// message, so a test can compare the order of the types and then look up the object or parameter
// at one position.
class Recorder : public AppMessageSubscriber
{
public:
    Recorder() : AppMessageSubscriber(AppMessageList::Normal) {}
    void OnAppMessage(const AppMessage& message) override
    {
        // The test is a range check, so it relies on the message numbers from ObjectAdded to
        // ObjectsRenumbered lying together. A new type placed between them also needs an entry in
        // the DataOf list below, which names the types whose data is read as an object.
        if (message.type >= AppMsg::ObjectAdded && message.type <= AppMsg::ObjectsRenumbered) {
            params.push_back(message.param);
            types.push_back(message.type);
            objects.push_back(
                message.DataOf<AppMsg::ObjectAdded, AppMsg::ObjectChanged, AppMsg::ObjectDragging,
                               AppMsg::CurrentObjectChanged, AppMsg::ObjectRemoving, AppMsg::ObjectRemoved,
                               AppMsg::ObjectsRenumbered>());
        }
    }
    std::vector<int> types;
    std::vector<int> params;
    std::vector<const AnaObject*> objects; // the data of each message, in the same order
};

// Gives the indices in collection order without sorting them, so comparing with an expected list
// checks the places of the objects as well as their numbers.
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
    // An index of -1 asks for the first free one. The spot gets 0, the area gets 0 in its own
    // numbering, the ellipse gets 1 after the area, and the second spot gets 1.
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
    // Fetched before the removal, because positions shift afterwards: the spot with index 2 moves
    // to position 1 and takes index 1.
    AnaObject* middle = objects.GetObjects()[1];
    // Making the object current first is what brings CurrentObjectChanged into the expected
    // messages. It is also what makes the checks for a null current object and an empty selection
    // at the end meaningful.
    objects.SetCurrentObject(middle, true, false);
    Recorder recorder;
    objects.Remove(middle, true, true);
    EXPECT_EQ(Indices(objects), (std::vector<int>{0, 1}));
    EXPECT_EQ(recorder.types, (std::vector<int>{AppMsg::ObjectRemoving, AppMsg::ObjectsRenumbered,
                                                AppMsg::CurrentObjectChanged, AppMsg::ObjectRemoved}));
    // An assertion rather than an expectation, since the lines below index into the vector up to
    // element 3.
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
    // The raw pointer has to be taken before the move, as the unique_ptr is empty once the
    // collection owns the object.
    AnaObject* newOne = added.get();
    // Index 1 is taken, so the new spot goes in at position 1, the old holder moves from 1 to 2
    // and the last spot from 2 to 3. The indices stay without a gap or a duplicate.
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
    // Both spots satisfy this predicate, so the answer depends only on the preference for the
    // current object. Once that one is hidden, the search falls back to the first match in
    // collection order.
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
    // With false as the last argument the object is not destroyed but comes back in the
    // unique_ptr. It is marked as removed, and the collection no longer counts it.
    std::unique_ptr<AnaObject> back = objects.Remove(object, true, false);
    EXPECT_EQ(back.get(), object);
    EXPECT_TRUE(back->IsRemoved());
    EXPECT_EQ(objects.GetCount(), 0u);
}

TEST(AnalysisObjectsTest, FamiliesFollowTheOrderGroups)
{
    EXPECT_EQ(GetAnaObjectFamily(nullptr), 0);
    // One kind for each case: 1, 4 and 11 fall into the shared spot, line and area families, while
    // a label of kind 22 is a family of its own, named by its kind. A null pointer gives 0.
    const TestObject spot(1, 0), profile(4, 0), area(11, 0), label(22, 0);
    EXPECT_EQ(GetAnaObjectFamily(&spot), AnaFamilySpot);
    EXPECT_EQ(GetAnaObjectFamily(&profile), AnaFamilyLine);
    EXPECT_EQ(GetAnaObjectFamily(&area), AnaFamilyArea);
    EXPECT_EQ(GetAnaObjectFamily(&label), 22);
}

TEST(AnalysisObjectsTest, TheBoundingRectangleKeepsBothCornersInWhateverOrderTheyAreStored)
{
    // QRect built from two points includes both corners, so this one is 4 by 4 pixels. The other
    // three store the same corners swapped in both directions, in y only and in x only, and the
    // result must not lose a row or column at either end.
    const QRect ordered(QPoint(2, 1), QPoint(5, 4));
    for (const QRect& stored : {ordered, QRect(QPoint(5, 4), QPoint(2, 1)), QRect(QPoint(2, 4), QPoint(5, 1)),
                                QRect(QPoint(5, 1), QPoint(2, 4))})
        EXPECT_EQ(GetAnaObjectBoundingRect(TestObject(8, 0, stored)), ordered);
    // The smallest case: equal corners make a rectangle one pixel wide and high, which must not be
    // taken for an empty or reversed one.
    const QRect pixel(QPoint(3, 3), QPoint(3, 3));
    EXPECT_EQ(GetAnaObjectBoundingRect(TestObject(1, 0, pixel)), pixel);
}

// Spots 0, 1, 2 with labels on 1 and 2: the labels follow their spots through the renumbering.
TEST(AnalysisObjectsTest, LabelsFollowTheirObjectsWhenTheseAreRenumbered)
{
    AnalysisObjects objects(nullptr);
    for (int i = 0; i < 3; ++i)
        objects.Add(std::make_unique<TestObject>(1, -1));
    AnaObject* first = objects.GetObjects()[0];
    AnaObject* last = objects.GetObjects()[2];
    objects.Add(std::make_unique<TestObject>(AnaKindLabel, -1));
    // The label sorts behind the three spots, so it is at position 3.
    AnaObject* label = objects.GetObjects()[3];
    objects.LinkLabel(last, label);
    EXPECT_EQ(objects.FindLabel(last), label);
    EXPECT_EQ(objects.GetLabeledObject(label), last);
    EXPECT_TRUE(AnalysisObjects::IsLabelOf(last, label));

    // Removing spot 0 turns index 2 into 1. The label's own data must change with it, from 2 to 1,
    // or FindLabel would no longer match the label with its spot.
    objects.Remove(first, true, true);
    EXPECT_EQ(last->GetIndex(), 1);
    EXPECT_EQ(objects.FindLabel(last), label);
    EXPECT_EQ(GetLabelData(*label)->GetIndex(), 1);
    // Only label objects count as labels.
    objects.LinkLabel(objects.GetObjects()[0], last);
    EXPECT_EQ(objects.FindLabel(objects.GetObjects()[0]), nullptr);
    EXPECT_EQ(objects.FindLabel(nullptr), nullptr);
}

// The messages of numbering: which changes renumber (33) and which do not.
struct NumberingCase
{
    const char* name;
    std::vector<int> before; // spot indices already in the collection
    // Matches the index argument of TestObject, so a value other than -1 requests that place in
    // the numbering even when it is taken.
    int added;               // index of the added spot (-1: first free)
    std::vector<int> after;  // indices in collection order
    bool renumbered;         // whether AppMsg::ObjectsRenumbered is sent
};

class NumberingTest : public ::testing::TestWithParam<NumberingCase>
{};

TEST_P(NumberingTest, AddingASpotNumbersTheGroupAndAnnouncesRenumbering)
{
    const NumberingCase& c = GetParam();
    AnalysisObjects objects(nullptr);
    // Explicit indices keep their gaps: {0, 2} stays as it is until something is added. Filling
    // the collection before the recorder exists keeps these additions out of the log.
    for (int index : c.before)
        objects.Add(std::make_unique<TestObject>(1, index));
    Recorder recorder;
    objects.Add(std::make_unique<TestObject>(1, c.added));
    EXPECT_EQ(Indices(objects), c.after);
    // Looks for the one message type anywhere in the log, as the additions also send others that
    // do not matter here.
    const bool sent = std::find(recorder.types.begin(), recorder.types.end(), AppMsg::ObjectsRenumbered) !=
                      recorder.types.end();
    EXPECT_EQ(sent, c.renumbered);
}

// Only a taken index forces a renumbering. Adding 1 to {0, 1, 2} moves the old 1 and 2 up, whereas
// the first free index, in a gap or at the end, leaves the other spots as they were. An index from
// AnaHotSpotIndexBase on is kept and not pulled down to 2.
INSTANTIATE_TEST_SUITE_P(
    Spots, NumberingTest,
    ::testing::Values(
        NumberingCase{"IntoAnEmptyCollection", {}, -1, {0}, false},
        NumberingCase{"AtTheEnd", {0, 1}, -1, {0, 1, 2}, false},
        NumberingCase{"IntoAGap", {0, 2}, -1, {0, 1, 2}, false},
        NumberingCase{"BeforeATakenIndex", {0, 1, 2}, 1, {0, 1, 2, 3}, true},
        NumberingCase{
            "HotSpotsNumberApart", {0, 1}, AnaHotSpotIndexBase, {0, 1, AnaHotSpotIndexBase}, false}),
    [](const ::testing::TestParamInfo<NumberingCase>& info) { return std::string(info.param.name); });

TEST(AnalysisObjectsTest, RemovingSendsRemovingRenumberedAndRemovedWithTheBatchParameter)
{
    AnalysisObjects objects(nullptr);
    for (int i = 0; i < 3; ++i)
        objects.Add(std::make_unique<TestObject>(1, -1));
    const std::vector<AnaObject*> firstTwo{objects.GetObjects()[0], objects.GetObjects()[1]};
    Recorder recorder;
    objects.RemoveRange(firstTwo, true);
    // One batch: every removing, one renumbering of what is left, every removed.
    EXPECT_EQ(recorder.types,
              (std::vector<int>{AppMsg::ObjectRemoving, AppMsg::ObjectRemoving, AppMsg::ObjectsRenumbered,
                                AppMsg::ObjectRemoved, AppMsg::ObjectRemoved}));
    // The parameter is 1 while more objects of the batch follow and 0 for the last, separately for
    // the removing and the removed messages. The renumbering message in the middle has 0.
    EXPECT_EQ(recorder.params, (std::vector<int>{1, 0, 0, 1, 0}));
    EXPECT_EQ(recorder.objects,
              (std::vector<const AnaObject*>{firstTwo[0], firstTwo[1], objects.GetCurrentObject(),
                                             firstTwo[0], firstTwo[1]}));
    EXPECT_EQ(Indices(objects), (std::vector<int>{0}));
    // Objects the collection does not hold (again, or never) are left out; the last one it holds
    // closes the batch.
    recorder.types.clear();
    recorder.params.clear();
    // Lives on the stack and was never added, so the collection must neither take ownership of it
    // nor announce it.
    TestObject stranger(1, 7);
    AnaObject* last = objects.GetObjects()[0];
    // Of the three entries only the first counts, which is why its messages carry 0 although two
    // more entries follow it. Nothing is left afterwards, so no renumbering message is sent. With
    // false the removed object comes back in the result, and its size is the number really
    // removed.
    EXPECT_TRUE(objects.RemoveRange({last, &stranger, last}, false).size() == 1);
    EXPECT_EQ(recorder.types, (std::vector<int>{AppMsg::ObjectRemoving, AppMsg::ObjectRemoved}));
    EXPECT_EQ(recorder.params, (std::vector<int>{0, 0}));
}

// A batch of additions gives the indices, places and renumbering messages that one addition
// after the other gives, whatever order and numbers the batch comes in.
struct BatchCase
{
    const char* name;
    std::vector<std::pair<int, int>> before; // (kind, index) added one by one first
    std::vector<std::pair<int, int>> batch;  // (kind, index), -1: first free
};

class BatchAddTest : public ::testing::TestWithParam<BatchCase>
{};

TEST_P(BatchAddTest, GivesWhatOneAddAfterTheOtherGives)
{
    const BatchCase& c = GetParam();
    // Runs the same case on a fresh collection, either as one AddRange or as single Add calls, and
    // returns the (kind, index) pairs in collection order together with the message types.
    // Comparing pairs instead of pointers is needed because each run creates its own objects.
    const auto run = [&](bool batch) {
        AnalysisObjects objects(nullptr);
        for (const auto& [kind, index] : c.before)
            objects.Add(std::make_unique<TestObject>(kind, index));
        Recorder recorder;
        std::vector<std::unique_ptr<AnaObject>> added;
        for (const auto& [kind, index] : c.batch)
            added.push_back(std::make_unique<TestObject>(kind, index));
        if (batch) {
            objects.AddRange(std::move(added));
        } else {
            for (auto& object : added)
                objects.Add(std::move(object));
        }
        std::vector<std::pair<int, int>> result;
        for (const AnaObject* object : objects.GetObjects())
            result.emplace_back(object->GetKind(), object->GetIndex());
        return std::pair(result, recorder.types);
    };
    const auto [oneByOne, oneByOneMessages] = run(false);
    const auto [batch, batchMessages] = run(true);
    EXPECT_EQ(batch, oneByOne);
    EXPECT_EQ(batchMessages, oneByOneMessages);
}

// The cases aim at places where a batch could differ from single additions. In TakenIndices the
// batch 1, 1, 0 meets 0, 1, 2, and each addition pushes up spots already there, including those of
// the same batch. In FirstFreeIntoGaps the two free spots get 1 and 3 around the existing 2, while
// the ellipse and the area get 0 and 2 around the existing 1.
INSTANTIATE_TEST_SUITE_P(
    Collections, BatchAddTest,
    ::testing::Values(
        BatchCase{"SavedOrderIntoEmpty", {}, {{1, 0}, {1, 1}, {1, 4}, {3, 0}, {8, 0}, {9, 1}, {8, 2}}},
        BatchCase{"SavedOrderAfterOthers", {{1, 0}, {8, 0}}, {{1, 1}, {1, 2}, {8, 1}, {3, 0}}},
        BatchCase{"Descending", {}, {{1, 3}, {1, 2}, {1, 1}, {1, 0}}},
        BatchCase{"TakenIndices", {{1, 0}, {1, 1}, {1, 2}}, {{1, 1}, {1, 1}, {1, 0}}},
        BatchCase{
            "FirstFreeIntoGaps", {{1, 0}, {1, 2}, {8, 1}}, {{1, -1}, {1, -1}, {9, -1}, {8, -1}, {1, 5}}},
        BatchCase{"KindsInterleaved", {}, {{1, 0}, {8, 0}, {1, 1}, {8, 1}, {1, 2}, {8, 2}}},
        BatchCase{"SpotPassesAreasWithLowerIndices",
                  {{1, 0}, {1, 1}, {8, 0}, {8, 1}, {8, 2}, {8, 3}},
                  {{1, 3}, {8, 4}, {1, 2}, {1, -1}}},
        BatchCase{"HotSpotsNumberApart", {{1, 0}}, {{1, AnaHotSpotIndexBase}, {1, -1}, {1, 1}}}),
    [](const ::testing::TestParamInfo<BatchCase>& info) { return std::string(info.param.name); });

// An object that counts how often its order group is asked for: the work of a batch on the
// collection, counted instead of timed.
int g_orderKeyCalls = 0;
class CountingObject : public TestObject
{
public:
    using TestObject::TestObject;
    AnaOrderKey GetOrderKey() const override
    {
        // A global counter is needed because the method is const and the total runs over all
        // objects. Each measured step has to reset it first.
        ++g_orderKeyCalls;
        return TestObject::GetOrderKey();
    }
};

TEST(AnalysisObjectsTest, BatchesVisitTheCollectionOncePerBatchNotOncePerObject)
{
    constexpr int count = 400;
    AnalysisObjects objects(nullptr);
    std::vector<std::unique_ptr<AnaObject>> saved;
    // Odd i gives a spot and even i an area, both with index i / 2, so each kind is numbered from
    // 0 to 199.
    for (int i = 0; i < count; ++i)
        saved.push_back(std::make_unique<CountingObject>(i % 2 ? 1 : 8, i / 2));
    // Brings the spots before the areas and, being stable, keeps the indices ascending within each
    // kind.
    std::stable_sort(saved.begin(), saved.end(),
                     [](const auto& a, const auto& b) { return a->GetKind() < b->GetKind(); });
    g_orderKeyCalls = 0;
    const std::uint64_t before = objects.GetChangeCount();
    objects.AddRange(std::move(saved));
    EXPECT_EQ(objects.GetCount(), std::size_t(count));
    // A bound of 1600 calls for 400 objects allows a few passes over the collection. One pass for
    // each added object would take calls in the order of 400 times 400, or 160000.
    EXPECT_LE(g_orderKeyCalls, 4 * count);
    EXPECT_EQ(objects.GetChangeCount(), before + 1); // one view for the batch
    for (const AnaObject* object : objects.GetObjects())
        EXPECT_TRUE(objects.Contains(object));

    // Removing every other one renumbers the rest once.
    std::vector<AnaObject*> half;
    for (std::size_t i = 0; i < objects.GetObjects().size(); i += 2)
        half.push_back(objects.GetObjects()[i]);
    g_orderKeyCalls = 0;
    Recorder recorder;
    objects.RemoveRange(half, true);
    EXPECT_LE(g_orderKeyCalls, 4 * count);
    EXPECT_EQ(std::count(recorder.types.begin(), recorder.types.end(), AppMsg::ObjectsRenumbered), 1);
    std::vector<int> spots;
    for (const AnaObject* object : objects.GetObjects())
        if (object->GetKind() == 1)
            spots.push_back(object->GetIndex());
    // The remaining spots must be numbered 0, 1, 2 and so on without gaps, in collection order.
    std::vector<int> expected(spots.size());
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(spots, expected);

    g_orderKeyCalls = 0;
    objects.RemoveIf([](const AnaObject*) { return true; });
    EXPECT_EQ(objects.GetCount(), 0u);
    EXPECT_LE(g_orderKeyCalls, 4 * count);
}

TEST(AnalysisObjectsTest, MakingAGroupMemberCurrentSelectsTheGroupWithItsLabels)
{
    AnalysisObjects objects(nullptr);
    for (int i = 0; i < 3; ++i)
        objects.Add(std::make_unique<TestObject>(1, -1));
    objects.Add(std::make_unique<TestObject>(AnaKindLabel, -1));
    AnaObject* a = objects.GetObjects()[0];
    AnaObject* b = objects.GetObjects()[1];
    AnaObject* outside = objects.GetObjects()[2];
    AnaObject* labelOfB = objects.GetObjects()[3];
    // Each member gets an attachment of its own, and the equal value 4 is what makes them one
    // group. The third spot has none and stays outside.
    for (AnaObject* member : {a, b})
        member->SetAttachment(PersistentPtr<AnaObjectAttachment>(new AnalysisObjects::group_data(4)));
    objects.LinkLabel(b, labelOfB);
    objects.SetCurrentObject(a, true, false);
    // The label has no group attachment and is selected only because it is linked to b.
    EXPECT_EQ(objects.GetSelection(), (std::vector<AnaObject*>{a, b, labelOfB}));
    // The state is 3 for the object that is current as well as selected, 2 for one that is only
    // selected and 0 for one that is neither.
    EXPECT_EQ(objects.GetSelectionState(a), 3);
    EXPECT_EQ(objects.GetSelectionState(b), 2);
    EXPECT_EQ(objects.GetSelectionState(outside), 0);
    // A label of a member does not break the single group, but an object outside it does, and a
    // label alone is no group.
    EXPECT_TRUE(IsSingleGroup(objects.GetSelection()));
    EXPECT_FALSE(IsSingleGroup({a, b, outside}));
    EXPECT_FALSE(IsSingleGroup({labelOfB}));
    EXPECT_EQ(objects.CountIf([](const AnaObject* o) { return IsSpotObject(o); }), 3);
}

TEST(AnalysisObjectsTest, DisconnectingAndRemovingConnectedObjectsAnnouncesTheUnlinkTwice)
{
    AnalysisObjects objects(nullptr);
    objects.Add(std::make_unique<test::TestBoxObject>(nullptr, -1, QRect(0, 0, 4, 4)));
    objects.Add(std::make_unique<test::TestBoxObject>(nullptr, -1, QRect(8, 8, 4, 4)));
    objects.Add(std::make_unique<test::TestBoxObject>(nullptr, -1, QRect(16, 16, 4, 4)));
    AnaObject* a = objects.GetObjects()[0];
    AnaObject* b = objects.GetObjects()[1];
    AnaObject* c = objects.GetObjects()[2];
    // Links are directed: a and b hold each other, while c holds a without a holding c. That
    // leaves one link for the removal after a and b are disconnected.
    ASSERT_TRUE(a->Connect(b, true));
    ASSERT_TRUE(b->Connect(a, true));
    ASSERT_TRUE(c->Connect(a, true));
    EXPECT_EQ(c->GetConnections(), (std::vector<AnaObject*>{a}));

    // A separate subscriber, because Recorder does not read the data of ObjectsUnlinked. It keeps
    // the parameter with the object: 0 for the first side and 1 for the other.
    struct Unlinks : AppMessageSubscriber
    {
        Unlinks() : AppMessageSubscriber(AppMessageList::Normal) {}
        void OnAppMessage(const AppMessage& message) override
        {
            if (message.type == AppMsg::ObjectsUnlinked)
                seen.emplace_back(message.param, message.DataOf<AppMsg::ObjectsUnlinked>());
        }
        std::vector<std::pair<int, const AnaObject*>> seen;
    } unlinks;

    EXPECT_TRUE(objects.Disconnect(a, b));
    EXPECT_EQ(unlinks.seen, (std::vector<std::pair<int, const AnaObject*>>{{0, a}, {1, b}}));
    EXPECT_TRUE(a->GetConnections().empty());
    EXPECT_FALSE(objects.Disconnect(a, b)); // no longer linked: nothing announced
    EXPECT_EQ(unlinks.seen.size(), 2u);

    unlinks.seen.clear();
    // The link from c must be cut too, or c would keep a pointer to an object that is gone. The
    // returned unique_ptr is dropped at once, which destroys a, so the next line compares only its
    // address.
    objects.Remove(a, true, false);
    EXPECT_EQ(unlinks.seen, (std::vector<std::pair<int, const AnaObject*>>{{0, a}, {1, c}}));
    EXPECT_TRUE(c->GetConnections().empty());
}

TEST(AnalysisObjectsTest, HitTestTakesTheVisibleObjectNearestItsEdge)
{
    AnalysisObjects objects(nullptr);
    objects.Add(std::make_unique<test::TestBoxObject>(nullptr, -1, QRect(0, 0, 20, 20), 0));
    objects.Add(std::make_unique<test::TestBoxObject>(nullptr, -1, QRect(8, 8, 20, 20), 0));
    AnaObject* big = objects.GetObjects()[0];
    AnaObject* shifted = objects.GetObjects()[1];
    EXPECT_EQ(objects.HitTest(QPoint(10, 10)), shifted); // 2 from its edge, 9 from the other's
    // This point is 3 pixels inside the left edge of the big box and lies left of the shifted one,
    // which starts at x 8.
    EXPECT_EQ(objects.HitTest(QPoint(3, 10)), big);
    EXPECT_EQ(objects.HitTest(QPoint(60, 60)), nullptr);
    shifted->SetHidden(true);
    EXPECT_EQ(objects.HitTest(QPoint(10, 10)), big);
}

} // namespace
} // namespace tessaro
