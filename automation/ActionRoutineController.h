#pragma once
// ActionRoutineController: runs the action routines of the automation session. When the condition
// monitor reports that a condition triggered on a frame, every routine of the session's set whose
// trigger names that condition makes an execution; executions get the frame's worker passes, and
// those ready at the last pass ride on the frame (its NorvalyAutomationExtra) to the
// user-interface thread, where they run when the frame is delivered to the live document.
//
// An execution lives from the condition event (pass 1 of a frame) to the end of pass 2 of that
// frame, and beyond only when it is ready then; one that never reaches delivery (its frame dropped)
// is released with the frame without running. A frame whose extra data is of another kind takes
// no executions. Failures of executions are written to the event log as repeated errors; the
// frame goes on to the other listeners.
//
// Threads: Start and Stop run on the user-interface thread; condition events and the passes on
// the live-frame worker (condition events with the monitor's lock held: lock order monitor, then
// controller); deliveries on the user-interface thread without the controller's lock (the frame's
// record is handed over by the worker's queue).
#include "acquisition/CalvetroActionRoutineExe.h"
#include "acquisition/ThermoDocRealtimeSupply.h"
#include "acquisition/ThermoDocRealtimeSupplyEventSink.h"
#include "automation/ActionFunctionMonitorEventSink.h"
#include "platform/dravune/Lock.h"
#include "platform/dravune/RefCount.h"

#include <vector>

namespace tessaro {

class ActionRoutineExe;
class ActionRoutineSet;
class ProcessControlMode;
class ProcessControlSession;
class PTZDevice;
class Python;

class ActionRoutineController final : public ActionFunctionMonitorEventSink,
                                      public ThermoDocRealtimeSupplyEventSink
{
public:
    // `mode` hands out the shared devices and the condition monitor.
    explicit ActionRoutineController(ProcessControlMode& mode);
    // Stops first.
    ~ActionRoutineController() override;
    ActionRoutineController(const ActionRoutineController&) = delete;
    ActionRoutineController& operator=(const ActionRoutineController&) = delete;

    // Takes the shared devices the session's routines need (the pan-tilt device, connecting with
    // `wait`; the Python interpreter when one exists), activates the routines, and follows the
    // condition monitor and the live document. Throws CCustomException ("Action routines are
    // already running.", "Python interpreter is not available.") and what the device connection
    // and the routines' activation throw; the devices taken are given back then.
    void Start(bool wait, ProcessControlSession& session);
    // Drops the pending executions, deactivates the routines, stops following and gives the
    // devices back; nothing when not running.
    void Stop();
    bool IsRunning() const;

    // Each routine of the set, in set order, whose trigger names the condition makes an execution.
    void OnConditionTriggered(ActionFunction* condition) override;
    // Processing frames only: the pending executions get the pass; at pass 2 the ready ones go to
    // the frame's record and the others are released.
    void OnProcessFrame(RealtimeSupply* supply, ProcessFrameArgs* args) override;
    // Runs the executions the frame carries, in order, and releases them.
    void OnFrameDelivered(RealtimeSupply* supply, DeliveredFrame* frame) override;

private:
    ProcessControlMode& m_mode;
    mutable CMutex m_mutex;
    CRefcountPtr<ProcessControlSession> m_session;
    CRefcountPtr<ActionRoutineSet> m_routines;
    ThermoDocRealtimeSupply m_follower{*this};
    std::vector<CRefcountPtr<ActionRoutineExe>> m_pending;
    std::vector<CalvetroActionRoutineExePtr> m_ready; // scratch list of pass 2
    CRefcountPtr<PTZDevice> m_ptzDevice;
    CRefcountPtr<Python> m_python;
};

} // namespace tessaro
