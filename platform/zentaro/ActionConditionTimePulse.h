#pragma once
// ActionConditionTimePulse (type "time_pulse"): a trigger-only timer. It is true at the frame
// whose frame time reaches the next multiple of its period counted from the first frame it sees,
// false at every other frame; a frame time that goes back starts the count anew.
#include "platform/zentaro/ActionCondition.h"

#include <optional>

namespace tessaro {

class ActionConditionTimePulse final : public ActionCondition
{
public:
    static constexpr const char* TypeId = "time_pulse";

    double GetPeriod() const { return m_period; }
    // Throws CCustomException for a period that is not a positive number of seconds.
    void SetPeriod(double seconds);

    CString GetTypeId() const override { return TypeId; }
    bool IsTriggerOnly() const override { return true; }
    int Evaluate(const ActionConditionContext& context) override;
    void Reset() override { m_next.reset(); }
    void SaveOptions(IOStream& out) const override;
    void LoadOptions(IIStream& in) override;
    bool EditUI(QWidget* parent, ProbedThermoImage* image, const ActionIO& io, bool edit) override;

private:
    double m_period = 1.0;
    std::optional<double> m_next; // frame time of the next pulse
    double m_last = 0.0;
};

} // namespace tessaro
