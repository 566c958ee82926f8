#include "probes/ThermoProbeGroup.h"

#include "analysis/AnaObject.h"
#include "app/SharedHelpers.h"
#include "platform/norvaly/CThermo.h"
#include "platform/zentaro/ThermoProbeTypes.h"
#include "probes/ProbedThermoDoc.h"

#include <algorithm>
#include <array>

namespace tessaro {

namespace {

struct Qualifier
{
    const char* internal;
    const char* key;
    const char* display;
    bool (*member)(const AnaObject*);
};

const std::array<Qualifier, 3> kQualifiers{{
    {"Points", "TA002344", "Spots", IsSpotObject},
    {"Lines", "TA002345", "Lines", IsLineObject},
    {"Areas", "TA002346", "Areas", IsAreaObject},
}};

CString DisplayQualifier(int family)
{
    const Qualifier& q = kQualifiers[std::size_t(family)];
    return TranslateText(q.key, q.display);
}

CString DisplayAll()
{
    return TranslateText("TA002343", "All");
}

// How the members' answers combine.
enum class Aggregate
{
    Mean,
    Maximum,
    Minimum,
    Sum,
};

// The aggregate of a group code and the code each member is asked.
void AggregateOf(int code, Aggregate& aggregate, int& memberCode)
{
    memberCode = code;
    switch (code) {
    case ThermoProbeMeasurementMin:
    case ThermoProbeMeasurementMinScalar:
        aggregate = Aggregate::Minimum;
        return;
    case ThermoProbeMeasurementMinOfMaxima:
        aggregate = Aggregate::Minimum;
        memberCode = ThermoProbeMeasurementMax;
        return;
    case ThermoProbeMeasurementMinOfMaximaScalar:
        aggregate = Aggregate::Minimum;
        memberCode = ThermoProbeMeasurementMaxScalar;
        return;
    case ThermoProbeMeasurementAvg:
    case ThermoProbeMeasurementAvgScalar:
    case ThermoProbeMeasurementRelativeArea:
        aggregate = Aggregate::Mean;
        return;
    case ThermoProbeMeasurementPixelCount:
        aggregate = Aggregate::Sum;
        return;
    case ThermoProbeMeasurementMaxOfMinima:
        aggregate = Aggregate::Maximum;
        memberCode = ThermoProbeMeasurementMin;
        return;
    case ThermoProbeMeasurementMaxOfMinimaScalar:
        aggregate = Aggregate::Maximum;
        memberCode = ThermoProbeMeasurementMinScalar;
        return;
    default:
        aggregate = Aggregate::Maximum;
        return;
    }
}

// One member's step: the accumulator after the member's value.
double Accumulate(Aggregate aggregate, double value, double accumulator, bool first, int count)
{
    switch (aggregate) {
    case Aggregate::Mean:
        return (first ? 0.0 : accumulator) + value / count;
    case Aggregate::Maximum:
        return first ? value : std::max(accumulator, value);
    case Aggregate::Minimum:
        return first ? value : std::min(accumulator, value);
    case Aggregate::Sum:
        return (first ? 0.0 : accumulator) + value;
    }
    return accumulator;
}

} // namespace

ThermoProbeGroup::ThermoProbeGroup(CThermo* image)
    : m_temperatureSet(!image || image->IsTemperatureSelected())
{}

int ThermoProbeGroup::GetType() const
{
    return ThermoProbeTypeGroup;
}

CString ThermoProbeGroup::GetObjectName() const
{
    return DisplayQualifier(m_family);
}

CString ThermoProbeGroup::GetName() const
{
    return JoinProbeName(DisplayQualifier(m_family), DisplayAll());
}

int ThermoProbeGroup::GetDefaultMeasurement() const
{
    return MeasurementCodeForUnit(ThermoProbeMeasurementMax, m_temperatureSet);
}

bool ThermoProbeGroup::IsMeasurementSupported(int code) const
{
    if (!m_bound)
        return false;
    std::vector<int> codes = {ThermoProbeMeasurementMin, ThermoProbeMeasurementMax,
                              ThermoProbeMeasurementAvg};
    if (m_family != Points)
        codes.insert(codes.end(), {ThermoProbeMeasurementMaxDeviation, ThermoProbeMeasurementMinOfMaxima,
                                   ThermoProbeMeasurementMaxOfMinima});
    for (int each : codes)
        if (code == MeasurementCodeForUnit(each, m_temperatureSet))
            return true;
    return m_family == Areas &&
           (code == ThermoProbeMeasurementPixelCount || code == ThermoProbeMeasurementRelativeArea);
}

bool ThermoProbeGroup::GetValue(int code, double& value) const
{
    if (!m_bound || m_probes.empty())
        return false;
    Aggregate aggregate = Aggregate::Maximum;
    int memberCode = code;
    AggregateOf(code, aggregate, memberCode);
    const int count = int(m_probes.size());
    double accumulator = 0.0;
    bool first = true;
    for (const ThermoProbe* probe : m_probes) {
        double member = 0.0;
        if (!probe->GetValue(memberCode, member))
            return false;
        accumulator = Accumulate(aggregate, member, accumulator, first, count);
        first = false;
    }
    value = accumulator;
    return true;
}

bool ThermoProbeGroup::MatchInternalName(const CString& text, CString* display) const
{
    if (text.CompareNoCase("All") != 0)
        return false;
    if (display)
        *display = DisplayAll();
    return true;
}

bool ThermoProbeGroup::MatchDisplayName(const CString& text, CString* internal) const
{
    if (text.CompareNoCase(DisplayAll()) != 0)
        return false;
    if (internal)
        *internal = CString("All");
    return true;
}

bool ThermoProbeGroup::QualifierToDisplay(const CString& text, CString& display) const
{
    for (std::size_t family = 0; family < kQualifiers.size(); ++family)
        if (text.CompareNoCase(kQualifiers[family].internal) == 0) {
            display = DisplayQualifier(int(family));
            return true;
        }
    return false;
}

bool ThermoProbeGroup::QualifierToInternal(const CString& text, CString& internal) const
{
    for (std::size_t family = 0; family < kQualifiers.size(); ++family)
        if (text.CompareNoCase(DisplayQualifier(int(family))) == 0) {
            internal = CString(kQualifiers[family].internal);
            return true;
        }
    return false;
}

bool ThermoProbeGroup::Parse(const CString& name)
{
    m_probes.clear();
    m_bound = false;
    CString typePart;
    CString rest;
    SplitProbeName(name, typePart, rest);
    for (std::size_t family = 0; family < kQualifiers.size(); ++family)
        if (rest.CompareNoCase(kQualifiers[family].internal) == 0) {
            m_family = int(family);
            return true;
        }
    return false;
}

void ThermoProbeGroup::Bind(int family, ProbedThermoDoc& doc)
{
    m_probes.clear();
    m_family = family;
    m_bound = true;
    for (AnaObject* object : doc.GetObjects())
        if (kQualifiers[std::size_t(family)].member(object))
            if (const ThermoProbe* probe = doc.GetObjectProbe(object))
                m_probes.push_back(probe);
}

std::vector<int> ThermoProbeGroup::PresentFamilies(const std::vector<AnaObject*>& objects)
{
    std::vector<int> present;
    for (std::size_t family = 0; family < kQualifiers.size(); ++family)
        if (std::any_of(objects.begin(), objects.end(), kQualifiers[family].member))
            present.push_back(int(family));
    return present;
}

void ThermoProbeGroup::BindByIndex(int index, ProbedThermoDoc& doc)
{
    const std::vector<int> present = PresentFamilies(doc.GetObjects());
    if (index < 0 || index >= int(present.size())) {
        m_probes.clear();
        m_bound = false;
        return;
    }
    Bind(present[std::size_t(index)], doc);
}

} // namespace tessaro
