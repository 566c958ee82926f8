#pragma once
// The alarm outputs' states on the user-interface thread. The controller attaches them to every
// processing frame (AlarmActuatorController); AlarmActuatorStateUpdater follows the frames that
// the thermal image documents display and works out what changed since the last one, for the
// status list (AlarmActuatorListControlDataSource) and the marked analysis objects
// (AnaObjectActuatorStatusUpdater). GetAlarmActuatorStatusText writes a frame's states as text
// for the automation e-mails.
//
// State texts (GetAlarmStateText): an output that is not on while its condition is undefined
// reads "Undef." (item state 5); a Signal or Invisible output "On" (3) or "Off" (4); an Alarm
// "ALARM" or "OK", in item state 2 when off and, when on, 6 (the alarm look) unless no output was
// evaluated on the frame (update status 0: 3).
//
// The updater (bus list 1, enabled while it lives):
// - A new current picture that is a processing frame: with an automation record the current
//   states (Invisible outputs left out) and the update status become the frame's; with as many
//   states as before only the rows whose on flag or condition state changed are announced, unless
//   the status changed or an output at some position has another condition (a full refresh).
//   Without a record the states are emptied once (later such frames announce nothing).
// - Reset (the controller started or stopped): the set's outputs, none evaluated, or no states.
// - The application mode changed: the listeners are told.
//
// User-interface thread only. The records hold their outputs by counted reference.
#include "acquisition/NorvalyAutomationExtra.h"
#include "app/AppMessageSubscriber.h"
#include "devices/AlarmActuator.h"
#include "platform/dravune/EventSource.h"

#include <QRgb>

#include <vector>

namespace tessaro {

class AlarmActuatorStateUpdater;
class ThermoDoc;

// The texts and mark colours of the alarm states.
struct AlarmStateTexts
{
    CString undefined;  // "Undef."
    CString ok;         // "OK"
    CString alarm;      // "ALARM"
    CString on;         // "On"
    CString off;        // "Off"
    QRgb alarmBack = 0; // item state 6 of the default styler
    QRgb alarmText = 0;
    QRgb activeBack = 0; // item state 5
    QRgb activeText = 0;
};
AlarmStateTexts MakeAlarmStateTexts();

// The text and item state of a record (see above); either output may be null.
void GetAlarmStateText(const AlarmStateTexts& texts, const AlarmActuatorStateRecord& record, int updateStatus,
                       CString* text, int* itemState);
// The records whose output is null or not Invisible, in order (the destination's capacity is kept).
void CopyVisibleAlarmStates(const std::vector<AlarmActuatorStateRecord>& source,
                            std::vector<AlarmActuatorStateRecord>& destination);

// Empties `text`; false when the record is null or holds no alarm states. Otherwise "Alarms
// updating", the separator, "Yes" (status not 0) or "No", the line end, then one line per output
// (Invisible ones included): its display name, the separator, its state text, the line end.
bool GetAlarmActuatorStatusText(const NorvalyAutomationExtra* record, const CString& separator,
                                const CString& lineEnd, CString& text);

struct AlarmStatesEvent
{
    ThermoDoc* document = nullptr; // whose frame was read; null after a reset
    bool structureChanged = true;
    bool statusChanged = true;
    std::vector<int> changedRows; // indices into the current states
};

class AlarmActuatorStateUpdaterEventSink
{
public:
    virtual ~AlarmActuatorStateUpdaterEventSink() = default;
    virtual void OnAlarmStatesUpdated(AlarmActuatorStateUpdater& /*updater*/,
                                      const AlarmStatesEvent& /*event*/)
    {}
    virtual void OnApplicationModeChanged(AlarmActuatorStateUpdater& /*updater*/) {}
};

class AlarmActuatorStateUpdater final : public EventSourceT<AlarmActuatorStateUpdaterEventSink>,
                                        public AppMessageSubscriber
{
public:
    AlarmActuatorStateUpdater();
    ~AlarmActuatorStateUpdater() override;

    // The frame the document shows (see above).
    void OnNewFrame(ThermoDoc& document);
    // The rows of a frame's record (null: none), as OnNewFrame reads them.
    void OnNewRecord(ThermoDoc* document, const NorvalyAutomationExtra* record);
    // The set's outputs with nothing evaluated (null: no rows); always a full refresh.
    void Reset(const AlarmActuatorSet* set);

    int GetUpdateStatus() const { return m_status; }
    const std::vector<AlarmActuatorStateRecord>& GetCurrentStates() const { return m_current; }
    // Some current output raises an alarm.
    bool IsAnyAlarmOn() const;

    void OnAppMessage(const AppMessage& message) override;

private:
    int m_status = 0;
    std::vector<AlarmActuatorStateRecord> m_current;
    std::vector<AlarmActuatorStateRecord> m_previous;
    AlarmStatesEvent m_event;
};

} // namespace tessaro
