/*
 * Keeps the visible alarm states of the latest processing frame and tells its sinks what changed.
 * A new-picture message leads through OnNewFrame to OnNewRecord, which filters the frame's states,
 * compares them with the previous ones by position and sends one event. Reset fills the same state
 * from a set before frames arrive. The free functions turn a state record into text and look, for
 * the list rows and for the plain status text.
 */
#include "devices/AlarmActuatorStateUpdater.h"

#include "app/AppMessageTypes.h"
#include "app/SharedHelpers.h"
#include "document/ThermoDoc.h"
#include "platform/norvaly/NorvalyProcessingMark.h"
#include "platform/ostrel/AlarmListControlDataSource.h"
#include "platform/ostrel/AlarmListControlStyler.h"

#include <algorithm>
#include <utility>

namespace tessaro {

AlarmStateTexts MakeAlarmStateTexts()
{
    AlarmStateTexts texts;
    texts.undefined = TranslateText("TA002165", "Undef.");
    texts.ok = TranslateText("TA001832", "OK");
    texts.alarm = TranslateText("L0105", "ALARM");
    texts.on = TranslateText("OS028", "On");
    texts.off = TranslateText("OS031", "Off");
    const AlarmListControlDefaultStyler styler;
    const AlarmListItemStyle alarm = styler.GetItemStateStyle(AlarmListItemAlarm);
    const AlarmListItemStyle active = styler.GetItemStateStyle(AlarmListItemActive);
    texts.alarmBack = alarm.back.rgb();
    texts.alarmText = alarm.text.rgb();
    texts.activeBack = active.back.rgb();
    texts.activeText = active.text.rgb();
    return texts;
}

// Either output pointer may be null when the caller needs just the other.
void GetAlarmStateText(const AlarmStateTexts& texts, const AlarmActuatorStateRecord& record, int updateStatus,
                       CString* text, int* itemState)
{
    const bool on = record.on != 0;
    const CString* chosen = nullptr;
    int state = 0;
    // Undefined is shown only while the output is off. An alarm output that is on with condition
    // state -1, for instance through its default value, still reads "ALARM".
    if (!on && record.conditionState == -1) {
        chosen = &texts.undefined;
        // A record without an actuator fails this test and is shown as an alarm.
        state = AlarmListItemActive;
    } else if (record.actuator && record.actuator->GetActuatorType() != AlarmStateActuator::TypeAlarm) {
        chosen = on ? &texts.on : &texts.off;
        state = on ? AlarmListItemOn : AlarmListItemOff;
    } else {
        chosen = on ? &texts.alarm : &texts.ok;
        if (!on)
            state = AlarmListItemNeutral;
        else
            state = updateStatus == 0 ? AlarmListItemOn : AlarmListItemAlarm;
    }
    if (text)
        *text = *chosen;
    if (itemState)
        *itemState = state;
}

// The destination is cleared first, so it must not be the source. Records without an actuator are
// kept, since their type is unknown.
void CopyVisibleAlarmStates(const std::vector<AlarmActuatorStateRecord>& source,
                            std::vector<AlarmActuatorStateRecord>& destination)
{
    destination.clear();
    for (const AlarmActuatorStateRecord& record : source)
        if (!record.actuator || record.actuator->GetActuatorType() != AlarmStateActuator::TypeInvisible)
            destination.push_back(record);
}

// Returns false with an empty text when there is no record or it holds no states. Any status other
// than 0 reads "Yes" here.
bool GetAlarmActuatorStatusText(const NorvalyAutomationExtra* record, const CString& separator,
                                const CString& lineEnd, CString& text)
{
    text.Empty();
    if (!record || record->alarmActuatorStates.empty())
        return false;
    const AlarmStateTexts texts = MakeAlarmStateTexts();
    text = TranslateText("TA001833A", "Alarms updating") + separator +
           (record->alarmState != 0 ? TranslateText("OS029", "Yes") : TranslateText("OS032", "No")) + lineEnd;
    for (const AlarmActuatorStateRecord& state : record->alarmActuatorStates) {
        // Without an actuator there is no name to print, so the line is left out.
        if (!state.actuator)
            continue;
        CString stateText;
        GetAlarmStateText(texts, state, record->alarmState, &stateText, nullptr);
        text += state.actuator->GetDisplayName() + separator + stateText + lineEnd;
    }
    return true;
}

// ---- AlarmActuatorStateUpdater --------------------------------------------------------------------

AlarmActuatorStateUpdater::AlarmActuatorStateUpdater()
    : EventSourceT<AlarmActuatorStateUpdaterEventSink>(false), AppMessageSubscriber(AppMessageList::Normal)
{
    SetEnabled(1);
}

AlarmActuatorStateUpdater::~AlarmActuatorStateUpdater()
{
    SetEnabled(0);
}

// Looks at the filtered states, so an output of type Invisible never counts here.
bool AlarmActuatorStateUpdater::IsAnyAlarmOn() const
{
    return std::any_of(m_current.begin(), m_current.end(),
                       [](const AlarmActuatorStateRecord& record) { return record.alarm != 0; });
}

void AlarmActuatorStateUpdater::OnNewFrame(ThermoDoc& document)
{
    OnNewRecord(&document, NorvalyAutomationExtra::Of(document.GetThermo()));
}

void AlarmActuatorStateUpdater::OnNewRecord(ThermoDoc* document, const NorvalyAutomationExtra* record)
{
    // The event is a member reused from frame to frame, so each field is set anew. It starts as a
    // full change, and the comparison below narrows it when the outputs prove to be the same.
    m_event.document = document;
    m_event.structureChanged = true;
    m_event.statusChanged = true;
    m_event.changedRows.clear();
    if (record) {
        // The swap must come before the copy: it saves the last frame's states for the comparison
        // and lets the two vectors reuse their memory.
        std::swap(m_previous, m_current);
        CopyVisibleAlarmStates(record->alarmActuatorStates, m_current);
        const int oldStatus = std::exchange(m_status, record->alarmState);
        // With a different number of outputs, positions cannot be matched and the event stays a
        // full change.
        if (m_previous.size() == m_current.size()) {
            m_event.structureChanged = false;
            m_event.statusChanged = m_status != oldStatus;
            for (std::size_t i = 0; i < m_current.size(); ++i) {
                const AlarmActuatorStateRecord& before = m_previous[i];
                const AlarmActuatorStateRecord& now = m_current[i];
                const CString noCondition;
                const CString& beforeCondition =
                    before.actuator ? before.actuator->GetCondition() : noCondition;
                const CString& nowCondition = now.actuator ? now.actuator->GetCondition() : noCondition;
                // Outputs are matched by position and condition name. A difference means the list
                // itself changed, so the loop can stop: the rows gathered so far no longer matter
                // once structureChanged is set.
                if (beforeCondition != nowCondition) {
                    m_event.structureChanged = true;
                    break;
                }
                // If the states go from off, on, off to off, off, off with the same conditions,
                // changedRows is {1}. Indexes refer to the visible states.
                if (before.on != now.on || before.conditionState != now.conditionState)
                    m_event.changedRows.push_back(int(i));
            }
        }
    } else {
        // Frames without a record send one event when they clear the states; further ones find
        // nothing to clear and stay silent.
        if (m_current.empty())
            return;
        m_status = 0;
        m_current.clear();
        m_previous.clear();
    }
    NotifySinks(&AlarmActuatorStateUpdaterEventSink::OnAlarmStatesUpdated, *this, m_event);
}

// Shows a set's outputs before a frame has been evaluated, or nothing for a null set. If the next
// record holds the same outputs in the same order, only real differences are announced.
void AlarmActuatorStateUpdater::Reset(const AlarmActuatorSet* set)
{
    m_status = 0;
    m_current.clear();
    m_previous.clear();
    if (set) {
        std::vector<AlarmActuatorState> states;
        int status = 0;
        // The evaluation gets null inputs, and the status it returns is dropped: m_status stays 0
        // until a record arrives.
        set->UpdateStates(nullptr, nullptr, status, states);
        std::vector<AlarmActuatorStateRecord> records;
        records.reserve(states.size());
        for (const AlarmActuatorState& state : states)
            records.push_back(state.MakeRecord());
        CopyVisibleAlarmStates(records, m_current);
        m_previous = m_current;
    }
    // A null document tells the sinks that this change came from no frame.
    m_event.document = nullptr;
    m_event.structureChanged = true;
    m_event.statusChanged = true;
    m_event.changedRows.clear();
    NotifySinks(&AlarmActuatorStateUpdaterEventSink::OnAlarmStatesUpdated, *this, m_event);
}

void AlarmActuatorStateUpdater::OnAppMessage(const AppMessage& message)
{
    // Pictures that are not processing frames are ignored and leave the shown states as they are.
    // The cast gives null for a sender that is not a document, which is ignored too.
    if (message.type == AppMsg::NewCurrentPicture) {
        auto* document = dynamic_cast<ThermoDoc*>(message.sender);
        if (document && IsProcessingFrame(document->GetThermo()))
            OnNewFrame(*document);
    } else if (message.type == AppMsg::ApplicationModeChanged) {
        NotifySinks(&AlarmActuatorStateUpdaterEventSink::OnApplicationModeChanged, *this);
    }
}

} // namespace tessaro
