#include "analysis/AnalysisObjects.h"

#include "analysis/AnaObject.h"
#include "analysis/AnaObjectClassInfo.h"
#include "analysis/AnaObjectOwner.h"
#include "app/AppMessageTypes.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"

#include <algorithm>
#include <climits>

namespace tessaro {

// The attachments objects carry, created by key when an object record is read.
static IPersistentImpl<AnalysisObjects::label_data, AnaObjectAttachment>::Factory
    s_labelDataFactory(AnalysisObjects::label_data::FactoryName);
static IPersistentImpl<AnalysisObjects::group_data, AnaObjectAttachment>::Factory
    s_groupDataFactory(AnalysisObjects::group_data::FactoryName);

// ---- Attachments ---------------------------------------------------------------------------------------

void AnalysisObjects::label_data::SaveImpl(IOStream& out) const
{
    const AnaObjectClassInfo* info = FindAnaObjectClassByKind(m_kind);
    out.WriteStr("type", info ? info->GetName() : CString());
    out.WriteInt("index", m_index);
}

bool AnalysisObjects::label_data::LoadImpl(IIStream& in, const CString& key)
{
    if (key == "type") {
        const AnaObjectClassInfo* info = FindAnaObjectClass(in.ReadStr());
        m_kind = info ? info->GetKind() : 0;
        return true;
    }
    if (key == "index") {
        m_index = in.ReadInt();
        return true;
    }
    return false;
}

void AnalysisObjects::group_data::SaveImpl(IOStream& out) const
{
    out.WriteInt("index", m_group);
}

bool AnalysisObjects::group_data::LoadImpl(IIStream& in, const CString& key)
{
    if (key == "index") {
        m_group = in.ReadInt();
        return true;
    }
    return false;
}

AnalysisObjects::group_data* GetGroupData(const AnaObject& object)
{
    return dynamic_cast<AnalysisObjects::group_data*>(
        object.FindAttachment(AnalysisObjects::group_data::FactoryName));
}

AnalysisObjects::label_data* GetLabelData(const AnaObject& object)
{
    return dynamic_cast<AnalysisObjects::label_data*>(
        object.FindAttachment(AnalysisObjects::label_data::FactoryName));
}

void RemoveLabelObjects(std::vector<AnaObject*>& objects)
{
    std::erase_if(objects, [](const AnaObject* object) { return object && IsLabelObject(object); });
}

bool IsSingleGroup(const std::vector<AnaObject*>& objects)
{
    std::vector<AnaObject*> members = objects;
    RemoveLabelObjects(members);
    if (members.empty())
        return false;
    int group = -1;
    for (const AnaObject* object : members) {
        const AnalysisObjects::group_data* data = object ? GetGroupData(*object) : nullptr;
        if (!data || data->GetGroup() == -1)
            return false;
        if (group != -1 && data->GetGroup() != group)
            return false;
        group = data->GetGroup();
    }
    return true;
}

// ---- Collection ----------------------------------------------------------------------------------------

AnalysisObjects::AnalysisObjects(AppMessageSender* documentSender) : m_documentSender(documentSender) {}

AnalysisObjects::~AnalysisObjects() = default;

void AnalysisObjects::Clear()
{
    m_selection.clear();
    m_current = nullptr;
    m_view.clear();
    m_objects.clear();
}

void AnalysisObjects::RebuildView()
{
    m_view.clear();
    m_view.reserve(m_objects.size());
    for (const auto& object : m_objects)
        m_view.push_back(object.get());
}

bool AnalysisObjects::Contains(const AnaObject* object) const
{
    return object && std::find(m_view.begin(), m_view.end(), object) != m_view.end();
}

int AnalysisObjects::CountIf(const Predicate& predicate) const
{
    return int(std::count_if(m_view.begin(), m_view.end(), [&](const AnaObject* o) { return predicate(o); }));
}

int AnalysisObjects::FirstFreeIndex(const AnaObject& object) const
{
    // Indices used by the objects of the class's numbering among 0..n; one of them is always
    // free. Without a class predicate the objects of the same order key count.
    const std::size_t n = m_objects.size();
    std::vector<char> used(n + 1, 0);
    const AnaObjectClassInfo::Predicate predicate = object.GetClassInfo().GetPredicate();
    const AnaOrderKey key = object.GetOrderKey();
    for (const auto& other : m_objects) {
        const bool sameNumbering = predicate ? predicate(other.get()) : other->GetOrderKey() == key;
        if (!sameNumbering)
            continue;
        const int index = other->GetIndex();
        if (index >= 0 && static_cast<std::size_t>(index) <= n)
            used[static_cast<std::size_t>(index)] = 1;
    }
    for (std::size_t i = 0; i <= n; ++i)
        if (!used[i])
            return static_cast<int>(i);
    return static_cast<int>(n);
}

void AnalysisObjects::Add(std::unique_ptr<AnaObject> object)
{
    if (!object)
        return;
    if (object->GetIndex() == -1)
        object->SetIndex(FirstFreeIndex(*object));
    AnaObject* added = object.get();
    const int kind = added->GetKind();
    auto it = std::find_if(m_objects.begin(), m_objects.end(),
                           [kind](const auto& o) { return o->GetKind() == kind; });
    if (it != m_objects.end()) {
        // Pass every object with a lower kind or a lower index; insert before the first with neither.
        while (it != m_objects.end() && ((*it)->GetKind() < kind || (*it)->GetIndex() < added->GetIndex()))
            ++it;
    }
    m_objects.insert(it, std::move(object));
    RebuildView();
    Renumber(*added, RenumberMode::Added);
}

void AnalysisObjects::AddRange(std::vector<std::unique_ptr<AnaObject>> objects)
{
    for (auto& object : objects)
        Add(std::move(object));
}

void AnalysisObjects::Renumber(const AnaObject& object, RenumberMode mode)
{
    const AnaOrderKey key = object.GetOrderKey();
    struct Change
    {
        AnaObject* object;
        AnaObject* label;
        int index;
    };
    std::vector<Change> changes;
    int position = 0;
    for (AnaObject* other : m_view) {
        if (!(other->GetOrderKey() == key))
            continue;
        // Positions past the top of the index range are left alone (they cannot be numbered).
        const long long proposed = (long long)key.base + position++;
        if (proposed > INT_MAX)
            break;
        const bool change = mode == RenumberMode::Added
                                ? (other != &object && other->GetIndex() >= object.GetIndex() &&
                                   other->GetIndex() != proposed)
                                : other->GetIndex() != proposed;
        if (change)
            changes.push_back({other, nullptr, int(proposed)});
    }
    if (changes.empty())
        return;
    // Labels are looked up before any index changes, then follow their objects.
    for (Change& change : changes)
        change.label = FindLabel(change.object);
    std::vector<AnaObject*> renumbered;
    for (const Change& change : changes) {
        change.object->SetIndex(change.index);
        if (change.label)
            if (label_data* link = GetLabelData(*change.label))
                link->SetIndex(change.index);
        renumbered.push_back(change.object);
    }
    for (AnaObject* changed : renumbered) {
        AnaObjectOwner* owner = changed->GetOwner();
        if (AnaObjectView* view = owner ? owner->GetView() : nullptr)
            view->UpdateObject(changed, false);
    }
    SendObjectMessage<AppMsg::ObjectsRenumbered>(0, GetCurrentObject());
}

std::unique_ptr<AnaObject> AnalysisObjects::Remove(AnaObject* object, bool lastOfBatch, bool deleteIt)
{
    auto it = std::find_if(m_objects.begin(), m_objects.end(),
                           [object](const auto& o) { return o.get() == object; });
    if (!object || it == m_objects.end())
        return nullptr;
    const int param = lastOfBatch ? 0 : 1;
    object->MarkRemoved();
    SendObjectMessage<AppMsg::ObjectRemoving>(param, object);
    std::unique_ptr<AnaObject> owned = std::move(*it);
    m_objects.erase(it);
    RebuildView();
    Renumber(*object, RenumberMode::Removed);
    std::erase(m_selection, object);
    if (m_current == object)
        SetCurrentObject(nullptr, false, true);
    SendObjectMessage<AppMsg::ObjectRemoved>(param, object);
    SendUnlinked(DisconnectAnaObject(object, m_view));
    if (deleteIt)
        return nullptr;
    return owned;
}

std::vector<std::unique_ptr<AnaObject>> AnalysisObjects::RemoveRange(const std::vector<AnaObject*>& objects,
                                                                     bool deleteIt)
{
    std::vector<std::unique_ptr<AnaObject>> removed;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        auto owned = Remove(objects[i], i + 1 == objects.size(), false);
        if (owned)
            removed.push_back(std::move(owned));
    }
    if (deleteIt)
        removed.clear();
    return removed;
}

