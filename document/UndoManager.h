#pragma once
// The undo record of a thermal image document. The edit operations of the document report
// their changes here as they happen: objects created, deleted or changed, filters added,
// removed or changed, the visual-layer settings and the automatic extrema settings. Each change
// becomes an undo action (UndoActions.h) that restores the state before and after it.
//
// Two lists, the undo list (oldest first) and the redo list. Every new record empties the redo
// list; past MaxActions the oldest action is dropped, so a long session stays bounded. Object
// and filter changes are two-step: Begin takes the state before into a pending change, End
// keeps it (its state after is taken then) or drops it; a second Begin replaces the pending one.
// Automatic hot and cold spots (and their labels when deleted with them) are never recorded.
//
// The program's Undo and Redo commands stay disabled; Undo and Redo here replay the actions
// (tests, and the program once the commands are offered). An exception inside an action is
// written to the event log. User-interface thread only.
#include "analysis/ExtremaState.h"
#include "platform/norvaly/CNorvalyVisualLayerInfo.h"

#include <deque>
#include <memory>
#include <vector>

namespace tessaro {

class AnaFilter;
class AnaObject;
class ThermoDoc;
class UndoAction;
class UndoActionFilterChange;
class UndoActionObjChange;

class UndoManager
{
public:
    static constexpr std::size_t MaxActions = 100;

    explicit UndoManager(ThermoDoc& document);
    ~UndoManager();
    UndoManager(const UndoManager&) = delete;
    UndoManager& operator=(const UndoManager&) = delete;

    // Deletes every action of both lists (pending changes stay).
    void Clear();
    // Deletes every action of the redo list.
    void ClearRedo();
    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    std::size_t GetUndoCount() const { return m_undo.size(); }
    std::size_t GetRedoCount() const { return m_redo.size(); }
    // Undoes the newest action (it moves to the redo list) / redoes the last undone one.
    void Undo();
    void Redo();

    // Objects were created / are about to be deleted. Automatic spots are left out (and labels
    // deleted together with their automatic spot); nothing is recorded unless a persistent object
    // remains.
    void AddObjectsCreated(const std::vector<AnaObject*>& objects);
    void AddObjectsDeleted(const std::vector<AnaObject*>& objects);
    // Objects are about to change; the pending change, or null when none of them is persistent.
    UndoActionObjChange* BeginObjectsChange(const std::vector<AnaObject*>& objects);
    // Keeps (commit) or drops the pending object change; false when none was pending.
    bool EndObjectsChange(bool commit);
    bool IsObjectsChangeOpen() const { return m_pendingObjects != nullptr; }

    // A filter of the object (null: the image) was added / is about to be removed / is about to
    // change (EndFilterChange keeps or drops the change).
    void AddFilterCreated(AnaObject* object, AnaFilter* filter);
    void AddFilterDeleted(AnaObject* object, AnaFilter* filter);
    void BeginFilterChange(AnaObject* object, AnaFilter* filter);
    bool EndFilterChange(bool commit);
    bool IsFilterChangeOpen() const { return m_pendingFilter != nullptr; }

    // The visual-layer settings changed from `before` (`wasSet`: the document had settings) to
    // the document's current ones.
    void AddVisualLayerChange(const CNorvalyVisualLayerInfo& before, bool wasSet);
    // The automatic extrema settings changed from `previous` to the document's current ones.
    void AddExtremaChange(const ExtremaState& previous);

private:
    void Append(std::unique_ptr<UndoAction> action);
    // Ends a begun change: a committed one takes its after-state and joins the record.
    template <class Action>
    bool EndPendingChange(std::unique_ptr<Action>& pending, bool commit);
    // Runs an action step, logging what it throws.
    static void Run(UndoAction& action, bool undo);

    ThermoDoc& m_document;
    std::deque<std::unique_ptr<UndoAction>> m_undo;  // oldest first
    std::vector<std::unique_ptr<UndoAction>> m_redo; // the next to redo last
    std::unique_ptr<UndoActionObjChange> m_pendingObjects;
    std::unique_ptr<UndoActionFilterChange> m_pendingFilter;
};

// The objects of the list that undo records: automatic spots are left out, and so are labels
// whose automatic spot is in the list too.
std::vector<AnaObject*> SelectUndoableObjects(ThermoDoc& document, const std::vector<AnaObject*>& objects);

} // namespace tessaro
