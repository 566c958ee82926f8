/*
 * Builds the tooltip from the scale's shown range and its host's unit, formatting temperatures
 * through the shared converter.
 */
#include "platform/norvaly/PalScaleFrontEnd.h"

#include "platform/norvaly/PalScale.h"
#include "platform/norvaly/TempUnitConv.h"

namespace tessaro {

CString PalScaleFrontEnd::GetTooltipText()
{
    PalScale& scale = GetPalScale();
    double min = 0.0;
    double max = 0.0;
    if (!scale.GetRangeMinMax(min, max))
        return CString();
    const TempUnitConv& converter = TempUnitConv::Instance();
    CString unit = scale.GetHost() ? scale.GetHost()->GetValueUnit() : CString();
    // The unit text alone decides the format: a plain range of 0.5 to 20 without a unit reads "0.5
    // - 20".
    const bool temperatures = unit == converter.GetUnitSymbol();
    const CString low = temperatures ? converter.Format(min, -1, false) : FormatString("%g", min);
    const CString high = temperatures ? converter.Format(max, -1, false) : FormatString("%g", max);
    CString text = low + " - " + high;
    if (!unit.IsEmpty())
        text += " " + unit;
    return text;
}

} // namespace tessaro
