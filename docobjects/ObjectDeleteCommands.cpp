/*
 * Ties each delete command to two handlers while the program initialises its statics: one collects
 * the objects and hands the list to DeleteAnaObjects, the other decides whether the command is
 * enabled. Both use the same test of what a command covers, so the enabled state agrees with what
 * a run would delete. Neither handler keeps state; each looks at the document's collection afresh
 * when it is called.
 */
#include "docobjects/ObjectDeleteCommands.h"

#include "analysis/AnaObject.h"
#include "analysis/AnalysisObjects.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/ThermoCommandTarget.h"
#include "document/ThermoDoc.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

namespace tessaro {

namespace {

// Whether an object belongs to what the command deletes (the selection aside).
bool IsOfCommand(const AnaObject* object, CommandId id)
{
    switch (id) {
    case ID_DELETE_ALL_OBJECTS:
        return true;
    case ID_DELETE_SPOTS:
        return IsSpotObject(object);
    case ID_DELETE_LINES:
        return IsLineObject(object);
    case ID_DELETE_AREAS:
        return IsAreaObject(object);
    case ID_DELETE_RULERS:
        return GetAnaObjectFamily(object) == AnaFamilyRuler;
    case ID_DELETE_MEASURES:
        return GetAnaObjectFamily(object) == AnaFamilyMeasure;
    case ID_DELETE_DRAW_OBJECTS:
        return IsDrawingObject(object);
    default:
        return false;
    }
}

// The constant exists for its initialiser, which does the registration. Commands() builds its list
// inside the function on first use, so the list is ready here whatever the order of static
// initialisation. In the loop AddImageCommand stands left of &&, so a failed registration does not
// keep the later commands from being registered.
const bool registered = [] {
    bool all = true;
    for (CommandId id : ObjectDeleteCommands::Commands())
        all = ThermoCommandTarget::AddImageCommand(
                  id, {[id](ThermoView&, ThermoDoc* document) {
                           if (!document)
                               return;
                           const std::vector<AnaObject*> objects =
                               ObjectDeleteCommands::ObjectsToDelete(document->GetAnalysisObjects(), id);
                           DeleteAnaObjects(*document, objects);
                       },
                       [id](ThermoDoc* document) {
                           return document && ObjectDeleteCommands::HasObjectsToDelete(
                                                  document->GetAnalysisObjects(), id);
                       }}) &&
              all;
    return all;
}();

} // namespace

const std::vector<CommandId>& ObjectDeleteCommands::Commands()
{
    static const std::vector<CommandId> commands{ID_DELETE_SELECTION, ID_DELETE_ALL_OBJECTS, ID_DELETE_SPOTS,
                                                 ID_DELETE_LINES,     ID_DELETE_AREAS,       ID_DELETE_RULERS,
                                                 ID_DELETE_MEASURES,  ID_DELETE_DRAW_OBJECTS};
    return commands;
}

std::vector<AnaObject*> ObjectDeleteCommands::ObjectsToDelete(const AnalysisObjects& objects, CommandId id)
{
    std::unordered_set<const AnaObject*> selected;
    if (id == ID_DELETE_SELECTION) {
        selected.insert(objects.GetSelection().begin(), objects.GetSelection().end());
        if (AnaObject* current = objects.GetCurrentObject())
            selected.insert(current);
    }
    const auto chosen = [&](const AnaObject* object) {
        return id == ID_DELETE_SELECTION ? selected.count(object) != 0 : IsOfCommand(object, id);
    };
    std::optional<AnalysisObjects::LabelIndex> labels;
    std::unordered_set<const AnaObject*> taken;
    std::vector<AnaObject*> out;
    for (AnaObject* object : objects.GetObjects()) {
        // `taken` holds objects and labels alike, so none is listed twice: for a selected spot and
        // its selected label, the label is added right after the spot and skipped when the loop
        // reaches it.
        if (!chosen(object) || !taken.insert(object).second)
            continue;
        out.push_back(object);
        // The index is built at the first object found, so a command with nothing to delete does
        // not pay for it.
        if (!labels)
            labels.emplace(objects);
        if (AnaObject* label = labels->Find(object); label && taken.insert(label).second)
            out.push_back(label);
    }
    return out;
}

bool ObjectDeleteCommands::HasObjectsToDelete(const AnalysisObjects& objects, CommandId id,
                                              std::size_t* looked)
{
    std::size_t count = 0;
    const auto deletes = [&](const AnaObject* object) {
        ++count;
        // Contains matches ObjectsToDelete, which walks only the collection: a selected object
        // outside it does not enable the command.
        return id == ID_DELETE_SELECTION ? objects.Contains(object) : IsOfCommand(object, id);
    };
    bool any = false;
    if (id == ID_DELETE_SELECTION) {
        const AnaObject* current = objects.GetCurrentObject();
        any = (current && deletes(current)) ||
              std::any_of(objects.GetSelection().begin(), objects.GetSelection().end(), deletes);
    } else {
        any = std::any_of(objects.GetObjects().begin(), objects.GetObjects().end(), deletes);
    }
    if (looked)
        *looked = count;
    return any;
}

} // namespace tessaro
