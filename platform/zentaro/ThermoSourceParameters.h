#pragma once
// The connection parameters of an image source: a map from name to text, and its text form, in
// which projects keep the last parameters of every driver.
//
// Text form: "name=value" entries joined by ";"; a backslash escapes a backslash, "=" or ";"
// inside a name or value ("Path=C:\\data\\a.irs;Loop=1"). Entries are written in name order.
#include "platform/framework/CString.h"

#include <map>

namespace tessaro {

using ThermoSourceParameters = std::map<CString, CString>;

// The longest text ReadFromString accepts.
inline constexpr int MaxParameterTextLength = 64 * 1024;

CString WriteToString(const ThermoSourceParameters& parameters);
// Parses the text form into parameters (replacing what they held). An empty text gives an empty
// map. False, leaving the parameters empty, for a text that is too long, an entry without "=",
// an empty name, a name given twice or a dangling backslash.
bool ReadFromString(const CString& text, ThermoSourceParameters& parameters);

// A parameter as a number: false (and value unchanged) when it is missing or not a number.
bool GetParameterNumber(const ThermoSourceParameters& parameters, const char* name, double& value);

} // namespace tessaro
