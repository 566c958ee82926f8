/*
 * Turns the state of a condition into the value of a digital output port. Load and ApplyProps fill
 * an output's settings; AlarmActuatorSet::UpdateStates then evaluates the set against a frame and
 * keeps the result per output in a list of AlarmActuatorState that the caller owns. An entry
 * remembers the previous condition state and a prolong timer, so the same list has to be passed
 * again on the next frame for rising edges to be seen. GetOutputValue and MakeRecord read the
 * finished entry, and WriteOutput sends a value to the bound channel.
 */
#include "devices/AlarmActuator.h"

#include "analysis/AnaObject.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "devices/AlarmActuatorProps.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/NorvalyAutomationState.h"
#include "platform/zentaro/ActionCondition.h"
#include "platform/zentaro/ActionFunction.h"

#include <cmath>

namespace tessaro {

namespace {

// Save and Load share these texts. Renaming one makes Load skip the value in projects already
// stored, and the field then keeps its reset value.
constexpr const char* ConditionKey = "condition";
constexpr const char* NameKey = "name";
constexpr const char* AlarmValueKey = "alarm_value";
constexpr const char* UndefinedValueKey = "value_when_condition_undefined";
constexpr const char* ProlongKey = "prolong_alarm_seconds";
constexpr const char* ObjectIdKey = "alarm_ana_object_id";
constexpr const char* ObjectNameKey = "alarm_ana_object_name";
constexpr const char* TypeKey = "actuator_type";
constexpr const char* IgnoreUpdateConditionKey = "ignore_update_condition";

// The event-log id under which failing port writes are aggregated.
constexpr int WriteErrorLogId = 64;

// The kind registers itself, so that every set reads stored alarm outputs.
[[maybe_unused]] const bool registered =
    ActuatorKinds().Add(AlarmActuator::TypeName, [] { return ActuatorPtr(new AlarmActuator); });

// A name of its own: not empty and not the condition itself.
bool HasOwnName(const CString& name, const CString& condition)
{
    // A name equal to the condition counts as none, so the grid shows "Door" and not "Door /
    // Door".
    return !name.IsEmpty() && name != condition;
}

} // namespace

CString GetAlarmActuatorTypeDisplayName(int type)
{
    switch (type) {
    case AlarmStateActuator::TypeAlarm:
        return TranslateText("TA000121", "Alarm");
    case AlarmStateActuator::TypeSignal:
        return TranslateText("TA001815", "Signal");
    case AlarmStateActuator::TypeInvisible:
        return TranslateText("TA001815A", "Invisible");
    default:
        return {};
    }
}

// These keys are stored, so unlike the display names they are not translated.
// ParseAlarmActuatorType must know each text returned here, otherwise the type reads back as
// Alarm.
CString GetAlarmActuatorTypeKey(int type)
{
    switch (type) {
    case AlarmStateActuator::TypeSignal:
        return "Signal";
    case AlarmStateActuator::TypeInvisible:
        return "Invisible";
    default:
        return "Alarm";
    }
}

int ParseAlarmActuatorType(const CString& text)
{
    if (text == "Signal")
        return AlarmStateActuator::TypeSignal;
    if (text == "Invisible")
        return AlarmStateActuator::TypeInvisible;
    return AlarmStateActuator::TypeAlarm;
}

// Runs from the constructor and at the start of Load, so a field added to the class needs its
// default here as well. The bound output channel is left as it is.
void AlarmActuator::Reset()
{
    Actuator::Reset();
    m_condition.Empty();
    m_name.Empty();
    m_alarmValue = true;
    m_undefinedValue = false;
    m_prolongSeconds = 0;
    m_objectKind = 0;
    m_objectIndex = 0;
    m_objectName.Empty();
    m_type = TypeAlarm;
    m_ignoreUpdateCondition = false;
}

CString AlarmActuator::GetTypeDisplayName() const
{
    return TranslateText("TA001816", "Alarm / Signal");
}

CString AlarmActuator::GetDisplayName() const
{
    return HasOwnName(m_name, m_condition) ? m_name : ActionFunctionDisplayName(m_condition);
}

CString AlarmActuator::GetColumnText(int column, const UsedOutputs& used) const
{
    switch (column) {
    case 0:
        return GetAlarmActuatorTypeDisplayName(m_type);
    case 1:
        return HasOwnName(m_name, m_condition) ? m_name + " / " + m_condition : m_condition;
    case 2:
        return FormatAlarmOutputColumn(*this, used);
    default:
        return {};
    }
}

std::shared_ptr<ActuatorProps> AlarmActuator::CreateProps(ThermoDoc* document,
                                                          const ActionConditionSet* conditions,
                                                          DAQDevicePool* device,
                                                          const UsedOutputs& used) const
{
    return std::make_shared<AlarmActuatorProps>(document, conditions, device, used, *this);
}

// Builds a new output and leaves this one unchanged, so a refused edit loses nothing. Properties
// of another kind give null with index and message untouched; when ApplyTo refuses, those two
// carry whatever it put there.
ActuatorPtr AlarmActuator::ApplyProps(const ActuatorProps& props, ActionFunctionSurrounding*, int& index,
                                      CString& message) const
{
    const auto* alarm = dynamic_cast<const AlarmActuatorProps*>(&props);
    if (!alarm)
        return nullptr;
    AlarmActuatorPtr output(new AlarmActuator);
    if (!alarm->ApplyTo(*output, index, message))
        return nullptr;
    return output;
}

// Compares the alarm condition alone; the update condition held by the base class is not looked at
// here.
bool AlarmActuator::UsesActionFunction(const CString& name) const
{
    return IsSameActionFunction(m_condition, name);
}

void AlarmActuator::RenameActionFunction(const CString& oldName, const CString& newName)
{
    if (IsSameActionFunction(m_condition, oldName))
        m_condition = newName;
}

void AlarmActuator::Save(IOStream& out) const
{
    out.BeginBlock();
    out.WriteStr(ConditionKey, m_condition);
    out.WriteStr(NameKey, m_name);
    out.WriteInt(PanelIndexKey, GetPanelIndex());
    out.WriteStr(UpdateConditionKey, GetUpdateCondition());
    out.WriteBool(AlarmValueKey, m_alarmValue);
    out.WriteBool(UndefinedValueKey, m_undefinedValue);
    out.WriteDbl(ProlongKey, m_prolongSeconds, -1);
    out.WriteStr(OutputPortKey, GetOutputPort());
    // Kind and index are stored as one text, which Load splits again with ParseAnaObjectId.
    out.WriteStr(ObjectIdKey, MakeAnaObjectId(m_objectKind, m_objectIndex));
    out.WriteStr(ObjectNameKey, m_objectName);
    out.WriteStr(TypeKey, GetAlarmActuatorTypeKey(m_type));
    out.WriteBool(IgnoreUpdateConditionKey, m_ignoreUpdateCondition);
    out.EndBlock();
}

// Starts from the reset values, so a key absent from the block leaves its default and nothing of
// the earlier settings survives. A check that fails midway leaves the output partly filled, so the
// caller should drop it.
void AlarmActuator::Load(IIStream& in)
{
    Reset();
    in.EnterBlock();
    CString key;
    while (in.ReadKey(key)) {
        if (key == ConditionKey) {
            m_condition = ReadBoundedText(in, "alarm condition name too long");
        } else if (key == NameKey) {
            m_name = ReadBoundedText(in, "alarm name too long");
        } else if (key == AlarmValueKey) {
            m_alarmValue = in.ReadBool();
        } else if (key == UndefinedValueKey) {
            m_undefinedValue = in.ReadBool();
        } else if (key == ProlongKey) {
            m_prolongSeconds = in.ReadDbl();
            // Zero and exactly 86400 pass; -1, 86401, infinity and NaN do not. UpdateStates
            // compares this number with elapsed milliseconds and relies on it being a sensible
            // length.
            in.Check(std::isfinite(m_prolongSeconds) && m_prolongSeconds >= 0 &&
                         m_prolongSeconds <= MaxProlongSeconds,
                     "prolong time out of range");
        } else if (key == ObjectIdKey) {
            ParseAnaObjectId(ReadBoundedText(in, "alarm object id too long"), m_objectKind, m_objectIndex);
        } else if (key == ObjectNameKey) {
            m_objectName = ReadBoundedText(in, "alarm object name too long");
        } else if (key == TypeKey) {
            m_type = ParseAlarmActuatorType(ReadBoundedText(in, "alarm type too long"));
        } else if (key == IgnoreUpdateConditionKey) {
            m_ignoreUpdateCondition = in.ReadBool();
        } else if (key == OutputPortKey) {
            SetOutputPort(ReadBoundedText(in, "output port name too long"));
        } else if (key == UpdateConditionKey) {
            // Keys without a branch of their own, such as the panel index that Save writes, go to
            // the base class. What it does not take either must be skipped, because the reader has
            // to stand on the next key before ReadKey is called again.
            SetUpdateCondition(ReadBoundedText(in, "update condition name too long"));
        } else if (!LoadBaseField(key, in)) {
            in.SkipValue();
        }
    }
}

void AlarmActuator::WriteOutput(DAQOutput* channel, bool value, const QDateTime& utcTime, SystemLog* log)
{
    if (!channel)
        return;
    // The error ends here so that the caller's loop still reaches the ports after a failing one.
    // Exceptions not derived from CException pass through.
    try {
        channel->Write(value ? 1.0 : 0.0, utcTime);
    } catch (const CException& e) {
        if (log)
            log->RepeatedError(WriteErrorLogId, e.GetErrorMessage(), CDateTime::GetUTCSystemTime());
    }
}

CString FormatAlarmOutputColumn(const AlarmActuator& actuator, const UsedOutputs& used)
{
    CString text = FormatOutputPortItem(actuator.GetOutputPort(), used);
    // Below half a millisecond three decimals would print "+0.000", so the suffix is dropped; 2.5
    // gives "+2.500".
    if (actuator.GetProlongAlarmSeconds() > 0.0005)
        text += FormatString((CString(" +%0.3f ") + TranslateText("TA000780", "s")).GetString(),
                             actuator.GetProlongAlarmSeconds());
    return text;
}

// ---- AlarmActuatorState ---------------------------------------------------------------------------

bool AlarmActuatorState::GetOutputValue() const
{
    // Needs an actuator; the callers test for null first. Prolonging comes before the state, so a
    // condition that falls back to 0 or becomes undefined does not end the alarm value early. With
    // an alarm value of false, state 1 gives false and state 0 gives true.
    if (prolonging)
        return actuator->GetAlarmValue();
    if (conditionState == -1)
        return actuator->GetValueWhenConditionUndefined();
    return conditionState == 1 ? actuator->GetAlarmValue() : !actuator->GetAlarmValue();
}

bool AlarmActuatorState::IsOn() const
{
    return conditionState == 1 || prolonging;
}

bool AlarmActuatorState::IsAlarm() const
{
    return IsOn() && actuator && actuator->GetActuatorType() == AlarmStateActuator::TypeAlarm;
}

// Copies the results as numbers, so later evaluations do not alter a frame's record. The actuator
// itself is shared and not copied. An entry without an actuator gives alarm and output value 0.
AlarmActuatorStateRecord AlarmActuatorState::MakeRecord() const
{
    AlarmActuatorStateRecord record;
    record.actuator = CRefcountPtr<AlarmStateActuator>(actuator.Get());
    record.conditionState = conditionState;
    record.on = IsOn() ? 1 : 0;
    record.alarm = IsAlarm() ? 1 : 0;
    record.outputValue = actuator && GetOutputValue() ? 1 : 0;
    return record;
}

// ---- AlarmActuatorSet -----------------------------------------------------------------------------

ActuatorPtr AlarmActuatorSet::CreateActuator() const
{
    return ActuatorPtr(new AlarmActuator);
}

// Titles, widths and AlarmActuator::GetColumnText use the same column numbers; a change in one
// needs the others and both column counts to follow.
CString AlarmActuatorSet::GetColumnTitle(int column) const
{
    switch (column) {
    case 0:
        return TranslateText("V0006", "Type");
    case 1:
        return TranslateText("V0005", "Name") + " / " + TranslateText("RU036", "Condition");
    case 2:
        return TranslateText("TA001817", "Output");
    default:
        return {};
    }
}

int AlarmActuatorSet::GetColumnWidth(int column) const
{
    switch (column) {
    case 0:
        return 80;
    case 1:
    case 2:
        return 140;
    default:
        return 50;
    }
}

AlarmActuator* AlarmActuatorSet::GetAlarm(int index) const
{
    return dynamic_cast<AlarmActuator*>(Get(index));
}

int AlarmActuatorSet::ResetStates(std::vector<AlarmActuatorState>& states, const TickSource& ticks) const
{
    // The initial entry is used just for positions added at the end. Entries that remain keep
    // their condition state and a running prolong time.
    states.resize(std::size_t(Count()), AlarmActuatorState{nullptr, -1, false, CTickCounter(ticks), true});
    for (int i = 0; i < Count(); ++i) {
        states[std::size_t(i)].actuator = AlarmActuatorPtr(GetAlarm(i));
        states[std::size_t(i)].updated = false;
    }
    return Count();
}

void AlarmActuatorSet::UpdateStates(CThermo* frame, const NorvalyAutomationState* conditionStates,
                                    int& status, std::vector<AlarmActuatorState>& states,
                                    const TickSource& ticks) const
{
    status = 0;
    // Worked out once, since the general condition is the same for the whole set.
    const bool generalMet = IsAlterOutputsConditionMet(conditionStates);
    if (!frame) {
        ResetStates(states, ticks);
        return;
    }
    if (states.size() != std::size_t(Count()))
        states.resize(std::size_t(Count()),
                      AlarmActuatorState{nullptr, -1, false, CTickCounter(ticks), true});
    bool anyUpdated = false;
    bool anySkipped = false;
    for (int i = 0; i < Count(); ++i) {
        AlarmActuatorState& entry = states[std::size_t(i)];
        AlarmActuator* actuator = GetAlarm(i);
        // Compared first so that an unchanged entry costs no new reference on each frame.
        if (entry.actuator.Get() != actuator)
            entry.actuator = AlarmActuatorPtr(actuator);
        if (!actuator) {
            entry.updated = false;
            anySkipped = true;
            continue;
        }
        // The ignore flag lifts the general condition alone; a panel that is not live or an unmet
        // personal condition still skips the output. A skipped output keeps its last condition
        // state, and with it its port value.
        const bool evaluated = (generalMet || actuator->GetIgnoreUpdateCondition()) &&
                               IsActuatorPanelLive(actuator->GetPanelIndex(), *frame) &&
                               IsActuatorConditionMet(actuator->GetUpdateCondition(), conditionStates);
        if (evaluated) {
            entry.updated = true;
            const int state = FindAlarmConditionState(actuator->GetCondition(), conditionStates);
            // Must run before the new state is stored, because the edge is found by comparing with
            // the old one. Going from -1 to 1 counts as an edge too. An edge during a running
            // prolong time does not restart it: with 2 s, edges at 0 s and 1 s still end it at 2
            // s.
            if (!entry.prolonging && actuator->GetProlongAlarmSeconds() > 0 && state == 1 &&
                entry.conditionState != 1) {
                entry.prolonging = true;
                entry.prolongTimer.Start();
            }
            entry.conditionState = state;
            anyUpdated = true;
        } else {
            entry.updated = false;
            anySkipped = true;
        }
        // Outside the branch above, so the time also runs out while the output is being skipped.
        // The tick count is in milliseconds: for 2.5 s, 2499 keeps prolonging and 2500 ends it.
        // Read as unsigned 32 bits, the count has room for the longest time allowed, 86,400,000
        // ms.
        if (entry.prolonging && double(std::uint32_t(entry.prolongTimer.GetElapsed())) / 1000.0 >=
                                    actuator->GetProlongAlarmSeconds())
            entry.prolonging = false;
    }
    // With three outputs, three evaluated give 1, one or two give 2, none gives 0. An empty set
    // gives 0 as well.
    status = anyUpdated ? (anySkipped ? 2 : 1) : 0;
}

int FindAlarmConditionState(const CString& condition, const NorvalyAutomationState* states)
{
    // Constant conditions are answered before the states are looked at, so they work on a frame
    // that brings none.
    if (IsConstCondition(condition))
        return IsSameActionFunction(condition, ActionCondition::ConstTrueConditionName) ? 1 : 0;
    if (!states)
        return -1;
    const std::optional<int> state = states->FindConditionState(condition);
    return state ? *state : -1;
}

} // namespace tessaro
