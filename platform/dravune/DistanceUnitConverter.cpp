#include "platform/dravune/DistanceUnitConverter.h"

#include "platform/dravune/WinAppRegistry.h"

#include <atomic>

namespace tessaro {

namespace {

constexpr const char* kSection = "CONFIG";
constexpr const char* kKey = "DistanceUnit";
constexpr int kUnknown = -1;
constexpr double kMetresPerFoot = 0.3048;

std::atomic<int> g_distanceUnit{kUnknown}; // cached profile value; -1 until read

} // namespace

int DistanceUnitConverter::GetDistanceUnit()
{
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

double DistanceUnitConverter::FromMetres(double metres)
{
    return GetDistanceUnit() == unitImperial ? metres / kMetresPerFoot : metres;
}

CString DistanceUnitConverter::GetUnitSymbol()
{
    return GetDistanceUnit() == unitImperial ? CString("ft") : CString("m");
}

CString GetDistanceUnitSelectionDisplayString(int unit)
{
    return unit == DistanceUnitConverter::unitImperial ? CString("Imperial (ft)") : CString("Metric (m)");
}

} // namespace tessaro
