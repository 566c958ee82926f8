/*
 * Keeps the chosen display unit in one process-wide atomic, filled from the profile on first need,
 * and turns metres into numbers, symbols and text. The conversions ask GetDistanceUnit on each
 * call, so a changed unit shows in the next result.
 */
#include "platform/dravune/DistanceUnitConverter.h"

#include "platform/dravune/WinAppRegistry.h"

#include <atomic>
#include <cmath>

namespace tessaro {

namespace {

constexpr const char* kSection = "CONFIG";
constexpr const char* kKey = "DistanceUnit";
constexpr int kUnknown = -1;
constexpr double kMetresPerFoot = 0.3048;
constexpr double kMetresPerMile = 1609.344;

std::atomic<int> g_distanceUnit{kUnknown}; // cached profile value; -1 until read

} // namespace

int DistanceUnitConverter::GetDistanceUnit()
{
    // Works on a local copy, so a Reload on another thread between the test and the return cannot
    // make this return -1.
    int unit = g_distanceUnit.load();
    if (unit == kUnknown) {
        unit = WinAppRegistry(kSection).GetCheckedInt(kKey, unitMetric, unitMetric, unitImperial);
        g_distanceUnit = unit;
    }
    return unit;
}

bool DistanceUnitConverter::SetDistanceUnit(int unit)
{
    if (unit < unitMetric || unit > unitImperial)
        return false;
    g_distanceUnit = unit;
    return WinAppRegistry(kSection).SetInt(kKey, unit);
}

void DistanceUnitConverter::Reload()
{
    g_distanceUnit = kUnknown;
}

// Stays in feet or metres at any size, to match GetUnitSymbol; only FormatDistanceWithUnit
// switches to miles or kilometres.
double DistanceUnitConverter::FromMetres(double metres)
{
    return GetDistanceUnit() == unitImperial ? metres / kMetresPerFoot : metres;
}

CString DistanceUnitConverter::GetUnitSymbol()
{
    return GetDistanceUnit() == unitImperial ? CString("ft") : CString("m");
}

CString DistanceUnitConverter::FormatDistanceWithUnit(double metres)
{
    if (GetDistanceUnit() == unitImperial) {
        if (std::fabs(metres) < kMetresPerMile)
            return FormatString("%.1f ft", metres / kMetresPerFoot);
        return FormatString("%.3f mi", metres / kMetresPerMile);
    }
    // The magnitude picks the unit, so -1500 gives "-1.500 km". The test precedes rounding: 999.96
    // still prints as "1000.0 m".
    if (std::fabs(metres) < 1000.0)
        return FormatString("%.1f m", metres);
    return FormatString("%.3f km", metres / 1000.0);
}

CString GetDistanceUnitSelectionDisplayString(int unit)
{
    return unit == DistanceUnitConverter::unitImperial ? CString("Imperial (ft)") : CString("Metric (m)");
}

} // namespace tessaro
