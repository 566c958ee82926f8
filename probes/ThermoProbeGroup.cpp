/*
 * Combines one measurement of several object probes into a single number. A family index selects a
 * row of a fixed table, whose test picks the objects and whose texts give the names. Bind collects
 * the probes of those objects, and GetValue asks them in turn and folds the answers with an
 * aggregate function. Parse only takes the family from a name, so a Bind must follow before
 * measurements are supported or answered. The probes are plain pointers the group does not delete,
 * so they must stay alive while it is asked for values.
 */
#include "probes/ThermoProbeGroup.h"

#include "analysis/AnaObject.h"
#include "app/SharedHelpers.h"
#include "platform/norvaly/CThermo.h"
#include "platform/zentaro/AggregateFunction.h"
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

// The row order must match the Family enumeration, because a family number is used directly as the
// index here: row 2 has to be Areas.
const std::array<Qualifier, 3> kQualifiers{{
    {"Points", "TA002344", "Spots", IsSpotObject},
    {"Lines", "TA002345", "Lines", IsLineObject},
    {"Areas", "TA002346", "Areas", IsAreaObject},
}};

CString DisplayQualifier(int family)
{
    // The index is not checked, so the family must be 0 to 2.
    const Qualifier& q = kQualifiers[std::size_t(family)];
    return TranslateText(q.key, q.display);
}

CString DisplayAll()
{
    return TranslateText("TA002343", "All");
}

// The aggregate method of a group code and the code each member is asked.
void AggregateOf(int code, int& method, int& memberCode)
{
    // Unless a case changes it, members are asked the group's own code. The nested codes differ:
    // for the minimum of maxima, lines with maxima 40, 55 and 48 are asked for their maximum and
    // combined by minimum, giving 40.
    memberCode = code;
    switch (code) {
    case ThermoProbeMeasurementMin:
    case ThermoProbeMeasurementMinScalar:
        method = AggregateMethodMinimum;
        return;
    case ThermoProbeMeasurementMinOfMaxima:
        method = AggregateMethodMinimum;
        memberCode = ThermoProbeMeasurementMax;
        return;
    case ThermoProbeMeasurementMinOfMaximaScalar:
        method = AggregateMethodMinimum;
        memberCode = ThermoProbeMeasurementMaxScalar;
        return;
    case ThermoProbeMeasurementAvg:
    case ThermoProbeMeasurementAvgScalar:
    case ThermoProbeMeasurementRelativeArea:
        // The aggregate receives only each member's number and the member count, so a small area
        // weighs as much as a large one in the mean.
        method = AggregateMethodMean;
        return;
    case ThermoProbeMeasurementPixelCount:
        method = AggregateMethodSum;
        return;
    case ThermoProbeMeasurementMaxOfMinima:
        method = AggregateMethodMaximum;
        memberCode = ThermoProbeMeasurementMin;
        return;
    case ThermoProbeMeasurementMaxOfMinimaScalar:
        method = AggregateMethodMaximum;
        memberCode = ThermoProbeMeasurementMinScalar;
        return;
    default:
        // Codes without a case, such as the plain maximum and the maximum deviation, take the
        // largest member answer.
        method = AggregateMethodMaximum;
        return;
    }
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
    // A spot has a single value: it answers no deviation, and its minimum of maxima would equal
    // the plain minimum.
    if (m_family != Points)
        codes.insert(codes.end(), {ThermoProbeMeasurementMaxDeviation, ThermoProbeMeasurementMinOfMaxima,
                                   ThermoProbeMeasurementMaxOfMinima});
    // The listed codes are translated to the group's own set before comparing, so the caller must
    // pass a code of that set.
    for (int each : codes)
        if (code == MeasurementCodeForUnit(each, m_temperatureSet))
            return true;
    // These two codes are compared untranslated, as the area probe does, and hold for both sets.
    return m_family == Areas &&
           (code == ThermoProbeMeasurementPixelCount || code == ThermoProbeMeasurementRelativeArea);
}

bool ThermoProbeGroup::GetValue(int code, double& value) const
{
    // A bound family without objects supports its codes but has no value to give.
    if (!m_bound || m_probes.empty())
        return false;
    int method = AggregateMethodMaximum;
    int memberCode = code;
    AggregateOf(code, method, memberCode);
    const AggregateFunctionPointer aggregate = AggregateFunction(method);
    if (!aggregate)
        return false;
    const int count = int(m_probes.size());
    double accumulator = 0.0;
    bool first = true;
    for (const ThermoProbe* probe : m_probes) {
        double member = 0.0;
        // One member without an answer fails the whole group, and since the result is copied out
        // only after the loop, the caller's value stays untouched.
        if (!probe->GetValue(memberCode, member))
            return false;
        // The first flag tells the aggregate that the accumulator holds no member yet; otherwise
        // the initial 0 could win a minimum over positive values.
        accumulator = aggregate(member, accumulator, first, count);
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
    // The old members go before the name is examined, so a failed parse also leaves the group
    // empty and unbound, though with its previous family.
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
    // Objects of the family that have no probe are skipped, so the group can hold fewer members
    // than the document has objects.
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
    // The index counts only families that occur. With lines and areas but no spots, the list is
    // {1, 2}: index 0 binds the lines, 1 the areas, and 2 leaves the group unbound.
    const std::vector<int> present = PresentFamilies(doc.GetObjects());
    if (index < 0 || index >= int(present.size())) {
        m_probes.clear();
        m_bound = false;
        return;
    }
    Bind(present[std::size_t(index)], doc);
}

} // namespace tessaro
