/*
 * Converts measured values between storage and display form and maps units to and from their
 * texts. One table indexed by unit supplies the texts, while temperatures and their differences go
 * through the shared TempUnitConv, so their results change with its setting. The two conversions
 * share one test for values that must not be touched, then switch on the unit.
 */
#include "platform/norvaly/MeasurementUnit.h"

#include "platform/norvaly/NoValue.h"
#include "platform/norvaly/TempUnitConv.h"

#include <limits>

namespace tessaro {

namespace {

struct UnitText
{
    // FromString matches what ToString wrote, so changing an entry makes texts written earlier
    // unknown.
    const char* stored;
    const char* symbol;
    const char* name;
};

// Indexed by unit. Temperature symbols come from the converter.
constexpr UnitText Texts[MeasurementUnitCount] = {
    {"number", "", "Number"},
    {"signal", "DL", "Signal"},
    {"temperature", "", "Temperature"},
    {"temperature_delta", "", "Temperature difference"},
    {"area", "px", "Area"},
    {"relative_area", "%", "Relative area"},
    {"time", "ms", "Time"},
    {"state", "", "State"},
};

// Arithmetic would destroy the special values: the marker times 100 has another bit pattern and
// IsNoValue would miss it, and the lowest double times 100 becomes minus infinity.
bool PassesUnchanged(e_MeasurementUnit unit, double value)
{
    return !IsValidMeasurementUnit(unit) || IsNoValue(value) || IsValueUndef(unit, value);
}

} // namespace

bool IsValidMeasurementUnit(int unit)
{
    return unit >= 0 && unit < MeasurementUnitCount;
}

CString ToString(e_MeasurementUnit unit)
{
    return IsValidMeasurementUnit(unit) ? CString(Texts[unit].stored) : CString();
}

bool FromString(const CString& text, e_MeasurementUnit& unit)
{
    // Trims a copy, so surrounding blanks do not prevent a match.
    const CString trimmed = CString(text).Trim();
    for (int u = 0; u < MeasurementUnitCount; ++u) {
        if (trimmed.CompareNoCase(Texts[u].stored) == 0) {
            unit = static_cast<e_MeasurementUnit>(u);
            return true;
        }
    }
    return false;
}

CString UnitDisplayString(e_MeasurementUnit unit, int flags)
{
    if (!IsValidMeasurementUnit(unit))
        return {};
    if (flags & UnitDisplayLongName)
        return Texts[unit].name;
    // A difference carries the same symbol as a temperature; only the conversion differs.
    if (unit == MeasurementUnitTemperature || unit == MeasurementUnitTemperatureDelta)
        return TempUnitConv::Instance().GetUnitSymbol();
    return Texts[unit].symbol;
}

double ValueUndef(e_MeasurementUnit)
{
    return std::numeric_limits<double>::lowest();
}

bool IsValueUndef(e_MeasurementUnit unit, double value)
{
    return value == ValueUndef(unit);
}

// Units other than temperature are their own difference unit, so applying this twice changes
// nothing more.
e_MeasurementUnit DeltaUnit(e_MeasurementUnit unit)
{
    return unit == MeasurementUnitTemperature ? MeasurementUnitTemperatureDelta : unit;
}

double StorageToDisplay(e_MeasurementUnit unit, double value)
{
    if (PassesUnchanged(unit, value))
        return value;
    switch (unit) {
    case MeasurementUnitTemperature:
        return TempUnitConv::Instance().ToDisplay(value);
    case MeasurementUnitTemperatureDelta:
        return TempUnitConv::Instance().DeltaToDisplay(value);
    // A fraction of 0.25 is shown as 25; DisplayToStorage divides by 100 to undo it.
    case MeasurementUnitRelativeArea:
        return value * 100.0;
    default:
        return value;
    }
}

double DisplayToStorage(e_MeasurementUnit unit, double value)
{
    if (PassesUnchanged(unit, value))
        return value;
    switch (unit) {
    case MeasurementUnitTemperature:
        return TempUnitConv::Instance().FromDisplay(value);
    case MeasurementUnitTemperatureDelta:
        return TempUnitConv::Instance().DeltaFromDisplay(value);
    case MeasurementUnitRelativeArea:
        return value / 100.0;
    default:
        return value;
    }
}

} // namespace tessaro
