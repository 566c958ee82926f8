/*
 * Converts temperatures between the library's internal unit and the one shown to the user, and
 * formats them as text. Conversions in both directions pass through kelvin, with the chosen unit
 * read at each call, so a change applies from the next conversion on. The unit and precision are
 * two separate atomics, so a reader may see one changed before the other. Loading replaces both,
 * whereas remembering only writes to the profile.
 */
#include "platform/norvaly/TempUnitConv.h"

#include "platform/dravune/WinAppRegistry.h"

#include <algorithm>
#include <cmath>

namespace tessaro {

TempUnitConv& TempUnitConv::Instance()
{
    // Constructed on the first call; the language makes this initialisation safe when several
    // threads arrive together.
    static TempUnitConv instance;
    return instance;
}

TempUnitConv::TempUnitConv(TemperatureUnit unit, int precision) : m_unit(static_cast<int>(unit))
{
    // Goes through the setter so that the limits apply here too: 9 becomes 6.
    SetPrecision(precision);
}

void TempUnitConv::SetPrecision(int precision)
{
    m_precision.store(std::clamp(precision, MinPrecision, MaxPrecision));
}

namespace {
constexpr const char* kSection = "CONFIG";
constexpr const char* kKeyUnit = "TemperatureUnit";
constexpr const char* kKeyPrecision = "TemperaturePrecision";
} // namespace

void TempUnitConv::LoadSettings()
{
    const WinAppRegistry registry(kSection);
    // The upper limit keeps the cast within the enumerators, so a new unit also needs a higher
    // UnitCount.
    SetUnit(static_cast<TemperatureUnit>(registry.GetCheckedInt(kKeyUnit, 0, 0, UnitCount - 1)));
    SetPrecision(registry.GetCheckedInt(kKeyPrecision, DefaultPrecision, MinPrecision, MaxPrecision));
}

bool TempUnitConv::RememberSettings(TemperatureUnit unit, int precision) const
{
    const int number = static_cast<int>(unit);
    // Both values are checked before anything is written, so a bad one leaves the stored pair
    // untouched.
    if (number < 0 || number >= UnitCount || precision < MinPrecision || precision > MaxPrecision)
        return false;
    WinAppRegistry registry(kSection);
    const bool unitSaved = registry.SetInt(kKeyUnit, number);
    // The write stands first in the condition so that it runs even when saving the unit failed.
    return registry.SetInt(kKeyPrecision, precision) && unitSaved;
}

double TempUnitConv::ToDisplay(double value) const
{
    const double kelvin = InternalToKelvin(value);
    switch (GetUnit()) {
    case TemperatureUnit::Fahrenheit:
        // 25 °C is 298.15 K, and 536.67 - 459.67 gives 77 °F.
        return kelvin * 9.0 / 5.0 - 459.67;
    case TemperatureUnit::Kelvin:
        return kelvin;
    case TemperatureUnit::Celsius:
        break;
    }
    return kelvin - 273.15;
}

double TempUnitConv::FromDisplay(double displayValue) const
{
    double kelvin = displayValue + 273.15;
    switch (GetUnit()) {
    case TemperatureUnit::Fahrenheit:
        kelvin = (displayValue + 459.67) * 5.0 / 9.0;
        break;
    case TemperatureUnit::Kelvin:
        kelvin = displayValue;
        break;
    case TemperatureUnit::Celsius:
        break;
    }
    return KelvinToInternal(kelvin);
}

double TempUnitConv::DeltaToDisplay(double delta) const
{
    // A difference takes the scale but no offset: 10 degrees become 18 in Fahrenheit, not 50.
    const double kelvinDelta = delta / GetScale();
    return GetUnit() == TemperatureUnit::Fahrenheit ? kelvinDelta * 9.0 / 5.0 : kelvinDelta;
}

double TempUnitConv::DeltaFromDisplay(double displayDelta) const
{
    const double kelvinDelta =
        GetUnit() == TemperatureUnit::Fahrenheit ? displayDelta * 5.0 / 9.0 : displayDelta;
    return kelvinDelta * GetScale();
}

CString TempUnitConv::UnitSymbol(TemperatureUnit unit)
{
    switch (unit) {
    case TemperatureUnit::Fahrenheit:
        // The degree sign in UTF-8. The literal is split because F is a hexadecimal digit and
        // would otherwise be read as part of the escape; the same holds for the C below.
        return CString("\xC2\xB0"
                       "F");
    case TemperatureUnit::Kelvin:
        return CString("K");
    case TemperatureUnit::Celsius:
        break;
    }
    return CString("\xC2\xB0"
                   "C");
}

CString TempUnitConv::UnitName(TemperatureUnit unit)
{
    switch (unit) {
    case TemperatureUnit::Fahrenheit:
        return CString("Fahrenheit");
    case TemperatureUnit::Kelvin:
        return CString("Kelvin");
    case TemperatureUnit::Celsius:
        break;
    }
    return CString("Celsius");
}

CString TempUnitConv::Format(double value, int precision, bool withUnit) const
{
    if (precision < 0)
        precision = GetPrecision();
    precision = std::clamp(precision, MinPrecision, MaxPrecision);
    double shown = ToDisplay(value);
    // At one decimal, -0.04 prints as "-0.0" and loses its sign below, while -0.06 prints as
    // "-0.1" and keeps it.
    CString text = FormatString("%.*f", precision, shown);
    // A value that rounds to zero is shown without a minus sign.
    if (text.GetLength() > 1 && text[0] == '-' && text.Mid(1).SpanIncluding("0.") == text.Mid(1))
        text = text.Mid(1);
    if (withUnit)
        text += " " + UnitSymbol(GetUnit());
    return text;
}

} // namespace tessaro
