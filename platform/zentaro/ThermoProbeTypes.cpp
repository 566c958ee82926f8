#include "platform/zentaro/ThermoProbeTypes.h"

#include <array>
#include <utility>

namespace tessaro {

namespace {

constexpr std::array<std::pair<e_ThermoProbeType, const char*>, 3> kTypes{{
    {ThermoProbeTypePoint, "point"},
    {ThermoProbeTypeLine, "line"},
    {ThermoProbeTypeArea, "area"},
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

template <class Table, class Value>
CString NameOf(const Table& table, Value value)
{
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
    return ValueOf(kTypes, name, type);
}

bool FromInternalName(const CString& name, e_ThermoProbeMeasurement& measurement)
{
    return ValueOf(kMeasurements, name, measurement);
}

e_ThermoProbeMeasurement ScalarCouterpart(e_ThermoProbeMeasurement measurement)
{
    switch (measurement) {
    case ThermoProbeMeasurementMin:
        return ThermoProbeMeasurementMinScalar;
    case ThermoProbeMeasurementMax:
        return ThermoProbeMeasurementMaxScalar;
    case ThermoProbeMeasurementAvg:
        return ThermoProbeMeasurementAvgScalar;
    case ThermoProbeMeasurementValue:
        return ThermoProbeMeasurementValueScalar;
    default:
        return measurement;
    }
}

} // namespace tessaro
