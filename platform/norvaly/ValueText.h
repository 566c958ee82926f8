#pragma once
// Texts of thermogram values: T2S (a value without unit), T2SU (with unit on request),
// T2SU_NC (a temperature, whatever the image shows) and ValueUnit (the unit text of an image's
// values); and the texts that describe an image: its type, the name of its emissivity and its
// time stamp.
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
// A temperature (internal unit) in the display unit even when the image shows signal values;
// for an image without temperature support the same as T2SU.
CString T2SU_NC(const CThermo* thermo, double temperature, int precision, bool withUnit);

// The name of an image type (CThermo::ImageType), e.g. "Radiometric camera"; empty for none.
CString ImageTypeName(int imageType);
// The name of the emissivity correction ("Emissivity", or "Emis." when short).
CString EmissivityName(const CThermo* thermo, bool shortName);
// The image's local date ("yyyy/MM/dd") and time ("HH:mm:ss.zzz"); both empty without a time
// stamp.
void ImageTimestampDisplayString(const CThermo* thermo, CString& date, CString& time);
// The name of the quantity an image's values measure: "Temperature" or "Signal"; `longForm`
// false gives the abbreviations "Temp." and "Sig.".
CString ValueName(const CThermo* thermo, bool longForm);

} // namespace tessaro
