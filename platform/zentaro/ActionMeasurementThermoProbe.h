#pragma once
// ActionMeasurementThermoProbe: the measurement of one code of one thermal probe, named by the
// probe's internal name (ThermoProbeMeasurementId). It measures at pass 0: the probed image finds
// the probe by name (ProbedThermoImage::FindProbe) and the probe gives the code's value; no
// image, no such probe or no value gives ActionMeasurement::Undef.
#include "platform/zentaro/ActionFunction.h"
#include "platform/zentaro/ActionMeasurement.h"
#include "platform/zentaro/ThermoProbeMeasurementId.h"

namespace tessaro {

class ActionMeasurementThermoProbe final : public ActionMeasurement
{
public:
    // The id must be valid (ThermoProbeMeasurementId::IsValid); CreateActionMeasurementSet and
    // the other makers check it. Throws CCustomException otherwise. The probe name is kept
    // trimmed, as its source has it.
    ActionMeasurementThermoProbe(const CString& name, const ThermoProbeMeasurementId& id);

    const ThermoProbeMeasurementId& GetId() const { return m_id; }

    CString GetName() const override { return m_name; }
    CString GetSource() const override { return m_source; }
    bool Measure(int pass, ProbedThermoImage* image, double interval, double& value) override;
    int GetTraits() const override { return ActionFunction::TraitAnalysis; }
    double GetMaxPastMeasurementTime() const override { return m_maxPastTime; }
    // Makes the measurement's history reach at least `seconds` into the past (an output or a
    // condition that reads a time-shifted value); negative and non-finite values change nothing.
    void IncreaseMaxPastMeasurementTime(double seconds);

private:
    CString m_name;
    ThermoProbeMeasurementId m_id;
    CString m_source;
    double m_maxPastTime = 0.0;
};

} // namespace tessaro
