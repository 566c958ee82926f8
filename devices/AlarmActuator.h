#pragma once
// AlarmActuator: an alarm or signal output. It ties one digital DAQ output port to the state of
// one condition of the automation session: while the condition is met the port carries the alarm
// value, otherwise its inverse, and while the condition's state is undefined a default of its own.
// An "Alarm" is shown as abnormal and raises the program-wide alarm flag, a "Signal" drives its
// port alike but reads as a plain on/off state, an "Invisible" output only drives its port (it is
// named in the e-mail texts alone). An alarm can be prolonged to a minimum on-time counted from
// the condition's rising edge, and linked to an analysis object of the live image, which is then
// marked while the alarm is on. AlarmActuatorSet is a project's list of them, kept in the section
// "DAQActuators" (ActuatorSet's stored form, type name "Actuator").
//
// Stored block (keys in this order, read in any order, unknown keys skipped, missing keys keep
// the reset values): "condition", "name", "panel_index", "update_condition", "alarm_value",
// "value_when_condition_undefined", "prolong_alarm_seconds", "output_port",
// "alarm_ana_object_id" ("kind_key.index"), "alarm_ana_object_name", "actuator_type" ("Alarm",
// "Signal", "Invisible"; any other text reads as "Alarm"), "ignore_update_condition". A stored
// block is outside input: over-long texts and prolong seconds that are not finite, negative or
// beyond a day fail the load.
//
// The output channel is not stored: the controller binds it while it runs (AlarmActuatorController).
//
// Threads: see Actuator.h. WriteOutput runs on the live-frame worker.
#include "acquisition/NorvalyAutomationExtra.h"
#include "devices/Actuator.h"
#include "platform/dravune/CTickCounter.h"
#include "platform/zentaro/DAQOutput.h"

#include <QDateTime>

#include <vector>

namespace tessaro {

class SystemLog;

// The display text of an actuator type ("Alarm", "Signal", "Invisible"); empty for another value.
CString GetAlarmActuatorTypeDisplayName(int type);
// The stored key: "Signal" for 1, "Invisible" for 2, "Alarm" for every other value.
CString GetAlarmActuatorTypeKey(int type);
// 0 for "Alarm", 1 for "Signal", 2 for "Invisible", 0 for anything else (case-sensitive).
int ParseAlarmActuatorType(const CString& text);

class AlarmActuator final : public Actuator, public AlarmStateActuator
{
public:
    static constexpr const char* TypeName = "Actuator";
    // The longest prolong time (a day), as the property dialog limits it.
    static constexpr double MaxProlongSeconds = 86400;

    AlarmActuator() { Reset(); }
    AlarmActuator(const AlarmActuator& other) = default;

    CString GetTypeName() const override { return TypeName; }
    void Reset() override;
    CString GetTypeDisplayName() const override;
    // The name when it is not empty and differs from the condition, else the condition's
    // display name.
    CString GetDisplayName() const override;
    int GetColumnCount() const override { return 3; }
    CString GetColumnText(int column, const UsedOutputs& used) const override;
    std::shared_ptr<ActuatorProps> CreateProps(ThermoDoc* document, const ActionConditionSet* conditions,
                                               DAQDevicePool* device, const UsedOutputs& used) const override;
    ActuatorPtr ApplyProps(const ActuatorProps& props, ActionFunctionSurrounding* surrounding, int& index,
                           CString& message) const override;
    bool UsesActionFunction(const CString& name) const override;
    void RenameActionFunction(const CString& oldName, const CString& newName) override;
    void Save(IOStream& out) const override;
    void Load(IIStream& in) override;

    // AlarmStateActuator
    int GetActuatorType() const override { return m_type; }
    const CString& GetCondition() const override { return m_condition; }
    int GetAlarmObjectKind() const override { return m_objectKind; }
    int GetAlarmObjectIndex() const override { return m_objectIndex; }

    void SetActuatorType(int type) { m_type = type; }
    void SetCondition(const CString& condition) { m_condition = condition; }
    const CString& GetName() const { return m_name; }
    void SetName(const CString& name) { m_name = name; }
    bool GetAlarmValue() const { return m_alarmValue; }
    void SetAlarmValue(bool value) { m_alarmValue = value; }
    bool GetValueWhenConditionUndefined() const { return m_undefinedValue; }
    void SetValueWhenConditionUndefined(bool value) { m_undefinedValue = value; }
    double GetProlongAlarmSeconds() const { return m_prolongSeconds; }
    void SetProlongAlarmSeconds(double seconds) { m_prolongSeconds = seconds; }
    void SetAlarmObject(int kind, int index, const CString& name)
    {
        m_objectKind = kind;
        m_objectIndex = index;
        m_objectName = name;
    }
    const CString& GetAlarmObjectName() const { return m_objectName; }
    bool GetIgnoreUpdateCondition() const { return m_ignoreUpdateCondition; }
    void SetIgnoreUpdateCondition(bool ignore) { m_ignoreUpdateCondition = ignore; }

