#pragma once
// The ordered collection of the analysis objects of one thermal image document. It owns the
// objects, numbers them within their order groups, keeps the selection and the current object,
// links label objects to the objects they describe, groups objects, and announces removals,
// current-object changes, renumbering and dropped connections on the application bus in the name
// of its document (the document's sender part is given at construction).
//
// Order: objects of one kind stay together in ascending index order as far as the insertion rule
// keeps them; a kind not yet present is appended. The order is the drawing order (later objects
// over earlier ones) and the order of hit testing, forwarding and saving.
//
// Links and groups are attachments of the objects: a label carries a label_data
// ("labeled_object") naming the kind and index of its object; a member of a group carries a
// group_data ("group_id") with the group number (-1: none). User-interface thread only.
#include "analysis/AnaObject.h"
#include "app/AppMessageSender.h"
#include "platform/dravune/IPersistentImpl.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tessaro {

class AnalysisObjects : public AppMessageSender
{
public:
    using Predicate = std::function<bool(const AnaObject*)>;

    // The label of every object of the collection, looked up in one pass over it: Find answers
    // what FindLabel answers, in logarithmic time, while the collection and its links stay as they
    // were when the index was made.
    class LabelIndex
    {
    public:
        explicit LabelIndex(const AnalysisObjects& objects);
        AnaObject* Find(const AnaObject* object) const;

    private:
        // The first object whose link names (kind, index).
        std::map<std::pair<int, int>, AnaObject*> m_firstLinks;
    };

    // The object a label belongs to. Keys: "type" (the kind key of the target kind; empty when
    // no class is registered for it) and "index".
    class label_data : public IPersistentImpl<label_data, AnaObjectAttachment>
    {
    public:
        static constexpr const char* FactoryName = "labeled_object";
        label_data() = default;
        label_data(int kind, int index) : m_kind(kind), m_index(index) {}
        int GetKind() const { return m_kind; }
        int GetIndex() const { return m_index; }
        void SetIndex(int index) { m_index = index; }
        bool Names(const AnaObject& object) const
        {
            return object.GetKind() == m_kind && object.GetIndex() == m_index;
        }

    protected:
        void SaveImpl(IOStream& out) const override;
        bool LoadImpl(IIStream& in, const CString& key) override;

    private:
        int m_kind = 0;
        int m_index = 0;
    };

    // The group an object belongs to. Key: "index" (-1: no group).
    class group_data : public IPersistentImpl<group_data, AnaObjectAttachment>
    {
    public:
        static constexpr const char* FactoryName = "group_id";
        group_data() = default;
        explicit group_data(int group) : m_group(group) {}
        int GetGroup() const { return m_group; }
        void SetGroup(int group) { m_group = group; }

    protected:
        void SaveImpl(IOStream& out) const override;
        bool LoadImpl(IIStream& in, const CString& key) override;

    private:
        int m_group = -1;
    };

    // `documentSender` names the document as the sender of every message; not owned, may be null
    // (the collection then sends in its own name).
    explicit AnalysisObjects(AppMessageSender* documentSender);
    // Deletes every object.
    ~AnalysisObjects() override;

    // Deletes every object, empties the selection and the current object; sends nothing.
    void Clear();
    // Takes ownership. An index of -1 becomes the first free index of the object's class; the
    // object is placed among the objects of its kind by index; the others of its group whose
    // index is at or above the new one are renumbered (AppMsg::ObjectsRenumbered when any index
    // changed). Sends no add message: the caller sends AppMsg::ObjectAdded.
    void Add(std::unique_ptr<AnaObject> object);
    // Add for each object in turn, with the same indices, places, numbers and messages, but the
    // view is rebuilt once for the batch, and an object numbered above every other of its order
    // group (as each one is when they come in collection order, as a saved collection holds them)
    // is placed and numbered without going over the whole collection: a batch in collection order
    // is linear in the size of the collection and the batch.
    void AddRange(std::vector<std::unique_ptr<AnaObject>> objects);
    // Removes the object as a batch of one (see RemoveRange); `lastOfBatch` gives the parameter of
    // its messages (0 when true, else 1). With `deleteIt` the object is deleted and null is
    // returned; otherwise ownership goes back to the caller.
    std::unique_ptr<AnaObject> Remove(AnaObject* object, bool lastOfBatch, bool deleteIt);
    // Removes the objects of the list that the collection holds, as one batch: AppMsg::ObjectRemoving
    // for each in list order (parameter 1, the last one 0), then the remaining objects are
    // renumbered once (at most one AppMsg::ObjectsRenumbered), the removed ones leave the selection,
    // AppMsg::CurrentObjectChanged when the current object was among them, AppMsg::ObjectRemoved
    // for each in list order (same parameters), and finally each one's connections are dropped
    // with AppMsg::ObjectsUnlinked for each pair, in list order, with the partners that had not been
    // removed before it in collection order. Deletes them with `deleteIt`, else hands them back.
    // Linear in the size of the collection, the list and the connections.
    std::vector<std::unique_ptr<AnaObject>> RemoveRange(const std::vector<AnaObject*>& objects,
                                                        bool deleteIt);
    // Removes and deletes every object that satisfies the predicate, as one batch.
    void RemoveIf(const Predicate& predicate);

