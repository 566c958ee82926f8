#include "acquisition/NorvalyAutomationExtra.h"

#include <algorithm>
#include <memory>

namespace tessaro {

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
    if (current && current->extra)
        return dynamic_cast<NorvalyAutomationExtra*>(current->extra.get());
    NorvalyAutomationState state = current.value_or(NorvalyAutomationState{});
    auto extra = std::make_shared<NorvalyAutomationExtra>();
    NorvalyAutomationExtra* result = extra.get();
    state.extra = std::move(extra);
    frame->SetAutomationState(state);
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
