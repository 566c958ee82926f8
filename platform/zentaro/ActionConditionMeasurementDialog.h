#pragma once
// ActionConditionMeasurementDialog: the edit dialog of a measurement condition ("temperature").
// The measured value is picked from the probed image (a probe and its measurement; typed when
// there is no image), with the kind of value (now, a time ago, the change over a time), the
// comparison, the threshold, an optional reference measurement added to the threshold, the
// hysteresis and the time. OK hands the choice to the condition, which refuses what it cannot
// use (no measurement, no time where the kind of value needs one).
#include "platform/zentaro/ActionConditionDialog.h"

class QComboBox;
class QDoubleSpinBox;

namespace tessaro {

class ActionConditionMeasurement;
class ProbedThermoImage;
class ThermoProbeMeasurementPicker;

class ActionConditionMeasurementDialog final : public ActionConditionDialog
{
public:
    // The image (may be null) is only read while constructing.
    ActionConditionMeasurementDialog(ActionConditionMeasurement& condition, ProbedThermoImage* image,
                                     bool edit, QWidget* parent);

    // The controls, by object name: "source" and "reference" (pickers), "mode", "compare" (item
    // data the enumeration's value), "threshold", "hysteresis", "period" (seconds).
    ThermoProbeMeasurementPicker* SourcePicker() const { return m_source; }
    ThermoProbeMeasurementPicker* ReferencePicker() const { return m_reference; }
    QComboBox* ModeBox() const { return m_mode; }
    QComboBox* CompareBox() const { return m_compare; }
    QDoubleSpinBox* ThresholdBox() const { return m_threshold; }
    QDoubleSpinBox* HysteresisBox() const { return m_hysteresis; }
    QDoubleSpinBox* PeriodBox() const { return m_period; }

protected:
    void Apply(const CString& name) override;

private:
    ActionConditionMeasurement& m_condition;
    ThermoProbeMeasurementPicker* m_source;
    ThermoProbeMeasurementPicker* m_reference;
    QComboBox* m_mode;
    QComboBox* m_compare;
    QDoubleSpinBox* m_threshold;
    QDoubleSpinBox* m_hysteresis;
    QDoubleSpinBox* m_period;
};

} // namespace tessaro
