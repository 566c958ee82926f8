#include "analysis/AnalysisObjects.h"

#include "analysis/AnaObject.h"
#include "app/AppMessageTypes.h"

#include <algorithm>

namespace tessaro {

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

int AnalysisObjects::FirstFreeIndex(const AnaObject& object) const
{
    // Indices used by objects of the same numbering among 0..n; one of them is always free.
    const std::size_t n = m_objects.size();
    std::vector<char> used(n + 1, 0);
    const AnaOrderKey key = object.GetOrderKey();
    for (const auto& other : m_objects) {
        if (!(other->GetOrderKey() == key))
            continue;
        const int index = other->GetIndex() - key.base;
        if (index >= 0 && static_cast<std::size_t>(index) <= n)
            used[static_cast<std::size_t>(index)] = 1;
    }
    for (std::size_t i = 0; i <= n; ++i)
        if (!used[i])
            return key.base + static_cast<int>(i);
    return key.base + static_cast<int>(n);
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
    bool renumbered = false;
    int position = 0;
    for (AnaObject* other : m_view) {
        if (!(other->GetOrderKey() == key))
            continue;
        const int proposed = key.base + position++;
        const bool change = mode == RenumberMode::Added
                                ? (other != &object && other->GetIndex() >= object.GetIndex() &&
                                   other->GetIndex() != proposed)
                                : other->GetIndex() != proposed;
        if (change) {
            other->SetIndex(proposed);
            renumbered = true;
        }
    }
    if (renumbered)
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

AnaObject* AnalysisObjects::GetCurrentObject() const
{
    return m_current && !m_current->IsHidden() ? m_current : nullptr;
}

void AnalysisObjects::SetCurrentObject(AnaObject* object, bool clearSelection, bool notify)
{
    if (!object || clearSelection)
        m_selection.clear();
    if (object)
        SetSelected(object, true);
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

int AnalysisObjects::GetSelectionState(const AnaObject* object) const
{
    int state = 0;
    if (object && std::find(m_selection.begin(), m_selection.end(), object) != m_selection.end())
        state |= 2;
    if (object && object == m_current)
        state |= 1;
    return state;
}

AnaObject* AnalysisObjects::FindObject(int index, int kind) const
{
    for (AnaObject* object : m_view)
        if (object->GetKind() == kind && object->GetIndex() == index)
            return object;
    return nullptr;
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

} // namespace tessaro