    // The bound output channel (null: no port, or not running).
    const CRefcountPtr<DAQOutput>& GetOutputChannel() const { return m_channel.channel; }
    void SetOutputChannel(const CRefcountPtr<DAQOutput>& channel) { m_channel.channel = channel; }

    // Writes 0 or 1 stamped with the time to the channel; a null channel writes nothing. A failing
    // write is reported to `log` as repeated error 64 (when a log is given) and not thrown.
    static void WriteOutput(DAQOutput* channel, bool value, const QDateTime& utcTime, SystemLog* log);

private:
    // The bound channel belongs to one run of one actuator: a copy starts without one.
    struct ChannelSlot
    {
        CRefcountPtr<DAQOutput> channel;
        ChannelSlot() = default;
        ChannelSlot(const ChannelSlot&) {}
        ChannelSlot& operator=(const ChannelSlot&) { return *this; }
    };

    CString m_condition;
    CString m_name;
    bool m_alarmValue = true;
    bool m_undefinedValue = false;
    double m_prolongSeconds = 0;
    int m_objectKind = 0;
    int m_objectIndex = 0;
    CString m_objectName;
    int m_type = TypeAlarm;
    bool m_ignoreUpdateCondition = false;
    ChannelSlot m_channel;
};

using AlarmActuatorPtr = CRefcountPtr<AlarmActuator>;

// The output column: the port (marked when in use elsewhere) and, when the alarm is prolonged by
// more than half a millisecond, " +2.500 s".
CString FormatAlarmOutputColumn(const AlarmActuator& actuator, const UsedOutputs& used);

// The run-time state of one alarm output, kept by the controller in a list aligned with the set.
struct AlarmActuatorState
{
    AlarmActuatorPtr actuator;
    int conditionState = -1;
    bool prolonging = false;
    CTickCounter prolongTimer;
    bool updated = true;

    // While prolonging the alarm value; else the undefined default for state -1, the alarm value
    // for state 1 and its inverse for any other state.
    bool GetOutputValue() const;
    // State 1, or prolonging.
    bool IsOn() const;
    // On, and of type Alarm.
    bool IsAlarm() const;
    // The copy attached to a frame.
    AlarmActuatorStateRecord MakeRecord() const;
};

class AlarmActuatorSet final : public ActuatorSet
{
public:
    static constexpr const char* SectionName = "DAQActuators";

    ActuatorPtr CreateActuator() const override;
    CString GetProfileSection() const override { return SectionName; }
    int GetColumnCount() const override { return 3; }
    CString GetColumnTitle(int column) const override;
    int GetColumnWidth(int column) const override;

    // The alarm output at the index; null outside the list or for another kind.
    AlarmActuator* GetAlarm(int index) const;

    // Resizes the list to the set (existing entries kept, new ones with their initial values, the
    // prolong timers on `ticks`); every entry takes its actuator and updated = 0. The new size.
    int ResetStates(std::vector<AlarmActuatorState>& states,
                    const TickSource& ticks = TickSource::Steady()) const;
    // Evaluates the outputs at the frame with its condition states (null: none). Without a frame
    // the list is only reset (status 0). Each output whose general update condition is met (or
    // ignored), whose panel is live and whose personal update condition is met takes its
    // condition's state; a rising edge of a prolonged output starts its prolong time, which ends
    // on the first evaluation at or after it ran out (evaluated or not). Status: 1 all evaluated,
    // 2 some, 0 none. Allocates nothing once the list has the set's size.
    void UpdateStates(CThermo* frame, const NorvalyAutomationState* conditionStates, int& status,
                      std::vector<AlarmActuatorState>& states,
                      const TickSource& ticks = TickSource::Steady()) const;
};

using AlarmActuatorSetPtr = CRefcountPtr<AlarmActuatorSet>;

// The state of the condition in the frame's states: the constant conditions by their constant
// (1 or 0), another condition as the frame reports it, -1 (undefined) when it does not.
int FindAlarmConditionState(const CString& condition, const NorvalyAutomationState* states);

} // namespace tessaro
