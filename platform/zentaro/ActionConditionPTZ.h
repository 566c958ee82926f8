#pragma once
// ActionConditionPTZ (type "ptz", trait pan-tilt): whether the pan-tilt head stands at a preset.
// With a preset named (compared without case) the state is true while the head stands at that
// preset; with none, while it stands at any preset (not moving, not elsewhere). It is undefined
// while the set has no pan-tilt device or the head is not ready. The head's answer is the shared
// ThreadSafePTZDevice's, so evaluating never waits for the head.
//
// Options: "preset" (text). Loaded options are outside input: a preset name longer than
// MaxPresetLength or holding control characters is refused.
#include "platform/zentaro/ActionCondition.h"

namespace tessaro {

class ActionConditionPTZ final : public ActionCondition
{
public:
    static constexpr const char* TypeId = "ptz";
    static constexpr int MaxPresetLength = 64;

    const CString& GetPreset() const { return m_preset; }
    // Throws CCustomException for a name that is too long or holds control characters.
    void SetPreset(const CString& preset);
    // The reason a preset name is refused, or an empty text for a good one (empty: any preset).
    static CString CheckPreset(const CString& preset);

    CString GetTypeId() const override { return TypeId; }
    int GetTraits() const override { return TraitPanTilt; }
    int Evaluate(const ActionConditionContext& context) override;
    void SaveOptions(IOStream& out) const override;
    void LoadOptions(IIStream& in) override;
    // The preset dialog (ActionConditionPTZDialog) over the presets of io's pan-tilt device.
    bool EditUI(QWidget* parent, ProbedThermoImage* image, const ActionIO& io, bool edit) override;

private:
    CString m_preset;
};

} // namespace tessaro
