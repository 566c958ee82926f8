#pragma once
// ProcessControlMode: the owner of automation mode, one object for the whole program. It holds
// the session of the running automation mode, the thermal-probe measurement histories, and the
// devices several modules share: the DAQ device pool, the pan-tilt ("P&T") device, the Python
// interpreter and the named web-relay (Tolvex) instances. Shared devices are made on first use
// from the current project's shared sections ("DAQ", "PTZ") and handed out by use count, so a
// device stays connected exactly as long as some module uses it; the holders below give a use
// back when they end.
//
// It also keeps two process-wide flags (an alarm is on, the system failed), a token for the one
// setup dialog that may be open, and a busy guard: automation start, stop and every device wait
// hold it, and automation work posted meanwhile (project loads, telnet commands) runs after it,
// in posting order.
//
// Waiting for a device shows a cancellable wait box and pumps the event loop, so re-entrant
// user-interface work runs in between; how long a wait lasts is measured with the environment's
// tick, so tests drive waits without real time.
//
// Threads: everything runs on the user-interface thread except the flags, which any thread sets;
// their change events are posted to the user-interface thread (deferred-call service).
#include "automation/ProcessControlModeEventSink.h"
#include "automation/ThermoProbeMeasurementCache.h"
#include "platform/dravune/EventSource.h"
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace tessaro {

class ActionFunctionMonitor;
class ActionRoutineController;
class DAQDevicePool;
class FrameTagController;
class ImageOpeningWaitBox;
class ProcessControlModules;
class ProcessControlSession;
class PTZDevice;
class Python;
class RealtimeFactoryPTZ;
class RunLaterObject;
class SettingsProfile;
class SystemLog;
class ThreadSafePTZDevice;
class Tolvex;
class UnattendedImageRecorder;

// A module that holds shared devices says which uses it makes of them (the DAQ state depends on
// whether inputs or outputs are in use; the health monitor watches only devices in use).
class ProcessControlDeviceUser
{
public:
    virtual ~ProcessControlDeviceUser() = default;
    virtual bool UsesDAQInputs() const { return false; }
    virtual bool UsesDAQOutputs() const { return false; }
    virtual bool UsesPTZDevice() const { return false; }
};

class ProcessControlMode
{
public:
    // The reconnect waits read their periods from the per-instance section "Health" (HealthConfig:
    // "DAQReconnectPeriodMs", "PTZReconnectPeriodMs").
    // Waits pump the event loop in slices of this many milliseconds.
    static constexpr int PumpSliceMs = 100;

    // What the mode needs of the program; ProgramEnvironment gives the program's, tests their
    // own. Empty device makers mean the device is not available.
    struct Environment
    {
        // The current project's shared section of that name (null: none).
        std::function<CRefcountPtr<SettingsProfile>(const CString& name)> sharedSection;
        // A DAQ pool from the section; configuration errors go to `errors` (the pool is still
        // made, so that its ports can be listed).
        std::function<CRefcountPtr<DAQDevicePool>(const SettingsProfile& section,
                                                  std::vector<CString>& errors)>
            createDAQPool;
        // The pan-tilt factory for the section, and the wrapper shared devices are handed out in.
        std::function<std::unique_ptr<RealtimeFactoryPTZ>(const CRefcountPtr<SettingsProfile>& section)>
            createPTZFactory;
        std::function<CRefcountPtr<ThreadSafePTZDevice>(const CRefcountPtr<PTZDevice>& device)> wrapPTZDevice;
        // The interpreter with the program's output window and extension modules.
        std::function<CRefcountPtr<Python>()> createPython;
        // The current thermal document has a live supply that runs.
        std::function<bool()> isLiveSupplyRunning;
        // A new wait box over the program's window.
        std::function<std::unique_ptr<ImageOpeningWaitBox>()> createWaitBox;
        // The same box without a cancel button (the automatic start of automation mode).
        std::function<std::unique_ptr<ImageOpeningWaitBox>()> createStartWaitBox;
        // The modules automation mode starts and stops; empty: the program's
        // (ProcessControlProgramModules).
        std::function<std::unique_ptr<ProcessControlModules>(ProcessControlMode& mode)> createModules;
        // Announces the application mode again, so that command states and panes refresh.
        std::function<void()> notifyModeChanged;
        std::function<void(const CString& text)> showWarning;
        std::function<void(const CString& text)> showError;
        // Milliseconds of a monotonic clock, and a pump of the event loop for about that long.
        std::function<std::int64_t()> tickMs;
        std::function<void(int milliseconds)> pumpMessages;
        // The deferred-call service (RunLater::PostponeToMessageQueue).
        std::function<bool(const CRefcountPtr<RunLaterObject>& call)> postpone;
        SystemLog* log = nullptr;
    };
    static Environment ProgramEnvironment();

    // The program's mode, made on first use with the program's environment.
    static ProcessControlMode& Instance();
    // Destroys the program's mode (once, at exit); the next Instance makes a new one.
    static void DestroyInstance();

    explicit ProcessControlMode(Environment environment);
    ~ProcessControlMode();
    ProcessControlMode(const ProcessControlMode&) = delete;
    ProcessControlMode& operator=(const ProcessControlMode&) = delete;

    const EventSourceT<ProcessControlModeEventSink>& GetEventSource() const { return m_events; }
    const Environment& GetEnvironment() const { return m_env; }

    // ---- DAQ device pool: every successful acquisition adds one use -----------------------------
    // Makes the pool when there is none; false when making it reported errors (logged).
    bool TryAcquireDAQDevicePool(CRefcountPtr<DAQDevicePool>& pool);
    // As above; throws CCustomException "DAQ initialization failed." on failure.
    void AcquireDAQDevicePool(CRefcountPtr<DAQDevicePool>& pool);
    // Tries until the pool is made; with `wait`, again every reconnect period under a cancellable
    // wait box. Throws "DAQ initialization failed." when it gave up.
    void ConnectDAQDevicePool(bool wait, CRefcountPtr<DAQDevicePool>& pool);
    // Connects, then waits (cancellable) while the pool recovers for the given use. A cancelled
    // wait gives the use back and throws "DAQ device is not ready.".
    void AcquireReadyDAQDevicePool(bool wait, bool inputs, bool outputs, CRefcountPtr<DAQDevicePool>& pool);
    // For setup pages: shows errors in a warning box. A pool made with errors is still handed out
    // (to list its ports) but is not the mode's; the answer is then false.
    bool AcquireDAQDevicePoolUI(CRefcountPtr<DAQDevicePool>& pool);
    // The existing pool (one more use); false when there is none.
    bool GetDAQDevicePool(CRefcountPtr<DAQDevicePool>& pool);
    // One use less when `pool` is the mode's; `pool` is cleared in every case.
    void ReleaseDAQDevicePool(CRefcountPtr<DAQDevicePool>& pool);
    // The pool's state for the uses the modules make of it; false without a pool.
    bool GetDAQState(int& state) const;
    bool IsDAQInUse(bool inputs, bool outputs) const;

    // ---- P&T device: the same counting rules ----------------------------------------------------
    bool TryAcquirePTZDevice(CRefcountPtr<PTZDevice>& device, bool logErrors);
    // Creation errors are not logged; throws "P&T device initialization failed.".
    void AcquirePTZDevice(CRefcountPtr<PTZDevice>& device);
    void ConnectPTZDevice(bool wait, CRefcountPtr<PTZDevice>& device);
    // Shows a creation error in an error box.
    bool AcquirePTZDeviceUI(CRefcountPtr<PTZDevice>& device);
    bool GetPTZDevice(CRefcountPtr<PTZDevice>& device);
    void ReleasePTZDevice(CRefcountPtr<PTZDevice>& device);
    // Whether the device reports itself ready; false without a device.
    bool GetPTZState(bool& ready) const;
    bool IsPTZInUse() const;
    // Logs the last error of the running session's patrol, when it has one, as a repeated error
    // (PatrolErrorId), and acknowledges it.
    void AcknowledgePatrolError();
    static constexpr int PatrolErrorId = 256;

    // ---- Python interpreter ---------------------------------------------------------------------
    bool AcquirePython(CRefcountPtr<Python>& python);
    bool GetPython(CRefcountPtr<Python>& python);
    void ReleasePython(CRefcountPtr<Python>& python);

    // ---- Web-relay instances by name (empty: a local relay) -------------------------------------
    void AcquireTolvexInstance(const CString& name, std::shared_ptr<Tolvex>& instance);
    // Appends every instance, in name order, each with one more use.
    void GetTolvexInstances(std::vector<std::shared_ptr<Tolvex>>& instances);
    void ReleaseTolvexInstance(std::shared_ptr<Tolvex>& instance);
    // The uses of the instance of that name (0: none).
    int GetTolvexUseCount(const CString& name) const;

    // ---- Modules that hold devices --------------------------------------------------------------
    void AddDeviceUser(const ProcessControlDeviceUser& user);
    void RemoveDeviceUser(const ProcessControlDeviceUser& user);

    // ---- The setup dialog -----------------------------------------------------------------------
    bool CanOpenSetup() const { return !m_setupOpen; }
    // False with token 0 while a setup dialog is open.
    bool BeginSetup(std::uint32_t& token);
    // Ends the setup that token began; a stale token changes nothing.
    void EndSetup(std::uint32_t token);

    // ---- Automation state -----------------------------------------------------------------------
    bool IsAutomationModeRunning() const { return m_session != nullptr; }
    // Running, and the current document's live supply runs.
    bool IsAutomationModeAcquiring() const;
    const CRefcountPtr<ProcessControlSession>& GetSession() const { return m_session; }
    // The announcement that ends every successful start: logs "Automation mode started.", keeps
    // the session (automation mode is on from here), enables the condition monitor's processing,
    // runs the Python start script, tells the listeners and announces the application mode.
    void OnAutomationModeStarted(const CRefcountPtr<ProcessControlSession>& session);
    // Stops every module in the fixed stop order, whether or not automation mode is on, and clears
    // the alarm flag. With a session it then clears and drops it (automation mode is off from
    // here), logs "Automation mode stopped.", clears the event log's error state, tells the
    // listeners and announces the application mode. Holds the busy guard.
    void StopAutomationMode();

    // ---- Flags (any thread) ---------------------------------------------------------------------
    void SetAlarmActive(bool active);
    bool IsAlarmActive() const { return m_alarm.load() != 0; }
    void SetSystemFailure(bool failure);
    bool HasSystemFailure() const { return m_systemFailure.load() != 0; }

    ThermoProbeMeasurementCache& GetMeasurementCache() { return m_measurementCache; }
    // The recorder of images in automation mode; stopped when automation mode stops.
    UnattendedImageRecorder& GetUnattendedImageRecorder() { return *m_unattendedImageRecorder; }
    // The condition monitor of the running session.
    ActionFunctionMonitor& GetConditionMonitor() { return *m_conditionMonitor; }
    // The runner of the session's action routines.
    ActionRoutineController& GetActionRoutineController() { return *m_actionRoutineController; }
    // What automation mode starts and stops.
    ProcessControlModules& GetModules() { return *m_modules; }
    // The tag stamped on live frames while automation mode runs.
    FrameTagController& GetFrameTagController() { return *m_frameTagController; }

    // ---- Busy guard and automation work ---------------------------------------------------------
    // Held by automation start, stop and device waits.
    class BusyGuard
    {
    public:
        explicit BusyGuard(ProcessControlMode& mode);
        ~BusyGuard();
        BusyGuard(const BusyGuard&) = delete;
        BusyGuard& operator=(const BusyGuard&) = delete;

    private:
        ProcessControlMode& m_mode;
    };
    bool IsBusy() const { return m_busy > 0; }
    // Runs the work from the event loop once the mode is not busy, after the work posted before.
    void PostAutomationWork(std::function<void()> work);

private:
    CRefcountPtr<SettingsProfile> SharedSection(const char* name) const;
    CRefcountPtr<DAQDevicePool> CreateDAQPool(std::vector<CString>& errors) const;
    // Makes the P&T device; the error text of a failure in `error`.
    CRefcountPtr<ThreadSafePTZDevice> CreatePTZDevice(CString& error) const;
    void LogError(const CString& text) const;
    void LogInfo(const CString& text) const;
    void NotifyModeChanged() const;
    // Tries until tryOnce succeeds; with `wait`, again every reconnect period (setting periodKey)
    // under a cancellable wait box. False when it gave up.
    bool ConnectRetrying(bool wait, const std::function<bool()>& tryOnce, const CString& waitText,
                         const char* periodKey, int defaultPeriodMs);
    // Waits (pumping) about `milliseconds`; false when the wait box was cancelled meanwhile.
    bool WaitPumping(int milliseconds, ImageOpeningWaitBox* box);
    void PostFlagChange(void (ProcessControlModeEventSink::*operation)(bool), bool value);
    void ScheduleAutomationWork();
    void RunAutomationWork();

    // One shared device with its use count: handed out one use at a time, dropped with the last.
    template <class Device>
    struct SharedDevice
    {
        CRefcountPtr<Device> device;
        std::int32_t uses = 0;

        // Makes `made` the device (unless null) and hands it out.
        template <class Ref>
        bool Keep(CRefcountPtr<Device> made, CRefcountPtr<Ref>& out)
        {
            if (made)
                device = std::move(made);
            return HandOut(out);
        }
        template <class Ref>
        bool HandOut(CRefcountPtr<Ref>& out)
        {
            if (!device) {
                out = nullptr;
                return false;
            }
            ++uses;
            out = static_cast<Ref*>(device.Get());
            return true;
        }
        // A reference that is not this device only gets cleared.
        template <class Ref>
        void Release(CRefcountPtr<Ref>& ref)
        {
            if (ref && device && ref.Get() == static_cast<Ref*>(device.Get()) && --uses <= 0) {
                uses = 0;
                device = nullptr;
            }
            ref = nullptr;
        }
    };

    Environment m_env;
    EventSourceT<ProcessControlModeEventSink> m_events;

    SharedDevice<DAQDevicePool> m_daqPool;
    SharedDevice<ThreadSafePTZDevice> m_ptzDevice;
    SharedDevice<Python> m_python;
    struct TolvexEntry
    {
        std::shared_ptr<Tolvex> instance;
        std::int32_t uses = 0;
    };
    std::map<CString, TolvexEntry> m_tolvex; // by name, ordinal order

    bool m_setupOpen = false;
    std::uint32_t m_setupCounter = 0;

    CRefcountPtr<ProcessControlSession> m_session;
    std::atomic<std::uint8_t> m_systemFailure{0};
    std::atomic<std::uint8_t> m_alarm{0};

    ThermoProbeMeasurementCache m_measurementCache;
    std::unique_ptr<UnattendedImageRecorder> m_unattendedImageRecorder;
    // The controller follows the monitor, so the monitor is made first and goes last.
    std::unique_ptr<ActionFunctionMonitor> m_conditionMonitor;
    std::unique_ptr<ActionRoutineController> m_actionRoutineController;
    // Made after the modules it calls, so it goes before them.
    std::unique_ptr<ProcessControlModules> m_modules;

    std::vector<const ProcessControlDeviceUser*> m_deviceUsers;
    int m_busy = 0;
    std::deque<std::function<void()>> m_work;
    bool m_workScheduled = false;
    bool m_runningWork = false;
    // Guards the posted work runner against running after the mode is gone.
    std::shared_ptr<ProcessControlMode*> m_alive;
    // Made last and destroyed first: it reads the automation state of the mode for every frame.
    std::unique_ptr<FrameTagController> m_frameTagController;
};

} // namespace tessaro
