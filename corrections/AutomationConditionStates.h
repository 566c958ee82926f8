#pragma once
// GetConditionStates: fills an automation state with the conditions of the automation setup (the
// open setup dialog's session, else the project's saved conditions). The program has no
// automation setup yet, so the state is left without conditions.
namespace tessaro {

struct NorvalyAutomationState;

void GetConditionStates(NorvalyAutomationState& state);

} // namespace tessaro
