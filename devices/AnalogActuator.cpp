/*
 * Carries a probe measurement from an output's stored settings to its analog port. Load and Save
 * move the settings, BindOutput finds the port and its range, and CreateMeasurement describes what
 * the session has to measure. For a frame, the value passes through Measure, ScaleValue and
 * WriteOutput in that order; Undef from ScaleValue tells WriteOutput to write nothing. ScaleValue
 * depends on the range that BindOutput sets, so binding has to come before scaling. The set class
 * supplies the list's columns and gathers the measurements.
 */
#include "devices/AnalogActuator.h"

#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "devices/AnalogActuatorProps.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/NoValue.h"
#include "platform/zentaro/ActionMeasurementSet.h"
#include "platform/zentaro/ActionMeasurementThermoProbe.h"
#include "platform/zentaro/DAQDevicePool.h"
#include "platform/zentaro/ThermoProbeMeasurementId.h"
#include "platform/zentaro/ThermoProbeNameConverter.h"
#include "platform/zentaro/ThermoProbeValueSource.h"
#include "probes/ProbedByThermoDocNameConverter.h"

#include <cmath>
#include <cstdint>

namespace tessaro {

namespace {

constexpr const char* NameKey = "name";
constexpr const char* MeasurementKey = "measurement";
constexpr const char* MeasurementUnitKey = "measurement_unit";
constexpr const char* MeasurementTimeKey = "measurement_time";
constexpr const char* RangeMinKey = "range_min";
constexpr const char* RangeMaxKey = "range_max";
constexpr const char* DefaultValueKey = "default_val";

// The event-log id under which failing port writes are aggregated.
constexpr int WriteErrorLogId = 64;

// The kind registers itself, so that every set reads stored measurement outputs.
[[maybe_unused]] const bool registered =
    ActuatorKinds().Add(AnalogActuator::TypeName, [] { return ActuatorPtr(new AnalogActuator); });

double ReadFinite(IIStream& in, const char* what)
{
    const double value = in.ReadDbl();
    in.Check(std::isfinite(value), what);
    return value;
}

// The names of the probed documents, shown in the list columns.
const ThermoProbeNameConverter& ProbeNameConverter()
{
    static const ProbedByThermoDocNameConverter converter;
    return converter;
}

// A value that is not a number counts as none too, so that it never reaches a port.
bool IsNoMeasuredValue(e_MeasurementUnit unit, double value)
{
    // NaN needs a test of its own because it compares unequal to everything, so the == test cannot
    // catch it.
    return IsNoValue(value) || value == ActionMeasurement::Undef || IsValueUndef(unit, value) ||
           std::isnan(value);
}

} // namespace

void AnalogActuator::Reset()
{
    Actuator::Reset();
    m_name.Empty();
    m_measurement.Empty();
    m_measurementUnit = MeasurementUnitNumber;
    m_measurementTime = 0;
    m_rangeMin = 0;
    m_rangeMax = 0;
    m_defaultValue = 0;
    m_port = nullptr;
    // Both ends at 0 mean an empty output range, not a missing one: until SetOutputRange is
    // called, ScaleValue gives Undef.
    m_outputMin = 0;
    m_outputMax = 0;
    m_outputUnit.Empty();
}

CString AnalogActuator::GetTypeDisplayName() const
{
    return TranslateText("TA001260", "Measurement Output");
}

CString AnalogActuator::GetColumnText(int column, const UsedOutputs& used) const
{
    switch (column) {
    case 0:
        return m_name;
    case 1:
        return ThermoProbeMeasurementDisplayName(m_measurement, m_measurementTime, ProbeNameConverter());
    case 2:
        return FormatOutputPortItem(GetOutputPort(), used);
    default:
        return {};
    }
}

std::shared_ptr<ActuatorProps> AnalogActuator::CreateProps(ThermoDoc* document,
                                                           const ActionConditionSet* conditions,
                                                           DAQDevicePool* device,
                                                           const UsedOutputs& used) const
{
    return std::make_shared<AnalogActuatorProps>(document, conditions, device, used, *this);
}

// Builds a new output and leaves this one unchanged, so a refused edit has nothing to undo. Null
// means that the props are of another kind or that ApplyTo refused the values; `index` and
// `message` are left to ApplyTo.
ActuatorPtr AnalogActuator::ApplyProps(const ActuatorProps& props, ActionFunctionSurrounding*, int& index,
                                       CString& message) const
{
    const auto* analog = dynamic_cast<const AnalogActuatorProps*>(&props);
    if (!analog)
        return nullptr;
    CRefcountPtr<AnalogActuator> output(new AnalogActuator);
    if (!analog->ApplyTo(*output, index, message))
        return nullptr;
    return output;
}

void AnalogActuator::Save(IOStream& out) const
{
    out.BeginBlock();
    out.WriteStr(NameKey, m_name);
    out.WriteStr(MeasurementKey, m_measurement);
    // Stored as text, so that a saved project does not depend on the enum's numbers; Load turns it
    // back with FromString.
    out.WriteStr(MeasurementUnitKey, ToString(m_measurementUnit));
    out.WriteDbl(MeasurementTimeKey, m_measurementTime, -1);
    out.WriteDbl(RangeMinKey, m_rangeMin, -1);
    out.WriteDbl(RangeMaxKey, m_rangeMax, -1);
    out.WriteDbl(DefaultValueKey, m_defaultValue, -1);
    out.WriteStr(OutputPortKey, GetOutputPort());
    out.WriteStr(UpdateConditionKey, GetUpdateCondition());
    out.WriteInt(PanelIndexKey, GetPanelIndex());
    out.EndBlock();
}

void AnalogActuator::Load(IIStream& in)
{
    // Starting from the reset state drops the port and lets a missing key mean its default rather
    // than the previous value.
    Reset();
    in.EnterBlock();
    CString key;
    while (in.ReadKey(key)) {
        if (key == NameKey) {
            m_name = ReadBoundedText(in, "measurement output name too long");
        } else if (key == MeasurementKey) {
            m_measurement = ReadBoundedText(in, "measurement source too long");
        } else if (key == MeasurementUnitKey) {
            const CString text = ReadBoundedText(in, "measurement unit too long");
            in.Check(FromString(text, m_measurementUnit), "unknown measurement unit");
        } else if (key == MeasurementTimeKey) {
            m_measurementTime = ReadFinite(in, "measurement time is not a number");
            in.Check(m_measurementTime >= 0, "negative measurement time");
        } else if (key == RangeMinKey) {
            m_rangeMin = ReadFinite(in, "range minimum is not a number");
        } else if (key == RangeMaxKey) {
            m_rangeMax = ReadFinite(in, "range maximum is not a number");
        } else if (key == DefaultValueKey) {
            m_defaultValue = ReadFinite(in, "default value is not a number");
        } else if (key == OutputPortKey) {
            SetOutputPort(ReadBoundedText(in, "output port name too long"));
        } else if (key == UpdateConditionKey) {
            SetUpdateCondition(ReadBoundedText(in, "update condition name too long"));
        } else if (!LoadBaseField(key, in)) {
            // Skipping the value of an unknown key keeps the reader in step with the next key.
            in.SkipValue();
        }
    }
}

void AnalogActuator::SetOutputRange(double minimum, double maximum, const CString& unit)
{
    m_outputMin = minimum;
    m_outputMax = maximum;
    m_outputUnit = unit;
}

void AnalogActuator::BindOutput(DAQDevicePool* pool)
{
    // The port is dropped first and set again last, so an exception in between leaves the output
    // unbound. The output range is then still the one from before the call.
    m_port = nullptr;
    if (!pool || GetOutputPort().IsEmpty()) {
        SetOutputRange(0, -1, CString());
        return;
    }
    CRefcountPtr<DAQAnalogOutput> port = pool->GetAnalogOutput(GetOutputPort());
    if (!port)
        throw CCustomException(FormatString("Unknown DAQ output port '%s'.", GetOutputPort().GetString()));
    double minimum = 0;
    double maximum = -1;
    CString unit;
    if (!port->GetRange(minimum, maximum, unit)) {
        // Restores the no-range mark in case the failed query changed the variables. The port
        // itself is kept, so the display value that ScaleValue then returns can still be written
        // to it.
        minimum = 0;
        maximum = -1;
    }
    port->SetLabel(m_name);
    SetOutputRange(minimum, maximum, unit);
    m_port = std::move(port);
}

CRefcountPtr<ActionMeasurement> AnalogActuator::CreateMeasurement() const
{
    ThermoProbeMeasurementId id;
    if (!ParseThermoProbeMeasurementSource(m_measurement, id.probeName, id.code) || !id.IsValid())
        return nullptr;
    auto* measurement = new ActionMeasurementThermoProbe(m_name, id);
    CRefcountPtr<ActionMeasurement> result(measurement);
    // The look-back has to cover the shift that Measure asks for with GetPastValue.
    measurement->IncreaseMaxPastMeasurementTime(m_measurementTime);
    return result;
}

bool AnalogActuator::Measure(const ThermoProbeValueSource& source, const QDateTime& frameTime, double& value,
                             QDateTime& time) const
{
    const std::optional<double> measured = m_measurementTime > 0
                                               ? source.GetPastValue(m_measurement, m_measurementTime)
                                               : source.GetValue(m_measurement);
    if (!measured)
        return false;
    value = *measured;
    // The shift is rounded to whole milliseconds: 2.5 s moves the frame time back by 2500 ms,
    // while 0.0004 s leaves it unchanged.
    time = frameTime.addMSecs(-std::llround(m_measurementTime * 1000.0));
    return true;
}

double AnalogActuator::ScaleValue(double measured) const
{
    double v = measured;
    // The default stands in before scaling, so it is a value in the measurement's own unit and is
    // scaled and clamped like a measured one.
    if (IsNoMeasuredValue(m_measurementUnit, v))
        v = m_defaultValue;
    // A minimum above the maximum marks a missing range. This test must come before the clamping:
    // with the ends 0 and -1, a result of 0 would be cut to -1.
    if (m_outputMin > m_outputMax)
        return StorageToDisplay(m_measurementUnit, v);
    if (std::fabs(m_outputMax - m_outputMin) <= RangeEpsilon)
        return ActionMeasurement::Undef;
    // Keeps the division below from running on a zero or tiny span.
    if (std::fabs(m_rangeMax - m_rangeMin) <= RangeEpsilon)
        return m_outputMin;
    // With a measurement range of 20 to 120 and an output range of 4 to 20, 45 gives 0.25 * 16 + 4
    // = 8, and 130 gives 21.6, which is cut to 20. A reversed measurement range works too: from
    // 100 to 0, 25 lands at 0.75 of the output span.
    const double r = (v - m_rangeMin) / (m_rangeMax - m_rangeMin) * (m_outputMax - m_outputMin) + m_outputMin;
    if (r > m_outputMax)
        return m_outputMax;
    if (r < m_outputMin)
        return m_outputMin;
    return r;
}

void AnalogActuator::WriteOutput(double value, const QDateTime& time, SystemLog* log) const
{
    if (!m_port || value == ActionMeasurement::Undef)
        return;
    try {
        m_port->Write(value, time);
    } catch (const CException& e) {
        // The entry carries the current UTC time, not the time stamp of the value that could not
        // be written.
        if (log)
            log->RepeatedError(WriteErrorLogId, e.GetErrorMessage(), CDateTime::GetUTCSystemTime());
    }
}

// ---- AnalogActuatorSet ----------------------------------------------------------------------------

ActuatorPtr AnalogActuatorSet::CreateActuator() const
{
    return ActuatorPtr(new AnalogActuator);
}

CString AnalogActuatorSet::GetColumnTitle(int column) const
{
    // The cases must stay in step with AnalogActuator::GetColumnText, which fills the same three
    // columns.
    switch (column) {
    case 0:
        return TranslateText("V0005", "Name");
    case 1:
        return TranslateText("TA001691", "Measurement");
    case 2:
        return TranslateText("TA001817", "Output");
    default:
        return {};
    }
}

int AnalogActuatorSet::GetColumnWidth(int column) const
{
    switch (column) {
    case 0:
        return 80;
    case 1:
        return 140;
    case 2:
        return 80;
    default:
        return 50;
    }
}

AnalogActuator* AnalogActuatorSet::GetAnalog(int index) const
{
    // The cast yields null for a null entry as well as for another kind, so callers need to test
    // one pointer.
    return dynamic_cast<AnalogActuator*>(Get(index));
}

void AnalogActuatorSet::AddMeasurements(ActionMeasurementSet& measurements) const
{
    for (int i = 0; i < Count(); ++i)
        if (const AnalogActuator* output = GetAnalog(i))
            measurements.Add(output->CreateMeasurement());
}

CString ThermoProbeMeasurementDisplayName(const CString& source, double seconds,
                                          const ThermoProbeNameConverter& converter)
{
    CString probe;
    int code = 0;
    if (!ParseThermoProbeMeasurementSource(source, probe, code))
        return source;
    CString text = converter.ToDisplayName(probe) + " " + converter.MeasurementDisplayName(code);
    // The shift is passed as a positive number and shown with a minus sign. %g drops trailing
    // zeros, so 10.0 reads "(-10 s)".
    if (seconds > 0)
        text += FormatString(" (-%g %s)", seconds, TranslateText("TA000780", "s").GetString());
    return text;
}

} // namespace tessaro
