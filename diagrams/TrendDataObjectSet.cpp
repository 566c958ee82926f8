/*
 * Orders the objects of a trend and maps each to its stretch of a frame's value vector. The
 * constructor fixes order and offsets once, and the lookups rely on them afterwards. Removing an
 * object only empties its entry, so loops and lookups have to expect null entries. To measure a
 * frame, the clones must exist first, then PlaceExtremumSpots moves the automatic spots, and only
 * after that are the adapters' values right to read.
 */
#include "diagrams/TrendDataObjectSet.h"

#include "analysis/AnaObject.h"
#include "analysis/AnaObjectKind.h"
#include "diagrams/CPeTrendSelectedObjects.h"

#include <algorithm>

namespace tessaro {

TrendDataObjectSet::TrendDataObjectSet(const std::vector<AnaObject*>& objects)
{
    std::vector<AnaObject*> sorted;
    // Null entries have to go before sorting, because the comparison calls GetIndex() on both
    // objects.
    std::copy_if(objects.begin(), objects.end(), std::back_inserter(sorted),
                 [](const AnaObject* object) { return object != nullptr; });
    // Objects equal in family and index keep the order in which they were passed in.
    std::stable_sort(sorted.begin(), sorted.end(), [](const AnaObject* a, const AnaObject* b) {
        const int familyA = GetAnaObjectFamily(a);
        const int familyB = GetAnaObjectFamily(b);
        return familyA != familyB ? familyA < familyB : a->GetIndex() < b->GetIndex();
    });
    for (AnaObject* object : sorted) {
        std::unique_ptr<TrendDataObject> adapter = CreateTrendDataObject(object);
        // An object without an adapter takes no position and no offset, which keeps the three
        // vectors parallel.
        if (!adapter)
            continue;
        // The offset is the count before this adapter's values are added: a spot, a line and an
        // area get 0, 1 and 4, and the total ends at 7.
        m_valueOffsets.push_back(int(m_valueCount));
        m_valueCount += unsigned(adapter->GetValueCount());
        m_sources.push_back(object);
        m_adapters.push_back(std::move(adapter));
    }
}

namespace {

// Returns the resolved objects as a value, so that the constructor below can delegate to the one
// that sorts.
std::vector<AnaObject*> ResolveSelection(ThermoDoc& document, const CPeTrendSelectedObjects& selection)
{
    std::vector<AnaObject*> objects;
    selection.ResolveObjects(document, objects);
    return objects;
}

} // namespace

TrendDataObjectSet::TrendDataObjectSet(ThermoDoc& document, const CPeTrendSelectedObjects& selection)
    : TrendDataObjectSet(ResolveSelection(document, selection))
{}

AnaObject* TrendDataObjectSet::GetSourceObject(int position) const
{
    return position >= 0 && position < GetCount() ? m_sources[std::size_t(position)] : nullptr;
}

TrendDataObject* TrendDataObjectSet::GetAdapter(int position) const
{
    return position >= 0 && position < GetCount() ? m_adapters[std::size_t(position)].get() : nullptr;
}

int TrendDataObjectSet::GetValueOffset(int position) const
{
    // A removed object still has its offset, since the values stored for it stay in the frames'
    // vectors.
    return position >= 0 && position < GetCount() ? m_valueOffsets[std::size_t(position)] : 0;
}

int TrendDataObjectSet::GetValueCount(int position) const
{
    const TrendDataObject* adapter = GetAdapter(position);
    return adapter ? adapter->GetValueCount() : 0;
}

double TrendDataObjectSet::GetFrameValue(int position, int valueIndex,
                                         const std::vector<double>& values) const
{
    // Only the whole vector bounds the result, so the caller keeps valueIndex below the object's
    // value count. With two spots, position 0 and index 1 would read the second spot's value.
    const int offset = GetValueOffset(position) + valueIndex;
    return offset >= 0 && std::size_t(offset) < values.size() ? values[std::size_t(offset)] : 0.0;
}

CString TrendDataObjectSet::GetValueName(int position, int valueIndex, int mode) const
{
    const TrendDataObject* adapter = GetAdapter(position);
    return adapter ? adapter->GetValueName(valueIndex, mode) : CString();
}

TrendPlotStyle TrendDataObjectSet::GetPlotStyle(int position, int valueIndex) const
{
    const TrendDataObject* adapter = GetAdapter(position);
    return adapter ? adapter->GetPlotStyle(position, valueIndex) : TrendPlotStyle{0, 1.0, 0};
}

void TrendDataObjectSet::GetObjectGroups(std::vector<CString>& groupNames,
                                         std::vector<CString>& labelLists) const
{
    std::size_t i = 0;
    while (i < m_sources.size()) {
        // Reached only for removed entries ahead of the first group; the inner loop skips the
        // later ones itself.
        if (!m_sources[i]) {
            ++i;
            continue;
        }
        const int kind = m_sources[i]->GetKind();
        CString labels;
        int count = 0;
        for (; i < m_sources.size(); ++i) {
            // A removed object does not split a run: three spots of one kind with the middle one
            // removed still form one group with a count of 2.
            if (!m_sources[i])
                continue;
            // Leaves i on the first object of the next kind, where the outer loop starts a new
            // group.
            if (m_sources[i]->GetKind() != kind)
                break;
            labels += m_sources[i]->GetLabelText(false);
            ++count;
        }
        groupNames.push_back(count >= 2 ? GetAnaObjectKindPluralName(kind)
                                        : GetAnaObjectKindDisplayName(kind));
        labelLists.push_back(labels);
    }
}

void TrendDataObjectSet::RemoveObject(const AnaObject* object)
{
    if (!object)
        return;
    for (std::size_t i = 0; i < m_sources.size(); ++i) {
        // No early exit after a match, because the constructor does not filter out an object
        // listed twice. The adapter's clone is destroyed with it.
        if (m_sources[i] == object) {
            m_adapters[i].reset();
            m_sources[i] = nullptr;
        }
    }
}

void TrendDataObjectSet::CreateClones(AnaObjectOwner* owner)
{
    for (const std::unique_ptr<TrendDataObject>& adapter : m_adapters)
        if (adapter)
            adapter->CreateClone(owner);
}

bool TrendDataObjectSet::HasExtremumSpot() const
{
    // Both outputs are required by the call and ignored here.
    bool hot = false;
    int rank = 0;
    return std::any_of(m_adapters.begin(), m_adapters.end(), [&](const std::unique_ptr<TrendDataObject>& a) {
        return a && a->IsExtremumSpot(hot, rank);
    });
}

void TrendDataObjectSet::PlaceExtremumSpots(const std::vector<QPoint>& hot, const std::vector<QPoint>& cold)
{
    for (const std::unique_ptr<TrendDataObject>& adapter : m_adapters) {
        bool isHot = false;
        int rank = 0;
        if (!adapter || !adapter->IsExtremumSpot(isHot, rank))
            continue;
        const std::vector<QPoint>& list = isHot ? hot : cold;
        // A search may find fewer points than there are spots: with two hot points, the spot of
        // rank 2 finds no entry and its clone is not moved.
        if (rank >= 0 && std::size_t(rank) < list.size())
            adapter->SetSpotPosition(list[std::size_t(rank)]);
    }
}

} // namespace tessaro
