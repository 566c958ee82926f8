#pragma once
// The probe vocabulary of the real-time library: what kind of object a probe measures
// (e_ThermoProbeType) and which of its measurements is read (e_ThermoProbeMeasurement), with the
// internal names that scripts and stored settings use for them.
//
// Internal names: types "point", "line", "area"; measurements "min", "max", "avg" (also read as
// "avr") and "val". FromInternalName ignores letter case. Each temperature measurement has a
// scalar counterpart (the same measurement of the raw signal), which is read instead when an
// image shows no temperatures.
#include "platform/framework/CString.h"

namespace tessaro {

enum e_ThermoProbeType : int
{
    ThermoProbeTypeNone = 0,
    ThermoProbeTypePoint = 1,
    ThermoProbeTypeLine = 2,
    ThermoProbeTypeArea = 3,
};

enum e_ThermoProbeMeasurement : int
{
    ThermoProbeMeasurementNone = 0,
    ThermoProbeMeasurementMin = 1,
    ThermoProbeMeasurementMax = 2,
    ThermoProbeMeasurementAvg = 3,
    ThermoProbeMeasurementValue = 4,
    // The signal counterparts of the four above.
    ThermoProbeMeasurementMinScalar = 11,
    ThermoProbeMeasurementMaxScalar = 12,
    ThermoProbeMeasurementAvgScalar = 13,
    ThermoProbeMeasurementValueScalar = 14,
};

// The internal name; empty for an unknown value.
CString InternalName(e_ThermoProbeType type);
CString InternalName(e_ThermoProbeMeasurement measurement);
// The value of an internal name (letter case ignored); false for an unknown name, leaving the
// output unchanged.
bool FromInternalName(const CString& name, e_ThermoProbeType& type);
bool FromInternalName(const CString& name, e_ThermoProbeMeasurement& measurement);
// The signal counterpart of a temperature measurement; any other value unchanged.
e_ThermoProbeMeasurement ScalarCouterpart(e_ThermoProbeMeasurement measurement);

} // namespace tessaro
