#pragma once
// ThermoDocCorrection changes the correction parameters (the emissivity filter) of the image or
// of one analysis object of a thermal image document, records undo actions when asked, and
// recomputes what the change affects. A short-lived record: make one per operation.
//
// Removing an emissivity filter works on any filter list. Setting parameters needs the emissivity
// filter class (creating the filter, assigning a parameter set to it); until that class is part
// of the program SetParameters reports failure through the event log and changes nothing.
// User-interface thread only.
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

    // Sets (or, for an object with FlagRemoveFilter, removes) the correction, recomputes the
    // affected area and sends AppMsg::ObjectChanged with ObjectChangeAspect::FiltersOrCorrection. False when
    // nothing changed.
    bool Apply(const CCorrectParameterSet& parameters, int flags);
    // Gives the list's emissivity filter the parameters, creating the filter when missing.
    bool SetParameters(const CCorrectParameterSet& parameters, int flags);
    // Removes the list's emissivity filter; false when there is none.
    bool RemoveFilter(int flags);

    // The filter list the record works on (the object's own, or the image's); null for an object
    // without a list.
    AnaFilterList* GetFilterList() const;

private:
    ThermoDoc& m_document;
    AnaObject* m_object;
};

} // namespace tessaro
