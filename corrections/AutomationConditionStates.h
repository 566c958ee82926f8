#pragma once
// GetConditionStates: the states of the conditions of the automation setup (the open setup
// dialog's session, else the project's saved conditions), for the condition-state probes. The
// automation layer, which holds the setup, registers what answers (SetConditionStatesProvider) at
// start-up; without it there are no conditions. User-interface thread only.
#include <functional>
#include <vector>

namespace tessaro {

struct NorvalyAutomationState;
struct NorvalyConditionState;

using ConditionStatesProvider = std::function<void(std::vector<NorvalyConditionState>& states)>;

// Makes `provider` the one that answers (empty: none).
void SetConditionStatesProvider(ConditionStatesProvider provider);

// Replaces `states` with the conditions' states.
void GetConditionStates(std::vector<NorvalyConditionState>& states);
// The same into the automation state's condition states.
void GetConditionStates(NorvalyAutomationState& state);

} // namespace tessaro
