/*
 * Answers probes from the live document, so two calls may differ when the document changed in
 * between. Analysis objects are the exception: they are cloned on demand for this view's own owner
 * and reused while m_objectsCached holds. Bus messages only clear that flag, and the next request
 * for objects does the rebuilding.
 */
#include "corrections/ThermoDocProbedDataRef.h"

#include "analysis/AnaObject.h"
#include "analysis/AnalysisObjectKey.h"
#include "analysis/AnalysisObjects.h"
#include "app/AppMessageTypes.h"
#include "corrections/AutomationConditionStates.h"
#include "docobjects/AnalysisExtrema.h"
#include "document/DocCorrectParameterScope.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocRangeOI.h"
#include "filters/AnaFilterList.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/NorvalyAutomationState.h"

namespace tessaro {

ThermoDocProbedDataRef::ThermoDocProbedDataRef(ThermoDoc& document, bool attachAutomationState)
    : AppMessageSubscriber(AppMessageList::Normal), m_document(document), m_owner(*this)
{
    // Without the flag m_automationState stays null, and so does the answer of GetAutomationState.
    if (attachAutomationState) {
        m_automationState = std::make_shared<NorvalyAutomationState>();
        GetConditionStates(*m_automationState);
    }
}

// The condition states are shared through the pointer, not read again. m_owner is bound to the new
// view, so clones made later refer to this view and not to the one copied from, and the new
// subscriber base lets it track object changes by itself.
ThermoDocProbedDataRef::ThermoDocProbedDataRef(const ThermoDocProbedDataRef& other)
    : ThermoDocProbedData(), AppMessageSubscriber(AppMessageList::Normal), m_document(other.m_document),
      m_owner(*this), m_automationState(other.m_automationState)
{}

// Members are destroyed in reverse order of declaration, so the clones go before m_owner, which
// they were made for; keep m_owner declared ahead of m_clones.
ThermoDocProbedDataRef::~ThermoDocProbedDataRef() = default;

CRefcountPtr<ThermoDocProbedData> ThermoDocProbedDataRef::Clone() const
{
    return new ThermoDocProbedDataRef(*this);
}

CRefcountPtr<CThermo> ThermoDocProbedDataRef::GetThermo()
{
    return m_document.GetThermo();
}

std::uint32_t ThermoDocProbedDataRef::GetSuperFrameMask()
{
    return m_document.GetSuperFrameMask();
}

const CCorrectParameterSet* ThermoDocProbedDataRef::GetCorrectParameterSet()
{
    // The result is the address of parameters held elsewhere, not a copy, so ask again instead of
    // keeping it.
    const CThermo* image = m_document.GetThermo();
    return image ? &DocCorrectParameterScope::GetDocumentParameters(m_document, *image) : nullptr;
}

std::shared_ptr<PixelMaskRangeOI> ThermoDocProbedDataRef::GetImageRangeOI()
{
    return ThermoDocRangeOI::Of(m_document);
}

const CReferenceTemperature* ThermoDocProbedDataRef::GetReferenceTemperature()
{
    return &m_document.GetReferenceTemperature();
}

AnaFilterList& ThermoDocProbedDataRef::GetFilters()
{
    return m_document.GetFilters();
}

FilterWorkspace* ThermoDocProbedDataRef::GetFilterHost()
{
    return &m_document.GetFilters().GetWorkspace();
}

const std::vector<AnaObject*>& ThermoDocProbedDataRef::GetAnalysisObjects()
{
    if (!m_objectsCached) {
        // Set first: a clone that asks its owner for the objects while it loads sees the list as
        // far as it is built.
        m_objectsCached = true;
        // Emptied before cloning starts, so a nested call gets an empty list and not pointers to
        // the earlier clones.
        m_objects.clear();
        CloneAnalysisObjects(m_clones, m_document.GetAnalysisObjects().GetObjects(), m_owner);
        for (const auto& clone : m_clones)
            m_objects.push_back(clone.get());
    }
    return m_objects;
}

const ExtremaState* ThermoDocProbedDataRef::GetExtrema()
{
    const AnalysisExtrema* extrema = m_document.GetExtension<AnalysisExtrema>();
    return extrema ? &extrema->GetState() : nullptr;
}

NorvalyAutomationState* ThermoDocProbedDataRef::GetAutomationState()
{
    return m_automationState.get();
}

AnaFilterObject* ThermoDocProbedDataRef::FindObjectByKey(const FilterMeasurementId& key)
{
    // Goes through GetAnalysisObjects, not m_objects, so that stale clones are rebuilt before the
    // search.
    return FindAnalysisObjectByKey(key, GetAnalysisObjects());
}

void ThermoDocProbedDataRef::OnAppMessage(const AppMessage& message)
{
    switch (message.type) {
    case AppMsg::CollectionReadEnd:
    case AppMsg::CollectionApplyEnd:
    case AppMsg::ObjectAdded:
    case AppMsg::ObjectRemoved:
    case AppMsg::ObjectsLinked:
        // Only the flag drops here. The old clones are left alone until the next request, so
        // handling a message never destroys objects a probe is still reading.
        m_objectsCached = false;
        break;
    case AppMsg::ObjectChanged:
        // Other aspects keep the clones: param 4, for example, leaves m_objectsCached as it was.
        if (message.param == 0 || message.param == 1 || message.param == 2 || message.param == 3 ||
            message.param == 5)
            m_objectsCached = false;
        break;
    default:
        break;
    }
}

} // namespace tessaro
