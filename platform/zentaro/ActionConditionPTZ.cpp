/*
 * Answers whether the pan-tilt head stands at the stored preset, as 1, 0 or -1 for undefined. The
 * stored name is the only state, and an empty one stands for any preset. SetPreset and LoadOptions
 * run it through CheckPreset, while EditUI takes it from a dialog that has already applied the
 * same check before accepting.
 */
#include "platform/zentaro/ActionConditionPTZ.h"

#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionConditionPTZDialog.h"
#include "platform/zentaro/ActionIO.h"
#include "platform/zentaro/PTZDevice.h"

namespace tessaro {

CString ActionConditionPTZ::CheckPreset(const CString& preset)
{
    if (preset.GetLength() > MaxPresetLength) {
        CString message;
        message.Format("A preset name has at most %d characters.", MaxPresetLength);
        return message;
    }
    for (int i = 0; i < preset.GetLength(); ++i) {
        // Without the cast, a byte of a non-ASCII letter such as 0xC3 would be -61 where char is
        // signed, and the name would be refused as holding a control character.
        if (static_cast<unsigned char>(preset.GetAt(i)) < 0x20)
            return "A preset name holds no control characters.";
    }
    return CString();
}

void ActionConditionPTZ::SetPreset(const CString& preset)
{
    const CString problem = CheckPreset(preset);
    if (!problem.IsEmpty())
        throw CCustomException(problem);
    m_preset = preset;
}

int ActionConditionPTZ::Evaluate(const ActionConditionContext& context)
{
    const PTZDevice* head = context.io ? context.io->panTilt : nullptr;
    if (!head || !head->IsReady())
        return -1;
    const CString current = head->GetCurrentPreset();
    // An empty current preset means that the head stands at none, so with no name stored any
    // non-empty answer is true.
    if (m_preset.IsEmpty())
        return current.IsEmpty() ? 0 : 1;
    return current.CompareNoCase(m_preset.GetString()) == 0 ? 1 : 0;
}

void ActionConditionPTZ::SaveOptions(IOStream& out) const
{
    out.WriteStr("preset", m_preset);
}

void ActionConditionPTZ::LoadOptions(IIStream& in)
{
    CString preset;
    CString key;
    while (in.ReadKey(key)) {
        if (key == "preset")
            preset = in.ReadStr();
        else
            in.SkipValue();
    }
    // Set once the keys are read: a missing "preset" gives the empty name, and a refused one
    // throws with the old preset still in place.
    SetPreset(preset);
}

bool ActionConditionPTZ::EditUI(QWidget* parent, ProbedThermoImage*, const ActionIO& io, bool edit)
{
    ActionConditionPTZDialog dialog(io.panTilt, m_preset, edit, parent);
    // The comparison is exact, unlike the one in Evaluate, so changing only the case of a name
    // counts as an edit.
    if (dialog.exec() != QDialog::Accepted || !edit || dialog.GetPreset() == m_preset)
        return false;
    m_preset = dialog.GetPreset();
    return true;
}

} // namespace tessaro
