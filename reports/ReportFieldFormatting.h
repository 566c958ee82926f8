#pragma once
// Value texts of the report fields: temperatures with their unit as the image shows them, the
// difference of two temperatures in the unit of differences, and the texts of the correction
// parameters of an image or object.
#include "platform/framework/CString.h"

namespace tessaro {

class AnaObject;
class CCorrectParameterSet;
class CThermo;

// The value with the image's unit at the converter's precision (T2SU); the no-value marker's text
// for the marker.
CString FormatTemperatureWithUnit(double value, const CThermo* thermo);
// FormatTemperatureWithUnit with the object's thermal image.
CString FormatObjectTemperature(double value, const AnaObject& object);
// A difference of two values of the image: for temperatures the difference in the display unit's
// degrees (a difference of 10 °C reads 18 °F, not 50 °F), for signal images plain counts; with the
// unit. The no-value marker gives the marker's text.
CString FormatTemperatureDifferenceWithUnit(double difference, const CThermo* thermo);
// The text of the set's parameter named by its tag (CCorrectParameterSet::tag_...); false when the
// set has no such parameter to show (the dew point while it is off, an unknown tag).
bool GetCorrectParameterText(const CCorrectParameterSet& set, const char* tag, CString& text);

} // namespace tessaro
