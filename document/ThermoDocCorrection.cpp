/*
 * Changes, removes or resets the emissivity filter in the filter list of the image or of one
 * analysis object. Apply and ResetParameters collect the affected area before they touch the
 * filter and finish in OnChanged, which recomputes first and notifies afterwards. SetParameters
 * and RemoveFilter only edit the list and write undo records, so a caller that uses them directly
 * has to call OnChanged itself. The two free functions at the end look a filter up without
 * changing anything.
 */
#include "document/ThermoDocCorrection.h"

#include "analysis/AnaObject.h"
#include "app/AppMessageTypes.h"
#include "app/SystemLog.h"
#include "document/ThermoDoc.h"
#include "document/UndoManager.h"
#include "filters/AnaFilter.h"
#include "filters/AnaFilterEmissivity.h"
#include "filters/AnaFilterList.h"
#include "platform/norvaly/CThermo.h"

namespace tessaro {

namespace {

// The thermogram the parameters are made for: the document's current one, or a stand-in of the
// usual kind when no picture is shown (parameters are then taken as given).
CThermoPtr ParameterImage(ThermoDoc& document)
{
    if (CThermo* thermo = document.GetThermo())
        return CThermoPtr(thermo);
    return CThermo::Create(1, 1);
}

void LogError(const char* text)
{
    SystemLog::Instance().Error(text, CDateTime::GetUTCSystemTime());
}

} // namespace

ThermoDocCorrection::ThermoDocCorrection(ThermoDoc& document, AnaObject* object)
    : m_document(document), m_object(object)
{}

AnaFilterList* ThermoDocCorrection::GetFilterList() const
{
    return m_object ? m_object->GetFilters() : &m_document.GetFilters();
}

bool ThermoDocCorrection::Apply(const CCorrectParameterSet& parameters, int flags)
{
    ObjectsUpdateArea area;
    CollectObjectUpdateArea(area, m_object);
    // Removing instead of setting applies to objects only.
    const bool changed =
        (m_object && (flags & FlagRemoveFilter)) ? RemoveFilter(flags) : SetParameters(parameters, flags);
    // Without a change there is neither a recompute nor a message. FlagRemoveFilter has no effect
    // on the image's correction: that case goes to SetParameters.
    if (!changed)
        return false;
    OnChanged(area);
    return true;
}

void ThermoDocCorrection::OnChanged(const ObjectsUpdateArea& area)
{
    m_document.UpdateObject(area, m_object);
    m_document.Send<AppMsg::ObjectChanged>(ObjectChangeAspect::FiltersOrCorrection, m_object);
}

bool ThermoDocCorrection::SetParameters(const CCorrectParameterSet& parameters, int flags)
{
    AnaFilterList* list = GetFilterList();
    if (!list) {
        LogError("The correction parameters cannot be set: the object carries no filters.");
        return false;
    }
    const CThermoPtr image = ParameterImage(m_document);
    if (AnaFilter* filter = list->GetEmissivityFilter()) {
        auto* emissivity = dynamic_cast<AnaFilterEmissivity*>(filter);
        if (!emissivity) {
            LogError("The correction parameters cannot be set: the filter list holds another kind of "
                     "correction filter.");
            return false;
        }
        UndoManager& undo = m_document.GetUndoManager();
        if (flags & FlagUndo)
            undo.BeginFilterChange(m_object, filter);
        // The undo record has to enclose both edits, or undo would miss one of them. With neither
        // keep flag both arguments are true and both maps go; flags 5 (FlagUndo +
        // FlagKeepEmissivityMap) keep the emissivity map and drop the background map.
        emissivity->ResetDynamicEA(!(flags & FlagKeepEmissivityMap), !(flags & FlagKeepBackgroundMap));
        emissivity->AssignParameters(*image, parameters);
        if (flags & FlagUndo)
            undo.EndFilterChange(true);
        return true;
    }
    // The list has no filter yet, so one is made for the image. `created` holds a reference until
    // the return, which keeps the filter alive for the list and the undo record.
    const CRefcountPtr<AnaFilter> created =
        AnaFilterEmissivity::GetClassInfo().CreateForImage(nullptr, nullptr, image.Get(), nullptr);
    auto* emissivity = dynamic_cast<AnaFilterEmissivity*>(created.Get());
    if (!emissivity) {
        LogError("The correction parameters cannot be set: no emissivity filter could be made.");
        return false;
    }
    emissivity->RecreateParameters(*image, parameters);
    list->Add(emissivity);
    if (flags & FlagUndo)
        m_document.GetUndoManager().AddFilterCreated(m_object, emissivity);
    return true;
}

bool ThermoDocCorrection::RemoveFilter(int flags)
{
    AnaFilterList* list = GetFilterList();
    AnaFilter* filter = list ? list->GetEmissivityFilter() : nullptr;
    if (!filter)
        return false;
    // The undo record keeps the filter alive while the list lets it go.
    const CRefcountPtr<AnaFilter> kept(filter);
    if (flags & FlagUndo)
        m_document.GetUndoManager().AddFilterDeleted(m_object, filter);
    list->Remove(filter);
    return true;
}

bool ThermoDocCorrection::ResetParameters()
{
    AnaFilterList* list = GetFilterList();
    AnaFilter* filter = list ? list->GetEmissivityFilter() : nullptr;
    if (!filter)
        return false;
    ObjectsUpdateArea area;
    CollectObjectUpdateArea(area, m_object);
    if (auto* emissivity = dynamic_cast<AnaFilterEmissivity*>(filter)) {
        // This operation takes no flags, so the change of an emissivity filter is recorded for
        // undo in every case.
        UndoManager& undo = m_document.GetUndoManager();
        undo.BeginFilterChange(m_object, filter);
        emissivity->SetDynamicEA(nullptr);
        undo.EndFilterChange(true);
    }
    OnChanged(area);
    return true;
}

AnaFilter* GetObjectOrImageEmissivityFilter(AnaObject* object, ThermoDoc& document)
{
    // An object does not fall back to the image here: without a filter of its own the result is
    // null, unlike in FindEffectiveEmissivityFilterOfDoc.
    if (object) {
        const AnaFilterList* own = object->GetFilters();
        return own ? own->GetEmissivityFilter() : nullptr;
    }
    return document.GetFilters().GetEmissivityFilter();
}

AnaFilter* FindEffectiveEmissivityFilterOfDoc(AnaObject* object, ThermoDoc& document)
{
    const AnaFilterList* own = object ? object->GetFilters() : nullptr;
    if (AnaFilter* filter = own ? own->GetEmissivityFilter() : nullptr)
        return filter;
    return document.GetFilters().GetEmissivityFilter();
}

} // namespace tessaro
