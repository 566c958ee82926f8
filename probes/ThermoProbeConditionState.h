#pragma once
// ThermoProbeConditionState (type 6): the state of an automation condition, named by the
// condition's name, optionally followed by "::P" and a 1-based sub-state number. Code 23 answers
// the state; 24 and 25 the sub-state's two values (expert features only).
//
// The source of states is the automation state attached to the probed data, else the one the
// automation attached to the image. The automation state does not name its conditions yet, so no
// condition is listed and every value request is refused until it does.
#include "probes/ThermoProbeObjectBase.h"

#include <memory>

namespace tessaro {

class CThermo;
struct NorvalyAutomationState;

class ThermoProbeConditionState final : public ThermoProbeObjectBase
{
public:
    // The source: `attached` (not owned) when given, else a copy of the state the automation
    // attached to the image; none for a prototype (both null).
    ThermoProbeConditionState(const NorvalyAutomationState* attached, const CThermo* image);

    int GetType() const override;
    CString GetName() const override;
    CString GetObjectName() const override;
    int GetDefaultMeasurement() const override;
    bool IsMeasurementSupported(int code) const override;
    bool GetValue(int code, double& value) const override;
    CString GetInternalTypeName() const override;
    CString GetDisplayTypeName() const override;

    // "name::Pn" names sub-state n - 1 of the condition "name"; a missing, zero or malformed
    // number makes the whole text the condition name (the whole condition).
    void BindByName(const CString& objectPart);
    // The n-th listed condition state.
    void BindByIndex(int index);
    // The number of listed condition states (0 without a source).
    int GetListedCount() const;

    const CString& GetConditionName() const { return m_conditionName; }
    int GetSubStateId() const { return m_subStateId; }

private:
    bool m_expertFeatures;
    std::shared_ptr<const NorvalyAutomationState> m_imageState;
    const NorvalyAutomationState* m_source; // attached or m_imageState
    CString m_conditionName;
    int m_subStateId = -1;
};

} // namespace tessaro
