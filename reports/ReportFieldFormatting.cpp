/*
 * Writes temperatures, temperature differences and correction parameters as display text.
 * Temperatures go through T2SU, while differences of temperatures take their own path because a
 * unit's zero offset must not be added to them.
 */
#include "reports/ReportFieldFormatting.h"

#include "analysis/AnaObject.h"
#include "platform/norvaly/CCorrectParameterSet.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/NoValue.h"
#include "platform/norvaly/TempUnitConv.h"
#include "platform/norvaly/ValueText.h"

#include <cmath>
#include <cstring>

namespace tessaro {

CString FormatTemperatureWithUnit(double value, const CThermo* thermo)
{
    return T2SU(thermo, value, -1, true);
}

CString FormatObjectTemperature(double value, const AnaObject& object)
{
    return FormatTemperatureWithUnit(value, object.GetThermo());
}

CString FormatTemperatureDifferenceWithUnit(double difference, const CThermo* thermo)
{
    // The no-value marker and NaN are not numbers to scale, and signal images have no degrees, so
    // T2SU gets these unconverted. A null image is treated as showing temperatures.
    if (IsNoValue(difference) || std::isnan(difference) || (thermo && !thermo->IsTemperatureSelected()))
        return T2SU(thermo, difference, -1, true);
    // Number, precision and symbol come from the same converter, so they agree on the unit. With a
    // precision of 1, a converted difference of 18.04 is written as 18.0 before the symbol.
    const TempUnitConv& converter = TempUnitConv::Instance();
    return FormatString("%.*f %s", converter.GetPrecision(), converter.DeltaToDisplay(difference),
                        converter.GetUnitSymbol().GetString());
}

bool GetCorrectParameterText(const CCorrectParameterSet& set, const char* tag, CString& text)
{
    // Tags are matched by their characters, so the tag must be a valid string, not null.
    const auto is = [tag](const char* name) { return std::strcmp(tag, name) == 0; };
    // Temperatures of a set are in °C, the internal unit: shown in the display unit.
    const auto temperature = [](double celsius) {
        return T2SU(nullptr, TempUnitConv::CelsiusToInternal(celsius), -1, true);
    };
    if (is(CCorrectParameterSet::tag_emissivity))
        text = FormatString("%.2f", set.GetEmissivity());
    else if (is(CCorrectParameterSet::tag_ambient))
        text = temperature(set.GetAmbient());
    else if (is(CCorrectParameterSet::tag_correction_mode)) {
        static const char* const modes[] = {"None", "Atmosphere", "Transmission"};
        const int mode = set.GetCorrectionMode();
        // A mode outside 0 to 2 gives an empty text, and the parameter still counts as found. Mode
        // 1 reads "Atmosphere".
        text = CString(mode >= 0 && mode < 3 ? modes[mode] : "");
    } else if (is(CCorrectParameterSet::tag_transmission))
        text = FormatString("%.2f", set.GetTransmission());
    else if (is(CCorrectParameterSet::tag_distance))
        text = FormatString("%.1f", set.GetDistance());
    else if (is(CCorrectParameterSet::tag_rel_humidity))
        text = FormatString("%.0f%%", set.GetRelHumidity());
    else if (is(CCorrectParameterSet::tag_atmosphere_temp))
        text = temperature(set.GetAtmosphereTemperature());
    else if (is(CCorrectParameterSet::tag_dew_point) && set.IsDewPointOn())
        text = temperature(set.GetDewPoint());
    else
        return false;
    return true;
}

} // namespace tessaro
