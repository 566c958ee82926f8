/*
 * Keeps one replaceable provider for the process and passes each query on to it.
 */
#include "corrections/AutomationConditionStates.h"

#include "platform/norvaly/NorvalyAutomationState.h"

#include <utility>

namespace tessaro {

namespace {

ConditionStatesProvider& Provider()
{
    // Built on first use, so registration does not depend on static initialisation order.
    static ConditionStatesProvider provider;
    return provider;
}

} // namespace

void SetConditionStatesProvider(ConditionStatesProvider provider)
{
    Provider() = std::move(provider);
}

void GetConditionStates(std::vector<NorvalyConditionState>& states)
{
    // Cleared first, so that without a provider old states do not remain.
    states.clear();
    if (const ConditionStatesProvider& provider = Provider())
        provider(states);
}

void GetConditionStates(NorvalyAutomationState& state)
{
    GetConditionStates(state.conditionStates);
}

} // namespace tessaro
