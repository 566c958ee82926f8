/*
 * Translates probe names between internal and display form, and finds the probe type of a name, by
 * asking a list of prototype probes in turn. Names are split into type part and object part first.
 * Both conversions run through one shared loop and differ only in the pair of member functions
 * they pass to it.
 */
#include "probes/ProbedByThermoDocNameConverter.h"

#include "platform/zentaro/ThermoProbeTypes.h"
#include "probes/ThermoProbeConditionState.h"
#include "probes/ThermoProbeDelta.h"
#include "probes/ThermoProbeGroup.h"
#include "probes/ThermoProbeMetadata.h"
#include "probes/ThermoProbeObject.h"

namespace tessaro {

ProbedByThermoDocNameConverter::ProbedByThermoDocNameConverter()
{
    // Prototypes have no image: they name and list the codes of the temperature set.
    m_prototypes.push_back(std::make_unique<ThermoProbeObjectSpot>(nullptr));
    m_prototypes.push_back(std::make_unique<ThermoProbeObjectArea>(nullptr));
    m_prototypes.push_back(std::make_unique<ThermoProbeObjectLine>(nullptr));
    m_prototypes.push_back(std::make_unique<ThermoProbeDelta>(nullptr));
    m_prototypes.push_back(std::make_unique<ThermoProbeGroup>(nullptr));
    m_prototypes.push_back(std::make_unique<ThermoProbeMetadata>(nullptr));
    // The first null is the automation state, the second the image.
    m_prototypes.push_back(std::make_unique<ThermoProbeConditionState>(nullptr, nullptr));
}

// Defined here because the header only forward-declares the prototype class, and deleting through
// unique_ptr needs the complete type.
ProbedByThermoDocNameConverter::~ProbedByThermoDocNameConverter() = default;

bool ProbedByThermoDocNameConverter::ParseKind(const CString& name, int& type) const
{
    CString rest;
    return ParseKind(name, type, rest);
}

// The split runs before any prototype is asked, so only the return value tells success; on false,
// type keeps the caller's value.
bool ProbedByThermoDocNameConverter::ParseKind(const CString& name, int& type, CString& objectPart) const
{
    CString typePart;
    SplitProbeName(name, typePart, objectPart);
    for (const auto& prototype : m_prototypes)
        if (prototype->MatchInternalName(typePart, nullptr)) {
            type = prototype->GetType();
            return true;
        }
    return false;
}

CString ProbedByThermoDocNameConverter::Convert(const CString& name, MatchTypePart matchType,
                                                ConvertObjectPart convertObject) const
{
    CString typePart;
    CString rest;
    SplitProbeName(name, typePart, rest);
    for (const auto& prototype : m_prototypes) {
        // Fresh for each prototype, so text from one that accepted the type part but refused the
        // object part cannot reach the next.
        CString convertedType;
        CString convertedRest;
        if (((*prototype).*matchType)(typePart, &convertedType) &&
            ((*prototype).*convertObject)(rest, convertedRest))
            return JoinProbeName(convertedRest, convertedType);
    }
    // Callers cannot tell this from a conversion that yields the same text.
    return name;
}

CString ProbedByThermoDocNameConverter::ToDisplayName(const CString& name) const
{
    return Convert(name, &ThermoProbeConvertBase::MatchInternalName,
                   &ThermoProbeConvertBase::QualifierToDisplay);
}

CString ProbedByThermoDocNameConverter::ToInternalName(const CString& name) const
{
    return Convert(name, &ThermoProbeConvertBase::MatchDisplayName,
                   &ThermoProbeConvertBase::QualifierToInternal);
}

CString ProbedByThermoDocNameConverter::MeasurementDisplayName(int code) const
{
    // The qualifier reaches the free function; without it the member would call itself endlessly.
    return tessaro::MeasurementDisplayName(code);
}

} // namespace tessaro
