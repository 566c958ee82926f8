#pragma once
// TrendDataObjectSet: the ordered adapters of one sequence trend (spots first, then lines, then
// areas, each family by object index) with each adapter's first position in a frame's value
// vector. The object position used throughout the trends is the index in these vectors; an
// entry whose object was removed stays as a null entry, so positions and offsets never move.
// User-interface thread, except that a plotting pass measures the clones while it runs.
#include "diagrams/TrendDataObject.h"
#include "platform/framework/CString.h"

#include <QPoint>

#include <memory>
#include <vector>

namespace tessaro {

class AnaObject;
class AnaObjectOwner;
class CPeTrendSelectedObjects;
class ThermoDoc;

class TrendDataObjectSet
{
public:
    TrendDataObjectSet() = default;
    explicit TrendDataObjectSet(const std::vector<AnaObject*>& objects);
    // The document's objects the selection names (entries whose object is gone are left out).
    TrendDataObjectSet(ThermoDoc& document, const CPeTrendSelectedObjects& selection);

    int GetCount() const { return int(m_adapters.size()); }
    unsigned GetValueCount() const { return m_valueCount; }
    // Null for a removed object and a position out of range.
    AnaObject* GetSourceObject(int position) const;
    TrendDataObject* GetAdapter(int position) const;
    int GetValueOffset(int position) const;
    // 0 for a removed object.
    int GetValueCount(int position) const;
    // The value at the position's offset + valueIndex; 0.0 when that lies beyond the vector.
    double GetFrameValue(int position, int valueIndex, const std::vector<double>& values) const;
    CString GetValueName(int position, int valueIndex, int mode) const;
    // {0, 1.0, 0} for a removed object.
    TrendPlotStyle GetPlotStyle(int position, int valueIndex) const;
    // Runs of objects of one kind: the kind's plural name for two or more objects, else its
    // display name, and the objects' label texts joined without separator.
    void GetObjectGroups(std::vector<CString>& groupNames, std::vector<CString>& labelLists) const;
    // Nulls every entry of the object (offsets and value count stay).
    void RemoveObject(const AnaObject* object);

    void CreateClones(AnaObjectOwner* owner);
    bool HasExtremumSpot() const;
    // Moves each extremum spot's clone to entry `rank` of its list, when there is one.
    void PlaceExtremumSpots(const std::vector<QPoint>& hot, const std::vector<QPoint>& cold);

private:
    std::vector<std::unique_ptr<TrendDataObject>> m_adapters;
    unsigned m_valueCount = 0;
    std::vector<int> m_valueOffsets;
    std::vector<AnaObject*> m_sources; // not owned; parallel to the adapters
};

} // namespace tessaro
