#pragma once
// AnalogActuator: a measurement output. On every processing frame it takes one measurement of one
// analysis object (a thermal probe measurement, optionally a number of seconds in the past),
// scales it linearly from its measurement range onto the output range of its analog DAQ port and
// writes it there. AnalogActuatorSet is the list of a project's measurement outputs, kept in the
// project section "DAQAnalogActuators" (ActuatorSet's stored form).
//
// Stored block (keys in this order, read in any order, missing keys keep the reset values):
// "name", "measurement" (the measurement source), "measurement_unit" (the unit's text),
// "measurement_time", "range_min", "range_max", "default_val", "output_port",
// "update_condition", "panel_index". A stored block is outside input: a unit text that names no
// unit or a number that is not finite fails the load, so no stored value can send NaN or an
// infinity to a port.
//
// The port object, the output range and the output unit are not stored: the controller sets them
// when it starts (BindOutput) and drops the port when it stops; between runs they keep the last
// range. No port means no output range (minimum 0, maximum -1): the value is then shown as
// measured, in display units, and nothing is written.
//
// Threads: see Actuator.h. WriteOutput runs on the live-frame worker under the controller's mutex.
#include "acquisition/NorvalyAutomationExtra.h"
#include "devices/Actuator.h"
#include "platform/norvaly/MeasurementUnit.h"
#include "platform/zentaro/DAQAnalogOutput.h"

#include <QDateTime>

namespace tessaro {

class ActionMeasurement;
class ActionMeasurementSet;
class DAQDevicePool;
class SystemLog;
class ThermoProbeNameConverter;
class ThermoProbeValueSource;

// The value one measurement output wrote at a frame: shared by the controller, the frame's
// automation record and the status list.
using AnalogOutputValue = AnalogOutputValueRecord;

class AnalogActuator final : public Actuator
{
public:
    static constexpr const char* TypeName = "AnalogActuator";
    // Ranges whose ends are this close count as empty.
    static constexpr double RangeEpsilon = 1e-5;

    AnalogActuator() = default;
    AnalogActuator(const AnalogActuator& other) = default;

    CString GetTypeName() const override { return TypeName; }
    void Reset() override;
    CString GetTypeDisplayName() const override;
    CString GetDisplayName() const override { return m_name; }
    int GetColumnCount() const override { return 3; }
    CString GetColumnText(int column, const UsedOutputs& used) const override;
    std::shared_ptr<ActuatorProps> CreateProps(ThermoDoc* document, const ActionConditionSet* conditions,
                                               DAQDevicePool* device, const UsedOutputs& used) const override;
    ActuatorPtr ApplyProps(const ActuatorProps& props, ActionFunctionSurrounding* surrounding, int& index,
                           CString& message) const override;
    void Save(IOStream& out) const override;
    void Load(IIStream& in) override;

    const CString& GetName() const { return m_name; }
    void SetName(const CString& name) { m_name = name; }
    const CString& GetMeasurement() const { return m_measurement; }
    void SetMeasurement(const CString& source) { m_measurement = source; }
    e_MeasurementUnit GetMeasurementUnit() const { return m_measurementUnit; }
    void SetMeasurementUnit(e_MeasurementUnit unit) { m_measurementUnit = unit; }
    double GetMeasurementTime() const { return m_measurementTime; }
    void SetMeasurementTime(double seconds) { m_measurementTime = seconds; }
    double GetRangeMin() const { return m_rangeMin; }
    double GetRangeMax() const { return m_rangeMax; }
    void SetRange(double minimum, double maximum)
    {
        m_rangeMin = minimum;
        m_rangeMax = maximum;
    }
    double GetDefaultValue() const { return m_defaultValue; }
    void SetDefaultValue(double value) { m_defaultValue = value; }

    // The port's output range and unit, as the controller set them.
    double GetOutputMin() const { return m_outputMin; }
    double GetOutputMax() const { return m_outputMax; }
    const CString& GetOutputUnit() const { return m_outputUnit; }
    void SetOutputRange(double minimum, double maximum, const CString& unit);
    const CRefcountPtr<DAQAnalogOutput>& GetPortObject() const { return m_port; }

    // With a pool and a port: takes the pool's analog output of that name, reads its range and
    // unit and labels it with the output's name; a port without a fixed range gets none. Without
    // either: no port and no output range. Throws CException for a port the pool does not know or
    // a failing range query (the output is then left without a port).
    void BindOutput(DAQDevicePool* pool);
    // Drops the port object.
    void UnbindOutput() { m_port = nullptr; }

    // The measurement the output adds to the session: a thermal probe measurement named after the
    // output, looking back the measurement time; null when the measurement source does not split.
    CRefcountPtr<ActionMeasurement> CreateMeasurement() const;
    // The value of the measurement source at the frame, or measurement time seconds earlier; the
    // time is `frameTime` less that shift. False when the source has no value.
    bool Measure(const ThermoProbeValueSource& source, const QDateTime& frameTime, double& value,
                 QDateTime& time) const;
    // The measured value (ActionMeasurement::Undef, the no-value marker, the unit's undefined
    // value or a NaN mean none: the default value is taken) scaled onto the output range, clamped to it;
    // without an output range the value itself in display units; ActionMeasurement::Undef for an
    // empty output range; the output minimum for an empty measurement range.
    double ScaleValue(double measured) const;
    // Writes the value stamped with the time, unless there is no port or the value is
    // ActionMeasurement::Undef. A failing write is reported to `log` as repeated error 64 (when a
    // log is given) and not thrown: the next output is still written.
    void WriteOutput(double value, const QDateTime& time, SystemLog* log) const;

private:
    CString m_name;
    CString m_measurement;
    e_MeasurementUnit m_measurementUnit = MeasurementUnitNumber;
    double m_measurementTime = 0;
    double m_rangeMin = 0;
    double m_rangeMax = 0;
    double m_defaultValue = 0;
    CRefcountPtr<DAQAnalogOutput> m_port;
    double m_outputMin = 0;
    double m_outputMax = 0;
    CString m_outputUnit;
};

using AnalogActuatorPtr = CRefcountPtr<AnalogActuator>;

class AnalogActuatorSet final : public ActuatorSet
{
public:
    static constexpr const char* SectionName = "DAQAnalogActuators";

    ActuatorPtr CreateActuator() const override;
    CString GetProfileSection() const override { return SectionName; }
    int GetColumnCount() const override { return 3; }
    CString GetColumnTitle(int column) const override;
    int GetColumnWidth(int column) const override;

    // The measurement output at the index; null outside the list or for another kind.
    AnalogActuator* GetAnalog(int index) const;
    // Adds every output's measurement (CreateMeasurement) to the set, in order.
    void AddMeasurements(ActionMeasurementSet& measurements) const;
};

using AnalogActuatorSetPtr = CRefcountPtr<AnalogActuatorSet>;

// The list text of a measurement source looked back `seconds`: the probe's display name and the
// measurement's, and the shift when there is one ("Spot 1 Value (-2.5 s)"); a source that does
// not split comes back as it is.
CString ThermoProbeMeasurementDisplayName(const CString& source, double seconds,
                                          const ThermoProbeNameConverter& converter);

} // namespace tessaro
