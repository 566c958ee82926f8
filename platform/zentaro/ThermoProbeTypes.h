#pragma once
// The probe vocabulary of the real-time library: what a probe measures (e_ThermoProbeType), which
// of its measurements is read (e_ThermoProbeMeasurement), the internal names that scripts and
// stored settings use for them, and the two halves of a probe name.
//
// Internal names: types "point", "line", "area"; measurements "min", "max", "avg" (also read as
// "avr") and "val", and the signal counterparts "min_scalar" ... "val_scalar". FromInternalName
// ignores letter case. Codes are outside input (projects, trend files, scripts): only 0 to 30 are
// measurement codes.
#include "platform/framework/CString.h"

namespace tessaro {

enum e_ThermoProbeType : int
{
    ThermoProbeTypePoint = 0,
    ThermoProbeTypeArea = 1,
    ThermoProbeTypeLine = 2,
    ThermoProbeTypeDelta = 3,
    ThermoProbeTypeGroup = 4,
    ThermoProbeTypeMetadata = 5,
    ThermoProbeTypeConditionState = 6,
    // Not a probe: the type an object key gives to an object that no probe measures.
    ThermoProbeTypeOther = 7,
};

inline constexpr int ThermoProbeTypeCount = 7;

enum e_ThermoProbeMeasurement : int
{
    ThermoProbeMeasurementValue = 0,
    ThermoProbeMeasurementMin = 1,
    ThermoProbeMeasurementMax = 2,
    ThermoProbeMeasurementAvg = 3,
    ThermoProbeMeasurementMaxDeviation = 4,
    ThermoProbeMeasurementStdDeviation = 5,
    ThermoProbeMeasurementPixelCount = 6,
    ThermoProbeMeasurementRelativeArea = 7,
    ThermoProbeMeasurementMetadata1 = 8,
    ThermoProbeMeasurementMetadata2 = 9,
    // The signal counterparts of 0 to 5 (an image that shows no temperatures).
    ThermoProbeMeasurementValueScalar = 10,
    ThermoProbeMeasurementMinScalar = 11,
    ThermoProbeMeasurementMaxScalar = 12,
    ThermoProbeMeasurementAvgScalar = 13,
    ThermoProbeMeasurementMaxDeviationScalar = 14,
    ThermoProbeMeasurementStdDeviationScalar = 15,
    ThermoProbeMeasurementMetadata3 = 16,
    // Over a group of lines or areas: the minimum of the maxima, the maximum of the minima.
    ThermoProbeMeasurementMinOfMaxima = 17,
    ThermoProbeMeasurementMaxOfMinima = 18,
    ThermoProbeMeasurementMinOfMaximaScalar = 19,
    ThermoProbeMeasurementMaxOfMinimaScalar = 20,
    ThermoProbeMeasurementTimeDelta = 21,      // milliseconds
    ThermoProbeMeasurementFrameIncrement = 22, // increment part of the acquisition frame index
    ThermoProbeMeasurementConditionState = 23,
    ThermoProbeMeasurementSubStateValue1 = 24,
    ThermoProbeMeasurementSubStateValue2 = 25,
    ThermoProbeMeasurementImageFlag14 = 26,
    ThermoProbeMeasurementPeakCount = 27,
    ThermoProbeMeasurementValleyCount = 28,
    // 29 and 30 are codes that no probe answers.
    ThermoProbeMeasurementLast = 30,
};

// Whether a number is a measurement code at all (0 to 30).
constexpr bool IsThermoProbeMeasurementCode(int code)
{
    return code >= 0 && code <= ThermoProbeMeasurementLast;
}

// The internal name; empty for an unknown value.
CString InternalName(e_ThermoProbeType type);
CString InternalName(e_ThermoProbeMeasurement measurement);
// The value of an internal name (letter case ignored); false for an unknown name, leaving the
// output unchanged. Only the object types (point, area, line) are read: they are what scripts name.
bool FromInternalName(const CString& name, e_ThermoProbeType& type);
bool FromInternalName(const CString& name, e_ThermoProbeMeasurement& measurement);
// The code of a temperature measurement in the set a probe measures: unchanged in the temperature
// set; in the signal set 0..5 become 10..15, 17 becomes 19 and 18 becomes 20; others unchanged.
int MeasurementCodeForUnit(int code, bool temperatureSet);
// The English text of a measurement code shown to the user ("Maximum", ...); empty for a code
// that is none.
CString MeasurementDisplayName(int code);

// A probe name is "<type part> <object part>". SplitProbeName trims the name's left; the type part
// is the text up to the first blank or tab (all of it when there is none), the object part the
// rest after that character, trimmed on both sides.
void SplitProbeName(const CString& name, CString& typePart, CString& objectPart);
// The type part alone when the object part is empty, the object part alone when the type part is
// empty, else type part + one blank + object part.
CString JoinProbeName(const CString& objectPart, const CString& typePart);

} // namespace tessaro
