#pragma once
// ActionFunctionMonitorEventSink: what the condition monitor (ActionFunctionMonitor) tells the
// automation modules that follow it: the action-routine controller, the condition triggers, the
// pan-tilt and the camera-shutter automation. Every operation does nothing by default.
//
// Threads: OnMonitorStarted, OnMonitorStopped and OnDocumentAttached run on the user-interface
// thread. OnConditionTriggered and OnConditionStateChanged run on the live-frame worker thread
// inside the monitor's evaluation of a frame, with the monitor's lock held: a listener takes its
// own lock only after the monitor's, never waits for the user-interface thread and hands work to
// it with a queued call only.
#include "platform/dravune/RefCount.h"

namespace tessaro {

class ActionFunction;
class ActionFunctionMonitor;
class ProcessControlSession;
class ThermoDoc;

class ActionFunctionMonitorEventSink
{
public:
    virtual ~ActionFunctionMonitorEventSink() = default;

    virtual void OnMonitorStarted(ActionFunctionMonitor* /*monitor*/) {}
    virtual void OnMonitorStopped(ActionFunctionMonitor* /*monitor*/) {}
    // The live document whose frames the monitor evaluates from now on, with the session it
    // evaluates them for.
    virtual void OnDocumentAttached(ActionFunctionMonitor* /*monitor*/, ThermoDoc* /*document*/,
                                    CRefcountPtr<ProcessControlSession> /*session*/)
    {}
    // A condition of the running session triggered on the frame being evaluated.
    virtual void OnConditionTriggered(ActionFunction* /*condition*/) {}
    // A condition of the running session changed its state on the frame being evaluated.
    virtual void OnConditionStateChanged(ActionFunction* /*condition*/) {}
};

} // namespace tessaro
