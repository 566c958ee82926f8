#pragma once
// The ordered collection of the analysis objects of one thermal image document. It owns the
// objects, numbers them within their order groups, keeps the selection and the current object, and
// announces removals, current-object changes and renumbering on the application bus in the name of
// its document (the document's sender part is given at construction). User-interface thread only.
#include "analysis/AnaObject.h"
#include "app/AppMessageSender.h"

#include <functional>
#include <memory>
#include <vector>

namespace tessaro {

class AnaObject;

class AnalysisObjects : public AppMessageSender
{
public:
    using Predicate = std::function<bool(const AnaObject*)>;

    // `documentSender` names the document as the sender of every message; not owned, may be null
    // (the collection then sends in its own name).
    explicit AnalysisObjects(AppMessageSender* documentSender);
    // Deletes every object.
    ~AnalysisObjects() override;

    // Deletes every object, empties the selection and the current object; sends nothing.
    void Clear();
    // Takes ownership. An index of -1 becomes the first free index of the object's kind; the
    // object is placed among the objects of its kind by index; the others of its group are renumbered.
    // Sends no add message: the caller sends AppMsg::ObjectAdded.
    void Add(std::unique_ptr<AnaObject> object);
    void AddRange(std::vector<std::unique_ptr<AnaObject>> objects);
    // Removes the object (AppMsg::ObjectRemoving, ObjectsRenumbered, CurrentObjectChanged when it was
    // current, ObjectRemoved). With `deleteIt` the object is deleted and null is returned; otherwise
    // ownership goes back to the caller.
    std::unique_ptr<AnaObject> Remove(AnaObject* object, bool lastOfBatch, bool deleteIt);
    // Removes each object of the list (the last one closes the batch); deletes them with `deleteIt`.
    std::vector<std::unique_ptr<AnaObject>> RemoveRange(const std::vector<AnaObject*>& objects,
                                                        bool deleteIt);
    // Removes and deletes every object that satisfies the predicate, as one batch.
    void RemoveIf(const Predicate& predicate);

    // The objects in drawing order; never holds null.
    const std::vector<AnaObject*>& GetObjects() const { return m_view; }
    const std::vector<AnaObject*>& GetSelection() const { return m_selection; }
    std::size_t GetCount() const { return m_objects.size(); }
    bool Contains(const AnaObject* object) const;

    // The current object, or null when there is none or it is hidden.
    AnaObject* GetCurrentObject() const;
    // Makes the object current (null clears); the selection is emptied first when `clearSelection`
    // or the object is null; AppMsg::CurrentObjectChanged when the current object changed and `notify`.
    void SetCurrentObject(AnaObject* object, bool clearSelection, bool notify);
    // Adds the object to the end of the selection, or removes it from the selection.
    void SetSelected(AnaObject* object, bool selected);
    // Bit 1 (2) selected, bit 0 (1) current.
    int GetSelectionState(const AnaObject* object) const;

    // The first object with that kind and index, or null.
    AnaObject* FindObject(int index, int kind) const;
    // The first object with that index that satisfies the predicate.
    AnaObject* FindByIndex(int index, const Predicate& predicate) const;
    // The objects that satisfy the predicate, in collection order.
    void Query(std::vector<AnaObject*>& out, const Predicate& predicate) const;
    // The current object when it satisfies the predicate, else the first object that does.
    AnaObject* FindFirst(const Predicate& predicate) const;

private:
    enum class RenumberMode
    {
        Added,
        Removed
    };
    void Renumber(const AnaObject& object, RenumberMode mode);
    int FirstFreeIndex(const AnaObject& object) const;
    void RebuildView();
    // Sends message Type with the object on this collection's sender part, naming the document.
    template <int Type>
    void SendObjectMessage(int param, AnaObject* object)
    {
        Send<Type>(param, object, m_documentSender ? m_documentSender : this);
    }

    AppMessageSender* m_documentSender; // not owned
    std::vector<std::unique_ptr<AnaObject>> m_objects;
    std::vector<AnaObject*> m_view; // m_objects without ownership, same order
    std::vector<AnaObject*> m_selection;
    AnaObject* m_current = nullptr;
};

} // namespace tessaro
