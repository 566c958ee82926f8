/*
 * Holds which values of which analysis objects a trend shows, and turns that list into curves and
 * back. BuildValueMap matches the entries with the positions of a collector's object set,
 * CreateSources makes the curves from that map, and CollectFromSources rebuilds entries from
 * existing curves. Loading takes three steps: BeforeLoadImpl empties a side list, LoadImpl fills
 * it, and AfterLoadImpl filters it and merges the rest into the entries. Values selected by code
 * are not range-checked until BuildValueMap.
 */
#include "diagrams/CPeTrendSelectedObjects.h"

#include "analysis/AnaObject.h"
#include "analysis/AnalysisObjects.h"
#include "diagrams/CPeTrendSourceObjectValue.h"
#include "diagrams/TrendDataCollectorMultiObject.h"
#include "diagrams/TrendDataObject.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"

#include <algorithm>

namespace tessaro {

namespace {

// The document's current object when it has the kind and index, else the document's first one.
AnaObject* FindTrendObject(ThermoDoc& document, const CPeTrendSelectedObjects::object_key& key)
{
    const AnalysisObjects& objects = document.GetAnalysisObjects();
    AnaObject* current = objects.GetCurrentObject();
    if (current && current->GetKind() == key.kind && current->GetIndex() == key.index)
        return current;
    // The index goes before the kind here, the reverse of the field order in object_key. Both are
    // plain ints, so the compiler would not notice a swap.
    return objects.FindObject(key.index, key.kind);
}

} // namespace

// ---- object_info -----------------------------------------------------------------------------------

CString CPeTrendSelectedObjects::object_info::GetPersistID() const
{
    return CString("trend_object");
}

void CPeTrendSelectedObjects::object_info::SaveImpl(IOStream& out) const
{
    out.WriteStr("id", MakeAnaObjectId(m_key.kind, m_key.index));
    for (const int value : m_values)
        out.WriteInt("selected_value", value);
}

void CPeTrendSelectedObjects::object_info::BeforeLoadImpl(IIStream&)
{
    // LoadImpl only inserts values, so those of an earlier load would mix with the new ones. A
    // record without an "id" keeps kind 0 and is dropped later by AfterLoadImpl of the selection.
    m_key = object_key();
    m_values.clear();
}

bool CPeTrendSelectedObjects::object_info::LoadImpl(IIStream& in, const CString& key)
{
    if (key == "id") {
        ParseAnaObjectId(in.ReadStr(), m_key.kind, m_key.index);
        return true;
    }
    if (key == "selected_value") {
        // Taken unchecked, because the limit depends on the kind and the "id" may come after the
        // values. AfterLoadImpl of the selection removes what is out of range.
        m_values.insert(in.ReadInt());
        return true;
    }
    return false;
}

// ---- CPeTrendSelectedObjects -----------------------------------------------------------------------

CPeTrendSelectedObjects::object_key CPeTrendSelectedObjects::KeyOf(const AnaObject* object)
{
    return object ? object_key{object->GetKind(), object->GetIndex()} : object_key();
}

CPeTrendSelectedObjects::object_info* CPeTrendSelectedObjects::Find(const object_key& key)
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&key](const object_info& entry) { return entry.GetKey() == key; });
    // The pointer goes into the vector's storage, so it must not be kept across a call that
    // appends an entry or clears the list.
    return found != m_entries.end() ? &*found : nullptr;
}

const CPeTrendSelectedObjects::object_info* CPeTrendSelectedObjects::Find(const object_key& key) const
{
    // The cast is harmless because the non-const Find changes nothing; the result becomes const
    // again on return.
    return const_cast<CPeTrendSelectedObjects*>(this)->Find(key);
}

void CPeTrendSelectedObjects::SelectValue(const object_key& key, int value)
{
    if (key.kind == 0)
        return;
    // Adds to the values already there: with {0, 1} selected, value 2 gives {0, 1, 2}, whereas
    // SetValues with {2} would leave {2}.
    if (object_info* entry = Find(key))
        entry->GetValues().insert(value);
    else
        m_entries.emplace_back(key, std::set<int>{value});
}

void CPeTrendSelectedObjects::SetValues(const object_key& key, const std::set<int>& values)
{
    // An entry without values would make IsEmpty false although it yields no curve. An empty set
    // therefore leaves an existing entry unchanged and cannot be used to deselect an object.
    if (values.empty() || key.kind == 0)
        return;
    if (object_info* entry = Find(key))
        entry->GetValues() = values;
    else
        m_entries.emplace_back(key, values);
}

void CPeTrendSelectedObjects::SelectObjectsWithValues(const std::vector<AnaObject*>& objects,
                                                      const std::set<int>& values)
{
    // A null object gets the kind 0 key from KeyOf, which SetValues refuses.
    for (const AnaObject* object : objects)
        SetValues(KeyOf(object), values);
}

