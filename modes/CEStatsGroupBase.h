#pragma once
// The groups of the sequence statistics selection: for one object family (spots, lines, areas),
// the indices of the chosen objects and the ids of the values shown for each of them, in column
// order. A group keeps indices, not objects, so it survives a reloaded collection; it names an
// index whose object is gone through a prototype of its family that it owns (never shown). Groups
// are shared by reference count between the statistics window and its selection dialog.
// CEStatsGroupSpots leaves the automatic hot and cold spots out. User-interface thread only.
#include "platform/dravune/IPersistent.h"
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace tessaro {

class AnaObject;
class ThermoDoc;

class CEStatsGroupBase : public IRefCounterT<>, public IPersistent
{
public:
    using Predicate = std::function<bool(const AnaObject*)>;

    explicit CEStatsGroupBase(ThermoDoc& document);
    ~CEStatsGroupBase() override;

    // An object of the family that the group owns, for its value ids and for naming indices.
    virtual AnaObject& GetPrototype() const = 0;
    virtual Predicate GetPredicate() const = 0;
    // The document's objects of the family.
    virtual std::vector<AnaObject*> CollectObjects() const;
    // The prototype's short caption for the index ("Area" and the label text for areas).
    virtual CString GetObjectName(int index) const;

    ThermoDoc& GetDocument() const { return m_document; }
    const std::vector<CString>& GetPropertyIds() const { return m_propertyIds; }
    std::vector<CString>& GetPropertyIds() { return m_propertyIds; }
    const std::set<int>& GetObjectIndices() const { return m_objectIndices; }

    // The group's indices, and unless `selectedOnly` those of the document's objects of the family.
    void GetCandidates(std::set<int>& candidates, bool selectedOnly) const;
    bool HasNoCandidates() const;
    void SetObjectSelected(int index, bool selected);
    // Every object of the family the document holds, with the prototype's main measured values.
    void ResetToDefaults();

protected:
    void SaveImpl(IOStream& out) const override;
    void BeforeLoadImpl(IIStream& in) override;
    bool LoadImpl(IIStream& in, const CString& key) override;

    ThermoDoc& m_document;
    std::vector<CString> m_propertyIds;
    std::set<int> m_objectIndices;
};

class CEStatsGroupSpots : public CEStatsGroupBase
{
public:
    static constexpr const char* Key = "spots_group";
    explicit CEStatsGroupSpots(ThermoDoc& document);
    ~CEStatsGroupSpots() override;
    CString GetPersistID() const override { return Key; }
    AnaObject& GetPrototype() const override { return *m_prototype; }
    Predicate GetPredicate() const override;

private:
    std::unique_ptr<AnaObject> m_prototype;
};

class CEStatsGroupLines : public CEStatsGroupBase
{
public:
    static constexpr const char* Key = "lines_group";
    explicit CEStatsGroupLines(ThermoDoc& document);
    ~CEStatsGroupLines() override;
    CString GetPersistID() const override { return Key; }
    AnaObject& GetPrototype() const override { return *m_prototype; }
    Predicate GetPredicate() const override;

private:
    std::unique_ptr<AnaObject> m_prototype;
};

class CEStatsGroupAreas : public CEStatsGroupBase
{
public:
    static constexpr const char* Key = "areas_group";
    explicit CEStatsGroupAreas(ThermoDoc& document);
    ~CEStatsGroupAreas() override;
    CString GetPersistID() const override { return Key; }
    AnaObject& GetPrototype() const override { return *m_prototype; }
    Predicate GetPredicate() const override;
    CString GetObjectName(int index) const override;

private:
    std::unique_ptr<AnaObject> m_prototype;
};

} // namespace tessaro
