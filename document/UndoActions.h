#pragma once
// The undo actions of a thermal image document: each restores the state before (Undo) or after
// (Redo) one recorded change of analysis objects, filters, the visual layer or the automatic
// extrema. Object and filter states travel as their records (kind key or filter class key, then
// their block) in memory streams; objects and filters are found again by key, never held by
// pointer, so an action outlives the objects it names.
//
// An action that fails half-way (a record that no longer reads, a missing filter class) stops
// there; the failure is written to the event log as a warning. User-interface thread only.
#include "analysis/ExtremaState.h"
#include "platform/dravune/CStreamMemory.h"
#include "platform/norvaly/CNorvalyVisualLayerInfo.h"

#include <QPointer>

#include <utility>
#include <vector>

namespace tessaro {

class AnaFilter;
class AnaFilterList;
class AnaObject;
class ThermoDoc;

// The document's automatic hot- and cold-spot search as the undo record reaches it (the search
// lives in a library above the document and implements this as one of its extensions).
class UndoExtremaTarget
{
public:
    virtual const ExtremaState& GetExtremaState() const = 0;
    // Replaces the settings and re-places the automatic spots at once.
    virtual void SetExtremaState(const ExtremaState& state) = 0;

protected:
    ~UndoExtremaTarget() = default;
};

class UndoAction
{
public:
    virtual ~UndoAction() = default;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
};

// ---- Objects ------------------------------------------------------------------------------------------

class UndoActionObj : public UndoAction
{
public:
    // Remembers the keys (kind, index) of the persistent objects of the list, in order.
    UndoActionObj(ThermoDoc& document, const std::vector<AnaObject*>& objects);
    const std::vector<std::pair<int, int>>& GetKeys() const { return m_keys; }

protected:
    std::vector<AnaObject*> FindObjects() const;
    static void SaveObjects(const std::vector<AnaObject*>& objects, CStreamMemory& stream);
    // Re-creates the objects of the stream, adds them to the collection and announces them.
    std::vector<AnaObject*> LoadNewObjects(CStreamMemory& stream);
    // Reads the stream's records into the existing objects.
    void LoadObjectsInPlace(const std::vector<AnaObject*>& objects, CStreamMemory& stream);
    void DeleteObjects(const std::vector<AnaObject*>& objects);
    void SelectObjects(const std::vector<AnaObject*>& objects);

    QPointer<ThermoDoc> m_document;
    std::vector<std::pair<int, int>> m_keys;
    CStreamMemory m_before;
    CStreamMemory m_after;
};

class UndoActionObjNew final : public UndoActionObj
{
public:
    UndoActionObjNew(ThermoDoc& document, const std::vector<AnaObject*>& objects);
    void Undo() override;
    void Redo() override;
};

class UndoActionObjDel final : public UndoActionObj
{
public:
    UndoActionObjDel(ThermoDoc& document, const std::vector<AnaObject*>& objects);
    void Undo() override;
    void Redo() override;
};

class UndoActionObjChange final : public UndoActionObj
{
public:
    UndoActionObjChange(ThermoDoc& document, const std::vector<AnaObject*>& objects);
    // Writes the after stream from the objects as they are now.
    void Commit();
    void Undo() override;
    void Redo() override;
};

// ---- Filters ------------------------------------------------------------------------------------------

// Where a filter sits: the owning object (kind 0: the image) and its position in that list.
struct FilterRef
{
    int kind = 0;
    int index = 0;
    int position = -1;
};

class UndoActionFilter : public UndoAction
{
public:
    UndoActionFilter(ThermoDoc& document, AnaObject* object, AnaFilter* filter);
    const FilterRef& GetRef() const { return m_ref; }

protected:
    AnaObject* FindOwner() const;
    AnaFilterList* FindList() const;
    AnaFilter* FindFilter() const;
    static void SaveFilter(const AnaFilter& filter, CStreamMemory& stream);
    void Recreate(CStreamMemory& stream);
    void Delete();
    void LoadState(AnaFilter& filter, CStreamMemory& stream);
    // Recomputes the owner (or the image), announces the filter change and redraws the owner.
    void AfterFilterChange();

    QPointer<ThermoDoc> m_document;
    FilterRef m_ref;
    CStreamMemory m_before;
    CStreamMemory m_after;
};

class UndoActionFilterNew final : public UndoActionFilter
{
public:
    UndoActionFilterNew(ThermoDoc& document, AnaObject* object, AnaFilter* filter);
    void Undo() override;
    void Redo() override;
};

class UndoActionFilterDel final : public UndoActionFilter
{
public:
    UndoActionFilterDel(ThermoDoc& document, AnaObject* object, AnaFilter* filter);
    void Undo() override;
    void Redo() override;
};

class UndoActionFilterChange final : public UndoActionFilter
{
public:
    UndoActionFilterChange(ThermoDoc& document, AnaObject* object, AnaFilter* filter);
    void Commit();
    void Undo() override;
    void Redo() override;
};

// ---- Visual layer and extrema -------------------------------------------------------------------------

class UndoActionVisualLayerInfo final : public UndoAction
{
public:
    // `wasSet`: the document had settings before; undo without them resets the layer.
    UndoActionVisualLayerInfo(ThermoDoc& document, const CNorvalyVisualLayerInfo& before, bool wasSet);
    void Undo() override;
    void Redo() override;

private:
    QPointer<ThermoDoc> m_document;
    CNorvalyVisualLayerInfo m_before;
    bool m_wasSet;
    CNorvalyVisualLayerInfo m_after;
};

class UndoActionExtrema final : public UndoAction
{
public:
    UndoActionExtrema(ThermoDoc& document, const ExtremaState& before);
    void Undo() override;
    void Redo() override;

private:
    UndoExtremaTarget* FindTarget() const;

    QPointer<ThermoDoc> m_document;
    ExtremaState m_before;
    ExtremaState m_after;
};

} // namespace tessaro
