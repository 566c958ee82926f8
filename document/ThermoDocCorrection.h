#pragma once
// ThermoDocCorrection changes the correction parameters (the emissivity filter) of the image or
// of one analysis object of a thermal image document, records undo actions when asked, and
// recomputes what the change affects. A short-lived record: make one per operation.
// Every change of a correction, whichever road it takes (this record, a filter's own dialog, undo,
// an emissivity map, a collection reset), ends in OnChanged.
// User-interface thread only.
#include "analysis/ObjectsUpdateArea.h"

namespace tessaro {

class AnaFilter;
class AnaFilterList;
class AnaObject;
class CCorrectParameterSet;
class ThermoDoc;

class ThermoDocCorrection
{
public:
    // Flags of the operations.
    static constexpr int FlagUndo = 1;         // record undo actions
    static constexpr int FlagRemoveFilter = 2; // objects only: remove the object's filter instead
    static constexpr int FlagKeepEmissivityMap = 4;
    static constexpr int FlagKeepBackgroundMap = 8;

    // `object` null: the image's correction.
    explicit ThermoDocCorrection(ThermoDoc& document, AnaObject* object = nullptr);

    // Sets (or, for an object with FlagRemoveFilter, removes) the correction and ends in
    // OnChanged. False when nothing changed.
    bool Apply(const CCorrectParameterSet& parameters, int flags);
    // The correction (filter list, a filter's settings or the correction parameters) of the image
    // or object changed: recomputes `area` and the object, then tells every window
    // (AppMsg::ObjectChanged with ObjectChangeAspect::FiltersOrCorrection and the object, null for
    // the image), so the picture, the status bar and the object lists show the new values together.
    void OnChanged(const ObjectsUpdateArea& area);
    // Gives the list's emissivity filter the parameters: an existing filter drops its per-pixel
    // maps (unless FlagKeepEmissivityMap / FlagKeepBackgroundMap) and takes every value of the
    // set; without one a new emissivity filter is made from the set and added. False (with an
    // event-log error) when the list's class-0 filter is not an emissivity filter of this program
    // or the object has no list.
    bool SetParameters(const CCorrectParameterSet& parameters, int flags);
    // Removes the list's emissivity filter; false when there is none.
    bool RemoveFilter(int flags);
    // Drops the per-pixel source (maps, adaptive) of the list's emissivity filter with an undo
    // record and ends in OnChanged; false when there is no emissivity filter.
    bool ResetParameters();

    // The filter list the record works on (the object's own, or the image's); null for an object
    // without a list.
    AnaFilterList* GetFilterList() const;

private:
    ThermoDoc& m_document;
    AnaObject* m_object;
};

// The object's own emissivity filter when the object has one, else the image's; null when
// neither exists. Without an object: the image's.
AnaFilter* FindEffectiveEmissivityFilterOfDoc(AnaObject* object, ThermoDoc& document);
// With an object its own list's emissivity filter (null when it has none); else the image's.
AnaFilter* GetObjectOrImageEmissivityFilter(AnaObject* object, ThermoDoc& document);

} // namespace tessaro
