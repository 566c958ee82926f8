#pragma once
// The state of one automation condition at a frame, as the automation engine reports it: the
// condition's name, its state (1 true, 0 false, -1 undefined) and its sub-states. A condition
// with sub-states (a condition over several measured objects, ...) reports each part with its
// own id, state and two values.
#include "platform/framework/CString.h"

#include <vector>

namespace tessaro {

struct NorvalyConditionSubState
{
    int id = 0;
    int state = -1;
    double value1 = 0.0;
    double value2 = 0.0;

    friend bool operator==(const NorvalyConditionSubState&, const NorvalyConditionSubState&) = default;
};

struct NorvalyConditionState
{
    CString name{};
    int state = -1;
    std::vector<NorvalyConditionSubState> subStates{};

    friend bool operator==(const NorvalyConditionState&, const NorvalyConditionState&) = default;
};

} // namespace tessaro
