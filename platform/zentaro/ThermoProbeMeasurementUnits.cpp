/*
 * Maps measurement codes to the kind of unit their values carry, and probe types to the heading of
 * their group. Both are plain lookups without state that accept any int, answering an unknown code
 * with the plain number unit and an unknown type with an empty text.
 */
#include "platform/zentaro/ThermoProbeMeasurementUnits.h"

#include "platform/zentaro/ThermoProbeTypes.h"

#include <array>
#include <cstddef>

namespace tessaro {

e_MeasurementUnit MeasurementUnit(int code)
{
    switch (code) {
    case ThermoProbeMeasurementValue:
    case ThermoProbeMeasurementMin:
    case ThermoProbeMeasurementMax:
    case ThermoProbeMeasurementAvg:
    case ThermoProbeMeasurementMinOfMaxima:
    case ThermoProbeMeasurementMaxOfMinima:
        return MeasurementUnitTemperature;
    // Deviations are differences, which convert without the scale's offset: 5 degrees Celsius of
    // deviation is 9 Fahrenheit, not 41.
    case ThermoProbeMeasurementMaxDeviation:
    case ThermoProbeMeasurementStdDeviation:
        return MeasurementUnitTemperatureDelta;
    case ThermoProbeMeasurementPixelCount:
        return MeasurementUnitArea;
    case ThermoProbeMeasurementRelativeArea:
        return MeasurementUnitRelativeArea;
    // Scalar deviations share the unit of scalar values; there is no separate difference unit
    // here.
    case ThermoProbeMeasurementValueScalar:
    case ThermoProbeMeasurementMinScalar:
    case ThermoProbeMeasurementMaxScalar:
    case ThermoProbeMeasurementAvgScalar:
    case ThermoProbeMeasurementMaxDeviationScalar:
    case ThermoProbeMeasurementStdDeviationScalar:
    case ThermoProbeMeasurementMinOfMaximaScalar:
    case ThermoProbeMeasurementMaxOfMinimaScalar:
        return MeasurementUnitSignal;
    case ThermoProbeMeasurementTimeDelta:
        return MeasurementUnitTime;
    case ThermoProbeMeasurementConditionState:
        return MeasurementUnitState;
    default:
        return MeasurementUnitNumber;
    }
}

CString ProbeGroupDisplayName(int type)
{
    // Indexed by probe type, so the order must follow the type values. A type added without a name
    // would leave a null pointer at the end.
    static constexpr std::array<const char*, ThermoProbeTypeCount> kNames = {
        "Spots", "Areas", "Lines", "Deltas", "Groups", "Metadata", "Condition States"};
    // The range is checked before the cast, which would turn -1 into a huge index.
    return type >= 0 && type < ThermoProbeTypeCount ? CString(kNames[static_cast<std::size_t>(type)])
                                                    : CString();
}

} // namespace tessaro
