#include "docobjects/ObjectDeleteCommands.h"

#include "analysis/AnaObject.h"
#include "analysis/AnalysisObjects.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/ThermoCommandTarget.h"
#include "document/ThermoDoc.h"

#include <algorithm>
#include <functional>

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

bool Holds(const std::vector<AnaObject*>& objects, const AnaObject* object)
{
    return std::find(objects.begin(), objects.end(), object) != objects.end();
}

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
                           return document &&
                                  !ObjectDeleteCommands::ObjectsToDelete(document->GetAnalysisObjects(), id)
                                       .empty();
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
    std::function<bool(const AnaObject*)> chosen;
    if (id == ID_DELETE_SELECTION) {
        std::vector<AnaObject*> selected = objects.GetSelection();
        if (AnaObject* current = objects.GetCurrentObject())
            selected.push_back(current);
        chosen = [selected](const AnaObject* object) { return Holds(selected, object); };
    } else {
        chosen = [id](const AnaObject* object) { return IsOfCommand(object, id); };
    }
    std::vector<AnaObject*> out;
    for (AnaObject* object : objects.GetObjects()) {
        if (!chosen(object) || Holds(out, object))
            continue;
        out.push_back(object);
        if (AnaObject* label = objects.FindLabel(object); label && !Holds(out, label))
            out.push_back(label);
    }
    return out;
}

} // namespace tessaro
