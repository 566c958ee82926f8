/*
 * Reacts to object messages by finding which filter lists read the measurement concerned,
 * recomputing what they affect and then announcing the change. While a collection is being read or
 * applied these reactions are suppressed, and one pass over all measurements follows at the end.
 * Separately, recomputes are gathered in a flag that the next idle tick turns into a single
 * notice.
 */
#include "document/ThermoDocWatch.h"

#include "analysis/AnaObject.h"
#include "analysis/AnalysisObjectKey.h"
#include "analysis/AnalysisObjects.h"
#include "app/AppMessageTypes.h"
#include "document/ThermoDoc.h"
#include "filters/AnaFilterList.h"
#include "filters/FilterOutsideAccess.h"

namespace tessaro {

namespace {

bool ListDependsOn(const AnaFilterList& list, bool any, const FilterMeasurementId& key)
{
    // A null key with 1 asks about any measurement; 0 with a key asks about that one.
    return any ? list.DependsOnMeasurement(1, nullptr) : list.DependsOnMeasurement(0, &key);
}

} // namespace

ThermoDocWatch::ThermoDocWatch(ThermoDoc& document)
    : AppMessageSubscriber(AppMessageList::Last), m_document(document)
{}

void ThermoDocWatch::OnAppMessage(const AppMessage& message)
{
    AppMessageSender* documentSender = &m_document;
    switch (message.type) {
    case AppMsg::NewCurrentPicture:
    case AppMsg::ObjectValuesRecomputed:
        if (message.sender == documentSender)
            m_recomputed = true;
        break;
    case AppMsg::IdleTick:
        if (m_recomputed) {
            // Cleared before sending, so a recompute noted while the notice is being sent is kept
            // for the next tick.
            m_recomputed = false;
            m_document.Send(AppMsg::DocumentWatchNotice, 0, nullptr, nullptr, false);
        }
        break;
    case AppMsg::CollectionReadBegin:
    case AppMsg::CollectionApplyBegin:
        m_loading = true;
        break;
    case AppMsg::CollectionReadEnd:
    case AppMsg::CollectionApplyEnd:
        // The flag must drop before React, which returns at once while it is set.
        m_loading = false;
        React(nullptr);
        break;
    case AppMsg::ObjectAdded:
    case AppMsg::ObjectRemoved:
        if (const AnaObject* object = message.DataOf<AppMsg::ObjectAdded, AppMsg::ObjectRemoved>())
            React(object);
        break;
    case AppMsg::ObjectChanged: {
        const AnaObject* object = message.DataOf<AppMsg::ObjectChanged>();
        const int family = GetAnaObjectFamily(object);
        const bool measuring = family == AnaFamilySpot || family == AnaFamilyLine || family == AnaFamilyArea;
        const int aspect = message.param;
        // Only spots, lines and areas pass here, whereas additions and removals are handed on for
        // every object family.
        if (measuring && (aspect == 0 || aspect == 1 || aspect == 2 || aspect == 5))
            React(object);
        break;
    }
    default:
        break;
    }
}

void ThermoDocWatch::React(const AnaObject* object)
{
    if (m_loading)
        return;
    const bool any = object == nullptr;
    const FilterMeasurementId key = object ? MakeAnalysisObjectKey(*object) : FilterMeasurementId();
    // When the document's own filters depend on the measurement, the update is requested without
    // naming an object, and the separate search through the objects is skipped.
    if (ListDependsOn(m_document.GetFilters(), any, key)) {
        m_document.UpdateObject(ObjectsUpdateArea(), nullptr);
        m_document.Send(AppMsg::ObjectChanged, ObjectChangeAspect::Dependency, nullptr);
        return;
    }
    std::vector<AnaObject*> dependent;
    // The loop variable hides the parameter of the same name; the key and the any flag were taken
    // from the parameter beforehand.
    for (AnaObject* object : m_document.GetAnalysisObjects().GetObjects()) {
        const AnaFilterList* list = object->GetFilters();
        if (list && ListDependsOn(*list, any, key))
            dependent.push_back(object);
    }
    if (dependent.empty())
        return;
    // The dependent objects are updated together before the first message goes out, so a receiver
    // does not meet a half-updated group.
    m_document.UpdateObjects(ObjectsUpdateArea(), dependent);
    for (AnaObject* object : dependent)
        m_document.Send<AppMsg::ObjectChanged>(ObjectChangeAspect::Dependency, object);
}

} // namespace tessaro
