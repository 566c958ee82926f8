/*
 * Translates probe type and measurement codes to text and back through constant tables, and splits
 * and joins probe names. Two templates scan the name tables from the front, so the order of the
 * rows decides which name is written for a code and which rows can be read back. Display names are
 * reached by index instead. No state is kept between calls, so their order does not matter.
 */
#include "platform/zentaro/ThermoProbeTypes.h"

#include <array>
#include <span>
#include <utility>

namespace tessaro {

namespace {

// The first three are the object types that scripts name; only they are read back.
constexpr std::size_t kScriptTypes = 3;
// ThermoProbeTypeGroup and ThermoProbeTypeOther have no row, so InternalName gives an empty text
// for them. Types that scripts may name must stay in front.
constexpr std::array<std::pair<e_ThermoProbeType, const char*>, 6> kTypes{{
    {ThermoProbeTypePoint, "point"},
    {ThermoProbeTypeArea, "area"},
    {ThermoProbeTypeLine, "line"},
    {ThermoProbeTypeDelta, "delta"},
    {ThermoProbeTypeMetadata, "metadata"},
    {ThermoProbeTypeConditionState, "condition"},
}};

// The first name of a measurement is its internal name; later ones are also read.
constexpr std::array<std::pair<e_ThermoProbeMeasurement, const char*>, 9> kMeasurements{{
    {ThermoProbeMeasurementMin, "min"},
    {ThermoProbeMeasurementMax, "max"},
    {ThermoProbeMeasurementAvg, "avg"},
    {ThermoProbeMeasurementAvg, "avr"},
    {ThermoProbeMeasurementValue, "val"},
    {ThermoProbeMeasurementMinScalar, "min_scalar"},
    {ThermoProbeMeasurementMaxScalar, "max_scalar"},
    {ThermoProbeMeasurementAvgScalar, "avg_scalar"},
    {ThermoProbeMeasurementValueScalar, "val_scalar"},
}};

// Indexed by code; temperature and signal codes read alike.
constexpr std::array<const char*, ThermoProbeMeasurementLast + 1> kDisplayNames{{
    "Value",
    "Minimum",
    "Maximum",
    "Average",
    "Max. deviation",
    "Std. deviation",
    "Pixel count",
    "Relative area",
    "Metadata 1",
    "Metadata 2",
    "Value",
    "Minimum",
    "Maximum",
    "Average",
    "Max. deviation",
    "Std. deviation",
    "Metadata 3",
    "Min. of maxima",
    "Max. of minima",
    "Min. of maxima",
    "Max. of minima",
    "Time delta",
    "Frame index",
    "Condition state",
    "Sub-state value 1",
    "Sub-state value 2",
    "Image flag",
    "Peaks",
    "Valleys",
    "",
    "",
}};

template <class Table, class Value>
CString NameOf(const Table& table, Value value)
{
    // The first match wins: ThermoProbeMeasurementAvg has two rows and is written as "avg", not
    // "avr".
    for (const auto& [entry, name] : table)
        if (entry == value)
            return CString(name);
    return CString();
}

template <class Table, class Value>
bool ValueOf(const Table& table, const CString& name, Value& value)
{
    for (const auto& [entry, entryName] : table)
        if (name.CompareNoCase(CString(entryName)) == 0) {
            value = entry;
            return true;
        }
    return false;
}

} // namespace

CString InternalName(e_ThermoProbeType type)
{
    return NameOf(kTypes, type);
}

CString InternalName(e_ThermoProbeMeasurement measurement)
{
    return NameOf(kMeasurements, measurement);
}

bool FromInternalName(const CString& name, e_ThermoProbeType& type)
{
    // The span ends after kScriptTypes rows, so "delta" gives false here although InternalName
    // writes it.
    return ValueOf(std::span(kTypes).first<kScriptTypes>(), name, type);
}

bool FromInternalName(const CString& name, e_ThermoProbeMeasurement& measurement)
{
    return ValueOf(kMeasurements, name, measurement);
}

int MeasurementCodeForUnit(int code, bool temperatureSet)
{
    if (temperatureSet)
        return code;
    // Both blocks have the same order, so adding 10 is enough: 2 (maximum) becomes 12. The group
    // codes lie only 2 apart and need cases of their own.
    if (code >= ThermoProbeMeasurementValue && code <= ThermoProbeMeasurementStdDeviation)
        return code + ThermoProbeMeasurementValueScalar;
    if (code == ThermoProbeMeasurementMinOfMaxima)
        return ThermoProbeMeasurementMinOfMaximaScalar;
    if (code == ThermoProbeMeasurementMaxOfMinima)
        return ThermoProbeMeasurementMaxOfMinimaScalar;
    // A code that is already a signal code, such as 12, also ends here, so converting twice
    // changes nothing more.
    return code;
}

CString MeasurementDisplayName(int code)
{
    // The check must precede the index: -1 cast to std::size_t would be a huge position. 29 and 30
    // pass it and give the empty texts at the table's end.
    return IsThermoProbeMeasurementCode(code) ? CString(kDisplayNames[static_cast<std::size_t>(code)])
                                              : CString();
}

void SplitProbeName(const CString& name, CString& typePart, CString& objectPart)
{
    CString text = name;
    text.TrimLeft();
    // With the left side trimmed, this blank ends the type part: "  max  Area 1 " gives "max" and
    // "Area 1".
    const int blank = text.FindOneOf(" \t");
    if (blank < 0) {
        typePart = text;
        objectPart.Empty();
        return;
    }
    typePart = text.Left(blank);
    objectPart = text.Mid(blank + 1);
    objectPart.Trim();
}

CString JoinProbeName(const CString& objectPart, const CString& typePart)
{
    if (objectPart.IsEmpty())
        return typePart;
    // SplitProbeName does not undo this case: "Area 1" alone would be split into "Area" and "1".
    if (typePart.IsEmpty())
        return objectPart;
    return typePart + " " + objectPart;
}

} // namespace tessaro
