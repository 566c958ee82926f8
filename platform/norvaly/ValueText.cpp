/*
 * Turns pixel values and image properties into display text. The value functions share one
 * decision, ShowsTemperature: a null image or one showing temperatures goes through the
 * TempUnitConv singleton, while other values are printed as plain counts with the unit DL. T2SU
 * builds on T2S and ValueUnit, and T2SU_NC on T2SU, so a change to the rounding or the marker in
 * T2S reaches all three.
 */
#include "platform/norvaly/ValueText.h"

#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/NoValue.h"
#include "platform/norvaly/TempUnitConv.h"

#include <algorithm>
#include <cmath>

namespace tessaro {

namespace {

bool ShowsTemperature(const CThermo* thermo)
{
    return !thermo || thermo->IsTemperatureSelected();
}

} // namespace

CString T2S(const CThermo* thermo, double value, int precision)
{
    // Tested before the unit is chosen, so the marker and NaN give the same dashes for
    // temperatures and counts; T2SU still appends the unit to them.
    if (IsNoValue(value) || std::isnan(value))
        return CString(NoValueText);
    const TempUnitConv& converter = TempUnitConv::Instance();
    if (ShowsTemperature(thermo))
        return converter.Format(value, precision, false);
    // Signal values are counts: no decimals unless asked for.
    const int decimals = std::clamp(precision < 0 ? 0 : precision, 0, TempUnitConv::MaxPrecision);
    // A negative precision becomes 0 here, so 1234.6 with precision -1 prints as 1235.
    return FormatString("%.*f", decimals, value);
}

CString T2SU(const CThermo* thermo, double value, int precision, bool withUnit)
{
    CString text = T2S(thermo, value, precision);
    if (withUnit)
        text += " " + ValueUnit(thermo);
    return text;
}

CString ValueUnit(const CThermo* thermo)
{
    if (ShowsTemperature(thermo))
        return TempUnitConv::Instance().GetUnitSymbol();
    return CString(SignalUnitText);
}

CString T2SU_NC(const CThermo* thermo, double temperature, int precision, bool withUnit)
{
    // An image that supports temperatures but currently shows signal must not be passed on: T2SU
    // would print the temperature as a count in DL.
    if (thermo && !thermo->IsTemperatureSupported())
        return T2SU(thermo, temperature, precision, withUnit);
    // Without an image T2SU shows temperatures in the display unit.
    return T2SU(nullptr, temperature, precision, withUnit);
}

CString ImageTypeName(int imageType)
{
    switch (imageType) {
    case CThermo::TypeRadiometricRaw:
        return CString("Radiometric camera");
    case CThermo::TypeTemperature:
        return CString("Temperature image");
    case CThermo::TypeNonRadiometric:
        return CString("Non-radiometric image");
    default:
        return CString();
    }
}

CString EmissivityName(const CThermo*, bool shortName)
{
    return CString(shortName ? "Emis." : "Emissivity");
}

void ImageTimestampDisplayString(const CThermo* thermo, CString& date, CString& time)
{
    // Cleared first so that the early return leaves no text of an earlier call in the caller's
    // strings.
    date = CString();
    time = CString();
    if (!thermo || !(thermo->GetFlags() & CThermo::FlagTimeStamp) || !thermo->UTCDateTime().isValid())
        return;
    const QDateTime local = thermo->LocalDateTime();
    date = CString(local.toString(QStringLiteral("yyyy/MM/dd")));
    time = CString(local.toString(QStringLiteral("HH:mm:ss.zzz")));
}

CString ValueName(const CThermo* thermo, bool longForm)
{
    if (ShowsTemperature(thermo))
        return CString(longForm ? "Temperature" : "Temp.");
    return CString(longForm ? "Signal" : "Sig.");
}

} // namespace tessaro