    // The objects in drawing order; never holds null.
    const std::vector<AnaObject*>& GetObjects() const { return m_view; }
    const std::vector<AnaObject*>& GetSelection() const { return m_selection; }
    std::size_t GetCount() const { return m_objects.size(); }
    // Constant time.
    bool Contains(const AnaObject* object) const;
    // Counts every addition and removal: an unchanged count means the same objects in the same order.
    std::uint64_t GetChangeCount() const { return m_changeCount; }
    int CountIf(const Predicate& predicate) const;

    // The current object, or null when there is none or it is hidden.
    AnaObject* GetCurrentObject() const;
    // Makes the object current (null clears); the selection is emptied first when `clearSelection`
    // or the object is null, then the object's group (and labels) is selected;
    // AppMsg::CurrentObjectChanged when the current object changed and `notify`.
    void SetCurrentObject(AnaObject* object, bool clearSelection, bool notify);
    // Adds the object to the end of the selection, or removes it from the selection.
    void SetSelected(AnaObject* object, bool selected);
    // SetSelected for the object and its label.
    void SelectWithLabel(AnaObject* object, bool selected);
    // Selects the object with its label and every other member of its group with theirs.
    void SelectGroup(AnaObject* object);
    // Bit 1 (2) selected, bit 0 (1) current.
    int GetSelectionState(const AnaObject* object) const;

    // The visible object hit at the view point with the smallest distance (the earlier on equal
    // distances), or null.
    AnaObject* HitTest(const QPoint& viewPoint) const;
    // The first object with that kind and index, or null.
    AnaObject* FindObject(int index, int kind) const;
    // The first object with that index that satisfies the predicate.
    AnaObject* FindByIndex(int index, const Predicate& predicate) const;
    // The objects that satisfy the predicate, in collection order.
    void Query(std::vector<AnaObject*>& out, const Predicate& predicate) const;
    // The current object when it satisfies the predicate, else the first object that does.
    AnaObject* FindFirst(const Predicate& predicate) const;

    // Label links. LinkLabel gives the label a new "labeled_object" naming the target.
    void LinkLabel(AnaObject* target, AnaObject* label);
    // The first label object whose link names the object, or null.
    AnaObject* FindLabel(const AnaObject* object) const;
    // The object the label's link names, or null.
    AnaObject* GetLabeledObject(const AnaObject* label) const;
    static bool IsLabelOf(const AnaObject* object, const AnaObject* label);

    // Connections between two objects of the collection: each one's Connect; when they were
    // connected, AppMsg::ObjectsUnlinked twice (param 0 the first, 1 the second). True when a
    // connection was dropped.
    bool Disconnect(AnaObject* first, AnaObject* second);

private:
    class Placement;
    // Order groups by (group, base) with the lowest index that is renumbered in each.
    using GroupThresholds = std::map<std::pair<int, int>, int>;
    // In each order group of `thresholds`, every object outside `exempt` whose index is at or
    // above the group's threshold takes the number of its position when that differs (its label
    // follows); AppMsg::ObjectsRenumbered once when any changed.
    void Renumber(const GroupThresholds& thresholds, const std::unordered_set<const AnaObject*>& exempt);
    void Place(std::unique_ptr<AnaObject> object, Placement& placement);
    std::vector<std::unique_ptr<AnaObject>> RemoveBatch(const std::vector<AnaObject*>& objects,
                                                        bool lastOfBatch);
    void RebuildView();
    void SendUnlinked(const std::vector<AnaObjectPair>& pairs);
    // Sends message Type with the object on this collection's sender part, naming the document.
    template <int Type>
    void SendObjectMessage(int param, AnaObject* object)
    {
        Send<Type>(param, object, m_documentSender ? m_documentSender : this);
    }

    AppMessageSender* m_documentSender; // not owned
    std::vector<std::unique_ptr<AnaObject>> m_objects;
    std::vector<AnaObject*> m_view;                 // m_objects without ownership, same order
    std::unordered_set<const AnaObject*> m_members; // the objects of m_view
    std::uint64_t m_changeCount = 0;
    std::vector<AnaObject*> m_selection;
    std::unordered_set<const AnaObject*> m_selected; // the objects of m_selection
    AnaObject* m_current = nullptr;
};

// The object's attachment of that name, or null.
AnalysisObjects::group_data* GetGroupData(const AnaObject& object);
AnalysisObjects::label_data* GetLabelData(const AnaObject& object);
// Removes the label objects (kind 22) from the vector; null entries stay.
void RemoveLabelObjects(std::vector<AnaObject*>& objects);
// True when, without the labels, at least one object remains and all of them are in one group.
bool IsSingleGroup(const std::vector<AnaObject*>& objects);

} // namespace tessaro
