/*
 * Keeps two lists of recorded actions and moves an action from one to the other as it is undone or
 * redone. The Add calls build an action and hand it to Append, which enforces the size limit.
 * Object and filter changes wait in a pending member between Begin and End, and join the undo list
 * only when committed. Undo and Redo replay through Run, which logs a standard exception instead
 * of passing it on to the caller.
 */
#include "document/UndoManager.h"

#include "analysis/AnaObject.h"
#include "analysis/AnalysisObjects.h"
#include "app/SystemLog.h"
#include "document/ThermoDoc.h"
#include "document/UndoActions.h"
#include "platform/dravune/CDateTime.h"

#include <algorithm>
#include <exception>

namespace tessaro {

namespace {

// Spots found by the automatic search are told from the others by index alone: theirs start at
// AnaHotSpotIndexBase.
bool IsAutomaticSpot(const AnaObject* object)
{
    return IsSpotObject(object) && object->GetIndex() >= AnaHotSpotIndexBase;
}

bool HasPersistent(const std::vector<AnaObject*>& objects)
{
    return std::any_of(objects.begin(), objects.end(), [](const AnaObject* object) {
        return object && object->TestAttribute(AnaObject::AttrPersistent);
    });
}

} // namespace

// Keeps the order of the input and drops null entries.
std::vector<AnaObject*> SelectUndoableObjects(ThermoDoc& document, const std::vector<AnaObject*>& objects)
{
    AnalysisObjects& collection = document.GetAnalysisObjects();
    std::vector<AnaObject*> kept;
    for (AnaObject* object : objects) {
        if (!object || IsAutomaticSpot(object))
            continue;
        // A label goes only together with its automatic spot. If the list holds the label but not
        // the spot, the label is kept and can be recorded.
        if (IsLabelObject(object)) {
            const AnaObject* labeled = collection.GetLabeledObject(object);
            if (IsAutomaticSpot(labeled) &&
                std::find(objects.begin(), objects.end(), labeled) != objects.end())
                continue;
        }
        kept.push_back(object);
    }
    return kept;
}

UndoManager::UndoManager(ThermoDoc& document) : m_document(document) {}

// Defined here because the header only forward-declares the action classes, and unique_ptr needs
// the complete types to delete them.
UndoManager::~UndoManager() = default;

void UndoManager::Clear()
{
    m_undo.clear();
    m_redo.clear();
}

void UndoManager::ClearRedo()
{
    m_redo.clear();
}

void UndoManager::Run(UndoAction& action, bool undo)
{
    try {
        if (undo)
            action.Undo();
        else
            action.Redo();
    } catch (const std::exception& error) {
        CString text;
        text.Format("%s failed: %s", undo ? "Undo" : "Redo", error.what());
        SystemLog::Instance().Error(text, CDateTime::GetUTCSystemTime());
    }
}

void UndoManager::Undo()
{
    if (m_undo.empty())
        return;
    // The action leaves its list before it runs and joins the other one afterwards, even if it
    // failed with a logged exception. A failed step therefore does not block the older actions
    // beneath it.
    std::unique_ptr<UndoAction> action = std::move(m_undo.back());
    m_undo.pop_back();
    Run(*action, true);
    m_redo.push_back(std::move(action));
}

void UndoManager::Redo()
{
    if (m_redo.empty())
        return;
    std::unique_ptr<UndoAction> action = std::move(m_redo.back());
    m_redo.pop_back();
    Run(*action, false);
    m_undo.push_back(std::move(action));
}

void UndoManager::Append(std::unique_ptr<UndoAction> action)
{
    m_undo.push_back(std::move(action));
    // With MaxActions at 100, the 101st action pushes out the oldest one at the front.
    while (m_undo.size() > MaxActions)
        m_undo.pop_front();
}

void UndoManager::AddObjectsCreated(const std::vector<AnaObject*>& objects)
{
    const std::vector<AnaObject*> kept = SelectUndoableObjects(m_document, objects);
    // Tested before the redo list is emptied, so creating nothing but automatic spots leaves redo
    // available.
    if (!HasPersistent(kept))
        return;
    ClearRedo();
    Append(std::make_unique<UndoActionObjNew>(m_document, kept));
}

void UndoManager::AddObjectsDeleted(const std::vector<AnaObject*>& objects)
{
    const std::vector<AnaObject*> kept = SelectUndoableObjects(m_document, objects);
    if (!HasPersistent(kept))
        return;
    ClearRedo();
    Append(std::make_unique<UndoActionObjDel>(m_document, kept));
}

UndoActionObjChange* UndoManager::BeginObjectsChange(const std::vector<AnaObject*>& objects)
{
    // An earlier pending change is dropped even when the new list has no persistent object and
    // null is returned.
    m_pendingObjects.reset();
    if (!HasPersistent(objects))
        return nullptr;
    m_pendingObjects = std::make_unique<UndoActionObjChange>(m_document, objects);
    return m_pendingObjects.get();
}

template <class Action>
bool UndoManager::EndPendingChange(std::unique_ptr<Action>& pending, bool commit)
{
    // Moving the change out first leaves the member empty on each path, so the change no longer
    // counts as open while Commit runs.
    std::unique_ptr<Action> change = std::move(pending);
    if (!change)
        return false;
    if (commit) {
        ClearRedo();
        // Commit must come before Append, which takes ownership. It belongs to the concrete action
        // classes, not to UndoAction, hence the template.
        change->Commit();
        Append(std::move(change));
    }
    return true;
}

bool UndoManager::EndObjectsChange(bool commit)
{
    return EndPendingChange(m_pendingObjects, commit);
}

void UndoManager::AddFilterCreated(AnaObject* object, AnaFilter* filter)
{
    ClearRedo();
    Append(std::make_unique<UndoActionFilterNew>(m_document, object, filter));
}

void UndoManager::AddFilterDeleted(AnaObject* object, AnaFilter* filter)
{
    ClearRedo();
    Append(std::make_unique<UndoActionFilterDel>(m_document, object, filter));
}

void UndoManager::BeginFilterChange(AnaObject* object, AnaFilter* filter)
{
    // Redo actions are discarded already at Begin, so they are gone even if this change is dropped
    // later.
    ClearRedo();
    m_pendingFilter = std::make_unique<UndoActionFilterChange>(m_document, object, filter);
}

bool UndoManager::EndFilterChange(bool commit)
{
    return EndPendingChange(m_pendingFilter, commit);
}

void UndoManager::AddVisualLayerChange(const CNorvalyVisualLayerInfo& before, bool wasSet)
{
    ClearRedo();
    Append(std::make_unique<UndoActionVisualLayerInfo>(m_document, before, wasSet));
}

void UndoManager::AddExtremaChange(const ExtremaState& previous)
{
    ClearRedo();
    Append(std::make_unique<UndoActionExtrema>(m_document, previous));
}

} // namespace tessaro
