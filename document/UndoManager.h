#pragma once
// The undo record of a thermal image document. The edit operations of the document report
// their changes here (object and filter changes); the undo actions that replay them are built
// on QUndoStack. At this stage the manager keeps the books (the stack, its clean state and the
// open filter change) but records no actions yet, so Undo and Redo have nothing to do.
// User-interface thread only.
#include <QUndoStack>

#include <vector>

namespace tessaro {

class AnaFilter;
class AnaObject;
class ThermoDoc;

class UndoManager
{
public:
    explicit UndoManager(ThermoDoc& document);
    UndoManager(const UndoManager&) = delete;
    UndoManager& operator=(const UndoManager&) = delete;

    // Drops every record (a new content or collection is loaded).
    void Clear();
    bool CanUndo() const { return m_stack.canUndo(); }
    bool CanRedo() const { return m_stack.canRedo(); }
    void Undo() { m_stack.undo(); }
    void Redo() { m_stack.redo(); }

    // A filter of the object (null: the image) is about to change; EndFilterChange closes it.
    void BeginFilterChange(AnaObject* object, AnaFilter* filter);
    // Ends the open filter change; false when none was open.
    bool EndFilterChange(bool commit);
    bool IsFilterChangeOpen() const { return m_filterChangeOpen; }
    // A filter was added to, or removed from, the object's (null: the image's) list.
    void AddFilterCreated(AnaObject* object, AnaFilter* filter);
    void AddFilterDeleted(AnaObject* object, AnaFilter* filter);
    // Objects are about to be deleted.
    void AddObjectsDeleted(const std::vector<AnaObject*>& objects);
    // Objects are about to change (a property dialog, a reshaping command); EndObjectsChange
    // keeps the change (commit) or drops it. False when no change was open.
    void BeginObjectsChange(const std::vector<AnaObject*>& objects);
    bool EndObjectsChange(bool commit);
    bool IsObjectsChangeOpen() const { return m_objectsChangeOpen; }

    QUndoStack& GetStack() { return m_stack; }

private:
    ThermoDoc& m_document;
    QUndoStack m_stack;
    bool m_filterChangeOpen = false;
    bool m_objectsChangeOpen = false;
};

} // namespace tessaro
