/*
 * Runs the patrol from two inputs, a condition's state and the liveness of the frame source, which
 * arrive on different threads. Start builds everything that can fail first, publishes it under the
 * mutex and only then joins the event sources. Each event refreshes its own input and ends in
 * UpdatePatrolState. Stop empties the members under the mutex before it leaves the mode, so an
 * event that still arrives finds no patrol and does nothing.
 */
#include "devices/PTZAutomationController.h"

#include "acquisition/RealtimeSupply.h"
#include "app/Project.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "automation/ActionFunctionMonitor.h"
#include "automation/ProcessControlModeHolders.h"
#include "automation/ProcessControlSession.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionFunction.h"
#include "platform/zentaro/PTZDevice.h"
#include "platform/zentaro/PTZPatrolImpl.h"

#include <utility>

namespace tessaro {

// The mode and the live document are looked up when the functions are called, not here, so a
// controller can be constructed before either is there.
PTZAutomationController::Services PTZAutomationController::Services::Program()
{
    Services services;
    services.mode = []() -> ProcessControlMode& { return ProcessControlMode::Instance(); };
    services.liveDocument = [] { return GetThermoDocInstance(); };
    services.createPatrol = [](const CRefcountPtr<PTZDevice>& device, const PTZPatrolParameters& parameters) {
        return PTZPatrolImpl::Create(device, parameters);
    };
    services.isConnectionHealthy = [](const RealtimeSupply& supply) { return supply.IsConnectionHealthy(); };
    return services;
}

PTZAutomationController::PTZAutomationController(Services services) : m_services(std::move(services)) {}

PTZAutomationController::~PTZAutomationController()
{
    Stop();
}

void PTZAutomationController::Start(bool wait, ProcessControlSession& session,
                                    const PTZAutomationConfig& config)
{
    // Checked before the configuration, so a running controller throws even when the new
    // configuration would start nothing.
    if (IsRunningLocked())
        throw CCustomException("PTZ controller is already running.");
    if (!config.IsPatrolEnabled())
        return;
    ProcessControlMode& mode = m_services.mode();
    // The share goes back when the start fails before the controller keeps it.
    PTZDeviceHolder device(mode);
    {
        const CWaitCursor waitCursor;
        mode.ConnectPTZDevice(wait, device.Ref());
    }
    // Connecting can also come back without an exception and without a device; that counts as a
    // failed start too.
    if (!device.Get())
        throw CCustomException("P&T device initialization failed.");
    PTZPatrolParameters parameters;
    parameters.dwellTime = config.presetDwellTime;
    const CRefcountPtr<PTZPatrol> patrol = m_services.createPatrol(device.Ref(), parameters);
    if (!patrol)
        throw CCustomException("The P&T patrol cannot be made.");
    {
        // The members change together, so the worker sees either no patrol or a complete one.
        // State -1 and m_live false keep the patrol suspended until real inputs arrive. Detach
        // moves the share from the holder to m_device; otherwise the holder's destructor would
        // give it back at the end of Start.
        const CLock2 lock(m_mutex);
        m_patrol = patrol;
        session.SetPatrol(patrol);
        m_config = config;
        m_device = device.Detach();
        m_session = &session;
        m_conditionState = -1;
        m_live = false;
        m_running = true;
    }
    // From here on the calls run without m_mutex. A condition event holds the monitor's lock and
    // then takes m_mutex, so calling into the monitor with m_mutex held would risk the reverse
    // order and a deadlock.
    mode.AddDeviceUser(*this);
    m_follower.Enable(m_services.liveDocument ? m_services.liveDocument() : nullptr);
    mode.GetConditionMonitor().GetEventSource().AddSink(*this);
    // The condition's state as it stands now; changes from here on come as events.
    const CLock2 lock(m_mutex);
    m_conditionState = ReadConditionState();
    UpdatePatrolState();
}

void PTZAutomationController::Stop()
{
    // Makes a second Stop harmless, and also the destructor's Stop on a controller that never ran.
    if (!IsRunningLocked())
        return;
    // The frame source goes first, so that none of its events re-evaluates a patrol that is being
    // taken apart.
    m_follower.Disable();
    ProcessControlMode& mode = m_services.mode();
    // Carries the device out of the locked block, so that the share is given back without m_mutex
    // held.
    CRefcountPtr<PTZDevice> device;
    {
        const CLock2 lock(m_mutex);
        // The session keeps its reference until it ends: the head stops where it is.
        m_patrol->Suspend();
        m_patrol = nullptr;
        device = std::exchange(m_device, nullptr);
        m_session = nullptr;
        m_running = false;
    }
    // UsesPTZDevice already answers false here, because m_running was cleared above, although the
    // controller is still registered with the mode.
    mode.ReleasePTZDevice(device);
    mode.GetConditionMonitor().GetEventSource().RemoveSink(*this);
    mode.RemoveDeviceUser(*this);
}

bool PTZAutomationController::IsRunningLocked() const
{
    const CLock2 lock(m_mutex);
    return m_patrol != nullptr;
}

CRefcountPtr<PTZPatrol> PTZAutomationController::GetPatrol() const
{
    const CLock2 lock(m_mutex);
    return m_patrol;
}

int PTZAutomationController::ReadConditionState() const
{
    const ActionConditionSet* conditions = m_session ? m_session->GetConditionSet() : nullptr;
    // Without a session or a condition set there are no states to pass, but a constant condition
    // can still be answered.
    if (!conditions)
        return GetConditionState({}, m_config.patrolModeCondition);
    return GetConditionState(conditions->GetStates(), m_config.patrolModeCondition);
}

void PTZAutomationController::UpdatePatrolState()
{
    if (!m_patrol)
        return;
    // Only state 1 counts as met. A live source with state 0 or -1 suspends the patrol, and so
    // does state 1 without a live source.
    if (m_live && m_conditionState == 1)
        m_patrol->Start(0);
    else
        m_patrol->Suspend();
}

void PTZAutomationController::RefreshLive(const RealtimeSupply* detaching)
{
    const RealtimeSupply* supply = m_follower.GetAttachedSupply();
    // A detaching source may still be the attached one while its event runs, hence the comparison.
    // An unset health service counts as healthy. The source is questioned before m_mutex is taken,
    // so the lock covers only the stored result.
    const bool live = supply && supply != detaching && supply->IsRunning() &&
                      (!m_services.isConnectionHealthy || m_services.isConnectionHealthy(*supply));
    const CLock2 lock(m_mutex);
    m_live = live;
    UpdatePatrolState();
}

void PTZAutomationController::OnConditionStateChanged(ActionFunction* condition)
{
    if (!condition)
        return;
    const CLock2 lock(m_mutex);
    // Events also come for other conditions, and one may arrive after Stop has cleared the patrol;
    // both are ignored.
    if (!m_patrol || !IsSameActionFunction(condition->GetName(), m_config.patrolModeCondition))
        return;
    m_conditionState = ReadConditionState();
    UpdatePatrolState();
}

// The event's argument is not used here or in the next four handlers: RefreshLive asks the
// follower for the attached source and works out the whole state anew, so the order or repetition
// of events does not matter.
void PTZAutomationController::OnRealtimeSupplyStarted(RealtimeSupply* /*supply*/)
{
    RefreshLive();
}

void PTZAutomationController::OnRealtimeSupplyStopped(RealtimeSupply* /*supply*/)
{
    RefreshLive();
}

void PTZAutomationController::OnCameraLost(RealtimeSupply* /*supply*/)
{
    RefreshLive();
}

void PTZAutomationController::OnCameraRestored(RealtimeSupply* /*supply*/)
{
    RefreshLive();
}

void PTZAutomationController::OnRealtimeSupplyAttached(RealtimeSupply* /*supply*/)
{
    RefreshLive();
}

void PTZAutomationController::OnRealtimeSupplyDetached(RealtimeSupply* supply)
{
    // The source is named so that it counts as gone even if the follower still returns it.
    RefreshLive(supply);
}

bool PTZAutomationAutoStart(PTZAutomationController& controller, ProcessControlSession& session,
                            const SettingsProfile* section, SystemLog* log)
{
    if (!log)
        log = &SystemLog::Instance();
    try {
        // Declared outside the `if`, so that the reference keeps the section alive while the plain
        // pointer `section` is used below.
        CRefcountPtr<SettingsProfile> current;
        if (!section) {
            current = Project::Instance().GetSection(PTZAutomationConfig::SectionName);
            section = current.Get();
        }
        const PTZAutomationConfig config =
            section ? ReadPTZAutomationConfig(*section) : PTZAutomationConfig();
        if (config.IsPatrolEnabled())
            controller.Start(true, session, config);
        return true;
    } catch (const CException& e) {
        // The section lookup and the reading are inside the `try` as well, so a CException from
        // them is logged in the same way as a failed start.
        log->Error(
            FormatString(TranslateText("TA002428", "P&T Control auto-start failed. Error:\n'%s'").GetString(),
                         e.GetErrorMessage().GetString()),
            CDateTime::GetUTCSystemTime());
        return false;
    }
}

} // namespace tessaro