void AnalysisObjects::RemoveIf(const Predicate& predicate)
{
    std::vector<AnaObject*> matching;
    Query(matching, predicate);
    RemoveRange(matching, true);
}

void AnalysisObjects::SendUnlinked(const std::vector<AnaObjectPair>& pairs)
{
    for (const AnaObjectPair& pair : pairs) {
        SendObjectMessage<AppMsg::ObjectsUnlinked>(0, pair.first);
        SendObjectMessage<AppMsg::ObjectsUnlinked>(1, pair.second);
    }
}

bool AnalysisObjects::Disconnect(AnaObject* first, AnaObject* second)
{
    if (!first || !second || first == second)
        return false;
    const auto linked = [](const AnaObject* a, const AnaObject* b) {
        const auto& connections = a->GetConnections();
        return std::find(connections.begin(), connections.end(), b) != connections.end();
    };
    const bool wasLinked = linked(first, second) || linked(second, first);
    first->Connect(second, false);
    second->Connect(first, false);
    if (!wasLinked)
        return false;
    SendUnlinked({{first, second}});
    return true;
}

// ---- Selection
// ----------------------------------------------------------------------------------------------

AnaObject* AnalysisObjects::GetCurrentObject() const
{
    return m_current && !m_current->IsHidden() ? m_current : nullptr;
}

