#pragma once
// ActionRoutineController: runs the action routines of the automation session. When the condition
// monitor reports that a condition triggered on a frame, every routine of the session's set whose
// trigger names that condition makes an execution; executions get the frame's worker passes, and
// those ready at the last pass ride on the frame (its NorvalyAutomationExtra) to the
// user-interface thread, where they run when the frame is delivered to the live document.
//
// Threads: Start and Stop run on the user-interface thread; condition events and the passes on
// the live-frame worker (condition events with the monitor's lock held: lock order monitor, then
// controller); deliveries on the user-interface thread without the controller's lock.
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

    // Activates the session's routines; throws CCustomException ("Action routines are already
    // running." when running).
    void Start(bool wait, ProcessControlSession& session);
    // Nothing when not running.
    void Stop();
    bool IsRunning() const;

    void OnConditionTriggered(ActionFunction* condition) override;
    void OnProcessFrame(RealtimeSupply* supply, ProcessFrameArgs* args) override;
    void OnFrameDelivered(RealtimeSupply* supply, DeliveredFrame* frame) override;

private:
    ProcessControlMode& m_mode;
    mutable CMutex m_mutex;
    CRefcountPtr<ProcessControlSession> m_session;
    CRefcountPtr<ActionRoutineSet> m_routines;
    ThermoDocRealtimeSupply m_follower{*this};
    std::vector<CRefcountPtr<ActionRoutineExe>> m_pending;
    std::vector<CRefcountPtr<ActionRoutineExe>> m_ready;
    CRefcountPtr<PTZDevice> m_ptzDevice;
    CRefcountPtr<Python> m_python;
};

} // namespace tessaro
