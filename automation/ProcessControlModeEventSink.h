#pragma once
// ProcessControlModeEventSink: listener of the process-control mode. Start and stop are told
// synchronously on the user-interface thread that starts or stops automation mode; the two flag
// changes are always told later on the user-interface thread, whichever thread set the flag.
namespace tessaro {

class ProcessControlModeEventSink
{
public:
    virtual ~ProcessControlModeEventSink() = default;

    virtual void OnAutomationModeStarted() {}
    virtual void OnAutomationModeStopped() {}
    virtual void OnSystemFailureChanged(bool /*failure*/) {}
    virtual void OnAlarmActiveChanged(bool /*active*/) {}
};

} // namespace tessaro
