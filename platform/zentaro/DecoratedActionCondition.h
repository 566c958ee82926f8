#pragma once
// DecoratedActionCondition: a condition whose changes are delayed. A change of the inner
// condition to true shows only after it has held for the on-delay, a change to false after the
// off-delay (seconds of frame time); a change back within the delay is never shown. Undefined
// shows at once. Type, traits and options are the inner condition's; name and description are
// taken from it when decorated and kept by the decoration from then on; the inner condition's edit
// dialog edits them (EditUI), the delays have a dialog of their own (EditDecoratedUI).
#include "platform/zentaro/ActionCondition.h"

#include <optional>

namespace tessaro {

class DecoratedActionCondition final : public ActionCondition
{
public:
    // Throws CCustomException for a null condition or a negative or non-finite delay.
    DecoratedActionCondition(CRefcountPtr<ActionCondition> inner, double onDelay, double offDelay);

    ActionCondition& GetInner() const { return *m_inner; }
    double GetOnDelay() const { return m_onDelay; }
    double GetOffDelay() const { return m_offDelay; }
    // Throws CCustomException for a negative or non-finite delay, leaving the delays unchanged.
    void SetDelays(double onDelay, double offDelay);
    // The delays as the condition list shows them: "on 2 s, off 0.5 s".
    CString DecorationDescription() const;
    // Whether a condition can be delayed: a trigger-only condition has no lasting state to delay.
    static bool IsDecorationAvailable(const ActionCondition& condition);
    // Opens the delays dialog (modal, over `parent`); true when the user accepted the delays.
    bool EditDecoratedUI(QWidget* parent);

    // The inner condition's dialog, showing and taking back the decoration's name and description.
    bool EditUI(QWidget* parent, ProbedThermoImage* image, const ActionIO& io, bool edit) override;

    CString GetTypeId() const override { return m_inner->GetTypeId(); }
    int GetTraits() const override { return m_inner->GetTraits(); }
    double GetMaxPastMeasurementTime() const override { return m_inner->GetMaxPastMeasurementTime(); }
    bool IsTriggerOnly() const override { return m_inner->IsTriggerOnly(); }
    int Evaluate(const ActionConditionContext& context) override;
    void Reset() override;
    std::vector<CString> GetReferencedConditions() const override
    {
        return m_inner->GetReferencedConditions();
    }
    void RenameReferencedCondition(const CString& oldName, const CString& newName) override
    {
        m_inner->RenameReferencedCondition(oldName, newName);
    }
    void CreateMeasurements(ActionMeasurementSet& set) const override { m_inner->CreateMeasurements(set); }
    void SaveOptions(IOStream& out) const override { m_inner->SaveOptions(out); }
    void LoadOptions(IIStream& in) override { m_inner->LoadOptions(in); }
    // The inner condition's display description.
    CString DescribeOptions(const ThermoProbeNameConverter& converter) const override;

private:
    CRefcountPtr<ActionCondition> m_inner;
    double m_onDelay;
    double m_offDelay;
    int m_shown = -1;
    int m_pending = -1;
    double m_pendingSince = 0.0;
};

} // namespace tessaro
