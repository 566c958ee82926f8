/*
 * Keeps automation data with a frame: substitute images, whole or by panel, and the action
 * executions still pending. The data hangs from the frame's automation state as a shared extra
 * that is recovered by dynamic_cast. Lookups treat a missing state or extra as nothing pending,
 * and only GetOrCreateAutomationExtra adds one.
 */
#include "acquisition/NorvalyAutomationExtra.h"

#include "platform/norvaly/CompositeThermo.h"

#include <algorithm>
#include <memory>

namespace tessaro {

void SubtrahendOverride::Set(int panel, CThermo& frame)
{
    if (panel == -1) {
        image = frame.Clone(false, true);
        return;
    }
    if (panel < 0)
        return;
    CThermoPtr part(CompositeThermo(frame).GetImage(panel));
    if (!part)
        return;
    // A plain frame is its own only panel; the frame goes on through the filters, so keep a copy.
    if (part.Get() == &frame)
        part = frame.Clone(false, true);
    // Panels may be set in any order: panel 2 in an empty list grows it to three slots, with 0 and
    // 1 left null. Get returns null for those gaps, and IsEmpty ignores them.
    if (panels.size() <= std::size_t(panel))
        panels.resize(std::size_t(panel) + 1);
    panels[std::size_t(panel)] = std::move(part);
}

CThermoPtr SubtrahendOverride::Get(int index) const
{
    if (index == -1)
        return image;
    if (index < 0 || std::size_t(index) >= panels.size())
        return nullptr;
    return panels[std::size_t(index)];
}

bool SubtrahendOverride::IsEmpty() const
{
    return !image && std::none_of(panels.begin(), panels.end(), [](const CThermoPtr& panel) { return bool(panel); });
}

NorvalyAutomationExtra* NorvalyAutomationExtra::Of(const CThermo* frame)
{
    if (!frame || !frame->GetAutomationState())
        return nullptr;
    return dynamic_cast<NorvalyAutomationExtra*>(frame->GetAutomationState()->extra.get());
}

NorvalyAutomationExtra* GetOrCreateAutomationExtra(CThermo* frame)
{
    if (!frame)
        return nullptr;
    const std::optional<NorvalyAutomationState>& current = frame->GetAutomationState();
    // An extra of another type is left in place and the cast gives null, so callers must check the
    // result.
    if (current && current->extra)
        return dynamic_cast<NorvalyAutomationExtra*>(current->extra.get());
    // Starts from a copy of the present state, so its other values survive when the extra is
    // added.
    NorvalyAutomationState state = current.value_or(NorvalyAutomationState{});
    auto extra = std::make_shared<NorvalyAutomationExtra>();
    // Taken before the move empties extra; the pointer does not own the object, which lives on
    // through the state's shared pointer.
    NorvalyAutomationExtra* result = extra.get();
    state.extra = std::move(extra);
    frame->SetAutomationState(std::move(state));
    return result;
}

bool HasPendingActions(const CThermo* frame)
{
    const NorvalyAutomationExtra* extra = NorvalyAutomationExtra::Of(frame);
    return extra && !extra->executions.empty();
}

bool HasPendingActionReady(const CThermo* frame, int mode)
{
    const NorvalyAutomationExtra* extra = NorvalyAutomationExtra::Of(frame);
    return extra &&
           std::any_of(extra->executions.begin(), extra->executions.end(),
                       [mode](const CalvetroActionRoutineExePtr& exe) { return exe && exe->IsReady(mode); });
}

} // namespace tessaro
