#pragma once
// ActionConditionEventSink: the listener of a condition set. Both calls come inside
// ActionConditionSet::Update, on its thread: triggered when a lasting condition turns true or a
// trigger-only condition fires, state-changed on every change of a lasting condition's state.
namespace tessaro {

class ActionFunction;

class ActionConditionEventSink
{
public:
    virtual ~ActionConditionEventSink() = default;
    virtual void OnConditionTriggered(ActionFunction* function) = 0;
    virtual void OnConditionStateChanged(ActionFunction* function) = 0;
};

} // namespace tessaro
