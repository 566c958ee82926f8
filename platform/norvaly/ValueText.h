#pragma once
// Texts of thermogram values: T2S (a value without unit), T2SU (with unit on request) and
// ValueUnit (the unit text of an image's values).
//
// A value is a temperature in the internal unit when the image holds temperatures (or when no
// image is given); it is then shown in the display unit of TempUnitConv. Other images show their
// values as plain numbers with the unit "DL" (digital levels). The no-value marker is shown as
// NoValueText. A negative precision means the converter's precision.
#include "platform/framework/CString.h"

namespace tessaro {

class CThermo;

inline constexpr const char* NoValueText = "---";
inline constexpr const char* SignalUnitText = "DL";

CString T2S(const CThermo* thermo, double value, int precision);
CString T2SU(const CThermo* thermo, double value, int precision, bool withUnit);
CString ValueUnit(const CThermo* thermo);
// The name of the quantity an image's values measure: "Temperature" or "Signal"; `longForm`
// false gives the abbreviations "Temp." and "Sig.".
CString ValueName(const CThermo* thermo, bool longForm);

} // namespace tessaro
