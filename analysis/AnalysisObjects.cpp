/*
 * Owns a document's analysis objects in an ordered list and keeps numbering, selection, links and
 * labels consistent while objects come and go. m_objects holds ownership; m_view and m_members are
 * raw copies of it that RebuildView must renew before anything walks the collection. AddRange and
 * RemoveBatch carry all additions and removals and call Renumber when other numbers must change.
 * Labels and groups hang on the objects as attachments, and a label names its object by kind and
 * index, so renumbering has to update the label too.
 */
#include "analysis/AnalysisObjects.h"

#include "analysis/AnaObject.h"
#include "analysis/AnaObjectClassInfo.h"
#include "analysis/AnaObjectOwner.h"
#include "app/AppMessageTypes.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"

#include <algorithm>
#include <climits>
#include <unordered_map>

namespace tessaro {

// The attachments objects carry, created by key when an object record is read.
static IPersistentImpl<AnalysisObjects::label_data, AnaObjectAttachment>::Factory
    s_labelDataFactory(AnalysisObjects::label_data::FactoryName);
static IPersistentImpl<AnalysisObjects::group_data, AnaObjectAttachment>::Factory
    s_groupDataFactory(AnalysisObjects::group_data::FactoryName);

// ---- Attachments ---------------------------------------------------------------------------------------

void AnalysisObjects::label_data::SaveImpl(IOStream& out) const
{
    // The kind is stored as its class name, so the file does not depend on the numeric value; a
    // kind without a class is stored as an empty name.
    const AnaObjectClassInfo* info = FindAnaObjectClassByKind(m_kind);
    out.WriteStr("type", info ? info->GetName() : CString());
    out.WriteInt("index", m_index);
}

bool AnalysisObjects::label_data::LoadImpl(IIStream& in, const CString& key)
{
    if (key == "type") {
        // A name with no registered class gives kind 0, and the key still counts as read.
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
    // The cast gives null when what is found is not group data, so callers test the result before
    // use; GetLabelData works the same way.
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
    // Works on a copy, because the labels are taken out before the test and must not decide it.
    // Groups 4 and 4 give true; 4 and 5, an object without group data, a group of -1, or a list
    // with nothing but labels give false.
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
    // The raw pointers go before m_objects destroys what they point to. No message is sent from
    // here.
    m_selection.clear();
    m_selected.clear();
    m_current = nullptr;
    m_view.clear();
    m_members.clear();
    m_objects.clear();
    ++m_changeCount;
}

void AnalysisObjects::RebuildView()
{
    // Must follow each change of m_objects: Renumber, the searches and Contains read these copies,
    // not the owning list. The change count goes up with every rebuild.
    m_view.clear();
    m_view.reserve(m_objects.size());
    m_members.clear();
    m_members.reserve(m_objects.size());
    for (const auto& object : m_objects) {
        m_view.push_back(object.get());
        m_members.insert(object.get());
    }
    ++m_changeCount;
}

bool AnalysisObjects::Contains(const AnaObject* object) const
{
    // Looks up the address alone and does not touch the object behind it.
    return object && m_members.count(object) != 0;
}

int AnalysisObjects::CountIf(const Predicate& predicate) const
{
    return int(std::count_if(m_view.begin(), m_view.end(), [&](const AnaObject* o) { return predicate(o); }));
}

// What one batch of additions keeps while it places its objects, so that objects that come in
// collection order are numbered and placed without a scan of the whole collection each.
class AnalysisObjects::Placement
{
public:
    // `capacity`: the number of objects once the batch is in.
    explicit Placement(std::size_t capacity) : m_capacity(capacity) {}

    // The first index of the object's numbering that no object of `objects` uses: the objects of
    // the class's predicate, or without one those of the same order key.
    int FirstFreeIndex(const AnaObject& object, const std::vector<std::unique_ptr<AnaObject>>& objects)
    {
        // The search resumes where it last stopped, since marks are only ever added: with 0, 1 and
        // 3 used the answer is 2. The number is not reserved here; that is left to NoteIndex once
        // the object has it.
        Numbering& numbering = NumberingOf(object, objects);
        while (numbering.next < numbering.used.size() && numbering.used[numbering.next])
            ++numbering.next;
        return static_cast<int>(numbering.next);
    }
    // Indices changed: numberings and cursors are found afresh.
    void Forget()
    {
        // Renumbering frees and takes numbers without telling this class, so marks and cursors
        // would both be out of date.
        m_numberings.clear();
        cursors.clear();
    }
    // The object's index is now used in every numbering it belongs to.
    void NoteIndex(const AnaObject& object)
    {
        // Every numbering is checked, because a class predicate may take in objects of other
        // classes.
        for (Numbering& numbering : m_numberings)
            if (numbering.Includes(object))
                numbering.Use(object.GetIndex());
    }

    // Per kind: the position of the object of that kind placed last and its index. Every object
    // from the first of that kind up to the position has a lower kind or a lower index than it.
    struct Cursor
    {
        std::size_t position;
        int index;
    };
    std::map<int, Cursor> cursors;

private:
    struct Numbering
    {
        AnaObjectClassInfo::Predicate predicate;
        AnaOrderKey key;
        const AnaObjectClassInfo* info;
        std::vector<char> used;
        std::size_t next = 0;

        bool Includes(const AnaObject& other) const
        {
            return predicate ? predicate(&other) : other.GetOrderKey() == key;
        }
        void Use(int index)
        {
            // Negative indices and those past the table are dropped. They cannot hide a free
            // number, as the table has one slot more than the finished batch has objects.
            if (index >= 0 && static_cast<std::size_t>(index) < used.size())
                used[static_cast<std::size_t>(index)] = 1;
        }
    };

    Numbering& NumberingOf(const AnaObject& object, const std::vector<std::unique_ptr<AnaObject>>& objects)
    {
        const AnaObjectClassInfo& info = object.GetClassInfo();
        const AnaOrderKey key = object.GetOrderKey();
        // A class with a predicate has one numbering whatever the order key; without one, each
        // order key has its own. The returned reference lasts until the next numbering is added,
        // since the vector may then move its elements.
        for (Numbering& numbering : m_numberings)
            if (numbering.info == &info && (numbering.predicate || numbering.key == key))
                return numbering;
        // One of 0..n is always free.
        Numbering& numbering = m_numberings.emplace_back(
            Numbering{info.GetPredicate(), key, &info, std::vector<char>(m_capacity + 1, 0)});
        // Takes in the objects placed so far, including earlier ones of this batch; later ones are
        // added by NoteIndex.
        for (const auto& other : objects)
            if (numbering.Includes(*other))
                numbering.Use(other->GetIndex());
        return numbering;
    }

    std::size_t m_capacity;
    std::vector<Numbering> m_numberings;
};

void AnalysisObjects::Place(std::unique_ptr<AnaObject> object, Placement& placement)
{
    // From the first object of the same kind on, pass every object with a lower kind or a lower
    // index and insert before the first with neither; a kind not yet present is appended.
    const int kind = object->GetKind();
    const int index = object->GetIndex();
    std::size_t at = m_objects.size();
    const auto cursor = placement.cursors.find(kind);
    // Everything up to the cursor would be passed anyway when the new index is not lower, so the
    // scan starts there. With indices 0, 1 and 2 arriving in turn, each scan starts at the object
    // placed just before.
    if (cursor != placement.cursors.end() && index >= cursor->second.index) {
        at = cursor->second.position;
    } else {
        const auto first = std::find_if(m_objects.begin(), m_objects.end(),
                                        [kind](const auto& o) { return o->GetKind() == kind; });
        at = static_cast<std::size_t>(first - m_objects.begin());
    }
    // Either condition passes an object, so one of a higher kind with a lower index is passed too:
    // placing kind 12, index 2 into (12, 0), (12, 1), (13, 0) puts it at the end.
    while (at < m_objects.size() && (m_objects[at]->GetKind() < kind || m_objects[at]->GetIndex() < index))
        ++at;
    m_objects.insert(m_objects.begin() + static_cast<std::ptrdiff_t>(at), std::move(object));
    // An object inserted before a cursor's position may stop the scan there: that cursor is dropped.
    std::erase_if(placement.cursors, [at](const auto& entry) { return entry.second.position > at; });
    // The new object becomes the starting point for the next one of its kind. A cursor of another
    // kind at exactly this position may stay, because its scan then begins with the new object.
    placement.cursors[kind] = {at, index};
}

void AnalysisObjects::Add(std::unique_ptr<AnaObject> object)
{
    // A batch of one, so that numbering, placing and renumbering have a single path.
    std::vector<std::unique_ptr<AnaObject>> one;
    one.push_back(std::move(object));
    AddRange(std::move(one));
}

void AnalysisObjects::AddRange(std::vector<std::unique_ptr<AnaObject>> objects)
{
    // Sized for the finished collection, null entries included, so that the number tables have
    // room for each object that is placed.
    Placement placement(m_objects.size() + objects.size());
    // The highest index in each order group touched so far: an object numbered above it makes no
    // other object of its group change its number.
    std::map<std::pair<int, int>, int> highest;
    const auto highestOf = [&](const std::pair<int, int>& group) -> int& {
        // The owning list is scanned once per group, on first use; afterwards the loop keeps the
        // value up to date. A group without objects stays at INT_MIN.
        const auto [entry, inserted] = highest.try_emplace(group, INT_MIN);
        if (inserted)
            for (const auto& other : m_objects)
                if (const AnaOrderKey key = other->GetOrderKey(); std::pair(key.group, key.base) == group)
                    entry->second = std::max(entry->second, other->GetIndex());
        return entry->second;
    };
    // True while m_objects holds objects that m_view lacks. Plain appends put off the rebuild, so
    // a batch without renumbering needs a single one at the end.
    bool viewBehind = false;
    for (auto& object : objects) {
        if (!object)
            continue;
        // -1 asks for the first free number. A given index is kept, even when another object has
        // it; the others then make way.
        if (object->GetIndex() == -1)
            object->SetIndex(placement.FirstFreeIndex(*object, m_objects));
        // Comes after SetIndex and covers given indices too, so the next object asking for a
        // number does not receive this one.
        placement.NoteIndex(*object);
        const AnaOrderKey key = object->GetOrderKey();
        const std::pair group(key.group, key.base);
        const int index = object->GetIndex();
        // Must be asked before Place, since afterwards the scan in highestOf would find the new
        // object itself.
        const bool renumbers = index <= highestOf(group);
        // The owning pointer is moved away in the next step, but Renumber still needs to know the
        // object.
        AnaObject* placed = object.get();
        Place(std::move(object), placement);
        viewBehind = true;
        if (!renumbers) {
            highestOf(group) = index;
            continue;
        }
        // The others of the group at or above the new index move up: numbers, places and the
        // highest index are found afresh after it.
        RebuildView();
        viewBehind = false;
        // The new object is exempt and keeps its index. With base 0 and objects 0, 1, 2, adding
        // another 1 places it before the old 1; the walk then proposes 0, 1, 2, 3, so the old 1
        // becomes 2 and the old 2 becomes 3.
        Renumber({{group, index}}, {placed});
        placement.Forget();
        // Only this group's numbers have changed, so the highest indices of the other groups still
        // hold.
        highest.erase(group);
    }
    if (viewBehind)
        RebuildView();
}

// Walks the collection in order and gives the n-th object of a group the number base + n, but
// changes just those at or above the group's threshold and not exempt. It reads m_view, which must
// be current. Changes are gathered first and applied afterwards, then views and listeners are
// told.
void AnalysisObjects::Renumber(const GroupThresholds& thresholds,
                               const std::unordered_set<const AnaObject*>& exempt)
{
    struct Group
    {
        int threshold;
        long long next; // the number of the next position
        bool full;      // positions past the top of the index range are left alone
    };
    std::map<std::pair<int, int>, Group> groups;
    for (const auto& [key, threshold] : thresholds)
        groups.emplace(key, Group{threshold, key.second, false});
    struct Change
    {
        AnaObject* object;
        AnaObject* label;
        int index;
    };
    std::vector<Change> changes;
    for (AnaObject* other : m_view) {
        const AnaOrderKey key = other->GetOrderKey();
        const auto found = groups.find({key.group, key.base});
        if (found == groups.end() || found->second.full)
            continue;
        Group& group = found->second;
        // Objects that keep their number use up a position as well; skipping them would give their
        // number to the next one. The wider type lets the count pass INT_MAX without overflowing.
        const long long proposed = group.next++;
        if (proposed > INT_MAX) {
            group.full = true;
            continue;
        }
        if (!exempt.count(other) && other->GetIndex() >= group.threshold && other->GetIndex() != proposed)
            changes.push_back({other, nullptr, int(proposed)});
    }
    // Nothing moved, so neither the views nor the listeners hear of it.
    if (changes.empty())
        return;
    // Labels are looked up before any index changes, then follow their objects: the label of an
    // object is the first object whose link names it, when that is a label object.
    const LabelIndex labels(*this);
    // Links name kind and index, so a lookup halfway through would mix objects up: once 1 has
    // become 2, a search for the old 2 and the new 2 would find the same label.
    for (Change& change : changes)
        change.label = labels.Find(change.object);
    for (const Change& change : changes) {
        change.object->SetIndex(change.index);
        if (change.label)
            if (label_data* link = GetLabelData(*change.label))
                link->SetIndex(change.index);
    }
    // A separate pass, so that each view update finds all numbers and label links already settled.
    // The message after it is sent once for the whole renumbering.
    for (const Change& change : changes) {
        AnaObjectOwner* owner = change.object->GetOwner();
        if (AnaObjectView* view = owner ? owner->GetView() : nullptr)
            view->UpdateObject(change.object, false);
    }
    SendObjectMessage<AppMsg::ObjectsRenumbered>(0, GetCurrentObject());
}

std::unique_ptr<AnaObject> AnalysisObjects::Remove(AnaObject* object, bool lastOfBatch, bool deleteIt)
{
    // With deleteIt the object dies with the local list when this returns. Otherwise the caller
    // becomes its owner; null also means that the collection did not hold it.
    std::vector<std::unique_ptr<AnaObject>> removed = RemoveBatch({object}, lastOfBatch);
    if (deleteIt || removed.empty())
        return nullptr;
    return std::move(removed.front());
}

std::vector<std::unique_ptr<AnaObject>> AnalysisObjects::RemoveRange(const std::vector<AnaObject*>& objects,
                                                                     bool deleteIt)
{
    std::vector<std::unique_ptr<AnaObject>> removed = RemoveBatch(objects, true);
    if (deleteIt)
        removed.clear();
    return removed;
}

// Removal runs in a fixed order: announce, record the connections, take the objects out, renumber,
// clean up the selection, announce again, undo the links. The removed objects stay alive
// throughout and go to the caller in list order, so listeners can still look at them during the
// messages.
std::vector<std::unique_ptr<AnaObject>> AnalysisObjects::RemoveBatch(const std::vector<AnaObject*>& objects,
                                                                     bool lastOfBatch)
{
    // The listed objects the collection holds, each once, in list order.
    std::vector<AnaObject*> doomed;
    std::unordered_set<const AnaObject*> doomedSet;
    for (AnaObject* object : objects)
        if (Contains(object) && doomedSet.insert(object).second)
            doomed.push_back(object);
    std::vector<std::unique_ptr<AnaObject>> removed;
    if (doomed.empty())
        return removed;
    // 0 marks the last message of a batch and 1 says that more will follow: three objects give 1,
    // 1, 0, or 1, 1, 1 when the caller has further batches to come.
    const auto param = [&](std::size_t i) { return i + 1 == doomed.size() && lastOfBatch ? 0 : 1; };
    for (std::size_t i = 0; i < doomed.size(); ++i) {
        doomed[i]->MarkRemoved();
        SendObjectMessage<AppMsg::ObjectRemoving>(param(i), doomed[i]);
    }

    // The connections as they stand, with the collection order of every object, for the unlinks.
    std::unordered_map<const AnaObject*, std::size_t> positions;
    // A link may be recorded on one side only, so both directions are collected here. The
    // duplicates from links recorded on both sides are removed further down.
    std::unordered_map<const AnaObject*, std::vector<AnaObject*>> partners;
    for (std::size_t i = 0; i < m_view.size(); ++i) {
        AnaObject* object = m_view[i];
        positions.emplace(object, i);
        for (AnaObject* connected : object->GetConnections()) {
            if (doomedSet.count(connected))
                partners[connected].push_back(object);
            if (doomedSet.count(object))
                partners[object].push_back(connected);
        }
    }

    std::unordered_map<const AnaObject*, std::unique_ptr<AnaObject>> taken;
    std::vector<std::unique_ptr<AnaObject>> kept;
    // doomed holds distinct members of the collection, so the subtraction cannot fall below zero.
    kept.reserve(m_objects.size() - doomed.size());
    GroupThresholds thresholds;
    for (auto& object : m_objects) {
        if (!doomedSet.count(object.get())) {
            kept.push_back(std::move(object));
            continue;
        }
        const AnaOrderKey key = object->GetOrderKey();
        // INT_MIN puts every index of the group above the threshold, so the gap closes: removing 1
        // from 0, 1, 2, 3 leaves 0, 1, 2.
        thresholds.try_emplace({key.group, key.base}, INT_MIN);
        taken.emplace(object.get(), std::move(object));
    }
    m_objects = std::move(kept);
    RebuildView();
    Renumber(thresholds, {});
    // Both selection containers are purged, or they would keep pointers to objects the caller may
    // destroy. If the current object is among the removed, SetCurrentObject with null then empties
    // the rest of the selection as well.
    std::erase_if(m_selection, [&](const AnaObject* object) { return doomedSet.count(object) != 0; });
    for (const AnaObject* object : doomed)
        m_selected.erase(object);
    if (m_current && doomedSet.count(m_current))
        SetCurrentObject(nullptr, false, true);
    for (std::size_t i = 0; i < doomed.size(); ++i)
        SendObjectMessage<AppMsg::ObjectRemoved>(param(i), doomed[i]);

    // Each removed object drops its connections with the objects still there when its turn comes
    // (those of the collection and the removed ones after it), in collection order.
    std::unordered_set<const AnaObject*> gone;
    for (AnaObject* object : doomed) {
        std::vector<AnaObject*>& others = partners[object];
        // Leaves out partners already dealt with: when two linked objects are both removed, the
        // first one's turn reports the pair and the second finds the first in gone. Dropping
        // objects without a position also keeps the at() calls in the sort from throwing.
        std::erase_if(others, [&](const AnaObject* other) {
            return !other || other == object || !positions.count(other) || gone.count(other);
        });
        std::sort(others.begin(), others.end(),
                  [&](const AnaObject* a, const AnaObject* b) { return positions.at(a) < positions.at(b); });
        others.erase(std::unique(others.begin(), others.end()), others.end());
        object->SetConnected(nullptr, false);
        std::vector<AnaObjectPair> pairs;
        for (AnaObject* other : others) {
            // Disconnects the other side only if it still lists the object; the pair is reported
            // either way.
            const auto& connections = other->GetConnections();
            if (std::find(connections.begin(), connections.end(), object) != connections.end())
                other->Connect(object, false);
            pairs.push_back({object, other});
        }
        gone.insert(object);
        // Sent after all links of this object are undone, so listeners do not see it half
        // connected.
        SendUnlinked(pairs);
    }
    for (AnaObject* object : doomed)
        removed.push_back(std::move(taken.at(object)));
    return removed;
}

void AnalysisObjects::RemoveIf(const Predicate& predicate)
{
    // The matches are collected before anything is removed, because removal rebuilds the view that
    // Query walks.
    std::vector<AnaObject*> matching;
    Query(matching, predicate);
    RemoveRange(matching, true);
}

void AnalysisObjects::SendUnlinked(const std::vector<AnaObjectPair>& pairs)
{
    for (const AnaObjectPair& pair : pairs) {
        // Each pair gives two messages, 0 for the first object and 1 for its partner.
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
    // Must be asked before the links are cut. A link on either side counts, and both sides are cut
    // in any case, but messages and a true result need a link that existed.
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
    // A hidden object stays in m_current, so it is current again as soon as it is shown.
    return m_current && !m_current->IsHidden() ? m_current : nullptr;
}

void AnalysisObjects::SetCurrentObject(AnaObject* object, bool clearSelection, bool notify)
{
    // Null clears the selection whatever clearSelection says. With an object and clearSelection
    // false, the object and its group are added to what is already selected.
    if (!object || clearSelection) {
        m_selection.clear();
        m_selected.clear();
    }
    if (object)
        SelectGroup(object);
    AnaObject* previous = m_current;
    // Set before the message, so listeners that ask for the current object get the new one.
    m_current = object;
    if (previous != object && notify)
        SendObjectMessage<AppMsg::CurrentObjectChanged>(0, object);
}

void AnalysisObjects::SetSelected(AnaObject* object, bool selected)
{
    if (!object)
        return;
    // m_selection keeps the order of selection and m_selected answers membership; they must hold
    // the same objects. The set's result decides whether the list changes, so selecting twice adds
    // no duplicate and the erase below finds its entry.
    if (selected && m_selected.insert(object).second)
        m_selection.push_back(object);
    else if (!selected && m_selected.erase(object) != 0)
        m_selection.erase(std::find(m_selection.begin(), m_selection.end(), object));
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
    // Runs over the whole collection, so each member brings its own label even when the label
    // carries no group data.
    for (AnaObject* other : m_view) {
        const group_data* otherData = GetGroupData(*other);
        if (otherData && otherData->GetGroup() == group)
            SelectWithLabel(other, true);
    }
}

int AnalysisObjects::GetSelectionState(const AnaObject* object) const
{
    // Two independent bits, 2 for selected and 1 for current, so an object that is both gives 3.
    // The raw m_current is compared, so a hidden object still reports the current bit.
    int state = 0;
    if (object && m_selected.count(object) != 0)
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
        // The strict comparison lets the earlier object win when distances are equal.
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
    // Earlier contents of the list are dropped; the result is in collection order.
    out.clear();
    for (AnaObject* object : m_view)
        if (predicate(object))
            out.push_back(object);
}

AnaObject* AnalysisObjects::FindFirst(const Predicate& predicate) const
{
    // A visible current object that matches goes before the collection order.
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
    // The link is a copy of kind and index, not a pointer, and does not follow later changes by
    // itself; Renumber updates it.
    label->SetAttachment(
        PersistentPtr<AnaObjectAttachment>(new label_data(target->GetKind(), target->GetIndex())));
}

AnaObject* AnalysisObjects::FindLabel(const AnaObject* object) const
{
    if (!object)
        return nullptr;
    for (AnaObject* candidate : m_view) {
        const label_data* link = GetLabelData(*candidate);
        // The first object whose link names this one decides. If it is not a label object the
        // answer is null and the search ends, a rule LabelIndex has to share.
        if (link && link->Names(*object))
            return IsLabelObject(candidate) ? candidate : nullptr;
    }
    return nullptr;
}

AnalysisObjects::LabelIndex::LabelIndex(const AnalysisObjects& objects)
{
    for (AnaObject* candidate : objects.m_view)
        if (const label_data* link = GetLabelData(*candidate))
            m_firstLinks.try_emplace({link->GetKind(), link->GetIndex()}, candidate);
}

AnaObject* AnalysisObjects::LabelIndex::Find(const AnaObject* object) const
{
    if (!object)
        return nullptr;
    const auto link = m_firstLinks.find({object->GetKind(), object->GetIndex()});
    return link != m_firstLinks.end() && IsLabelObject(link->second) ? link->second : nullptr;
}

AnaObject* AnalysisObjects::GetLabeledObject(const AnaObject* label) const
{
    const label_data* link = label ? GetLabelData(*label) : nullptr;
    // The reverse of FindLabel: the stored kind and index are looked up in the collection.
    return link ? FindObject(link->GetIndex(), link->GetKind()) : nullptr;
}

bool AnalysisObjects::IsLabelOf(const AnaObject* object, const AnaObject* label)
{
    const label_data* link = label ? GetLabelData(*label) : nullptr;
    return object && link && link->Names(*object);
}

} // namespace tessaro
