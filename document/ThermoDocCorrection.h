#pragma once
// ThermoDocCorrection changes the correction parameters (the emissivity filter) of the image or
// of one analysis object of a thermal image document, records undo actions when asked, and
// recomputes what the change affects. A short-lived record: make one per operation.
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
    // affected area and sends AppMsg::ObjectChanged with ObjectChangeAspect::FiltersOrCorrection.
    // False when nothing changed.
    bool Apply(const CCorrectParameterSet& parameters, int flags);
    // Gives the list's emissivity filter the parameters: an existing filter drops its per-pixel
    // maps (unless FlagKeepEmissivityMap / FlagKeepBackgroundMap) and takes every value of the
    // set; without one a new emissivity filter is made from the set and added. False (with an
    // event-log error) when the list's class-0 filter is not an emissivity filter of this program
    // or the object has no list.
    bool SetParameters(const CCorrectParameterSet& parameters, int flags);
    // Removes the list's emissivity filter; false when there is none.
    bool RemoveFilter(int flags);
    // Drops the per-pixel source (maps, adaptive) of the list's emissivity filter with an undo
    // record, recomputes and tells the change; false when there is no emissivity filter.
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
