/*
 * Keeps undo and redo records for analysis objects, filters, the visual layer and the extrema of a
 * thermal image document. Objects are remembered by kind and index and filters by their owner and
 * list position, and both are looked up again at each step, because undoing can destroy and
 * recreate them. Their contents are held as serialized bytes in a before and an after stream. A
 * step that removes or overwrites something first saves its present state into the opposite
 * stream, so the reverse step can restore it. The visual layer and extrema records keep plain
 * before and after values instead.
 */
#include "document/UndoActions.h"

#include "analysis/AnaObject.h"
#include "analysis/AnaObjectOwner.h"
#include "analysis/AnaObjectRecord.h"
#include "analysis/AnalysisObjects.h"
#include "app/AppMessageTypes.h"
#include "app/SystemLog.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocCorrection.h"
#include "document/ThermoView.h"
#include "filters/AnaFilter.h"
#include "filters/AnaFilterList.h"
#include "filters/FilterClassRegistry.h"
#include "platform/dravune/CDateTime.h"

#include <exception>

namespace tessaro {

namespace {

// Callers catch stream exceptions and pass them here, so one unreadable record becomes a logged
// warning and does not abort the undo step.
void LogProblem(const char* what, const std::exception& error)
{
    CString text;
    text.Format("Undo record: %s: %s", what, error.what());
    SystemLog::Instance().Warning(text, CDateTime::GetUTCSystemTime());
}

// Returns the first ThermoView among the document's views, or null when there is none; callers
// then skip the repainting but still change the document.
ThermoView* ViewOf(ThermoDoc& document)
{
    for (View* view : document.GetViews())
        if (auto* thermoView = dynamic_cast<ThermoView*>(view))
            return thermoView;
    return nullptr;
}

} // namespace

// ---- Objects ------------------------------------------------------------------------------------------

UndoActionObj::UndoActionObj(ThermoDoc& document, const std::vector<AnaObject*>& objects)
    : m_document(&document)
{
    // Null entries and objects without AttrPersistent get no key, so the action may cover fewer
    // objects than it was given.
    for (AnaObject* object : objects)
        if (object && object->TestAttribute(AnaObject::AttrPersistent))
            m_keys.emplace_back(object->GetKind(), object->GetIndex());
}

// Resolves the keys afresh on each call, in their recorded order. Objects that are no longer in
// the collection are left out, so the result can be shorter than m_keys.
std::vector<AnaObject*> UndoActionObj::FindObjects() const
{
    std::vector<AnaObject*> found;
    if (!m_document)
        return found;
    AnalysisObjects& collection = m_document->GetAnalysisObjects();
    for (const auto& [kind, index] : m_keys)
        if (AnaObject* object = collection.FindObject(index, kind))
            found.push_back(object);
    return found;
}

// Writes the records back to back without a count, replacing the old content of the stream. Their
// order is what later ties a record to its object. Entries must not be null.
void UndoActionObj::SaveObjects(const std::vector<AnaObject*>& objects, CStreamMemory& stream)
{
    stream.Clear();
    for (AnaObject* object : objects) {
        try {
            SaveAnaObject(*object, stream);
        } catch (const std::exception& error) {
            LogProblem("an object could not be written", error);
        }
    }
}

// Recreates objects from the stream until LoadAnaObject reports no further one. If reading throws,
// the objects completed before that are still added. Returns the added objects, which stay owned
// by the collection.
std::vector<AnaObject*> UndoActionObj::LoadNewObjects(CStreamMemory& stream)
{
    std::vector<AnaObject*> added;
    if (!m_document)
        return added;
    ThermoDoc& document = *m_document;
    std::vector<std::unique_ptr<AnaObject>> loaded;
    try {
        stream.Rewind();
        AnaObjectOwner* owner = document.GetExtension<AnaObjectOwner>();
        std::unique_ptr<AnaObject> object;
        while (LoadAnaObject(object, owner, stream))
            loaded.push_back(std::move(object));
    } catch (const std::exception& error) {
        LogProblem("an object could not be read back", error);
    }
    if (loaded.empty())
        return added;
    // The plain pointers are collected before AddRange, because the move hands over the owning
    // ones.
    for (const auto& object : loaded)
        added.push_back(object.get());
    document.GetAnalysisObjects().AddRange(std::move(loaded));
    document.UpdateObjects(ObjectsUpdateArea(), added);
    if (ThermoView* view = ViewOf(document))
        view->RefreshObjects(added, false);
    // The first argument tells whether more objects follow: for three objects the messages carry
    // 1, 1 and 0.
    for (std::size_t i = 0; i < added.size(); ++i)
        document.Send<AppMsg::ObjectAdded>(i + 1 < added.size() ? 1 : 0, added[i]);
    return added;
}

// Overwrites living objects, so pointers to them stay valid. The first record goes into the first
// object and so on, which requires the same objects in the same order as in SaveObjects.
void UndoActionObj::LoadObjectsInPlace(const std::vector<AnaObject*>& objects, CStreamMemory& stream)
{
    if (!m_document)
        return;
    ThermoDoc& document = *m_document;
    ThermoView* view = ViewOf(document);
    // The area is collected before loading, while the objects still have their old geometry. For
    // the same reason the view is refreshed twice: once for the old marks and once for the
    // restored ones.
    ObjectsUpdateArea area;
    CollectObjectsUpdateArea(area, objects);
    if (view)
        view->RefreshObjects(objects, false);
    try {
        stream.Rewind();
    } catch (const std::exception& error) {
        LogProblem("the recorded state could not be read", error);
        return;
    }
    for (AnaObject* object : objects) {
        try {
            LoadAnaObjectInPlace(*object, stream);
        } catch (const std::exception& error) {
            LogProblem("an object's state could not be read back", error);
        }
    }
    document.UpdateObjects(area, objects);
    if (view)
        view->RefreshObjects(objects, false);
    for (AnaObject* object : objects)
        document.Send<AppMsg::ObjectChanged>(ObjectChangeAspect::UndoRestored, object);
}

// The update area and the marks' rectangles are taken while the objects still exist. After
// RemoveRange the pointers are not used again, so UpdateObjects gets the area with an empty list.
void UndoActionObj::DeleteObjects(const std::vector<AnaObject*>& objects)
{
    if (!m_document || objects.empty())
        return;
    ThermoDoc& document = *m_document;
    ObjectsUpdateArea area;
    CollectObjectsUpdateArea(area, objects);
    if (ThermoView* view = ViewOf(document))
        view->RefreshObjects(objects, false);
    document.GetAnalysisObjects().RemoveRange(objects, true);
    document.UpdateObjects(area, {});
}

// Makes the given objects the selection, in that order. An identical selection returns early; the
// same objects in another order are selected anew.
void UndoActionObj::SelectObjects(const std::vector<AnaObject*>& objects)
{
    if (!m_document)
        return;
    AnalysisObjects& collection = m_document->GetAnalysisObjects();
    if (collection.GetSelection() == objects)
        return;
    ThermoView* view = ViewOf(*m_document);
    if (view)
        view->RefreshObjects(collection.GetSelection(), false);
    // The last argument is true only in the final call of the sequence: here when the list is
    // empty, otherwise for the last object. Two objects give false, false, true.
    collection.SetCurrentObject(nullptr, true, objects.empty());
    for (std::size_t i = 0; i < objects.size(); ++i)
        collection.SetCurrentObject(objects[i], false, i + 1 == objects.size());
    if (view)
        view->RefreshObjects(collection.GetSelection(), false);
}

// The objects must already be in the document's collection, since the state is saved through
// FindObjects.
UndoActionObjNew::UndoActionObjNew(ThermoDoc& document, const std::vector<AnaObject*>& objects)
    : UndoActionObj(document, objects)
{
    SaveObjects(FindObjects(), m_after);
}

// The selection is cleared before its objects go. Saving again right before the deletion lets Redo
// bring back the latest state, not the one at creation.
void UndoActionObjNew::Undo()
{
    SelectObjects({});
    const std::vector<AnaObject*> objects = FindObjects();
    SaveObjects(objects, m_after);
    DeleteObjects(objects);
}

void UndoActionObjNew::Redo()
{
    SelectObjects(LoadNewObjects(m_after));
}

// Must be constructed before the objects are deleted; afterwards FindObjects would find nothing to
// save.
UndoActionObjDel::UndoActionObjDel(ThermoDoc& document, const std::vector<AnaObject*>& objects)
    : UndoActionObj(document, objects)
{
    SaveObjects(FindObjects(), m_before);
}

void UndoActionObjDel::Undo()
{
    SelectObjects(LoadNewObjects(m_before));
}

void UndoActionObjDel::Redo()
{
    SelectObjects({});
    const std::vector<AnaObject*> objects = FindObjects();
    SaveObjects(objects, m_before);
    DeleteObjects(objects);
}

// Construct it before the change and call Commit after it.
UndoActionObjChange::UndoActionObjChange(ThermoDoc& document, const std::vector<AnaObject*>& objects)
    : UndoActionObj(document, objects)
{
    SaveObjects(FindObjects(), m_before);
}

void UndoActionObjChange::Commit()
{
    SaveObjects(FindObjects(), m_after);
}

// If a value went from 5 to 8, this writes 8 to m_after and loads 5 from m_before; Redo does the
// opposite. One lookup serves saving and loading, so records and objects line up.
void UndoActionObjChange::Undo()
{
    const std::vector<AnaObject*> objects = FindObjects();
    SaveObjects(objects, m_after);
    LoadObjectsInPlace(objects, m_before);
    SelectObjects(objects);
}

void UndoActionObjChange::Redo()
{
    const std::vector<AnaObject*> objects = FindObjects();
    SaveObjects(objects, m_before);
    LoadObjectsInPlace(objects, m_after);
    SelectObjects(objects);
}

// ---- Filters ------------------------------------------------------------------------------------------

UndoActionFilter::UndoActionFilter(ThermoDoc& document, AnaObject* object, AnaFilter* filter)
    : m_document(&document)
{
    if (object) {
        m_ref.kind = object->GetKind();
        m_ref.index = object->GetIndex();
    }
    const AnaFilterList* list = object ? object->GetFilters() : &document.GetFilters();
    // The filter must be in its list at this moment. Position -1 marks a filter that could not be
    // located; FindFilter and Delete then do nothing.
    m_ref.position = list && filter ? list->IndexOf(filter) : -1;
}

AnaObject* UndoActionFilter::FindOwner() const
{
    if (!m_document || m_ref.kind == 0)
        return nullptr;
    return m_document->GetAnalysisObjects().FindObject(m_ref.index, m_ref.kind);
}

// Kind 0 stands for the document's own list. A recorded owner that no longer exists gives null
// rather than that list, so an object's filter never ends up among the document's.
AnaFilterList* UndoActionFilter::FindList() const
{
    if (!m_document)
        return nullptr;
    if (m_ref.kind == 0)
        return &m_document->GetFilters();
    AnaObject* owner = FindOwner();
    return owner ? owner->GetFilters() : nullptr;
}

// Identifies the filter by position alone, so the list must be arranged as it was when the action
// was recorded; undoing steps in reverse order keeps it so.
AnaFilter* UndoActionFilter::FindFilter() const
{
    AnaFilterList* list = FindList();
    return list && m_ref.position >= 0 ? list->GetAt(m_ref.position) : nullptr;
}

void UndoActionFilter::SaveFilter(const AnaFilter& filter, CStreamMemory& stream)
{
    try {
        stream.Clear();
        // The class key goes first because Recreate needs it to choose the class before any filter
        // exists, and LoadState compares it.
        stream.WriteKey(filter.GetClassKey());
        filter.Save(stream);
    } catch (const std::exception& error) {
        LogProblem("a filter could not be written", error);
    }
}

void UndoActionFilter::Recreate(CStreamMemory& stream)
{
    AnaFilterList* list = FindList();
    if (!m_document || !list)
        return;
    try {
        stream.Rewind();
        CString key;
        if (!stream.ReadKey(key))
            return;
        const AnaFilter::ClassInfo* info = FindFilterClass(key);
        if (!info) {
            CString text;
            text.Format("Undo record: the filter class \"%s\" is unknown; the filter is not restored.",
                        key.GetString());
            SystemLog::Instance().Warning(text, CDateTime::GetUTCSystemTime());
            return;
        }
        CRefcountPtr<AnaFilter> filter =
            info->CreateForImage(nullptr, nullptr, m_document->GetThermo(), nullptr);
        if (!filter)
            return;
        // Loading comes before inserting, so a filter whose data cannot be read never enters the
        // list. With A, B, C and B removed from position 1, inserting at 1 restores the order.
        filter->Load(stream);
        list->Insert(filter.Get(), m_ref.position);
    } catch (const std::exception& error) {
        LogProblem("a filter could not be read back", error);
        return;
    }
    AfterFilterChange();
}

void UndoActionFilter::Delete()
{
    AnaFilterList* list = FindList();
    if (!list || m_ref.position < 0 || !list->RemoveAt(m_ref.position))
        return;
    AfterFilterChange();
}

// Loads into the existing filter, but only if the recorded class key matches; otherwise the filter
// stays untouched and no update follows.
void UndoActionFilter::LoadState(AnaFilter& filter, CStreamMemory& stream)
{
    try {
        stream.Rewind();
        CString key;
        if (!stream.ReadKey(key) || key != filter.GetClassKey())
            return;
        filter.Load(stream);
    } catch (const std::exception& error) {
        LogProblem("a filter's state could not be read back", error);
        return;
    }
    AfterFilterChange();
}

// Runs after a successful insertion, removal or load. For a document filter the owner is null,
// which is passed on to the correction, and no object marks are refreshed.
void UndoActionFilter::AfterFilterChange()
{
    if (!m_document)
        return;
    AnaObject* owner = FindOwner();
    ThermoDocCorrection(*m_document, owner).OnChanged(ObjectsUpdateArea());
    if (owner)
        if (ThermoView* view = ViewOf(*m_document))
            view->RefreshObject(owner, false);
}

UndoActionFilterNew::UndoActionFilterNew(ThermoDoc& document, AnaObject* object, AnaFilter* filter)
    : UndoActionFilter(document, object, filter)
{
    if (filter)
        SaveFilter(*filter, m_after);
}

// Saves before deleting, so parameters edited since the filter was added survive into Redo.
void UndoActionFilterNew::Undo()
{
    if (AnaFilter* filter = FindFilter()) {
        SaveFilter(*filter, m_after);
        Delete();
    }
}

void UndoActionFilterNew::Redo()
{
    Recreate(m_after);
}

// Create this while the filter is still in its list, so that its position and state can be
// recorded.
UndoActionFilterDel::UndoActionFilterDel(ThermoDoc& document, AnaObject* object, AnaFilter* filter)
    : UndoActionFilter(document, object, filter)
{
    if (filter)
        SaveFilter(*filter, m_before);
}

void UndoActionFilterDel::Undo()
{
    Recreate(m_before);
}

void UndoActionFilterDel::Redo()
{
    if (AnaFilter* filter = FindFilter()) {
        SaveFilter(*filter, m_before);
        Delete();
    }
}

UndoActionFilterChange::UndoActionFilterChange(ThermoDoc& document, AnaObject* object, AnaFilter* filter)
    : UndoActionFilter(document, object, filter)
{
    if (filter)
        SaveFilter(*filter, m_before);
}

void UndoActionFilterChange::Commit()
{
    if (AnaFilter* filter = FindFilter())
        SaveFilter(*filter, m_after);
}

// Saves the current state first because LoadState overwrites the same filter.
void UndoActionFilterChange::Undo()
{
    if (AnaFilter* filter = FindFilter()) {
        SaveFilter(*filter, m_after);
        LoadState(*filter, m_before);
    }
}

void UndoActionFilterChange::Redo()
{
    if (AnaFilter* filter = FindFilter()) {
        SaveFilter(*filter, m_before);
        LoadState(*filter, m_after);
    }
}

// ---- Visual layer and extrema -------------------------------------------------------------------------

UndoActionVisualLayerInfo::UndoActionVisualLayerInfo(ThermoDoc& document,
                                                     const CNorvalyVisualLayerInfo& before, bool wasSet)
    : m_document(&document), m_before(before), m_wasSet(wasSet)
{
    // The after state is read from the document here, so the action must be created once the
    // change has been made; the caller supplies the earlier state.
    document.GetVisualLayerInfo(m_after);
}

void UndoActionVisualLayerInfo::Undo()
{
    if (!m_document)
        return;
    // When no info was set before the change, it is reset instead of writing m_before.
    if (m_wasSet)
        m_document->SetVisualLayerInfo(m_before, false);
    else
        m_document->ResetVisualLayerInfo();
    m_document->Send(AppMsg::VisualLayerChanged, 0, nullptr);
    m_document->UpdateAllViews(nullptr, HintVisualLayer);
}

void UndoActionVisualLayerInfo::Redo()
{
    if (m_document)
        m_document->SetVisualLayerInfo(m_after, false);
}

UndoActionExtrema::UndoActionExtrema(ThermoDoc& document, const ExtremaState& before)
    : m_document(&document), m_before(before)
{
    // As with the visual layer, the new state must already be in place at construction.
    if (UndoExtremaTarget* target = FindTarget())
        m_after = target->GetExtremaState();
}

// Gives null without a document or without the extension; Undo and Redo then do nothing.
UndoExtremaTarget* UndoActionExtrema::FindTarget() const
{
    return m_document ? m_document->GetExtension<UndoExtremaTarget>() : nullptr;
}

void UndoActionExtrema::Undo()
{
    if (UndoExtremaTarget* target = FindTarget())
        target->SetExtremaState(m_before);
}

void UndoActionExtrema::Redo()
{
    if (UndoExtremaTarget* target = FindTarget())
        target->SetExtremaState(m_after);
}

} // namespace tessaro
