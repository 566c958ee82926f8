#pragma once
// ThermoProbeMeasurementId names one measurement of a thermal probe: the probe's internal name
// ("point 1", "All Areas", "delta 1-A2", ...) and a measurement code (e_ThermoProbeMeasurement).
// Trend files, recorder settings and measurement sets keep measurements as such ids.
//
// Measurement source: the text form of one id, as measured values (NorvalyMeasurementValue)
// and stored settings carry it: the probe name, one blank and the measurement word, which is
// the internal name of the code ("point 1 val", "All Areas max") or, for a code without an
// internal name, its decimal number ("area 1 7"). Parsing splits at the last blank or tab, so
// probe names may hold blanks; the internal name is matched ignoring case, and a number is taken
// only for a code that has no internal name (so "point 1" is no source).
//
// List text: the sources of a list of ids joined by ";", each "\" and ";" inside a source
// escaped with a backslash ("point 1 val;area 2 max").
//
// Sources, names and codes come from outside (projects, trend files, scripts): every parser
// answers false for anything it does not fully understand and leaves its outputs unchanged.
#include "platform/framework/CString.h"
#include "platform/norvaly/NorvalyMeasurementValue.h"

#include <vector>

namespace tessaro {

// The longest list text FromString accepts.
inline constexpr int MaxThermoProbeMeasurementListText = 256 * 1024;

struct ThermoProbeMeasurementId
{
    CString probeName{};
    int code = 0;

    // A non-empty probe name and a code in 0 .. ThermoProbeMeasurementLast.
    bool IsValid() const;

    friend bool operator==(const ThermoProbeMeasurementId&, const ThermoProbeMeasurementId&) = default;
};

// The measurement source of a probe name and code; empty when the name is empty (after
// trimming) or the code is out of range.
CString MakeThermoProbeMeasurementSource(const CString& probeName, int code);
// Splits a measurement source into the probe name (trimmed) and the code; false when the source
// has no blank or tab, the name part is empty, or the last word is no measurement name.
bool ParseThermoProbeMeasurementSource(const CString& source, CString& probeName, int& code);

// The list text of ids; an id that has no source (IsValid false) is left out.
CString ToString(const std::vector<ThermoProbeMeasurementId>& ids);
// Reads a list text (replacing the ids); an empty text is the empty list. False, leaving the ids
// unchanged, for a text longer than MaxThermoProbeMeasurementListText, a dangling backslash, an
// empty entry or an entry that does not parse.
bool FromString(const CString& text, std::vector<ThermoProbeMeasurementId>& ids);
// The ids of measured values in their order; values whose source does not parse are left out.
std::vector<ThermoProbeMeasurementId>
FromMeasurementValues(const std::vector<NorvalyMeasurementValue>& values);

} // namespace tessaro
