#pragma once
// ActionConditionMeasurement (type "temperature"): compares a measured value with a limit. The
// value is a measurement source's value (a probe's max, min, mean, ... of a named object) now,
// a period ago (Shifted) or its change over the period (Change). The limit is the threshold, plus
// the value of a reference source when one is named. Above is true while value > limit, Below
// while value < limit; once true, the condition stays true until the value passes the limit by
// the hysteresis the other way. A missing value (no probed image, no-value pixel, history shorter
// than the period) makes it undefined.
#include "platform/zentaro/ActionCondition.h"

#include <optional>

namespace tessaro {

class ActionConditionMeasurement final : public ActionCondition
{
public:
    static constexpr const char* TypeId = "temperature";
    // The longest measurement source a condition keeps.
    static constexpr int MaxSourceLength = 256;
    enum class Compare : int
    {
        Above = 0,
        Below = 1,
    };
    enum class Mode : int
    {
        Value = 0,
        Shifted = 1,
        Change = 2,
    };
    struct Settings
    {
        CString source{};
        CString reference{}; // empty: compare with the threshold alone
        Compare compare = Compare::Above;
        Mode mode = Mode::Value;
        double threshold = 0.0;
        double hysteresis = 0.0; // >= 0
        double period = 0.0;     // seconds, > 0 for Shifted and Change

        friend bool operator==(const Settings&, const Settings&) = default;
    };

    const Settings& GetSettings() const { return m_settings; }
    // Throws CCustomException for a negative hysteresis, a period that is not positive where
    // the mode needs one, an unknown comparison or mode, or a source that is no measurement
    // source or longer than MaxSourceLength.
    void SetSettings(const Settings& settings);

    CString GetTypeId() const override { return TypeId; }
    int GetTraits() const override { return TraitAnalysis; }
    double GetMaxPastMeasurementTime() const override;
    int Evaluate(const ActionConditionContext& context) override;
    void Reset() override { m_state = -1; }
    void CreateMeasurements(ActionMeasurementSet& set) const override;
    void SaveOptions(IOStream& out) const override;
    void LoadOptions(IIStream& in) override;
    // "<probe> <measurement> > <limit>" ("<" for Below), the limit "<reference> + <threshold>" with
    // a reference, the measurement "change of ..." or "... <period> s ago" in those modes.
    CString DescribeOptions(const ThermoProbeNameConverter& converter) const override;
    bool EditUI(QWidget* parent, ProbedThermoImage* image, const ActionIO& io, bool edit) override;

private:
    std::optional<double> MeasuredValue(const ActionConditionContext& context) const;

    Settings m_settings;
    int m_state = -1;
};

} // namespace tessaro
