/*
 * Holds which objects and values the statistics table shows, in one group per object family, plus
 * the switch for the frame columns. Groups store object indices, and GetSelection resolves them
 * against the document's analysis objects on each call. Saving and loading pass through the
 * groups, each under its own key.
 */
#include "modes/CEStatsData.h"

#include "analysis/AnaObject.h"
#include "analysis/AnalysisObjects.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"

namespace tessaro {

namespace {
constexpr const char* AddFrameInfoKey = "add_frame_info";
} // namespace

CEStatsData::CEStatsData(ThermoDoc& document)
    : m_groups{CRefcountPtr<CEStatsGroupBase>(new CEStatsGroupSpots(document)),
               CRefcountPtr<CEStatsGroupBase>(new CEStatsGroupLines(document)),
               CRefcountPtr<CEStatsGroupBase>(new CEStatsGroupAreas(document))}
{}

// A selection made from given groups counts as chosen, not as the default.
CEStatsData::CEStatsData(std::array<CRefcountPtr<CEStatsGroupBase>, GroupCount> groups, bool addFrameInfo)
    : m_groups(std::move(groups)), m_default(false), m_addFrameInfo(addFrameInfo)
{}

CEStatsData::~CEStatsData() = default;

bool CEStatsData::GetSelection(int group, std::vector<AnaObject*>& objects,
                               std::vector<CString>& propertyIds) const
{
    objects.clear();
    propertyIds.clear();
    if (group < 0 || group >= GroupCount)
        return false;
    const CEStatsGroupBase& base = GetGroup(group);
    const AnalysisObjects& all = base.GetDocument().GetAnalysisObjects();
    const CEStatsGroupBase::Predicate predicate = base.GetPredicate();
    // An index for which the document has no object of this family is left out, so the result may
    // be shorter than the stored list.
    for (const int index : base.GetObjectIndices())
        if (AnaObject* object = all.FindByIndex(index, predicate))
            objects.push_back(object);
    propertyIds = base.GetPropertyIds();
    return true;
}

void CEStatsData::OnObjectRemoved(const AnaObject* object)
{
    for (const CRefcountPtr<CEStatsGroupBase>& group : m_groups) {
        // The first group whose predicate accepts the object ends the search; its index is
        // deselected there.
        if (group->GetPredicate()(object)) {
            group->SetObjectSelected(object->GetIndex(), false);
            return;
        }
    }
}

void CEStatsData::SaveImpl(IOStream& out) const
{
    for (const CRefcountPtr<CEStatsGroupBase>& group : m_groups)
        group->Save(out);
    out.WriteBool(AddFrameInfoKey, m_addFrameInfo);
}

bool CEStatsData::LoadImpl(IIStream& in, const CString& key)
{
    for (const CRefcountPtr<CEStatsGroupBase>& group : m_groups) {
        if (key == group->GetPersistID()) {
            group->Load(in);
            // One loaded group is enough to make the selection non-default, so the dialog then
            // shows it instead of its own proposal.
            m_default = false;
            return true;
        }
    }
    if (key == AddFrameInfoKey) {
        m_addFrameInfo = in.ReadBool();
        return true;
    }
    return false;
}

} // namespace tessaro
