#pragma once
// ActionTriggerListener: who is told when a trigger (ActionTrigger) fires: the recorders that
// start and stop on triggers. It is called on the thread that fired the trigger, which is the frame
// worker thread for condition triggers, while the firing code holds its locks: a listener only
// hands the work to the user-interface thread (posts a message) and returns.
#include "platform/framework/CString.h"

namespace tessaro {

class ActionTrigger;

class ActionTriggerListener
{
public:
    virtual ~ActionTriggerListener() = default;
    // The trigger fired with the value it was activated with.
    virtual void OnTrigger(ActionTrigger* trigger, long value) = 0;
    // The trigger could not decide whether it fired (its input failed).
    virtual void OnTriggerError(ActionTrigger* trigger, const CString& message) = 0;
};

} // namespace tessaro
