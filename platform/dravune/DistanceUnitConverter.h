#pragma once
// DistanceUnitConverter: the unit in which lengths and distances (rulers, measure lines, GPS
// speeds, distances between GPS positions) are shown: 0 metric (metres), 1 imperial (feet). The user's choice
// is stored in the profile (section "CONFIG", value "DistanceUnit", default 0); a stored value that is not a
// unit reads as metric and is reported once. Threads: the unit may be read from any thread; it is changed on
// the user-interface thread.
#include "platform/framework/CString.h"

namespace tessaro {

class DistanceUnitConverter
{
public:
    enum DistanceUnit : int
    {
        unitMetric = 0,
        unitImperial = 1,
    };
    static constexpr int UnitCount = 2;

    // The user's unit (read from the profile on first use).
    static int GetDistanceUnit();
    // Stores the unit; values that are no unit are refused (false), as is a failed save.
    static bool SetDistanceUnit(int unit);
    // Drops the cached unit: the next GetDistanceUnit reads the profile again (tests).
    static void Reload();

    // A length in metres in the user's unit, and the unit's symbol ("m", "ft").
    static double FromMetres(double metres);
    static CString GetUnitSymbol();
    // A distance in metres as text in the user's unit, with the unit: below 1000 m "12.3 m",
    // else "1.235 km"; imperial below one mile "40.4 ft", else "1.235 mi". The decimal
    // separator is the calling thread's (CDecimalByLocale chooses it).
    static CString FormatDistanceWithUnit(double metres);
};

// The text by which the unit is offered for selection ("Metric (m)", "Imperial (ft)").
CString GetDistanceUnitSelectionDisplayString(int unit);

} // namespace tessaro
