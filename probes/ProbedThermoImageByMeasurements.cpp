/*
 * Answers probe questions from recorded names and codes alone. The constructor groups the
 * measurements into entries, and lookups scan these in order, so the position of a name's first
 * record sets its index within its type. GetProbe and FindProbe copy the hit into the current name
 * and codes and hand out this same object, so a pointer from an earlier lookup answers for the
 * latest selection. A lookup that finds nothing leaves the selection as it was.
 */
#include "probes/ProbedThermoImageByMeasurements.h"

#include "platform/zentaro/ThermoProbeTypes.h"

#include <algorithm>

namespace tessaro {

ProbedThermoImageByMeasurements::ProbedThermoImageByMeasurements(
    const std::vector<ThermoProbeMeasurementId>& measurements)
{
    for (const ThermoProbeMeasurementId& measurement : measurements) {
        const auto found =
            std::find_if(m_entries.begin(), m_entries.end(),
                         [&measurement](const Entry& entry) { return entry.name == measurement.probeName; });
        // Codes keep the order of the records, and the first serves as the default: codes 5, 7, 5
        // under one name make one entry holding 5, 7, 5.
        if (found != m_entries.end())
            found->codes.push_back(measurement.code);
        else
            m_entries.push_back({measurement.probeName, {measurement.code}});
    }
}

bool ProbedThermoImageByMeasurements::IsOfType(const Entry& entry, int type) const
{
    int parsed = 0;
    return m_converter.ParseKind(entry.name, parsed) && parsed == type;
}

ThermoProbe* ProbedThermoImageByMeasurements::Select(const Entry& entry)
{
    m_currentName = entry.name;
    m_currentCodes = entry.codes;
    return this;
}

ThermoProbe* ProbedThermoImageByMeasurements::GetProbe(int type, int index)
{
    if (index < 0)
        return nullptr;
    // The type test comes first, so index counts down only on entries of the type; index 1 passes
    // the first match and selects the second.
    for (const Entry& entry : m_entries)
        if (IsOfType(entry, type) && index-- == 0)
            return Select(entry);
    return nullptr;
}

ThermoProbe* ProbedThermoImageByMeasurements::FindProbe(const CString& name)
{
    for (const Entry& entry : m_entries)
        if (entry.name == name)
            return Select(entry);
    return nullptr;
}

bool ProbedThermoImageByMeasurements::GetProbeMeasurements(const CString& name, std::vector<int>& codes)
{
    // Reads the entry without selecting it, so a probe already handed out keeps its answers; codes
    // stays untouched when no name matches.
    for (const Entry& entry : m_entries)
        if (entry.name.CompareNoCase(name) == 0) {
            codes = entry.codes;
            return true;
        }
    return false;
}

bool ProbedThermoImageByMeasurements::GetProbeDefaultMeasurement(const CString& name, int* code)
{
    for (const Entry& entry : m_entries)
        if (!entry.codes.empty() && entry.name.CompareNoCase(name) == 0) {
            if (code)
                *code = entry.codes.front();
            return true;
        }
    return false;
}

int ProbedThermoImageByMeasurements::GetProbeCount(int type)
{
    return int(std::count_if(m_entries.begin(), m_entries.end(),
                             [this, type](const Entry& entry) { return IsOfType(entry, type); }));
}

int ProbedThermoImageByMeasurements::GetType() const
{
    int type = ThermoProbeTypeArea;
    return m_converter.ParseKind(m_currentName, type) ? type : int(ThermoProbeTypeArea);
}

CString ProbedThermoImageByMeasurements::GetName() const
{
    return m_converter.ToDisplayName(m_currentName);
}

CString ProbedThermoImageByMeasurements::GetObjectName() const
{
    // A name such as "spot 12" gives "12"; with several blanks just the last word is kept.
    const int blank = m_currentName.ReverseFind(' ');
    return blank < 0 ? CString() : m_currentName.Mid(blank + 1);
}

int ProbedThermoImageByMeasurements::GetDefaultMeasurement() const
{
    return m_currentCodes.empty() ? 0 : m_currentCodes.front();
}

bool ProbedThermoImageByMeasurements::IsMeasurementSupported(int code) const
{
    return std::find(m_currentCodes.begin(), m_currentCodes.end(), code) != m_currentCodes.end();
}

bool ProbedThermoImageByMeasurements::GetValue(int, double&) const
{
    return false;
}

CRefcountPtr<ProbedThermoImageByMeasurements>
CreateProbedThermoImageByMeasurements(const std::vector<ThermoProbeMeasurementId>& measurements)
{
    return CRefcountPtr<ProbedThermoImageByMeasurements>(new ProbedThermoImageByMeasurements(measurements));
}

} // namespace tessaro
