#pragma once
// CPeTrendSelectedObjects: the chosen values of the chosen analysis objects of a point or mixed
// trend. Each entry names its object by kind and index, never by pointer, so a selection survives
// the re-creation of the objects (collection reloads, undo) and can be stored; it is what the
// "Trend Objects" dialog edits, what a trend window stores under "trend_objects" and what becomes
// the trend's data sources. Value indices are those of the trend adapters: 0 for a spot's value;
// 0 minimum, 1 maximum, 2 average for lines and areas.
//
// A plain value object: entries keep their insertion order, there is at most one entry per
// object, and an entry of kind 0 (no object) is never kept. A stored selection is outside input:
// reading drops entries that name no trendable kind and value indices the kind does not measure,
// merges entries naming the same object, and applies nothing when the record is broken (the
// stream's format error goes to the caller). User-interface thread only.
#include "platform/dravune/IPersistent.h"

#include <compare>
#include <map>
#include <set>
#include <vector>

namespace tessaro {

class AnaObject;
class CPeDiagramSourceList;
class ThermoDoc;
class TrendDataCollectorMultiObject;

class CPeTrendSelectedObjects : public IPersistent
{
public:
    // An object named by its kind (0: no object) and index.
    struct object_key
    {
        int kind = 0;
        int index = 0;
        friend auto operator<=>(const object_key&, const object_key&) = default;
    };

    // One chosen object with its chosen values (ascending, no duplicates). Stored as
    // "trend_object": "id" (the object id, e.g. "point.3"), then one "selected_value" per value.
    class object_info : public IPersistent
    {
    public:
        object_info() = default;
        object_info(const object_key& key, std::set<int> values) : m_key(key), m_values(std::move(values)) {}

        const object_key& GetKey() const { return m_key; }
        const std::set<int>& GetValues() const { return m_values; }
        std::set<int>& GetValues() { return m_values; }

        CString GetPersistID() const override;

    protected:
        void SaveImpl(IOStream& out) const override;
        void BeforeLoadImpl(IIStream& in) override;
        bool LoadImpl(IIStream& in, const CString& key) override;

    private:
        object_key m_key;
        std::set<int> m_values;
    };

    // A position of a trend's object set -> the selected value indices of its object.
    using ValueMap = std::map<int, std::vector<int>>;

    // The key of an object; kind 0 and index 0 for null.
    static object_key KeyOf(const AnaObject* object);

    // The entry of the key, or null.
    object_info* Find(const object_key& key);
    const object_info* Find(const object_key& key) const;
    // Adds the value to the key's entry, appending the entry when missing; nothing for kind 0.
    void SelectValue(const object_key& key, int value);
    // Replaces the key's values, appending an entry when missing; nothing for an empty set or kind 0.
    void SetValues(const object_key& key, const std::set<int>& values);
    // SetValues for the key of every object (null objects are ignored).
    void SelectObjectsWithValues(const std::vector<AnaObject*>& objects, const std::set<int>& values);
    // False when the key has no entry; else copies its values into `values` when given.
    bool GetValues(const object_key& key, std::set<int>* values) const;

    // The document's object of every entry, in entry order; entries whose object is gone are
    // skipped. The document's current object is taken when its kind and index match, else the
    // first object of the document with that kind and index.
    void ResolveObjects(ThermoDoc& document, std::vector<AnaObject*>& objects) const;
    // For every position of the collector's object set with an entry, in position order, the
    // entry's values in ascending order; values the position's object does not measure are left
    // out, and so are positions without an entry or whose object was removed.
    void BuildValueMap(const TrendDataCollectorMultiObject& collector, ValueMap& map) const;
    // The curves of the selection: one CPeTrendSourceObjectValue per value of BuildValueMap, by
    // position, then value, each added to the list as a non-main source (the list owns them).
    void CreateSources(TrendDataCollectorMultiObject& collector, CPeDiagramSourceList& sources) const;
    // Selects the object and value of every CPeTrendSourceObjectValue of the list, in list order:
    // the selection a trend's current curves were made from.
    void CollectFromSources(const TrendDataCollectorMultiObject& collector,
                            const CPeDiagramSourceList& sources);

    const std::vector<object_info>& GetEntries() const { return m_entries; }
    bool IsEmpty() const { return m_entries.empty(); }
    void Clear() { m_entries.clear(); }

    CString GetPersistID() const override;

protected:
    void SaveImpl(IOStream& out) const override;
    void BeforeLoadImpl(IIStream& in) override;
    // Each "trend_object" is read aside; the entries join the selection only once the whole
    // record has been read (AfterLoadImpl), so a broken record leaves the selection as it was.
    bool LoadImpl(IIStream& in, const CString& key) override;
    void AfterLoadImpl(IIStream& in) override;

private:
    std::vector<object_info> m_entries;
    std::vector<object_info> m_reading; // entries of the record being read
};

} // namespace tessaro
