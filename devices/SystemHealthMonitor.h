#pragma once
// SystemHealthMonitor: the automation module that watches, while automation mode runs, what a
// monitoring installation depends on: the camera (ImageAcquisitionAutoRecover), the DAQ device
// (DAQHealthMonitor) and the pan-tilt head (PTZHealthMonitor). It starts their recovery, keeps the
// process-control mode's system-failure flag, drives the optional health output
// (SystemHealthOutput), arms the DAQ watchdog (DAQWatchdogKeeper), and resets every DAQ output at
// its start and when automation mode stops. It is the last module automation mode starts and the
// first and last it stops.
//
// Start (health output port, watchdog timeout in seconds, 0: no watchdog) makes the camera part;
// the DAQ parts only when a running module uses the DAQ device or a health output is named (then
// the DAQ pool is taken, its outputs reset and its status flag 1 set); the P&T part when a module
// uses the head. It throws "Auto-recovering is already running." while running, and what taking
// the pool throws (nothing is left started then). Every check period (HealthConfig "CheckPeriodMs")
// the health check runs: the watchdog keeper ticks, every part checks (each check runs whatever
// the others answered), the health output shows the result (its status-flag call feeds the
// watchdog) and the mode's system-failure flag is set to its opposite. The camera part runs the
// check at once when the camera is lost or restored.
//
// Stop ends the parts (the health output writes 0 and resets the outputs, the watchdog is
// disarmed) and keeps the pool share until ResetAndReleaseDAQ, the last step of stopping
// automation mode, which resets the outputs again, gives the share back and clears the failure
// flag.
//
// The per-instance periods are read at each start (HealthConfig). Timers are QTimers on the
// user-interface thread; tests call RunHealthCheck and the parts' timer handlers themselves and
// give the stopwatch clock (Services::tick). User-interface thread only.
#include "acquisition/HealthConfig.h"
#include "automation/ProcessControlMode.h"
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"
#include "platform/zentaro/DAQDevicePool.h"

#include <functional>
#include <memory>

class QTimer;

namespace tessaro {

class DAQHealthMonitor;
class DAQWatchdogKeeper;
class ImageAcquisitionAutoRecover;
class PTZHealthMonitor;
class SystemHealthOutput;
class SystemLog;
class ThermoDoc;
class TickSource;

class SystemHealthMonitor final : public ProcessControlDeviceUser
{
public:
    // What the monitor needs of the program; Program gives the program's.
    struct Services
    {
        // The process-control mode that lends the devices and keeps the system-failure flag.
        std::function<ProcessControlMode&()> mode;
        // The live document whose camera is watched (null: none).
        std::function<ThermoDoc*()> liveDocument;
        // The event log: entries and the error-state bits 2, 64 and 256 (not null).
        SystemLog* log = nullptr;
        // The per-instance periods, read at each start.
        std::function<HealthConfig()> config;
        // Whether the project's automatic start starts automation mode.
        std::function<bool()> isAutoStartAutomation;
        // Stops automation mode and acquisition and restarts the program (the program's posts it:
        // the check that asks must not end its own part).
        std::function<void()> restartProgram;
        // Whether the program was already restarted because the DAQ devices were gone (kept
        // across runs, so that devices that stay gone do not restart it again and again), and
        // its setter.
        std::function<bool()> wasRestartedForLostDAQ;
        std::function<void(bool restarted)> setRestartedForLostDAQ;
        // The clock of the watchdog's start delay (null: the steady clock).
        const TickSource* tick = nullptr;

        static Services Program();
    };

    explicit SystemHealthMonitor(Services services = Services::Program());
    // Stops and gives the DAQ share back.
    ~SystemHealthMonitor() override;
    SystemHealthMonitor(const SystemHealthMonitor&) = delete;
    SystemHealthMonitor& operator=(const SystemHealthMonitor&) = delete;

    void Start(const CString& healthOutputPort, double watchdogTimeoutS);
    // Nothing when not running.
    void Stop();
    // When a DAQ share is held: resets every output, gives the share back and clears the mode's
    // system-failure flag.
    void ResetAndReleaseDAQ();
    bool IsRunning() const;

    // One health check (the check timer runs it).
    void RunHealthCheck();
    // The DAQ device was restored: the watchdog keeper arms the watchdog again when it lost it.
    void RearmWatchdog();

    const Services& GetServices() const { return m_services; }
    ProcessControlMode& GetMode() const { return m_services.mode(); }
    int GetCheckPeriodMs() const { return m_checkPeriodMs; }
    bool HoldsDAQDevicePool() const { return m_pool != nullptr; }
    // The parts (null when absent).
    ImageAcquisitionAutoRecover* GetCameraPart() const { return m_camera.get(); }
    DAQHealthMonitor* GetDAQPart() const { return m_daq.get(); }
    DAQWatchdogKeeper* GetWatchdogPart() const { return m_watchdog.get(); }
    PTZHealthMonitor* GetPTZPart() const { return m_ptz.get(); }
    SystemHealthOutput* GetOutputPart() const { return m_output.get(); }

    // While the health output drives a port, the monitor uses the DAQ outputs (the DAQ state it
    // watches is then the outputs' state).
    bool UsesDAQOutputs() const override;

private:
    // Ends the parts in their order (Stop, and a failed Start).
    void DeleteParts();

    Services m_services;
    int m_checkPeriodMs = 1000;
    CRefcountPtr<DAQDevicePool> m_pool;
    std::unique_ptr<ImageAcquisitionAutoRecover> m_camera;
    std::unique_ptr<DAQHealthMonitor> m_daq;
    std::unique_ptr<DAQWatchdogKeeper> m_watchdog;
    std::unique_ptr<PTZHealthMonitor> m_ptz;
    std::unique_ptr<SystemHealthOutput> m_output;
    std::unique_ptr<QTimer> m_checkTimer; // made at the first start
    bool m_deviceUser = false;            // registered with the mode as a user of the DAQ outputs
};

class SettingsProfile;

// The automatic-start step of the monitor: reads the project's health settings (section "Health"
// of `section`, SystemHealthSettings), reloads the conditions' switch capacities and starts the
// monitor. False when that failed (logged as "System health monitor auto-start failed.").
bool SystemHealthMonitorAutoStart(SystemHealthMonitor& monitor, const SettingsProfile& section);

} // namespace tessaro
