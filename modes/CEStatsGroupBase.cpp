/*
 * Keeps the choice of objects and values for each family of the statistics table. The choice is a
 * set of object indices and an ordered list of value ids, saved as repeated keys and read back one
 * entry at a time. The base class does this work; a derived class adds a predicate that picks its
 * family out of the document and a prototype that is asked for value ids and captions.
 */
#include "modes/CEStatsGroupBase.h"

#include "analysis/AnaHistObj.h"
#include "analysis/AnaObjectKind.h"
#include "analysis/AnaObjectValue.h"
#include "analysis/AnaPointObj.h"
#include "analysis/AnaProfObj.h"
#include "analysis/AnalysisObjects.h"
#include "app/SharedHelpers.h"
#include "docobjects/AnaObjectOwnerThermoDoc.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"

#include <algorithm>

namespace tessaro {

namespace {
// SaveImpl writes these keys once per entry and LoadImpl compares against them, so a changed text
// would no longer match selections already stored.
constexpr const char* ObjectIndexKey = "obj_index";
constexpr const char* PropertyIdKey = "prop_id";
} // namespace

CEStatsGroupBase::CEStatsGroupBase(ThermoDoc& document) : m_document(document) {}

CEStatsGroupBase::~CEStatsGroupBase() = default;

std::vector<AnaObject*> CEStatsGroupBase::CollectObjects() const
{
    std::vector<AnaObject*> objects;
    m_document.GetAnalysisObjects().Query(objects, GetPredicate());
    return objects;
}

CString CEStatsGroupBase::GetObjectName(int index) const
{
    // Moves the shared prototype to the index even though the method is const. Each naming call
    // sets the index anew, so nothing may rely on the one left behind.
    GetPrototype().SetIndex(index);
    return GetAnaObjectCaption(&GetPrototype(), true);
}

void CEStatsGroupBase::GetCandidates(std::set<int>& candidates, bool selectedOnly) const
{
    // Starts from the chosen indices, so one whose object is gone is still offered. With 1 and 4
    // chosen and objects 1 and 2 in the document, the result is 1, 2 and 4, or just 1 and 4 with
    // `selectedOnly`.
    candidates = m_objectIndices;
    if (selectedOnly)
        return;
    for (const AnaObject* object : CollectObjects())
        candidates.insert(object->GetIndex());
}

bool CEStatsGroupBase::HasNoCandidates() const
{
    std::set<int> candidates;
    GetCandidates(candidates, false);
    return candidates.empty();
}

void CEStatsGroupBase::SetObjectSelected(int index, bool selected)
{
    if (selected)
        m_objectIndices.insert(index);
    else
        m_objectIndices.erase(index);
}

void CEStatsGroupBase::ResetToDefaults()
{
    m_objectIndices.clear();
    for (const AnaObject* object : CollectObjects())
        m_objectIndices.insert(object->GetIndex());
    std::vector<CString> ids;
    GetPrototype().GetValueIds(ids);
    for (const CString& id : ids) {
        // An id is taken only if the prototype can report its value, the value is flagged as
        // measured and the id is not listed yet.
        AnaObjectValue value;
        if (GetPrototype().GetValue(id, value) && (value.flags & AnaObjectValue::FlagMeasured) &&
            std::find(m_propertyIds.begin(), m_propertyIds.end(), id) == m_propertyIds.end())
            m_propertyIds.push_back(id);
    }
}

void CEStatsGroupBase::SaveImpl(IOStream& out) const
{
    for (const int index : m_objectIndices)
        out.WriteInt(ObjectIndexKey, index);
    // Written in list order, which is the column order, so loading restores the same columns.
    for (const CString& id : m_propertyIds)
        out.WriteStr(PropertyIdKey, id);
}

void CEStatsGroupBase::BeforeLoadImpl(IIStream&)
{
    // LoadImpl only adds entries, so both lists must be empty before the first key arrives.
    m_objectIndices.clear();
    m_propertyIds.clear();
}

bool CEStatsGroupBase::LoadImpl(IIStream& in, const CString& key)
{
    if (key == ObjectIndexKey) {
        // Not checked against the document: an index without an object is kept, and a repeated one
        // is absorbed by the set.
        m_objectIndices.insert(in.ReadInt());
        return true;
    }
    if (key == PropertyIdKey) {
        const CString id = in.ReadStr();
        // A column once is enough. An id the family's objects do not have is dropped: it would
        // only show an empty column that the selection dialog cannot offer to take away.
        std::vector<CString> known;
        GetPrototype().GetValueIds(known);
        if (std::find(known.begin(), known.end(), id) != known.end() &&
            std::find(m_propertyIds.begin(), m_propertyIds.end(), id) == m_propertyIds.end())
            m_propertyIds.push_back(id);
        // True for a dropped id as well, because its entry has been read; false is kept for keys
        // that are not the group's.
        return true;
    }
    return false;
}

// ---- The three families ---------------------------------------------------------------------------

CEStatsGroupSpots::CEStatsGroupSpots(ThermoDoc& document)
    : CEStatsGroupBase(document),
      m_prototype(std::make_unique<AnaPointObj>(GetDocumentObjectOwner(document), 0, QPoint(0, 0)))
{}

CEStatsGroupSpots::~CEStatsGroupSpots() = default;

CEStatsGroupBase::Predicate CEStatsGroupSpots::GetPredicate() const
{
    // The automatic hot and cold spots are left out.
    return [](const AnaObject* object) {
        // The kind alone is not enough: a spot whose index is AnaHotSpotIndexBase or higher is
        // refused.
        return IsSpotObject(object) && object->GetIndex() < AnaHotSpotIndexBase;
    };
}

CEStatsGroupLines::CEStatsGroupLines(ThermoDoc& document)
    : CEStatsGroupBase(document), m_prototype(std::make_unique<AnaProfObj>(GetDocumentObjectOwner(document),
                                                                           0, AnaProfObj::KindLine, QRect()))
{}

CEStatsGroupLines::~CEStatsGroupLines() = default;

CEStatsGroupBase::Predicate CEStatsGroupLines::GetPredicate() const
{
    return [](const AnaObject* object) { return IsLineObject(object); };
}

CEStatsGroupAreas::CEStatsGroupAreas(ThermoDoc& document)
    : CEStatsGroupBase(document), m_prototype(std::make_unique<AnaHistObj>(GetDocumentObjectOwner(document),
                                                                           0, AnaHistObj::KindRect, QRect()))
{}

CEStatsGroupAreas::~CEStatsGroupAreas() = default;

CEStatsGroupBase::Predicate CEStatsGroupAreas::GetPredicate() const
{
    return [](const AnaObject* object) { return IsAreaObject(object); };
}

CString CEStatsGroupAreas::GetObjectName(int index) const
{
    // The index has to be set before the label is read, since the text comes from the prototype.
    GetPrototype().SetIndex(index);
    return FormatString("%s %s", TranslateText("S0058", "Area").GetString(),
                        GetPrototype().GetLabelText(false).GetString());
}

} // namespace tessaro
