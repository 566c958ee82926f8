#include "document/ThermoDocCorrection.h"

#include "analysis/AnaObject.h"
#include "app/AppMessageTypes.h"
#include "app/SystemLog.h"
#include "document/ThermoDoc.h"
#include "document/UndoManager.h"
#include "filters/AnaFilter.h"
#include "filters/AnaFilterList.h"

namespace tessaro {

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
    if (!changed)
        return false;
    m_document.UpdateObject(area, m_object);
    m_document.Send<AppMsg::ObjectChanged>(ObjectChangeAspect::FiltersOrCorrection, m_object);
    return true;
}

bool ThermoDocCorrection::SetParameters(const CCorrectParameterSet&, int)
{
    SystemLog::Instance().Error(
        "The correction parameters cannot be set: the program has no emissivity filter.",
        CDateTime::GetUTCSystemTime());
    return false;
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

} // namespace tessaro
