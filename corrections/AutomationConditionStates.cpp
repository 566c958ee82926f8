#include "corrections/AutomationConditionStates.h"

#include "platform/norvaly/NorvalyAutomationState.h"

namespace tessaro {

void GetConditionStates(NorvalyAutomationState& state)
{
    state.conditionStates.clear();
}

} // namespace tessaro
