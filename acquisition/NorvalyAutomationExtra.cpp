#include "acquisition/NorvalyAutomationExtra.h"

#include <algorithm>

namespace tessaro {

NorvalyAutomationExtra* NorvalyAutomationExtra::Of(const CThermo* frame)
{
    if (!frame || !frame->GetAutomationState())
        return nullptr;
    return dynamic_cast<NorvalyAutomationExtra*>(frame->GetAutomationState()->extra.get());
}

NorvalyAutomationExtra& NorvalyAutomationExtra::Ensure(CThermo& frame)
{
    if (NorvalyAutomationExtra* extra = Of(&frame))
        return *extra;
    NorvalyAutomationState state = frame.GetAutomationState().value_or(NorvalyAutomationState{});
    auto extra = std::make_shared<NorvalyAutomationExtra>();
    NorvalyAutomationExtra& result = *extra;
    state.extra = std::move(extra);
    frame.SetAutomationState(state);
    return result;
}

bool HasPendingActions(const CThermo* frame)
{
    const NorvalyAutomationExtra* extra = NorvalyAutomationExtra::Of(frame);
    return extra && !extra->pendingActions.empty();
}

bool HasPendingActionReady(const CThermo* frame, int pass)
{
    const NorvalyAutomationExtra* extra = NorvalyAutomationExtra::Of(frame);
    return extra &&
           std::any_of(extra->pendingActions.begin(), extra->pendingActions.end(),
                       [pass](const CalvetroActionRoutineExePtr& exe) { return exe && exe->IsReady(pass); });
}

} // namespace tessaro
