#pragma once
// PTZAutomationController: the automation module that runs the pan-tilt patrol while automation
// mode runs. Start takes a share of the mode's pan-tilt device, makes a suspended patrol over its
// presets (each held for the configured time), hands the patrol to the session (the pan-tilt
// action sends its commands to it), follows the live document's frame source and the condition
// monitor. The patrol runs only while the patrol-mode condition is met (state 1) and the live
// frame source runs with a healthy connection; otherwise it is suspended. UpdatePatrolState alone
// decides, on every change of the condition's state and on every start, stop, loss, restoration,
// attachment and detachment of the frame source.
//
// - A configuration whose condition is empty or the constant-false condition starts nothing and
//   takes no device.
// - Stop suspends the patrol (the session keeps its reference until it ends, so the head must
//   not go on moving on its own), gives the device share back and leaves the session.
//
// PTZAutomationAutoStart is step 17 of the automatic start of automation mode.
//
// Threads: Start and Stop run on the user-interface thread; the condition events on the
// live-frame worker with the condition monitor's lock held (lock order: monitor, then this
// controller's mutex); the frame-source events on the user-interface thread. m_mutex (recursive)
// guards the patrol, the device, the session, the configuration and the two inputs of the
// decision, each kept by the thread it comes from: the condition's state as the worker last saw
// it (so the user-interface thread never reads the condition set while the worker updates it) and
// whether the frame source is live, taken on the user-interface thread at each frame-source event
// (so the worker never touches the frame source). IsRunning reads an atomic flag (the health
// monitor asks through the mode without taking the lock).
#include "acquisition/ThermoDocRealtimeSupply.h"
#include "acquisition/ThermoDocRealtimeSupplyEventSink.h"
#include "automation/ActionFunctionMonitorEventSink.h"
#include "automation/ProcessControlMode.h"
#include "devices/PTZAutomationConfig.h"
#include "platform/dravune/Lock.h"
#include "platform/dravune/RefCount.h"
#include "platform/zentaro/PTZPatrol.h"

#include <atomic>
#include <functional>

namespace tessaro {

class PTZDevice;
class ProcessControlSession;
class RealtimeSupply;
class SettingsProfile;
class SystemLog;
class ThermoDoc;

class PTZAutomationController final : public ActionFunctionMonitorEventSink,
                                      public ThermoDocRealtimeSupplyEventSink,
                                      public ProcessControlDeviceUser
{
public:
    // What the controller needs of the program; Program gives the program's.
    struct Services
    {
        // The process-control mode that lends the pan-tilt device and runs the condition monitor.
        std::function<ProcessControlMode&()> mode;
        // The live document followed while running (null: none yet).
        std::function<ThermoDoc*()> liveDocument;
        // Makes the patrol over the device, suspended (program: PTZPatrolImpl::Create).
        std::function<CRefcountPtr<PTZPatrol>(const CRefcountPtr<PTZDevice>& device,
                                              const PTZPatrolParameters& parameters)>
            createPatrol;
        // Whether the attached frame source's camera connection is healthy (program:
        // RealtimeSupply::IsConnectionHealthy).
        std::function<bool(const RealtimeSupply& supply)> isConnectionHealthy;

        static Services Program();
    };

    explicit PTZAutomationController(Services services = Services::Program());
    // Stops first.
    ~PTZAutomationController() override;
    PTZAutomationController(const PTZAutomationController&) = delete;
    PTZAutomationController& operator=(const PTZAutomationController&) = delete;

    // Starts the patrol for the session (see above); `wait` lets the device connection wait under
    // the mode's cancellable wait box. Throws CCustomException "PTZ controller is already
    // running." while running, and what connecting the device throws; nothing is kept then.
    void Start(bool wait, ProcessControlSession& session, const PTZAutomationConfig& config);
    // Nothing when not running.
    void Stop();
    // Whether a patrol exists; lock-free.
    bool IsRunning() const { return m_running.load(); }
    bool IsRunningLocked() const;
    // The running patrol (null when stopped).
    CRefcountPtr<PTZPatrol> GetPatrol() const;

    // While running, the controller tells the mode that it uses the pan-tilt device.
    bool UsesPTZDevice() const override { return IsRunning(); }

    // ActionFunctionMonitorEventSink: a change of the patrol-mode condition's state.
    void OnConditionStateChanged(ActionFunction* condition) override;
    // ThermoDocRealtimeSupplyEventSink: the six frame-source events re-evaluate the patrol.
    void OnRealtimeSupplyStarted(RealtimeSupply* supply) override;
    void OnRealtimeSupplyStopped(RealtimeSupply* supply) override;
    void OnCameraLost(RealtimeSupply* supply) override;
    void OnCameraRestored(RealtimeSupply* supply) override;
    void OnRealtimeSupplyAttached(RealtimeSupply* supply) override;
    void OnRealtimeSupplyDetached(RealtimeSupply* supply) override;

private:
    // User-interface thread: takes the attached frame source's state (`detaching` is about to go
    // and counts as none), then re-evaluates.
    void RefreshLive(const RealtimeSupply* detaching = nullptr);
    // Under m_mutex: starts the patrol when both inputs say so, otherwise suspends it.
    void UpdatePatrolState();
    // The patrol-mode condition's state in the session's set (constant conditions answered).
    int ReadConditionState() const;

    Services m_services;
    mutable CMutex m_mutex;
    PTZAutomationConfig m_config;
    CRefcountPtr<PTZDevice> m_device;
    CRefcountPtr<PTZPatrol> m_patrol;
    CRefcountPtr<ProcessControlSession> m_session;
    int m_conditionState = -1; // as last seen: 1 met, 0 not met, -1 undefined
    bool m_live = false;       // the frame source runs with a healthy connection
    std::atomic<bool> m_running{false};
    ThermoDocRealtimeSupply m_follower{*this};
};

// Reads the "Config" object of the section (the current project's "PTZAutomation": null) and,
// when it enables the patrol, starts the controller (waiting for the device). A failing start is
// logged ("P&T Control auto-start failed. Error:\n'%s'") and answers false; otherwise true, also
// when nothing was started.
bool PTZAutomationAutoStart(PTZAutomationController& controller, ProcessControlSession& session,
                            const SettingsProfile* section = nullptr, SystemLog* log = nullptr);

} // namespace tessaro
