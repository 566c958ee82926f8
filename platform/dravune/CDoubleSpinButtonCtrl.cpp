/*
 * Treats the line edit's text as the only store of the value: GetPosition parses it on each call,
 * and stepping reads it, adds the step and writes it back. Range, precision and default affect
 * later calls, and setting them does not rewrite the text already shown.
 */
#include "platform/dravune/CDoubleSpinButtonCtrl.h"

#include "platform/dravune/CDecimalByLocale.h"

#include <QLineEdit>

#include <algorithm>
#include <cmath>

namespace tessaro {

CDoubleSpinButtonCtrl::CDoubleSpinButtonCtrl(QWidget* parent) : QAbstractSpinBox(parent)
{
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setKeyboardTracking(true);
}

void CDoubleSpinButtonCtrl::SetRange(double minimum, double maximum)
{
    // Limits given in reverse are put in order, as std::clamp needs: (10, 0) becomes 0 to 10.
    m_minimum = std::min(minimum, maximum);
    m_maximum = std::max(minimum, maximum);
}

void CDoubleSpinButtonCtrl::SetPrecision(int precision, int maxPrecision)
{
    m_precision = std::clamp(precision, 0, std::max(0, maxPrecision));
}

void CDoubleSpinButtonCtrl::SetPosition(double value)
{
    if (!std::isfinite(value))
        value = m_default;
    value = std::clamp(value, m_minimum, m_maximum);
    // Stays in scope while the number is formatted, so that the text gets a "." separator.
    const CDecimalByLocale point(false);
    lineEdit()->setText(FormatString("%.*f", m_precision, value).toQString());
}

void CDoubleSpinButtonCtrl::SetPositionWithAllDigits(double value)
{
    if (!std::isfinite(value))
        value = m_default;
    // A value of 0.00125 stays readable here, while SetPosition with two decimals would show 0.00.
    lineEdit()->setText(QString::number(std::clamp(value, m_minimum, m_maximum), 'g', 10));
}

double CDoubleSpinButtonCtrl::GetPosition() const
{
    double value = m_default;
    if (!StringToDouble(CString(lineEdit()->text()), value))
        value = m_default;
    // The default is limited too: with a default of 0 and a range of 5 to 10, unreadable text
    // gives 5.
    return std::clamp(value, m_minimum, m_maximum);
}

QString CDoubleSpinButtonCtrl::GetText() const
{
    return lineEdit()->text();
}

void CDoubleSpinButtonCtrl::SetText(const QString& text)
{
    lineEdit()->setText(text);
}

void CDoubleSpinButtonCtrl::SelectAll()
{
    lineEdit()->selectAll();
}

void CDoubleSpinButtonCtrl::stepBy(int steps)
{
    const double step = std::pow(10.0, -m_precision);
    // SetPosition limits and rounds the result. With two decimals a step is 0.01, so a typed 1.239
    // goes up to 1.249 and shows as 1.25.
    SetPosition(GetPosition() + steps * step);
    lineEdit()->selectAll();
}

QAbstractSpinBox::StepEnabled CDoubleSpinButtonCtrl::stepEnabled() const
{
    if (isReadOnly() || !isEnabled())
        return StepNone;
    const double value = GetPosition();
    StepEnabled enabled = StepNone;
    if (value < m_maximum)
        enabled |= StepUpEnabled;
    if (value > m_minimum)
        enabled |= StepDownEnabled;
    return enabled;
}

} // namespace tessaro
