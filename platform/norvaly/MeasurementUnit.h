#pragma once
// Measurement units: what a measured value (a probe's measurement, a condition's threshold, an
// output's range) is a number of, how it is kept and how it is shown.
//
// Every value is kept in the unit's storage form and shown in its display form:
//   unit                  storage                        display
//   0 number              the number                     the number
//   1 signal              camera counts                  camera counts ("DL")
//   2 temperature         °C (the library's internal)    the converter's unit (°C, °F, K)
//   3 temperature delta   kelvin                         a difference in the converter's unit
//   4 area                pixels                         pixels ("px")
//   5 relative area       a fraction (0..1)              percent ("%")
//   6 time                milliseconds                   milliseconds ("ms")
//   7 state               a condition state              the state
// Units 0 to 6 carry a switch capacity (a difference) in automation; its unit is DeltaUnit.
// The undefined value of every unit is the lowest double (ValueUndef); it passes through the
// conversions unchanged, as does the no-value marker.
#include "platform/framework/CString.h"

namespace tessaro {

enum e_MeasurementUnit : int
{
    MeasurementUnitNumber = 0,
    MeasurementUnitSignal = 1,
    MeasurementUnitTemperature = 2,
    MeasurementUnitTemperatureDelta = 3,
    MeasurementUnitArea = 4,
    MeasurementUnitRelativeArea = 5,
    MeasurementUnitTime = 6,
    MeasurementUnitState = 7,
};

inline constexpr int MeasurementUnitCount = 8;

// Flags of UnitDisplayString.
inline constexpr int UnitDisplayLongName = 1;

// True for 0 .. MeasurementUnitCount - 1.
bool IsValidMeasurementUnit(int unit);
// The stored text of a unit ("temperature", "relative_area", ...) and back (case ignored); false
// for an unknown text, leaving unit unchanged.
CString ToString(e_MeasurementUnit unit);
bool FromString(const CString& text, e_MeasurementUnit& unit);
// The unit as shown: its symbol ("°C", "%", "px", empty for plain numbers) or, with
// UnitDisplayLongName, its name. Temperatures follow the program-wide converter.
CString UnitDisplayString(e_MeasurementUnit unit, int flags = 0);
// The undefined value of a unit (in storage form).
double ValueUndef(e_MeasurementUnit unit);
bool IsValueUndef(e_MeasurementUnit unit, double value);
// The unit of a difference of two values of the unit (temperature -> temperature delta).
e_MeasurementUnit DeltaUnit(e_MeasurementUnit unit);
// Storage form -> display form and back. The undefined value and the no-value marker pass
// unchanged; an unknown unit converts nothing.
double StorageToDisplay(e_MeasurementUnit unit, double value);
double DisplayToStorage(e_MeasurementUnit unit, double value);

} // namespace tessaro
