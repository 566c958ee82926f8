#pragma once
// ObjectDeleteCommands: the image commands that delete analysis objects. Delete Selection (the
// Del key, the toolbar button, the object context menu) deletes the selected objects; Delete All
// Objects, Delete Spots, Lines, Areas, Rulers, Measures and Draw Objects (the tool groups' menus)
// delete every object of the collection or of one family. A label goes with its object. Each
// command deletes through DeleteAnaObjects (one undo record) and is enabled while the document
// holds objects it would delete. They are registered with the image command target, so they run
// whichever mouse tool is current. User-interface thread only.
#include "app/CommandIds.h"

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
    // has one; empty for a command that is none of them.
    static std::vector<AnaObject*> ObjectsToDelete(const AnalysisObjects& objects, CommandId id);
};

} // namespace tessaro
