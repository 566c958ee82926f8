#pragma once
// ObjectDeleteCommands: the image commands that delete analysis objects. Delete Selection (the
// Del key, the toolbar button, the object context menu) deletes the selected objects; Delete All
// Objects, Delete Spots, Lines, Areas, Rulers, Measures and Draw Objects (the tool groups' menus)
// delete every object of the collection or of one family. A label goes with its object. Each
// command deletes through DeleteAnaObjects (one undo record) and is enabled while the document
// holds objects it would delete. They are registered with the image command target, so they run
// whichever mouse tool is current. User-interface thread only.
#include "app/CommandIds.h"

#include <cstddef>
#include <vector>

namespace tessaro {

class AnaObject;
class AnalysisObjects;

class ObjectDeleteCommands
{
public:
    // The commands, Delete Selection first.
    static const std::vector<CommandId>& Commands();
    // The objects the command deletes, in collection order, each followed by its label where it
    // has one; empty for a command that is none of them. Linear in the size of the collection
    // (labels are found through one index).
    static std::vector<AnaObject*> ObjectsToDelete(const AnalysisObjects& objects, CommandId id);
    // Whether ObjectsToDelete would be non-empty (the command's enabled state), without making the
    // list: Delete Selection looks at the current object and the selection, the others at the
    // collection up to the first object they delete. `looked`, when given, receives how many
    // objects were looked at.
    static bool HasObjectsToDelete(const AnalysisObjects& objects, CommandId id,
                                   std::size_t* looked = nullptr);
};

} // namespace tessaro
