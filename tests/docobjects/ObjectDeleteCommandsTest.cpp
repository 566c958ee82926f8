// The delete commands: what each deletes (in collection order, each object followed by its label,
// nothing twice), and their enabled state, which agrees with that list without making it: it
// looks no further than the first object the command deletes.
#include "docobjects/ObjectDeleteCommands.h"

#include "analysis/AnaObject.h"
#include "analysis/AnalysisObjects.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tessaro {
namespace {

class Object : public AnaObject
{
public:
    explicit Object(int kind) : AnaObject(nullptr, -1, kind, QRect()) {}
};

// A collection of named objects: a label of the area placed before everything, then one object
// of every family, a second spot, and the first spot's label last.
class Collection
{
public:
    Collection()
    {
        for (const auto& [name, kind] :
             std::vector<std::pair<std::string, int>>{{"area label", AnaKindLabel},
                                                      {"spot", 1},
                                                      {"line", 3},
                                                      {"area", 8},
                                                      {"ruler", 12},
                                                      {"measure", 15},
                                                      {"drawing", 18},
                                                      {"reference", 21},
                                                      {"second spot", 1},
                                                      {"spot label", AnaKindLabel}})
            Add(name, kind);
        objects.LinkLabel(named["area"], named["area label"]);
        objects.LinkLabel(named["spot"], named["spot label"]);
    }
    void Add(const std::string& name, int kind)
    {
        objects.Add(std::make_unique<Object>(kind));
        named[name] = objects.GetObjects().back();
    }
    std::vector<std::string> Names(const std::vector<AnaObject*>& list) const
    {
        std::vector<std::string> names;
        for (const AnaObject* object : list)
            for (const auto& [name, each] : named)
                if (each == object)
                    names.push_back(name);
        return names;
    }

    AnalysisObjects objects{nullptr};
    std::map<std::string, AnaObject*> named;
};

TEST(ObjectDeleteCommandsTest, EachCommandDeletesItsObjectsWithTheirLabels)
{
    using Names = std::vector<std::string>;
    const struct
    {
        CommandId command;
        Names selected; // the last one is made current
        Names deleted;
    } cases[] = {
        {ID_DELETE_ALL_OBJECTS,
         {},
         {"area label", "spot", "spot label", "line", "area", "ruler", "measure", "drawing", "reference",
          "second spot"}},
        {ID_DELETE_SPOTS, {}, {"spot", "spot label", "second spot"}},
        {ID_DELETE_LINES, {}, {"line"}},
        {ID_DELETE_AREAS, {}, {"area", "area label"}},
        {ID_DELETE_RULERS, {}, {"ruler"}},
        {ID_DELETE_MEASURES, {}, {"measure"}},
        {ID_DELETE_DRAW_OBJECTS, {}, {"drawing"}},
        {ID_DELETE_SELECTION, {}, {}},
        {ID_DELETE_SELECTION, {"second spot"}, {"second spot"}},
        {ID_DELETE_SELECTION, {"area", "second spot"}, {"area", "area label", "second spot"}},
        {ID_DELETE_SELECTION, {"spot label", "ruler", "spot"}, {"spot", "spot label", "ruler"}},
    };
    for (const auto& c : cases) {
        Collection collection;
        AnalysisObjects& objects = collection.objects;
        for (const std::string& name : c.selected) {
            if (&name == &c.selected.back())
                objects.SetCurrentObject(collection.named[name], false, false);
            else
                objects.SetSelected(collection.named[name], true);
        }
        SCOPED_TRACE(testing::Message()
                     << "command " << c.command << ", " << c.selected.size() << " selected");
        EXPECT_EQ(collection.Names(ObjectDeleteCommands::ObjectsToDelete(objects, c.command)), c.deleted);
        EXPECT_EQ(ObjectDeleteCommands::HasObjectsToDelete(objects, c.command), !c.deleted.empty());
    }
    // An empty collection, and a collection without the family.
    Collection empty;
    empty.objects.RemoveIf([](const AnaObject*) { return true; });
    Collection noRuler;
    noRuler.objects.Remove(noRuler.named["ruler"], true, false);
    for (CommandId command : ObjectDeleteCommands::Commands()) {
        EXPECT_TRUE(ObjectDeleteCommands::ObjectsToDelete(empty.objects, command).empty()) << command;
        EXPECT_FALSE(ObjectDeleteCommands::HasObjectsToDelete(empty.objects, command)) << command;
    }
    EXPECT_FALSE(ObjectDeleteCommands::HasObjectsToDelete(noRuler.objects, ID_DELETE_RULERS));
    EXPECT_TRUE(ObjectDeleteCommands::ObjectsToDelete(noRuler.objects, ID_DELETE_RULERS).empty());
}

// The idle update asks every command for its state: over many labelled spots, each looks at no
// more objects than it passes before the first it deletes.
TEST(ObjectDeleteCommandsTest, TheStateStopsAtTheFirstObjectToDelete)
{
    Collection collection;
    AnalysisObjects& objects = collection.objects;
    for (int i = 0; i < 200; ++i) {
        collection.Add("many", 1);
        AnaObject* spot = objects.GetObjects().back();
        collection.Add("many label", AnaKindLabel);
        objects.LinkLabel(spot, objects.GetObjects().back());
    }
    const std::map<CommandId, std::size_t> passed = {
        {ID_DELETE_ALL_OBJECTS, 1},  {ID_DELETE_SPOTS, 2},  {ID_DELETE_LINES, 3},
        {ID_DELETE_AREAS, 4},        {ID_DELETE_RULERS, 5}, {ID_DELETE_MEASURES, 6},
        {ID_DELETE_DRAW_OBJECTS, 7},
    };
    for (const auto& [command, count] : passed) {
        std::size_t looked = 0;
        EXPECT_TRUE(ObjectDeleteCommands::HasObjectsToDelete(objects, command, &looked)) << command;
        EXPECT_EQ(looked, count) << command;
    }
    std::size_t looked = 99;
    EXPECT_FALSE(ObjectDeleteCommands::HasObjectsToDelete(objects, ID_DELETE_SELECTION, &looked));
    EXPECT_EQ(looked, 0u);
    objects.SetCurrentObject(objects.GetObjects().back(), false, false);
    EXPECT_TRUE(ObjectDeleteCommands::HasObjectsToDelete(objects, ID_DELETE_SELECTION, &looked));
    EXPECT_EQ(looked, 1u);
}

} // namespace
} // namespace tessaro
