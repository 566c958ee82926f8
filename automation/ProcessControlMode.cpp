/*
 * Owns the shared DAQ pool, pan-tilt device, Python interpreter and relay instances, creates each
 * on request and hands out further uses of what it already keeps. The Connect calls repeat a
 * failed creation behind a wait box that pumps the event loop. Pumping lets other handlers run in
 * between, so BusyGuard counts such stretches and posted automation work waits until the count is
 * zero. A started session is kept until StopAutomationMode has stopped the modules. The program is
 * reached through the functions of the environment, and deferred calls hold only a weak token of
 * the mode.
 */
#include "automation/ProcessControlMode.h"

#include "acquisition/HealthConfig.h"
#include "acquisition/RealtimeSupply.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "app/CalvetroApp.h"
#include "app/ImageOpeningWaitBox.h"
#include "app/Project.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "automation/ActionFunctionMonitor.h"
#include "automation/ActionRoutineController.h"
#include "automation/FrameTagController.h"
#include "automation/ProcessControlModules.h"
#include "automation/ProcessControlProgramModules.h"
#include "automation/ProcessControlSession.h"
#include "automation/SysLogPython.h"
#include "automation/UnattendedImageRecorder.h"
#include "document/ThermoDoc.h"
#include "platform/bridges/EmbeddedPython.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/dravune/RunLater.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/dravune/SettingsProfileNull.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/TextTranslation.h"
#include "platform/vossik/Tolvex.h"
#include "platform/zentaro/DAQDevicePool.h"
#include "platform/zentaro/DAQWatchdog.h"
#include "platform/zentaro/PTZDevice.h"
#include "platform/zentaro/PTZPatrol.h"
#include "platform/zentaro/Python.h"
#include "platform/zentaro/RealtimeFactoryPTZ.h"
#include "platform/zentaro/RealtimeFactoryPTZSection.h"
#include "platform/zentaro/ThreadSafePTZDevice.h"
#include "platform/zentaro/ThreadSafePTZDeviceImpl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace tessaro {

namespace {

// The repeated-error id of errors raised in Python code.
constexpr int PythonErrorId = 1024;

std::unique_ptr<ProcessControlMode>& InstanceSlot()
{
    static std::unique_ptr<ProcessControlMode> mode;
    return mode;
}

CString DAQInitializationFailed()
{
    return TranslateText("TA001865", "DAQ initialization failed.");
}

// What the pan-tilt device's entries in the event log begin with.
CString PTZLogPrefix()
{
    return CString(TextTranslation::Translate(QStringLiteral("**(TA002389_P&T Control) - ")));
}

CString PTZInitializationFailed()
{
    return TranslateText("TA002417", "P&T device initialization failed.");
}

// Fires one listener operation with a value on every listener of a source, from the deferred-call
// service on the user-interface thread. The source is reached through its liveness token, so a
// call that runs after the source is gone does nothing.
template <class Sink, class Source, class Value>
class RunEventLater1 final : public RunLaterObject
{
public:
    // Stores the call until Run: the weak token, the listener method and the value as it was when
    // posted. A later change of the flag does not alter a call already waiting.
    RunEventLater1(std::weak_ptr<Source*> source, void (Sink::*operation)(Value), Value value)
        : m_source(std::move(source)), m_operation(operation), m_value(value)
    {}
    void Run() override
    {
        // The lock keeps the token alive, not the source itself. That is enough only because the
        // source ends on the same thread that runs this call, so it cannot go while its listeners
        // are being told.
        if (const std::shared_ptr<Source*> source = m_source.lock())
            (*source)->GetEventSource().NotifySinks(m_operation, m_value);
    }

private:
    std::weak_ptr<Source*> m_source;
    void (Sink::*m_operation)(Value);
    Value m_value;
};

// A function run by the deferred-call service.
class DeferredFunction final : public RunLaterObject
{
public:
    explicit DeferredFunction(std::function<void()> function) : m_function(std::move(function)) {}
    void Run() override { m_function(); }

private:
    std::function<void()> m_function;
};

// One wait box, shown on first need and closed when the wait ends.
class WaitBoxScope
{
public:
    // Keeps a reference to the environment, which must outlive the scope. No box is made yet, so
    // an attempt that succeeds at once shows nothing.
    explicit WaitBoxScope(const ProcessControlMode::Environment& env) : m_env(env) {}
    ~WaitBoxScope()
    {
        // 100 percent ends the wait. Doing it in the destructor closes the box on each way out, an
        // exception included.
        if (m_box)
            m_box->UpdateWait(100);
    }
    WaitBoxScope(const WaitBoxScope&) = delete;
    WaitBoxScope& operator=(const WaitBoxScope&) = delete;

