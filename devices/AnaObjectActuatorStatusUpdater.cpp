/*
 * Turns the updater's current records into one mark per analysis object. Each update builds the
 * marks from nothing: for each object of the document, the current records are scanned for links
 * to its kind and index, and the combined result is handed to the object. Nothing is carried over
 * between updates, so where several outputs share an object, the record order decides between
 * them.
 */
#include "devices/AnaObjectActuatorStatusUpdater.h"

#include "analysis/AnaObject.h"
#include "analysis/AnalysisObjects.h"
#include "document/ThermoDoc.h"

#include <utility>

namespace tessaro {

AnaObjectActuatorStatusUpdater::AnaObjectActuatorStatusUpdater(AlarmActuatorStateUpdater& updater,
                                                               std::function<ThermoDoc*()> currentDocument)
    : m_updater(updater), m_currentDocument(std::move(currentDocument)), m_texts(MakeAlarmStateTexts())
{
    if (!m_currentDocument)
        m_currentDocument = [] { return GetThermoDocInstance(); };
    m_updater.AddSink(*this);
}

AnaObjectActuatorStatusUpdater::~AnaObjectActuatorStatusUpdater()
{
    m_updater.RemoveSink(*this);
}

void AnaObjectActuatorStatusUpdater::OnAlarmStatesUpdated(AlarmActuatorStateUpdater& updater,
                                                          const AlarmStatesEvent& event)
{
    ThermoDoc* document = event.document ? event.document : m_currentDocument();
    if (!document)
        return;
    const int status = updater.GetUpdateStatus();
    for (AnaObject* object : document->GetAnalysisObjects().GetObjects()) {
        AnaActuatorStatus result;
        for (const AlarmActuatorStateRecord& record : updater.GetCurrentStates()) {
            const AlarmStateActuator* actuator = record.actuator.Get();
            if (!actuator || actuator->GetAlarmObjectKind() != object->GetKind() ||
                actuator->GetAlarmObjectIndex() != object->GetIndex())
                continue;
            GetAlarmStateText(m_texts, record, status, &result.stateText, nullptr);
            if (actuator->GetActuatorType() == AlarmStateActuator::TypeAlarm) {
                // A prolonged alarm is on though its condition state is not 1, so it keeps its
                // mark even with update status 0. With status 0, alarm 1 and on 1, condition state
                // 1 gives no mark and state 0 gives one.
                const bool heldByProlonging = record.on != 0 && record.conditionState != 1;
                result.attached = 1;
                // An inactive alarm writes 0 here and so drops an earlier signal's mark. A later
                // signal that is on can then set its own colours, but the alarm's name stays.
                result.active = record.alarm != 0 && (status != 0 || heldByProlonging) ? 1 : 0;
                result.activeColor = m_texts.alarmBack;
                result.activeTextColor = m_texts.alarmText;
                result.actuatorName = actuator->GetCondition();
                continue;
            }
            if (!result.attached) {
                result.attached = 1;
                result.actuatorName = actuator->GetCondition();
            }
            if (record.on != 0 && !result.active) {
                result.active = 1;
                result.activeColor = m_texts.activeBack;
                result.activeTextColor = m_texts.activeText;
            }
        }
        object->SetActuatorStatus(result);
    }
}

} // namespace tessaro
