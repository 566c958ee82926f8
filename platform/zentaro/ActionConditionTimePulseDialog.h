#pragma once
// ActionConditionTimePulseDialog: the edit dialog of a timer condition ("time_pulse"): its period
// in seconds, which must be positive.
#include "platform/zentaro/ActionConditionDialog.h"

class QDoubleSpinBox;

namespace tessaro {

class ActionConditionTimePulse;

class ActionConditionTimePulseDialog final : public ActionConditionDialog
{
public:
    ActionConditionTimePulseDialog(ActionConditionTimePulse& condition, bool edit, QWidget* parent);

    // The control, by object name: "period" (seconds).
    QDoubleSpinBox* PeriodBox() const { return m_period; }

protected:
    void Apply(const CString& name) override;

private:
    ActionConditionTimePulse& m_condition;
    QDoubleSpinBox* m_period;
};

} // namespace tessaro
