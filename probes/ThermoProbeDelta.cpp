/*
 * Subtracts one object probe's value from another's. The Bind methods take two objects of a
 * ProbedThermoDoc and ask it for their probes, which stay the document's, so a bound delta must
 * not be used after it. ParseOnly instead points both sides at prototypes owned here, so supported
 * codes can be asked from a name alone. Names come from the objects and values from the probes,
 * and ParseOnly sets just the probes.
 */
#include "probes/ThermoProbeDelta.h"

#include "analysis/AnaObject.h"
#include "analysis/AnaObjectKind.h"
#include "app/SharedHelpers.h"
#include "platform/zentaro/ThermoProbeTypes.h"
#include "probes/ProbedThermoDoc.h"

namespace tessaro {

ThermoProbeDelta::ThermoProbeDelta(CThermo* image)
    : m_spotPrototype(std::make_unique<ThermoProbeObjectSpot>(image)),
      m_linePrototype(std::make_unique<ThermoProbeObjectLine>(image)),
      m_areaPrototype(std::make_unique<ThermoProbeObjectArea>(image))
{}

ThermoProbeDelta::~ThermoProbeDelta() = default;

int ThermoProbeDelta::GetType() const
{
    return ThermoProbeTypeDelta;
}

CString ThermoProbeDelta::GetObjectName() const
{
    if (!m_objectA && !m_objectB)
        return CString();
    return GetAnaObjectCaption(m_objectA, true) + "-" + GetAnaObjectCaption(m_objectB, true);
}

CString ThermoProbeDelta::GetName() const
{
    if (m_objectA && m_objectB)
        return JoinProbeName(GetObjectName(), GetDisplayTypeName());
    return GetDisplayTypeName();
}

int ThermoProbeDelta::GetDefaultMeasurement() const
{
    if (!m_probeA || !m_probeB)
        return ThermoProbeMeasurementValue;
    const int a = m_probeA->GetDefaultMeasurement();
    if (a == m_probeB->GetDefaultMeasurement())
        return a;
    // With differing defaults the lowest code that both sides support wins: if A supports 2 and 5
    // and B supports 3 and 5, the answer is 5.
    for (int code = 0; code <= ThermoProbeMeasurementLast; ++code)
        if (IsMeasurementSupported(code))
            return code;
    return ThermoProbeMeasurementValue;
}

bool ThermoProbeDelta::IsMeasurementSupported(int code) const
{
    return m_probeA && m_probeB && m_probeA->IsMeasurementSupported(code) &&
           m_probeB->IsMeasurementSupported(code);
}

bool ThermoProbeDelta::GetValue(int code, double& value) const
{
    double a = 0.0;
    double b = 0.0;
    // Both sides must answer the same code: 31.5 and 30.0 give 1.5. If either fails, value is
    // still written, as 0.
    if (m_probeA && m_probeB && m_probeA->GetValue(code, a) && m_probeB->GetValue(code, b)) {
        value = a - b;
        return true;
    }
    value = 0.0;
    return false;
}

CString ThermoProbeDelta::GetInternalTypeName() const
{
    return InternalName(ThermoProbeTypeDelta);
}

CString ThermoProbeDelta::GetDisplayTypeName() const
{
    return TranslateText("TA000460-2", "Delta");
}

bool ThermoProbeDelta::SplitDeltaName(const CString& objectPart, CString& first, CString& second)
{
    // Only the first dash splits: "3-A2" gives "3" and "A2", and "a-b-c" gives "a" and "b-c".
    const int dash = objectPart.Find('-');
    if (dash < 0)
        return false;
    first = objectPart.Left(dash);
    second = objectPart.Mid(dash + 1);
    first.Trim();
    second.Trim();
    return !first.IsEmpty() && !second.IsEmpty();
}

void ThermoProbeDelta::Bind(AnaObject* a, AnaObject* b, ProbedThermoDoc& doc)
{
    m_objectA = a;
    m_objectB = b;
    // Both sides are read through cached copies, so binding B cannot rebind A's probe.
    m_probeA = a ? doc.GetObjectProbe(a) : nullptr;
    m_probeB = b ? doc.GetObjectProbe(b) : nullptr;
}

void ThermoProbeDelta::BindByName(const CString& objectPart, ProbedThermoDoc& doc)
{
    // Unbinding first keeps a name that does not split from answering with the previous pair's
    // difference.
    m_probeA = nullptr;
    m_probeB = nullptr;
    CString first;
    CString second;
    if (!SplitDeltaName(objectPart, first, second))
        return;
    const std::vector<AnaObject*>& objects = doc.GetObjects();
    Bind(FindAnaObjectByCaption(objects, first), FindAnaObjectByCaption(objects, second), doc);
}

void ThermoProbeDelta::BindByIndex(int index, ProbedThermoDoc& doc)
{
    if (index < 0)
        return;
    // The count runs on across objects: if the first has two connections, index 2 is the first
    // connection of the next object that has any. CountConnections adds up the same lists, so
    // valid indexes run from 0 to its result less 1.
    int n = 0;
    for (AnaObject* object : doc.GetObjects())
        for (AnaObject* connected : object->GetConnections())
            if (n++ == index) {
                Bind(object, connected, doc);
                return;
            }
}

int ThermoProbeDelta::CountConnections(ProbedThermoDoc& doc)
{
    int count = 0;
    for (const AnaObject* object : doc.GetObjects())
        count += int(object->GetConnections().size());
    return count;
}

bool ThermoProbeDelta::ParseOnly(const CString& name)
{
    m_probeA = nullptr;
    m_probeB = nullptr;
    CString typePart;
    CString rest;
    SplitProbeName(name, typePart, rest);
    CString halves[2];
    if (!SplitDeltaName(rest, halves[0], halves[1]))
        return false;
    const ThermoProbe* sides[2] = {nullptr, nullptr};
    // Just the first letter decides the kind, in either case, and no object is looked up: "3-A2"
    // gives a spot and an area. A lone "A" or "L" has no label after it and counts as a spot.
    for (int i = 0; i < 2; ++i) {
        const CString& half = halves[i];
        if (half.GetLength() > 1 && half.Left(1).CompareNoCase("A") == 0)
            sides[i] = m_areaPrototype.get();
        else if (half.GetLength() > 1 && half.Left(1).CompareNoCase("L") == 0)
            sides[i] = m_linePrototype.get();
        else
            sides[i] = m_spotPrototype.get();
    }
    m_probeA = sides[0];
    m_probeB = sides[1];
    return true;
}

} // namespace tessaro
