/*
 * Decides once, from the scale's host, whether values are temperatures or plain numbers, and lets
 * Format and Parse follow that one decision so that they mirror each other.
 */
#include "panes/ScaleValueText.h"

#include "platform/dravune/CDecimalByLocale.h"
#include "platform/norvaly/PalScale.h"
#include "platform/norvaly/TempUnitConv.h"

#include <cmath>

namespace tessaro {

ScaleValueText::ScaleValueText(const PalScale& scale)
{
    const TempUnitConv& converter = TempUnitConv::Instance();
    // Without a host the converter's own symbol is taken, so the comparison below holds and the
    // values count as temperatures.
    m_unit = scale.GetHost() ? scale.GetHost()->GetValueUnit() : converter.GetUnitSymbol();
    m_temperature = m_unit == converter.GetUnitSymbol();
}

CString ScaleValueText::Format(double value) const
{
    if (m_temperature)
        return TempUnitConv::Instance().Format(value, -1, false);
    return FormatString("%g", value);
}

bool ScaleValueText::Parse(const CString& text, double& value) const
{
    double typed = 0.0;
    // Infinite and NaN results are refused as well, and the caller's value is written only on
    // success.
    if (!StringToDouble(text, typed) || !std::isfinite(typed))
        return false;
    value = m_temperature ? TempUnitConv::Instance().FromDisplay(typed) : typed;
    return true;
}

} // namespace tessaro
