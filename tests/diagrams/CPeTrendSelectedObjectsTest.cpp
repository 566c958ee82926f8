// The selection of a point or mixed trend: edits keep one entry per object with its values in
// order, the stored form names objects by id ("point.3"), a stored selection is outside input
// (values an object does not measure, unknown kinds and broken records), and a selection
// resolves to the document's objects and to the value map of a trend's object set.
#include "DiagramTestSupport.h"

#include "analysis/AnaPointObj.h"
#include "app/AppMessage.h"
#include "app/AppMessageTypes.h"
#include "diagrams/CPeTrendSelectedObjects.h"
#include "diagrams/TrendDataCollectorMultiObject.h"
#include "platform/dravune/CIStreamText.h"
#include "platform/dravune/COStreamText.h"
#include "platform/framework/Exceptions.h"

#include <functional>

namespace tessaro {
namespace {

using Selection = CPeTrendSelectedObjects;
using Key = Selection::object_key;

// A plain copy of one selection entry, so that expected results can be written as literals such as
// {8, 2, {0, 2}}.
struct Entry
{
    int kind;
    int index;
    std::set<int> values;
    friend bool operator==(const Entry&, const Entry&) = default;
    // GoogleTest uses this operator to print entries when a comparison fails. Kind 8, index 2 with
    // the values 0 and 2 comes out as "{8.2: 0 2}".
    friend std::ostream& operator<<(std::ostream& out, const Entry& e)
    {
        out << "{" << e.kind << "." << e.index << ":";
        for (const int v : e.values)
            out << " " << v;
        return out << "}";
    }
};

// Keeps the order of the selection's entries, so comparing the result checks their order as well
// as their contents.
std::vector<Entry> EntriesOf(const Selection& selection)
{
    std::vector<Entry> entries;
    for (const Selection::object_info& info : selection.GetEntries())
        entries.push_back({info.GetKey().kind, info.GetKey().index, info.GetValues()});
    return entries;
}

// A key is the kind followed by the index. The storage tests below show kind 1 written as "point"
// and kind 8 as "histogram_rect", so Spot3 is "point.3" and Area2 is "histogram_rect.2".
constexpr Key Spot3{1, 3};
constexpr Key Spot1{1, 1};
constexpr Key Area2{8, 2};

TEST(CPeTrendSelectedObjectsTest, EditsKeepOneEntryPerObjectWithItsValuesAscending)
{
    struct Case
    {
        const char* name;
        std::function<void(Selection&)> edit;
        std::vector<Entry> expected;
    };
    const Case cases[] = {
        {"the same value twice",
         [](Selection& s) {
             s.SelectValue(Spot3, 0);
             s.SelectValue(Spot3, 0);
         },
         {{1, 3, {0}}}},
        {"two values",
         [](Selection& s) {
             // The larger value goes in first, and the result still has to list 0 before 2 in a
             // single entry.
             s.SelectValue(Area2, 2);
             s.SelectValue(Area2, 0);
         },
         {{8, 2, {0, 2}}}},
        {"an empty set leaves the entry",
         [](Selection& s) {
             // Passing an empty set is not a way to remove an object: the entry keeps {1}.
             s.SetValues(Area2, {1});
             s.SetValues(Area2, {});
         },
         {{8, 2, {1}}}},
        {"an empty set adds nothing", [](Selection& s) { s.SetValues(Area2, {}); }, {}},
        {"a set replaces the values",
         [](Selection& s) {
             // SetValues replaces where SelectValue adds, so {1} followed by {0, 2} gives {0, 2}
             // and not {0, 1, 2}.
             s.SetValues(Area2, {1});
             s.SetValues(Area2, {0, 2});
         },
         {{8, 2, {0, 2}}}},
        {"kind 0 is never kept",
         [](Selection& s) {
             // Both ways of adding must refuse kind 0, so each is tried with its own index.
             s.SelectValue({0, 5}, 0);
             s.SetValues({0, 1}, {1});
         },
         {}},
        {"entries keep the order they were added in",
         [](Selection& s) {
             s.SelectValue(Area2, 0);
             s.SelectValue(Spot1, 0);
             s.SetValues(Spot3, {0});
             // Adding a value to an object that is already there must not move its entry: Area2
             // stays first although it was edited last.
             s.SelectValue(Area2, 1);
         },
         {{8, 2, {0, 1}}, {1, 1, {0}}, {1, 3, {0}}}},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty selection, so no case depends on the one before it.
        Selection selection;
        c.edit(selection);
        EXPECT_EQ(EntriesOf(selection), c.expected) << c.name;
    }

    Selection selection;
    selection.SelectValue(Area2, 1);
    // The 7 is a marker that the selection does not contain. It must survive the failed lookup and
    // be gone after the successful one, which shows that GetValues overwrites the set instead of
    // adding to it.
    std::set<int> values{7};
    EXPECT_FALSE(selection.GetValues(Spot3, &values));
    EXPECT_EQ(values, std::set<int>{7}) << "untouched without an entry";
    // With a null pointer GetValues just tells whether the object has an entry.
    EXPECT_TRUE(selection.GetValues(Area2, nullptr));
    EXPECT_TRUE(selection.GetValues(Area2, &values));
    EXPECT_EQ(values, std::set<int>{1});
    EXPECT_EQ(selection.Find(Spot3), nullptr);
    ASSERT_NE(selection.Find(Area2), nullptr);
    selection.Clear();
    EXPECT_TRUE(selection.IsEmpty());
}

CString Saved(const Selection& selection)
{
    COStreamText out;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a string.
    EXPECT_TRUE(selection.Save(out));
    return out.GetString();
}

// Reads a stored "trend_objects" record (given as the text of its block) into the selection.
void Read(Selection& selection, const char* block)
{
    CIStreamText in;
    // The header line and the key are put in front of the block, so a test case needs to spell out
    // just the braces and what is between them.
    in.OpenFromString(CString("calvetro-stream 1\ntrend_objects ") + block);
    CString key;
    // The key has to be consumed before Load, which starts at the opening brace. A failed ASSERT
    // leaves this helper but not the test that called it.
    ASSERT_TRUE(in.ReadKey(key));
    ASSERT_EQ(key, CString("trend_objects"));
    selection.Load(in);
}

TEST(CPeTrendSelectedObjectsTest, StoresEachObjectByItsIdWithItsValuesAndReadsThemBack)
{
    Selection selection;
    selection.SelectValue(Spot3, 0);
    // The values are given as 2, 0, and the stored text below must have 0 before 2.
    selection.SetValues(Area2, {2, 0});
    const CString text = Saved(selection);
    EXPECT_NE(text.Find("trend_objects {"), -1) << text.GetString();
    // The match includes line breaks and indentation, so a change in the layout of the text stream
    // fails here too.
    EXPECT_NE(text.Find("trend_object {\n    id s \"point.3\"\n    selected_value i 0\n"), -1)
        << text.GetString();
    EXPECT_NE(text.Find("id s \"histogram_rect.2\"\n    selected_value i 0\n    selected_value i 2\n"), -1)
        << text.GetString();

    Selection read;
    Read(read, "{ trend_object { id s \"point.3\" selected_value i 0 } }");
    EXPECT_EQ(EntriesOf(read), (std::vector<Entry>{{1, 3, {0}}}));

    // What is saved reads back the same, in the same order; reading appends to what is there.
    Selection again;
    // An entry that is not in the stored text. It has to come first in the result, followed by the
    // stored ones.
    again.SelectValue(Spot1, 0);
    CIStreamText in;
    // The saved text already has its own header and key, so it is opened as it is and not through
    // Read, which would add them a second time.
    in.OpenFromString(text);
    CString key;
    ASSERT_TRUE(in.ReadKey(key));
    again.Load(in);
    EXPECT_EQ(EntriesOf(again), (std::vector<Entry>{{1, 1, {0}}, {1, 3, {0}}, {8, 2, {0, 2}}}));
}

TEST(CPeTrendSelectedObjectsTest, AStoredSelectionKeepsOnlyWhatItsObjectsMeasure)
{
    struct Case
    {
        const char* name;
        const char* block;
        std::vector<Entry> expected; // after the entry {point.1: 0} that was there before
    };
    // Values are filtered one by one, and an entry left with none is dropped. For histogram_rect.2
    // the indices 1, 3, -1 and 2147483647 leave {1}, while point.4 with just value 1 disappears.
    // Repeated objects are merged: profile_line.5 with 2 and later 0 gives one entry {0, 2}.
    const Case cases[] = {
        {"value indices beyond the object's values",
         "{ trend_object { id s \"histogram_rect.2\" selected_value i 1 selected_value i 3 "
         "selected_value i -1 selected_value i 2147483647 } }",
         {{1, 1, {0}}, {8, 2, {1}}}},
        {"a spot with only a value it does not have",
         "{ trend_object { id s \"point.4\" selected_value i 1 } }",
         {{1, 1, {0}}}},
        {"an entry without values", "{ trend_object { id s \"point.4\" } }", {{1, 1, {0}}}},
        {"an id without a full stop",
         "{ trend_object { id s \"point\" selected_value i 0 } }",
         {{1, 1, {0}}}},
        {"an unknown kind", "{ trend_object { id s \"teapot.2\" selected_value i 0 } }", {{1, 1, {0}}}},
        {"a kind no trend measures",
         "{ trend_object { id s \"ruler.2\" selected_value i 0 } }",
         {{1, 1, {0}}}},
        {"the same object twice and an object already chosen",
         "{ trend_object { id s \"profile_line.5\" selected_value i 2 } "
         "trend_object { id s \"point.1\" selected_value i 0 } "
         "trend_object { id s \"profile_line.5\" selected_value i 0 } }",
         {{1, 1, {0}}, {3, 5, {0, 2}}}},
        {"keys of a newer writer",
         "{ colour i 5 trend_object { id s \"point.2\" extra { a i 1 } selected_value i 0 } }",
         {{1, 1, {0}}, {1, 2, {0}}}},
    };
    for (const Case& c : cases) {
        Selection selection;
        // The entry that every expected list begins with. It shows that dropping bad input does
        // not harm what was chosen before.
        selection.SelectValue(Spot1, 0);
        Read(selection, c.block);
        EXPECT_EQ(EntriesOf(selection), c.expected) << c.name;
    }

    // A broken record is a format error and leaves the selection as it was, even when entries
    // before the break were whole.
    const char* broken[] = {
        "{ trend_object { id i 3 } }",
        "{ trend_object { id s \"point.2\" selected_value s \"one\" } }",
        "{ trend_object { id s \"point.2\" selected_value i 0 } trend_object i 4 }",
        "{ trend_object { id s \"point.2\" selected_value i 0 } trend_object { id s \"point.3\"",
    };
    for (const char* block : broken) {
        Selection selection;
        selection.SelectValue(Spot1, 0);
        EXPECT_THROW(Read(selection, block), CFormatException) << block;
        // In the last two blocks point.2 is complete before the break, yet it must not appear.
        // Load therefore has to leave the selection unchanged until the whole block has been read,
        // or restore it.
        EXPECT_EQ(EntriesOf(selection), (std::vector<Entry>{{1, 1, {0}}})) << block;
    }
}

class TrendSelectionDocumentTest : public test::DiagramDocumentTest
{
protected:
    AnaPointObj* AddSpot(QPoint at) { return Add(std::make_unique<AnaPointObj>(owner, -1, at)); }
};

TEST_F(TrendSelectionDocumentTest, ResolvesToTheDocumentsObjectsAndMapsEachPositionToItsValues)
{
    // The objects are created in a different order from both the selection and the trend's set, so
    // neither of the expected orders can come from creation order.
    AnaHistObj* area = AddRect(QRect(2, 2, 8, 8));
    AnaPointObj* first = AddSpot({3, 3});
    AnaProfObj* line = AddLine({1, 20}, {30, 20});
    AnaPointObj* second = AddSpot({5, 5});

    Selection selection;
    selection.SetValues(Selection::KeyOf(area), {0, 2});
    selection.SelectValue(Selection::KeyOf(second), 0);
    selection.SelectValue({1, 99}, 0);                           // an object that is gone
    selection.SelectObjectsWithValues({nullptr, first}, {0, 4}); // 4: no spot has it
    selection.SelectValue(Selection::KeyOf(line), 1);
    // The five entries are the area, the second spot, the missing spot 99, the first spot and the
    // line. The null pointer adds none.
    EXPECT_EQ(selection.GetEntries().size(), 5u);

    // The vector starts with the line in it, to show that ResolveObjects discards earlier
    // contents.
    std::vector<AnaObject*> resolved{line};
    selection.ResolveObjects(document, resolved);
    // The order is that of the selection, and the missing spot is left out rather than given as a
    // null pointer.
    EXPECT_EQ(resolved, (std::vector<AnaObject*>{area, second, first, line}));

    // The trend's set orders spots, lines, areas by index; the map follows the positions.
    TrendDataCollectorMultiObject collector(document, selection);
    const TrendDataObjectSet& set = collector.GetSet();
    ASSERT_EQ(set.GetCount(), 4);
    EXPECT_EQ(set.GetSourceObject(0), first);
    EXPECT_EQ(set.GetSourceObject(1), second);
    EXPECT_EQ(set.GetSourceObject(2), line);
    EXPECT_EQ(set.GetSourceObject(3), area);
    // Position 7 does not exist in the set, so this entry must vanish when the map is built.
    Selection::ValueMap map{{7, {7}}};
    selection.BuildValueMap(collector, map);
    // Position 0 is the first spot, 1 the second spot, 2 the line and 3 the area. The value 4
    // asked for on the first spot does not reach the map.
    EXPECT_EQ(map, (Selection::ValueMap{{0, {0}}, {1, {0}}, {2, {1}}, {3, {0, 2}}}));

    // Only positions with an entry appear; a removed object's position disappears.
    Selection some;
    some.SelectValue(Selection::KeyOf(area), 1);
    some.SelectValue(Selection::KeyOf(second), 0);
    // The collector learns of the removal through this message. Position 1 loses its object, but
    // the positions after it are not renumbered, so the area is still found at 3.
    collector.OnAppMessage(AppMessage{AppMsg::ObjectRemoving, 0, second, nullptr});
    some.BuildValueMap(collector, map);
    EXPECT_EQ(map, (Selection::ValueMap{{3, {1}}}));

    // A selection none of whose objects exist makes an empty set.
    Selection gone;
    // Kind 8 is one that trends measure, so it is the index that finds no object here.
    gone.SelectValue({8, 42}, 0);
    EXPECT_EQ(TrendDataObjectSet(document, gone).GetCount(), 0);
}

} // namespace
} // namespace tessaro