    // Null until Show has made a box; WaitPumping accepts null and then cannot be cancelled.
    ImageOpeningWaitBox* Get() const { return m_box.get(); }
    void Show(const CString& text)
    {
        // Later calls change nothing, so a retry loop can call this on each round and keeps the
        // first text. Without a factory the wait goes on with no box.
        if (m_box || !m_env.createWaitBox)
            return;
        m_box = m_env.createWaitBox();
        if (m_box)
            m_box->BeginWait(text);
    }
    // UpdateWait answers false once the user has cancelled. Without a box there is nothing to
    // cancel, so a first attempt is always made.
    bool IsCancelled() const { return m_box && !m_box->UpdateWait(0); }

private:
    const ProcessControlMode::Environment& m_env;
    std::unique_ptr<ImageOpeningWaitBox> m_box;
};

// Every wait text ends in "..." as the box shows it; the box appends it itself.
CString WithoutEllipsis(const CString& text)
{
    // "Connecting to DAQ device..." becomes "Connecting to DAQ device"; a text without the three
    // dots is returned unchanged.
    return text.Right(3) == CString("...") ? text.Left(text.GetLength() - 3) : text;
}

// No current document, or one without a live supply, counts as not running.
bool CurrentLiveSupplyRuns()
{
    const ThermoDoc* document = GetThermoDocInstance();
    const RealtimeSupply* supply = document ? GetRealtimeSupply(*document) : nullptr;
    return supply && supply->IsRunning();
}

// The order in which StopAutomationMode stops the modules.
using ModuleStop = void (ProcessControlModules::*)();
// ResetAndReleaseDAQ stands last, so the actuators, controllers and monitors have been told to
// stop before the DAQ is reset. A new module that uses the DAQ belongs above it.
constexpr ModuleStop kStopOrder[] = {
    &ProcessControlModules::StopSystemHealthMonitor,      &ProcessControlModules::StopAlarmActuatorController,
    &ProcessControlModules::StopAnalogActuatorController, &ProcessControlModules::StopActionRoutineController,
    &ProcessControlModules::StopCameraShutterController,  &ProcessControlModules::StopPTZAutomationController,
    &ProcessControlModules::StopUnattendedImageRecorder,  &ProcessControlModules::StopUnattendedTrendRecorder,
    &ProcessControlModules::StopRawImageStreamer,         &ProcessControlModules::StopRtspImageStreamer,
    &ProcessControlModules::StopPythonController,         &ProcessControlModules::StopConditionMonitor,
    &ProcessControlModules::StopProjectLoadingMonitor,    &ProcessControlModules::StopRecomposerMonitor,
    &ProcessControlModules::ResetAndReleaseDAQ,
};

void PumpEventLoop(int milliseconds)
{
    // A local loop handles all waiting events, user input and deferred calls included, until the
    // timer ends it. Callers must expect other handlers to have run when it returns.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

// ---- Owner --------------------------------------------------------------------------------------

ProcessControlMode::Environment ProcessControlMode::ProgramEnvironment()
{
    // The methods below test a function before they call it, so an environment may leave some of
    // them empty. createModules is left empty here, which makes the constructor use the program's
    // own modules.
    Environment env;
    env.sharedSection = [](const CString& name) { return Project::Instance().GetSharedSection(name); };
    env.createDAQPool = CreateDAQDevicePool;
    env.createPTZFactory =
        [](const CRefcountPtr<SettingsProfile>& section) -> std::unique_ptr<RealtimeFactoryPTZ> {
        return std::make_unique<RealtimeFactoryPTZSection>(section);
    };
    env.wrapPTZDevice = [](const CRefcountPtr<PTZDevice>& device) -> CRefcountPtr<ThreadSafePTZDevice> {
        // Moves run on the wrapper's command thread; their failures go to the event log.
        return new ThreadSafePTZDeviceImpl(device, [](const CString& error) {
            SystemLog::Instance().Error(PTZLogPrefix() + error, CDateTime::GetUTCSystemTime());
        });
    };
    env.isLiveSupplyRunning = CurrentLiveSupplyRuns;
    env.createWaitBox = []() -> std::unique_ptr<ImageOpeningWaitBox> {
        return std::make_unique<ProgressDialogWaitBox>(QApplication::activeWindow());
    };
    env.createStartWaitBox = []() -> std::unique_ptr<ImageOpeningWaitBox> {
        return std::make_unique<ProgressDialogWaitBox>(QApplication::activeWindow(), false);
    };
    env.notifyModeChanged = [] {
        if (CalvetroApp* app = CalvetroApp::Get())
            app->GetApplicationMode().NotifyModeChanged();
    };
    env.showWarning = [](const CString& text) { PEMessageBox(text, PE_MB_OK | PE_MB_ICONWARNING); };
    env.showError = [](const CString& text) { PEMessageBox(text, PE_MB_OK | PE_MB_ICONERROR); };
    env.tickMs = [] {
        // The clock starts at the first call, so its values mean nothing by themselves; only
        // differences between two readings are used.
        static const QElapsedTimer clock = [] {
            QElapsedTimer timer;
            timer.start();
            return timer;
        }();
        return static_cast<std::int64_t>(clock.elapsed());
    };
    env.pumpMessages = PumpEventLoop;
    env.postpone = [](const CRefcountPtr<RunLaterObject>& call) {
        RunLater* service = RunLater::Instance(true);
        // False tells the caller that the call was not queued; ScheduleAutomationWork relies on
        // that to try again later.
        return service && service->PostponeToMessageQueue(call);
    };
    env.createPython = [] {
        // Printed lines are information; errors aggregate under id 1024 so code failing on every
        // frame fills no log.
        return CreateEmbeddedPython(GetSysLogPythonExtensionModules(), [](int kind, const CString& text) {
            SystemLog& log = SystemLog::Instance();
            const CDateTime now = CDateTime::GetUTCSystemTime();
            if (kind == PythonInterpreter::OutputText)
                log.Info(text, now);
            else if (kind == PythonInterpreter::OutputError)
                log.RepeatedError(PythonErrorId, text, now);
            else
                log.Error(text, now);
        });
    };
    env.log = &SystemLog::Instance();
    return env;
}

ProcessControlMode& ProcessControlMode::Instance()
{
    // The mode is made on first use. After DestroyInstance a further call would make a new one, so
    // whatever can call this must be disconnected before then.
    std::unique_ptr<ProcessControlMode>& mode = InstanceSlot();
    if (!mode) {
        mode = std::make_unique<ProcessControlMode>(ProgramEnvironment());
        // A mode still alive at exit (the program destroys it before; a test may not) must go
        // before the objects first made while it was made (the project, the live-supply links),
        // which it uses to the end: exit handlers and static objects end in the reverse order of
        // their making, and the slot was made before them.
        std::atexit([] { InstanceSlot().reset(); });
    }
    return *mode;
}

void ProcessControlMode::DestroyInstance()
{
    InstanceSlot().reset();
}

// The helper objects receive the mode while it is still being built. The token made here holds the
// mode's address; posted calls take weak references to it, so resetting it in the destructor
// disables them all.
ProcessControlMode::ProcessControlMode(Environment environment)
    : m_env(std::move(environment)),
      m_unattendedImageRecorder(std::make_unique<UnattendedImageRecorder>(*this)),
      m_conditionMonitor(std::make_unique<ActionFunctionMonitor>(*this)),
      m_actionRoutineController(std::make_unique<ActionRoutineController>(*this)),
      m_modules(m_env.createModules ? m_env.createModules(*this)
                                    : std::make_unique<ProcessControlProgramModules>(*this)),
      m_alive(std::make_shared<ProcessControlMode*>(this)),
      m_frameTagController(std::make_unique<FrameTagController>(*this))
{}

ProcessControlMode::~ProcessControlMode()
{
    // Stopping comes first, while the devices and controllers that the modules may reach through
    // the mode still exist. It can itself post a flag event or schedule work, which is why the
    // token is dropped only afterwards.
    StopAutomationMode();
    // Posted work and flag events that have not run yet find the mode gone.
    m_alive.reset();
}

// ---- Helpers ------------------------------------------------------------------------------------

CRefcountPtr<SettingsProfile> ProcessControlMode::SharedSection(const char* name) const
{
    CRefcountPtr<SettingsProfile> section;
    if (m_env.sharedSection)
        section = m_env.sharedSection(CString(name));
    // A project without the section configures no device: the driver reports what is missing.
    if (!section)
        section = new SettingsProfileNull();
    return section;
}

void ProcessControlMode::LogError(const CString& text) const
{
    if (m_env.log)
        m_env.log->Error(text, CDateTime::GetUTCSystemTime());
}

void ProcessControlMode::LogInfo(const CString& text) const
{
    if (m_env.log)
        m_env.log->Info(text, CDateTime::GetUTCSystemTime());
}

void ProcessControlMode::NotifyModeChanged() const
{
    if (m_env.notifyModeChanged)
        m_env.notifyModeChanged();
}

// A pool and errors can come back together, when only a part of the hardware failed. A null pool
// comes with at least one error text, so callers have something to report.
CRefcountPtr<DAQDevicePool> ProcessControlMode::CreateDAQPool(std::vector<CString>& errors) const
{
    CRefcountPtr<DAQDevicePool> pool;
    if (m_env.createDAQPool)
        pool = m_env.createDAQPool(*SharedSection("DAQ"), errors);
    if (!pool && errors.empty())
        errors.push_back(DAQInitializationFailed());
    // The health monitor arms the watchdog once automation runs; until then it must not fire.
    if (pool) {
        if (DAQWatchdog* watchdog = pool->GetWatchdog())
            watchdog->Deactivate();
    }
    return pool;
}

// Each missing piece is thrown as an exception, so that it takes the same path as a driver's
// failure: null is returned and the text is in `error`. Exceptions of other types pass through.
CRefcountPtr<ThreadSafePTZDevice> ProcessControlMode::CreatePTZDevice(CString& error) const
{
    try {
        if (!m_env.createPTZFactory || !m_env.wrapPTZDevice)
            throw CCustomException(PTZInitializationFailed());
        const std::unique_ptr<RealtimeFactoryPTZ> factory = m_env.createPTZFactory(SharedSection("PTZ"));
        if (!factory)
            throw CCustomException(PTZInitializationFailed());
        const CRefcountPtr<PTZDevice> device = factory->CreateDevice();
        if (!device)
            throw CCustomException(PTZInitializationFailed());
        return m_env.wrapPTZDevice(device);
    } catch (const CException& e) {
        error = e.GetErrorMessage();
    }
    return nullptr;
}

// False means that the user cancelled, true that the time is over. The box is asked before the
// time is checked, so a cancel during the last slice still counts. Without a clock or a pump the
// wait ends at once with true.
bool ProcessControlMode::WaitPumping(int milliseconds, ImageOpeningWaitBox* box)
{
    const std::int64_t start = m_env.tickMs ? m_env.tickMs() : 0;
    while (true) {
        if (box && !box->UpdateWait(0))
            return false;
        const std::int64_t elapsed = m_env.tickMs ? m_env.tickMs() - start : milliseconds;
        if (elapsed >= milliseconds)
            return true;
        if (!m_env.pumpMessages)
            return true;
        // The last slice is cut to the time that remains, so the wait does not overrun by a whole
        // slice; between slices the box gets the chance to report a cancel.
        m_env.pumpMessages(static_cast<int>(std::min<std::int64_t>(PumpSliceMs, milliseconds - elapsed)));
    }
}

// Makes one attempt without `wait`, otherwise repeats until an attempt succeeds or the user
// cancels. The result does not tell a refusal from a cancel; the callers throw the same error for
// both.
bool ProcessControlMode::ConnectRetrying(bool wait, const std::function<bool()>& tryOnce,
                                         const CString& waitText, const char* periodKey, int defaultPeriodMs)
{
    // Declared before the box and so destroyed after it: the box has closed when the end of the
    // busy state lets waiting automation work be scheduled.
    const BusyGuard busy(*this);
    WaitBoxScope box(m_env);
    while (!box.IsCancelled()) {
        if (tryOnce())
            return true;
        if (!wait)
            return false;
        // Shown only after a first failure, so a device that answers at once opens no box.
        box.Show(WithoutEllipsis(waitText));
        // Read on every wait, so a changed setting counts from the next retry.
        const int period = HealthConfig::ReadPeriod(periodKey, defaultPeriodMs);
        if (!WaitPumping(period, box.Get()))
            return false;
    }
    return false;
}

// ---- DAQ device pool ----------------------------------------------------------------------------

bool ProcessControlMode::TryAcquireDAQDevicePool(CRefcountPtr<DAQDevicePool>& pool)
{
    // A pool already kept is shared. With two callers the first one creates it and the second one
    // gets the same pool, without opening the hardware again.
    if (m_daqPool.device)
        return m_daqPool.HandOut(pool);
    std::vector<CString> errors;
    CRefcountPtr<DAQDevicePool> created = CreateDAQPool(errors);
    // A pool that reports any error is not kept, even if it was created. The local reference then
    // ends with this call, and the next attempt starts from the beginning.
    if (!errors.empty() || !created) {
        if (m_env.log)
            m_env.log->ErrorList(errors, CDateTime::GetUTCSystemTime());
        return false;
    }
    return m_daqPool.Keep(std::move(created), pool);
}

// The exception carries only the general text; the separate errors have gone to the event log by
// then.
void ProcessControlMode::AcquireDAQDevicePool(CRefcountPtr<DAQDevicePool>& pool)
{
    if (!TryAcquireDAQDevicePool(pool))
        throw CCustomException(DAQInitializationFailed());
}

void ProcessControlMode::ConnectDAQDevicePool(bool wait, CRefcountPtr<DAQDevicePool>& pool)
{
    // A caller that already holds a pool keeps it and takes no second use, so one release remains
    // enough.
    if (pool)
        return;
    // The default period comes from a freshly constructed HealthConfig and serves as the fallback
    // for the setting. With `wait` set, each failed round logs its errors again.
    const bool connected = ConnectRetrying(
        wait, [&] { return TryAcquireDAQDevicePool(pool); },
        TranslateText("TA002416", "Connecting to DAQ device..."), HealthConfig::DAQReconnectPeriodKey,
        HealthConfig().daqReconnectPeriodMs);
    if (!connected)
        throw CCustomException(DAQInitializationFailed());
}

void ProcessControlMode::AcquireReadyDAQDevicePool(bool wait, bool inputs, bool outputs,
                                                   CRefcountPtr<DAQDevicePool>& pool)
{
    ConnectDAQDevicePool(wait, pool);
    // Only the recovering state is waited for. Any other state returns at once, an error state
    // included, so success here does not promise working hardware.
    if (pool->GetState(inputs, outputs) != DAQDevicePool::StateRecovering)
        return;
    // The guard inside the connection has ended by now, so the second wait needs its own. Work
    // scheduled in between finds the mode busy and stays queued until this guard ends.
    const BusyGuard busy(*this);
    bool cancelled = false;
    {
        // The inner block closes the box before the cancel is turned into an exception, so no
        // message appears on top of an open wait box.
        WaitBoxScope box(m_env);
        box.Show(WithoutEllipsis(TranslateText("TA002296", "Waiting for DAQ device readiness...")));
        while (pool->GetState(inputs, outputs) == DAQDevicePool::StateRecovering) {
            // The state is asked again after each slice, so recovery is noticed within about one
            // slice.
            if (!WaitPumping(PumpSliceMs, box.Get())) {
                cancelled = true;
                break;
            }
        }
    }
    if (cancelled) {
        // Cancelling gives the use back before throwing. This also applies to a pool that the
        // caller brought along, so the caller must not release it a second time.
        ReleaseDAQDevicePool(pool);
        throw CCustomException(TranslateText("TA002297", "DAQ device is not ready."));
    }
}

bool ProcessControlMode::AcquireDAQDevicePoolUI(CRefcountPtr<DAQDevicePool>& pool)
{
    if (m_daqPool.device)
        return m_daqPool.HandOut(pool);
    std::vector<CString> errors;
    CRefcountPtr<DAQDevicePool> created;
    {
        // The block ends the wait cursor before a message box can open.
        const CWaitCursor waitCursor;
        created = CreateDAQPool(errors);
    }
    if (!errors.empty() || !created) {
        CString text = DAQInitializationFailed() + "\n";
        // Errors "A" and "B" give the general line, then "A" and "B" on lines of their own, then
        // an empty line and the hint to the configuration.
        for (std::size_t i = 0; i < errors.size(); ++i)
            text += (i ? CString("\n") : CString()) + errors[i];
        text += CString("\n\n") + TranslateText("TA001866", "Please open DAQ configuration for details.");
        if (m_env.showWarning)
            m_env.showWarning(text);
        // The pages still list the ports of a pool with errors; the mode does not keep it.
        pool = created;
        return false;
    }
    return m_daqPool.Keep(std::move(created), pool);
}

bool ProcessControlMode::GetDAQDevicePool(CRefcountPtr<DAQDevicePool>& pool)
{
    return m_daqPool.HandOut(pool);
}

void ProcessControlMode::ReleaseDAQDevicePool(CRefcountPtr<DAQDevicePool>& pool)
{
    m_daqPool.Release(pool);
}

// Asks the pool only about the directions that registered modules use: with input users alone the
// call is GetState(true, false), so a fault of the outputs need not show. Without a pool `state`
// is left untouched.
bool ProcessControlMode::GetDAQState(int& state) const
{
    if (!m_daqPool.device)
        return false;
    state = m_daqPool.device->GetState(IsDAQInUse(true, false), IsDAQInUse(false, true));
    return true;
}

// The flags choose which kinds of use count, and one matching user is enough. With both flags
// false, or with no users, the answer is false.
bool ProcessControlMode::IsDAQInUse(bool inputs, bool outputs) const
{
    return std::any_of(m_deviceUsers.begin(), m_deviceUsers.end(), [&](const ProcessControlDeviceUser* user) {
        return (inputs && user->UsesDAQInputs()) || (outputs && user->UsesDAQOutputs());
    });
}

// ---- P&T device ---------------------------------------------------------------------------------

bool ProcessControlMode::TryAcquirePTZDevice(CRefcountPtr<PTZDevice>& device, bool logErrors)
{
    if (m_ptzDevice.device)
        return m_ptzDevice.HandOut(device);
    CString error;
    CRefcountPtr<ThreadSafePTZDevice> created = CreatePTZDevice(error);
    // ConnectPTZDevice asks for logging on each attempt, whereas AcquirePTZDevice leaves it out
    // and drops the text.
    if (!created && logErrors)
        LogError(PTZLogPrefix() + error);
    // `created` may be null here; the answer for a failed creation is therefore the one Keep gives
    // for it.
    return m_ptzDevice.Keep(std::move(created), device);
}

// Writes nothing to the log and throws only the general text, which lets a dialog link try the
// device without any trace of a failure.
void ProcessControlMode::AcquirePTZDevice(CRefcountPtr<PTZDevice>& device)
{
    if (!TryAcquirePTZDevice(device, false))
        throw CCustomException(PTZInitializationFailed());
}

void ProcessControlMode::ConnectPTZDevice(bool wait, CRefcountPtr<PTZDevice>& device)
{
    // As with the DAQ pool, a device already held counts as connected and no further use is taken.
    if (device)
        return;
    // The box shows its label as plain text, so "&" needs no doubling.
    const bool connected = ConnectRetrying(
        wait, [&] { return TryAcquirePTZDevice(device, true); },
        TranslateText("TA002418", "Connecting to P&T device..."), HealthConfig::PTZReconnectPeriodKey,
        HealthConfig().ptzReconnectPeriodMs);
    if (!connected)
        throw CCustomException(PTZInitializationFailed());
}

bool ProcessControlMode::AcquirePTZDeviceUI(CRefcountPtr<PTZDevice>& device)
{
    if (m_ptzDevice.device)
        return m_ptzDevice.HandOut(device);
    CString error;
    CRefcountPtr<ThreadSafePTZDevice> created;
    {
        // Creating the device can take time, so the cursor covers just this step and is gone
        // before the error box.
        const CWaitCursor waitCursor;
        created = CreatePTZDevice(error);
    }
    if (!created && m_env.showError)
        m_env.showError(PTZInitializationFailed() + "\n" + error);
    return m_ptzDevice.Keep(std::move(created), device);
}

bool ProcessControlMode::GetPTZDevice(CRefcountPtr<PTZDevice>& device)
{
    return m_ptzDevice.HandOut(device);
}

void ProcessControlMode::ReleasePTZDevice(CRefcountPtr<PTZDevice>& device)
{
    m_ptzDevice.Release(device);
}

// Looks only at a device that exists and never creates one. On false `ready` is not written, so
// the caller must set it beforehand.
bool ProcessControlMode::GetPTZState(bool& ready) const
{
    if (!m_ptzDevice.device)
        return false;
    ready = m_ptzDevice.device->IsReady();
    return true;
}

// Asks the registered modules, not the number of uses handed out: a dialog that merely borrows the
// device does not make it count as in use.
bool ProcessControlMode::IsPTZInUse() const
{
    return std::any_of(m_deviceUsers.begin(), m_deviceUsers.end(),
                       [](const ProcessControlDeviceUser* user) { return user->UsesPTZDevice(); });
}

void ProcessControlMode::AcknowledgePatrolError()
{
    if (!m_session || !m_session->GetPatrol())
        return;
    // An empty text means that there is nothing to report. The error goes in under one fixed id,
    // so that the same failure coming again is aggregated and does not fill the log.
    const CString error = m_session->GetPatrol()->AcknowledgeLastError();
    if (!error.IsEmpty() && m_env.log)
        m_env.log->RepeatedError(PatrolErrorId, error, CDateTime::GetUTCSystemTime());
}

// ---- Python interpreter -------------------------------------------------------------------------

bool ProcessControlMode::AcquirePython(CRefcountPtr<Python>& python)
{
    // The interpreter is created once and then shared. Without a factory the request is answered
    // from the slot as it stands.
    if (m_python.device || !m_env.createPython)
        return m_python.HandOut(python);
    return m_python.Keep(m_env.createPython(), python);
}

bool ProcessControlMode::GetPython(CRefcountPtr<Python>& python)
{
    return m_python.HandOut(python);
}

void ProcessControlMode::ReleasePython(CRefcountPtr<Python>& python)
{
    m_python.Release(python);
}

// ---- Web-relay instances ------------------------------------------------------------------------

void ProcessControlMode::AcquireTolvexInstance(const CString& name, std::shared_ptr<Tolvex>& instance)
{
    // Instances are shared by name. Two requests for the same name give one entry with two uses,
    // and it takes two releases to remove it.
    auto found = m_tolvex.find(name);
    if (found == m_tolvex.end()) {
        TolvexEntry entry;
        // A name selects an instance that already runs; without a name one is started locally. The
        // entry enters the map only afterwards, so an exception here leaves no entry behind.
        entry.instance = name.IsEmpty() ? Tolvex::RunLocally() : Tolvex::UseRunning(name);
        found = m_tolvex.emplace(name, std::move(entry)).first;
    }
    ++found->second.uses;
    instance = found->second.instance;
}

// Each instance appended counts as a new use, so the caller must release every one of them with
// ReleaseTolvexInstance. Earlier contents of the vector are kept.
void ProcessControlMode::GetTolvexInstances(std::vector<std::shared_ptr<Tolvex>>& instances)
{
    for (auto& [name, entry] : m_tolvex) {
        ++entry.uses;
        instances.push_back(entry.instance);
    }
}

// The entry is found by the instance itself, since the caller passes no name. Null is ignored, and
// an instance not in the map still has the caller's pointer cleared.
void ProcessControlMode::ReleaseTolvexInstance(std::shared_ptr<Tolvex>& instance)
{
    if (!instance)
        return;
    for (auto it = m_tolvex.begin(); it != m_tolvex.end(); ++it) {
        if (it->second.instance != instance)
            continue;
        // With two uses the first release leaves one and the second removes the entry. The loop
        // must end after erasing, because the iterator is no longer valid.
        if (--it->second.uses <= 0)
            m_tolvex.erase(it);
        break;
    }
    instance.reset();
}

int ProcessControlMode::GetTolvexUseCount(const CString& name) const
{
    const auto found = m_tolvex.find(name);
    return found == m_tolvex.end() ? 0 : found->second.uses;
}

// ---- Modules that hold devices ------------------------------------------------------------------

void ProcessControlMode::AddDeviceUser(const ProcessControlDeviceUser& user)
{
    // Registering twice has no effect, so a single removal is enough. Only the address is kept: a
    // user must remove itself before it is destroyed.
    if (std::find(m_deviceUsers.begin(), m_deviceUsers.end(), &user) == m_deviceUsers.end())
        m_deviceUsers.push_back(&user);
}

void ProcessControlMode::RemoveDeviceUser(const ProcessControlDeviceUser& user)
{
    std::erase(m_deviceUsers, &user);
}

// ---- Setup dialog -------------------------------------------------------------------------------

bool ProcessControlMode::BeginSetup(std::uint32_t& token)
{
    // One setup at a time: a second one is refused and gets token 0, so its EndSetup does not
    // match the counter of the open one.
    if (m_setupOpen) {
        token = 0;
        return false;
    }
    token = ++m_setupCounter;
    m_setupOpen = true;
    return true;
}

void ProcessControlMode::EndSetup(std::uint32_t token)
{
    // Only the latest token closes the setup. If setup 1 has ended and setup 2 is open, a late
    // second EndSetup(1) changes nothing.
    if (token == m_setupCounter)
        m_setupOpen = false;
}

// ---- Automation state ---------------------------------------------------------------------------

bool ProcessControlMode::IsAutomationModeAcquiring() const
{
    // Running alone is not enough: the current document's live supply must run too. Without a
    // function to ask, the answer is false.
    return IsAutomationModeRunning() && m_env.isLiveSupplyRunning && m_env.isLiveSupplyRunning();
}

void ProcessControlMode::OnAutomationModeStarted(const CRefcountPtr<ProcessControlSession>& session)
{
    LogInfo(TranslateText("TA001867", "Automation mode started."));
    // Set before the modules and listeners are called, so that they already find the session in
    // place.
    m_session = session;
    // The monitor was started with the other modules but evaluates frames only from now on.
    m_modules->EnableConditionProcessing();
    m_modules->RunPythonStartScript();
    // Listeners hear of the start after condition processing and the start script, and the mode
    // display is refreshed last.
    m_events.NotifySinks(&ProcessControlModeEventSink::OnAutomationModeStarted);
    NotifyModeChanged();
}

void ProcessControlMode::StopAutomationMode()
{
    // Work posted while the modules stop waits until the whole stop is over, so it cannot run
    // against a half-stopped mode.
    const BusyGuard busy(*this);
    // Every module stops whether or not automation mode is on: a failed start stops what it
    // started before the session was kept.
    for (const ModuleStop stop : kStopOrder)
        ((*m_modules).*stop)();
    // Posts an event only if the alarm was active. It comes before the session test, so that a
    // failed start clears the alarm as well.
    SetAlarmActive(false);
    // Without a session the stop is not announced: a second call in a row runs the module stops
    // again, but logs nothing and tells no listener.
    if (!m_session)
        return;
    // The session is cleared and dropped before the listeners are told, so a listener that looks
    // for it finds none.
    m_session->Clear();
    m_session = nullptr;
    LogInfo(TranslateText("TA001868", "Automation mode stopped."));
    // Every bit is set in the mask, so all error states end together with automation mode.
    if (m_env.log)
        m_env.log->ClearErrorState(~std::uint32_t(0));
    m_events.NotifySinks(&ProcessControlModeEventSink::OnAutomationModeStopped);
    NotifyModeChanged();
}

// ---- Flags --------------------------------------------------------------------------------------

void ProcessControlMode::PostFlagChange(void (ProcessControlModeEventSink::*operation)(bool), bool value)
{
    // Without a deferred-call service the flag still changes, but no listener hears of it.
    if (!m_env.postpone)
        return;
    m_env.postpone(new RunEventLater1<ProcessControlModeEventSink, ProcessControlMode, bool>(
        std::weak_ptr<ProcessControlMode*>(m_alive), operation, value));
}

void ProcessControlMode::SetAlarmActive(bool active)
{
    // The exchange sets the flag and returns the old value in one step. If two callers set it from
    // 0 to 1 at the same time, only one sees 0 and posts the event; setting the same value again
    // posts nothing.
    if (m_alarm.exchange(active ? 1 : 0) != (active ? 1 : 0))
        PostFlagChange(&ProcessControlModeEventSink::OnAlarmActiveChanged, active);
}

void ProcessControlMode::SetSystemFailure(bool failure)
{
    // Works like the alarm flag: only a real change is posted, and listeners are called later from
    // the deferred-call service, not from inside this call.
    if (m_systemFailure.exchange(failure ? 1 : 0) != (failure ? 1 : 0))
        PostFlagChange(&ProcessControlModeEventSink::OnSystemFailureChanged, failure);
}

// ---- Busy guard and automation work -------------------------------------------------------------

ProcessControlMode::BusyGuard::BusyGuard(ProcessControlMode& mode) : m_mode(mode)
{
    // Guards nest, as when a wait runs inside a longer operation. The count goes from 1 to 2 and
    // back, and only the outermost end reaches 0.
    ++m_mode.m_busy;
}

ProcessControlMode::BusyGuard::~BusyGuard()
{
    // Work that was posted or held back during the busy time was not run then, so it has to be
    // scheduled here. It is queued and not run inside a destructor.
    if (--m_mode.m_busy == 0 && !m_mode.m_work.empty())
        m_mode.ScheduleAutomationWork();
}

void ProcessControlMode::PostAutomationWork(std::function<void()> work)
{
    // An empty function is ignored, since calling it later would throw.
    if (!work)
        return;
    m_work.push_back(std::move(work));
    // While the mode is busy the work just stays in the queue; the end of the last guard schedules
    // it.
    if (!IsBusy())
        ScheduleAutomationWork();
}

void ProcessControlMode::ScheduleAutomationWork()
{
    // One waiting call serves the whole queue, so three pieces posted in a row lead to one
    // scheduled call.
    if (m_workScheduled || !m_env.postpone)
        return;
    const std::weak_ptr<ProcessControlMode*> alive(m_alive);
    // The flag takes the service's answer: if the call was refused it stays false, and the next
    // post or guard end tries again. The weak token makes a call that comes after the mode's end
    // do nothing.
    m_workScheduled = m_env.postpone(new DeferredFunction([alive] {
        if (const std::shared_ptr<ProcessControlMode*> mode = alive.lock())
            (*mode)->RunAutomationWork();
    }));
}

void ProcessControlMode::RunAutomationWork()
{
    // Cleared first, so that work posted from now on can schedule a call of its own. If the loop
    // below has already taken that work, the extra call finds an empty queue.
    m_workScheduled = false;
    // Work that pumps the event loop must not let the next piece start before it has ended.
    if (m_runningWork)
        return;
    // A nested call returns above and leaves its work to the outer loop, which takes the pieces
    // one after another in the order they were posted.
    m_runningWork = true;
    try {
        // Work that finds the mode busy waits for the guard's end, which schedules it again.
        while (!m_work.empty() && !IsBusy()) {
            // The piece is taken out of the queue before it runs, so a piece that throws is not
            // run again, and a piece that posts further work can change the queue without harm.
            std::function<void()> work = std::move(m_work.front());
            m_work.pop_front();
            work();
        }
    } catch (...) {
        // Without this reset each later call would return at the test above, and no automation
        // work would run again.
        m_runningWork = false;
        // What remains still runs; the failure goes to the event loop's error report.
        if (!m_work.empty() && !IsBusy())
            ScheduleAutomationWork();
        throw;
    }
    m_runningWork = false;
}

} // namespace tessaro
