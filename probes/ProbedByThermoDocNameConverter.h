#pragma once
// ProbedByThermoDocNameConverter: the name converter of the probed documents. It holds one
// prototype probe of each kind, made with no image (so in the temperature set), in type order
// (spot, area, line, delta, group, metadata, condition state) and asks them, in that order, which
// one accepts a name's type part and object part.
//
// Only read after construction: one instance serves every thread.
#include "platform/zentaro/ThermoProbeNameConverter.h"

#include <memory>
#include <vector>

namespace tessaro {

class ThermoProbeConvertBase;

class ProbedByThermoDocNameConverter final : public ThermoProbeNameConverter
{
public:
    ProbedByThermoDocNameConverter();
    ~ProbedByThermoDocNameConverter() override;

    // The type of the first prototype whose internal type name is the name's type part (letter
    // case ignored); display type names are not recognised.
    bool ParseKind(const CString& name, int& type) const override;
    // The same, handing out the name's object part (SplitProbeName) too.
    bool ParseKind(const CString& name, int& type, CString& objectPart) const;
    // JoinProbeName(converted object part, display type name) of the first prototype that accepts
    // both parts; the name unchanged when none does.
    CString ToDisplayName(const CString& name) const override;
    // The same from a display name to the internal one.
    CString ToInternalName(const CString& name) const override;
    CString MeasurementDisplayName(int code) const override;

private:
    using MatchTypePart = bool (ThermoProbeConvertBase::*)(const CString&, CString*) const;
    using ConvertObjectPart = bool (ThermoProbeConvertBase::*)(const CString&, CString&) const;
    // JoinProbeName(converted object part, converted type part) of the first prototype whose
    // `matchType` accepts the type part and `convertObject` the object part; else the name.
    CString Convert(const CString& name, MatchTypePart matchType, ConvertObjectPart convertObject) const;

    std::vector<std::unique_ptr<ThermoProbeConvertBase>> m_prototypes;
};

} // namespace tessaro
