#pragma once
// AnalogActuatorProps: the properties of one measurement output in its property dialog: name,
// analysis object, measurement, time shift, output port, range max, range min, default value,
// image panel and personal update condition, in that visible order.
//
// - The analysis objects are the probes of the current image (spot, area, line, delta, group,
//   metadata, condition state); the output's object comes first, selected, when the image no
//   longer has it, so an output applied unchanged keeps working.
// - The measurements are those of the selected object; choosing another object empties the
//   selection. The measurement's unit becomes the unit of the range and default properties: a
//   temperature takes the image's measuring range and a default of 0 (display units), a relative
//   area 0 to 1 with default 0.
// - The range is shown only while the selected port has an output range (the DAQ device is asked;
//   a device that cannot tell hides it); hidden, the applied output gets range 0 to -1.
// - ApplyTo checks the input: a bad name (with a message), a missing object or measurement, an
//   empty range or a vanished image panel name the property to focus.
//
// User-interface thread only.
#include "devices/ActuatorProps.h"
#include "platform/norvaly/MeasurementUnit.h"

#include <memory>

namespace tessaro {

class ActionConditionSet;
class AnalogActuator;
class DAQDevicePool;
class ProbedThermoImage;
class ThermoDoc;
class ThermoDocProbedDataCopy;

class AnalogActuatorProps final : public ActuatorProps, public IPropEventSink
{
public:
    // Visible order of the sub-properties while the range is shown.
    enum Row : int
    {
        RowName,
        RowObject,
        RowMeasurement,
        RowTimeShift,
        RowOutputPort,
        RowRangeMax,
        RowRangeMin,
        RowDefault,
        RowPanel,
        RowCondition,
    };

    // `document` (null: no image) gives the objects and the composition; `device` (null: none)
    // the ports.
    AnalogActuatorProps(ThermoDoc* document, const ActionConditionSet* conditions, DAQDevicePool* device,
                        const UsedOutputs& used, const AnalogActuator& output);
    ~AnalogActuatorProps() override;

    // Fills the output from the input; false with the visible index of the property to focus and
    // a message (possibly empty).
    bool ApplyTo(AnalogActuator& output, int& index, CString& message) const;

    bool IsRangeVisible() const { return FindVisible(m_rangeMax.get()) >= 0; }
    ActuatorNameProp& GetNameProp() const { return *m_name; }
    CPropStringListImpl& GetObjectProp() const { return *m_object; }
    CPropStringListImpl& GetMeasurementProp() const { return *m_measurement; }
    CPropDoubleImpl& GetTimeShiftProp() const { return *m_timeShift; }
    PropMeasurement& GetRangeMinProp() const { return *m_rangeMin; }
    PropMeasurement& GetRangeMaxProp() const { return *m_rangeMax; }
    PropMeasurement& GetDefaultProp() const { return *m_default; }

    void OnPropEvent(IProp& source, const CPropEventData& event) override;

private:
    void FillObjects(const CString& measurementSource);
    void FillMeasurements(int wantedCode);
    // The internal probe name of the selected object (empty: none).
    CString SelectedObjectName() const;
    void ApplyRangeVisibility();
    void ApplyUnitRule();
    void SetMeasurementUnit(e_MeasurementUnit unit);

    ThermoDoc* m_document;
    CRefcountPtr<DAQDevicePool> m_device;
    CRefcountPtr<ThermoDocProbedDataCopy> m_probedCopy;
    CRefcountPtr<ProbedThermoImage> m_probed;
    std::vector<int> m_codes; // of the measurement list's items
    bool m_filling = false;

    std::shared_ptr<ActuatorNameProp> m_name;
    std::shared_ptr<CPropStringListImpl> m_object;
    std::shared_ptr<CPropStringListImpl> m_measurement;
    std::shared_ptr<CPropDoubleImpl> m_timeShift;
    std::shared_ptr<PropMeasurement> m_rangeMin;
    std::shared_ptr<PropMeasurement> m_rangeMax;
    std::shared_ptr<PropMeasurement> m_default;
};

// The unit of the range properties: display conversion, storage conversion and unit text.
PropMeasurement::Unit MeasurementPropUnit(e_MeasurementUnit unit);

} // namespace tessaro