void AnalysisObjects::SetCurrentObject(AnaObject* object, bool clearSelection, bool notify)
{
    if (!object || clearSelection)
        m_selection.clear();
    if (object)
        SelectGroup(object);
    AnaObject* previous = m_current;
    m_current = object;
    if (previous != object && notify)
        SendObjectMessage<AppMsg::CurrentObjectChanged>(0, object);
}

void AnalysisObjects::SetSelected(AnaObject* object, bool selected)
{
    if (!object)
        return;
    const auto it = std::find(m_selection.begin(), m_selection.end(), object);
    if (selected && it == m_selection.end())
        m_selection.push_back(object);
    else if (!selected && it != m_selection.end())
        m_selection.erase(it);
}

void AnalysisObjects::SelectWithLabel(AnaObject* object, bool selected)
{
    SetSelected(object, selected);
    if (AnaObject* label = FindLabel(object))
        SetSelected(label, selected);
}

void AnalysisObjects::SelectGroup(AnaObject* object)
{
    if (!object)
        return;
    SelectWithLabel(object, true);
    const group_data* data = GetGroupData(*object);
    if (!data || data->GetGroup() == -1)
        return;
    const int group = data->GetGroup();
    for (AnaObject* other : m_view) {
        const group_data* otherData = GetGroupData(*other);
        if (otherData && otherData->GetGroup() == group)
            SelectWithLabel(other, true);
    }
}

int AnalysisObjects::GetSelectionState(const AnaObject* object) const
{
    int state = 0;
    if (object && std::find(m_selection.begin(), m_selection.end(), object) != m_selection.end())
        state |= 2;
    if (object && object == m_current)
        state |= 1;
    return state;
}

// ---- Finding
// -------------------------------------------------------------------------------------------------

AnaObject* AnalysisObjects::HitTest(const QPoint& viewPoint) const
{
    AnaObject* best = nullptr;
    int bestDistance = 0;
    for (AnaObject* object : m_view) {
        if (object->IsHidden())
            continue;
        int distance = 0;
        if (object->HitTest(viewPoint, distance) && (!best || distance < bestDistance)) {
            best = object;
            bestDistance = distance;
        }
    }
    return best;
}

AnaObject* AnalysisObjects::FindObject(int index, int kind) const
{
    return FindAnaObject(m_view, index, kind);
}

AnaObject* AnalysisObjects::FindByIndex(int index, const Predicate& predicate) const
{
    for (AnaObject* object : m_view)
        if (object->GetIndex() == index && predicate(object))
            return object;
    return nullptr;
}

void AnalysisObjects::Query(std::vector<AnaObject*>& out, const Predicate& predicate) const
{
    out.clear();
    for (AnaObject* object : m_view)
        if (predicate(object))
            out.push_back(object);
}

AnaObject* AnalysisObjects::FindFirst(const Predicate& predicate) const
{
    if (AnaObject* current = GetCurrentObject(); current && predicate(current))
        return current;
    for (AnaObject* object : m_view)
        if (predicate(object))
            return object;
    return nullptr;
}

// ---- Labels
// ------------------------------------------------------------------------------------------------

void AnalysisObjects::LinkLabel(AnaObject* target, AnaObject* label)
{
    if (!target || !label)
        return;
    label->SetAttachment(
        PersistentPtr<AnaObjectAttachment>(new label_data(target->GetKind(), target->GetIndex())));
}

AnaObject* AnalysisObjects::FindLabel(const AnaObject* object) const
{
    if (!object)
        return nullptr;
    for (AnaObject* candidate : m_view) {
        const label_data* link = GetLabelData(*candidate);
        if (link && link->Names(*object))
            return IsLabelObject(candidate) ? candidate : nullptr;
    }
    return nullptr;
}

AnaObject* AnalysisObjects::GetLabeledObject(const AnaObject* label) const
{
    const label_data* link = label ? GetLabelData(*label) : nullptr;
    return link ? FindObject(link->GetIndex(), link->GetKind()) : nullptr;
}

bool AnalysisObjects::IsLabelOf(const AnaObject* object, const AnaObject* label)
{
    const label_data* link = label ? GetLabelData(*label) : nullptr;
    return object && link && link->Names(*object);
}

} // namespace tessaro
