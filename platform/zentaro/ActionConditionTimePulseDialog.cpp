/*
 * Shows the period of a timer condition in a spin box and writes it back through SetPeriod in
 * Apply. The dialog edits the condition it was given by reference, so that condition must outlive
 * it.
 */
#include "platform/zentaro/ActionConditionTimePulseDialog.h"

#include "platform/zentaro/ActionConditionTimePulse.h"

#include <QDoubleSpinBox>
#include <QFormLayout>

namespace tessaro {

namespace {

// The longest period offered: one week.
constexpr double MaxPeriod = 7.0 * 24.0 * 3600.0;

} // namespace

ActionConditionTimePulseDialog::ActionConditionTimePulseDialog(ActionConditionTimePulse& condition, bool edit,
                                                               QWidget* parent)
    : ActionConditionDialog(condition, QStringLiteral("Timer condition"), edit, parent),
      m_condition(condition), m_period(new QDoubleSpinBox(this))
{
    setObjectName(QStringLiteral("ActionConditionTimePulseDialog"));
    m_period->setObjectName(QStringLiteral("period"));
    // Range and decimals come before the value: a QDoubleSpinBox clamps and rounds what it is
    // given, and its defaults, up to 99.99 with two decimals, would alter a period such as
    // 120.125.
    m_period->setRange(0.0, MaxPeriod);
    m_period->setDecimals(3);
    m_period->setSuffix(QStringLiteral(" s"));
    m_period->setValue(condition.GetPeriod());
    OptionsLayout().addRow(QStringLiteral("True once every:"), m_period);
    FinishSetUp();
}

void ActionConditionTimePulseDialog::Apply(const CString& /*name*/)
{
    // The box lets 0 through, but SetPeriod throws on it. Even an unchanged period restarts the
    // count.
    m_condition.SetPeriod(m_period->value());
}

} // namespace tessaro