bool CPeTrendSelectedObjects::GetValues(const object_key& key, std::set<int>* values) const
{
    const object_info* entry = Find(key);
    if (!entry)
        return false;
    if (values)
        *values = entry->GetValues();
    return true;
}

void CPeTrendSelectedObjects::ResolveObjects(ThermoDoc& document, std::vector<AnaObject*>& objects) const
{
    // The result can be shorter than the entry list, so a position in it is not an entry index.
    objects.clear();
    for (const object_info& entry : m_entries)
        if (AnaObject* object = FindTrendObject(document, entry.GetKey()))
            objects.push_back(object);
}

void CPeTrendSelectedObjects::BuildValueMap(const TrendDataCollectorMultiObject& collector,
                                            ValueMap& map) const
{
    map.clear();
    const TrendDataObjectSet& set = collector.GetSet();
    for (int position = 0; position < set.GetCount(); ++position) {
        const AnaObject* source = set.GetSourceObject(position);
        const object_info* entry = source ? Find(KeyOf(source)) : nullptr;
        if (!entry)
            continue;
        // A value beyond the object's own would read the next object's slot of the frame.
        const int count = set.GetValueCount(position);
        // With three measured values, a selection of {0, 2, 5} gives {0, 2}. The map gains the
        // position with its first accepted value, so a position left with none does not appear as
        // an empty list.
        for (const int value : entry->GetValues())
            if (value >= 0 && value < count)
                map[position].push_back(value);
    }
}

void CPeTrendSelectedObjects::CreateSources(TrendDataCollectorMultiObject& collector,
                                            CPeDiagramSourceList& sources) const
{
    ValueMap map;
    BuildValueMap(collector, map);
    // The finished map goes to each source, so it has to be complete before the first one is made.
    // A map of 0: {0} and 1: {0, 2} gives three curves: (0, 0), (1, 0) and (1, 2).
    for (const auto& [position, values] : map)
        for (const int value : values)
            sources.AddSource(new CPeTrendSourceObjectValue(collector, position, value, map), false);
}

void CPeTrendSelectedObjects::CollectFromSources(const TrendDataCollectorMultiObject& collector,
                                                 const CPeDiagramSourceList& sources)
{
    const TrendDataObjectSet& set = collector.GetSet();
    // Adds to the present selection without clearing it. Sources of another type fail the cast and
    // are passed over, and a position whose object is null has the kind 0 key that SelectValue
    // ignores.
    for (const CPeDiagramSource* source : sources.GetSources())
        if (const auto* curve = dynamic_cast<const CPeTrendSourceObjectValue*>(source))
            SelectValue(KeyOf(set.GetSourceObject(curve->GetObjectPosition())), curve->GetValueIndex());
}

CString CPeTrendSelectedObjects::GetPersistID() const
{
    return CString("trend_objects");
}

void CPeTrendSelectedObjects::SaveImpl(IOStream& out) const
{
    for (const object_info& entry : m_entries)
        entry.Save(out);
}

void CPeTrendSelectedObjects::BeforeLoadImpl(IIStream&)
{
    // Drops entries left by a load that failed before AfterLoadImpl could take them.
    m_reading.clear();
}

bool CPeTrendSelectedObjects::LoadImpl(IIStream& in, const CString& key)
{
    if (key != "trend_object")
        return false;
    object_info entry;
    entry.Load(in);
    m_reading.push_back(std::move(entry));
    return true;
}

void CPeTrendSelectedObjects::AfterLoadImpl(IIStream&)
{
    std::vector<object_info> read;
    read.swap(m_reading);
    // Indices into m_entries by key: a hostile record may hold very many entries.
    std::map<object_key, std::size_t> positions;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        positions.emplace(m_entries[i].GetKey(), i);
    for (object_info& entry : read) {
        // Only the values an object of the kind measures; kind 0 and kinds no trend measures keep none.
        const int count = GetTrendValueCount(entry.GetKey().kind);
        std::set<int>& values = entry.GetValues();
        // Values are sorted, so each erase cuts off one end: with a count of 3, {-1, 1, 4} first
        // loses 4, then -1, and keeps {1}. A count of 0 empties the set.
        values.erase(values.lower_bound(count), values.end());
        values.erase(values.begin(), values.lower_bound(0));
        if (values.empty())
            continue;
        // m_entries.size() is the index the entry will have if it is appended below. A key already
        // present, from the selection or from earlier in the record, gets the union of both value
        // sets, so loading extends a selection and does not replace it.
        const auto [found, added] = positions.emplace(entry.GetKey(), m_entries.size());
        if (added)
            m_entries.push_back(std::move(entry));
        else
            m_entries[found->second].GetValues().merge(values);
    }
}

} // namespace tessaro
