#pragma once
// ThermoProbeConditionState (type 6): the state of an automation condition, named by the
// condition's name, optionally followed by "::P" and a 1-based sub-state number. Code 23 answers
// the state; 24 and 25 the sub-state's two values (expert features only).
//
// The source of states is the automation state attached to the probed data, else the one the
// automation attached to the image. Its conditions are listed in order, hidden ones (a name that
// begins with '#') left out; with expert features a condition of two or more sub-states is
// followed by its sub-states. Condition names compare without regard to case.
#include "probes/ThermoProbeObjectBase.h"

#include <memory>
#include <vector>

namespace tessaro {

class CThermo;
struct NorvalyAutomationState;
struct NorvalyConditionState;

class ThermoProbeConditionState final : public ThermoProbeObjectBase
{
public:
    // The source: `attached` (not owned) when given, else a copy of the state the automation
    // attached to the image; none for a prototype (both null).
    // Expert features as the application's settings say.
    ThermoProbeConditionState(const NorvalyAutomationState* attached, const CThermo* image);
    ThermoProbeConditionState(const NorvalyAutomationState* attached, const CThermo* image,
                              bool expertFeatures);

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
    // The n-th listed condition state or sub-state; nothing bound past the last.
    void BindByIndex(int index);
    // The number of listed condition states (0 without a source).
    int GetListedCount() const;

    const CString& GetConditionName() const { return m_conditionName; }
    int GetSubStateId() const { return m_subStateId; }

private:
    struct Listed
    {
        const NorvalyConditionState* condition;
        int subStateId; // -1 for the whole condition
    };
    std::vector<Listed> ListStates() const;

    bool m_expertFeatures;
    std::shared_ptr<const NorvalyAutomationState> m_imageState;
    const NorvalyAutomationState* m_source; // attached or m_imageState
    CString m_conditionName;
    int m_subStateId = -1;
};

} // namespace tessaro
