/*
 * Turns condition events of the automation into camera calls for the imagers of the live source.
 * The two event handlers filter by condition name against the entries and then only post; the
 * posted calls look up the source and the entries afresh before they touch a control. The running
 * flag and the entries are shared by both threads under the mutex, while an atomic flag merges
 * waiting prevent checks. Start sets the entries before it subscribes, and Stop clears them before
 * it unsubscribes and lifts prevent while the link can still name the source.
 */
#include "devices/CameraShutterController.h"

#include "acquisition/RealtimeSupply.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "automation/ActionFunctionMonitor.h"
#include "automation/ProcessControlMode.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/RunLater.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionFunction.h"
#include "platform/zentaro/ThermoImageSource.h"

#include <utility>

namespace tessaro {

void ForEachImager(
    ThermoImageSource& source,
    const std::function<void(const ShutterImagerKey& key, ThermoCameraControl* control)>& visit)
{
    if (ThermoMultiImagerView* view = source.GetMultiImagerView()) {
        for (int i = 0; i < view->GetImagerCount(); ++i)
            visit(ShutterImagerKey{i, view->GetImagerName(i)}, view->GetImagerCameraControl(i));
        // Without this return a multi-imager source would be visited once more through its single
        // control. A view with no imagers gives no visit at all.
        return;
    }
    visit(ShutterImagerKey{0, GetConnectedImagerName(source)}, source.GetCameraControl());
}

CameraShutterController::Services CameraShutterController::Services::Program()
{
    Services services;
    // The monitor is looked up at each call, so making the services does not yet touch the
    // process-control mode.
    services.monitor = []() -> ActionFunctionMonitor& {
        return ProcessControlMode::Instance().GetConditionMonitor();
    };
    services.liveDocument = [] { return GetThermoDocInstance(); };
    return services;
}

CameraShutterController::CameraShutterController(Services services)
    : m_services(std::move(services)), m_callContext(std::make_unique<QObject>())
{}

CameraShutterController::~CameraShutterController()
{
    // Runs while all members are still whole. Afterwards the link, declared last, is destroyed
    // first, and the call context follows it.
    Stop();
}

void CameraShutterController::Start(const CameraShutterConditionsList& entries)
{
    // The test here and the setting of the flag below lock separately; that holds because Start
    // and Stop share one thread.
    if (IsRunning())
        throw CCustomException("Camera shutter controller is already running.");
    // The deferred-call service exists before the worker posts to it (made here, on this thread).
    RunLater::Instance();
    {
        // The entries must be in place before the link is enabled, since an attached supply looks
        // them up at once. The block gives the mutex back first because that lookup takes it
        // again.
        CLock2 lock(&m_mutex);
        m_running = 1;
        m_entries = entries;
    }
    // An attached supply has the prevent conditions applied through OnRealtimeSupplyAttached.
    m_link.Enable(m_services.liveDocument ? m_services.liveDocument() : nullptr);
    m_services.monitor().GetEventSource().AddSink(static_cast<ActionFunctionMonitorEventSink&>(*this));
}

void CameraShutterController::Stop()
{
    if (!IsRunning())
        return;
    {
        // From here on an event that still arrives fails IsConditionUsed, and a call already
        // posted finds IsRunning false, so neither can undo the release below.
        CLock2 lock(&m_mutex);
        m_running = 0;
        m_entries.clear();
    }
    m_services.monitor().GetEventSource().RemoveSink(static_cast<ActionFunctionMonitorEventSink&>(*this));
    // Must come before the link is disabled: AttachedSource finds the cameras through the link.
    ReleasePrevent();
    m_link.Disable();
}

bool CameraShutterController::IsRunning() const
{
    CLock2 lock(&m_mutex);
    return m_running != 0;
}

bool CameraShutterController::FindShutterConditions(const ShutterImagerKey& key,
                                                    CameraShutterConditions& entry) const
{
    CLock2 lock(&m_mutex);
    // The qualified name reaches the free function, which this method of the same name would
    // otherwise hide. A negative index means no match.
    const int index = tessaro::FindShutterConditions(m_entries, key);
    if (index < 0)
        return false;
    // Copied out under the lock, so that the caller can use the entry and call the camera with the
    // mutex free.
    entry = m_entries[std::size_t(index)];
    return true;
}

ThermoImageSource* CameraShutterController::AttachedSource() const
{
    RealtimeSupply* supply = m_link.GetAttachedSupply();
    return supply ? supply->GetImageSource() : nullptr;
}

bool CameraShutterController::ReadConditionStates(std::vector<NorvalyConditionState>& states) const
{
    if (m_services.conditionStates)
        return m_services.conditionStates(states);
    return m_services.monitor().GetConditionStates(states);
}

void CameraShutterController::ApplyPreventConditions()
{
    std::vector<NorvalyConditionState> states;
    ThermoImageSource* source = AttachedSource();
    // Without a source or states no camera is called, so each imager keeps the prevent setting it
    // last got.
    if (!source || !ReadConditionStates(states))
        return;
    ForEachImager(*source, [&](const ShutterImagerKey& key, ThermoCameraControl* control) {
        CameraShutterConditions entry;
        if (!control || !FindShutterConditions(key, entry) || !entry.enablePreventCondition)
            return;
        const int state = GetConditionState(states, entry.preventCondition);
        // State 1 calls PreventAutomaticNUC(true) and state 0 calls it with false; -1 makes no
        // call, so the last setting stays.
        if (state != -1)
            control->PreventAutomaticNUC(state == 1);
    });
}

void CameraShutterController::ReleasePrevent()
{
    // Does not ask which imagers were prevented: Stop has already emptied the entries, so they
    // could not tell.
    if (ThermoImageSource* source = AttachedSource())
        ForEachImager(*source, [](const ShutterImagerKey&, ThermoCameraControl* control) {
            if (control)
                control->PreventAutomaticNUC(false);
        });
}

void CameraShutterController::OnRealtimeSupplyAttached(RealtimeSupply*)
{
    ApplyPreventConditions();
}

// The two member pointers choose the option to test. Asked for the NUC trigger, an entry that
// names the condition only as its prevent condition does not count.
bool CameraShutterController::IsConditionUsed(const CString& name, bool CameraShutterConditions::*enabled,
                                              CString CameraShutterConditions::*condition) const
{
    CLock2 lock(&m_mutex);
    if (!m_running)
        return false;
    for (const CameraShutterConditions& entry : m_entries)
        if (entry.*enabled && IsSameActionFunction(entry.*condition, name))
            return true;
    return false;
}

void CameraShutterController::OnConditionTriggered(ActionFunction* condition)
{
    if (!condition)
        return;
    // The name is copied for the posted call, which therefore does not depend on how long the
    // condition object lives.
    const CString name = condition->GetName();
    if (!IsConditionUsed(name, &CameraShutterConditions::enableNUCTrigger,
                         &CameraShutterConditions::nucTriggerCondition))
        return;
    // Without the deferred-call service this trigger is dropped; nothing is kept to repeat it.
    if (RunLater* later = RunLater::Instance(true))
        later->Post([this, name] { RunNUCTriggers(name); }, m_callContext.get());
}

void CameraShutterController::OnConditionStateChanged(ActionFunction* condition)
{
    if (!condition)
        return;
    const CString name = condition->GetName();
    if (!IsConditionUsed(name, &CameraShutterConditions::enablePreventCondition,
                         &CameraShutterConditions::preventCondition))
        return;
    // The exchange returns the old value: of three changes before the check runs, the first sees
    // false and posts, the other two see true and leave.
    if (m_preventCheckPending.exchange(true))
        return;
    RunLater* later = RunLater::Instance(true);
    // If the post fails, no check will run to clear the flag, and leaving it set would block every
    // later one.
    if (!later || !later->Post([this] { CheckPreventConditions(); }, m_callContext.get()))
        m_preventCheckPending = false;
}

void CameraShutterController::CheckPreventConditions()
{
    // Cleared even when the controller has stopped meanwhile; otherwise the flag would stay set
    // and the next Start would get no checks from state changes.
    m_preventCheckPending = false;
    if (IsRunning())
        ApplyPreventConditions();
}

void CameraShutterController::RunNUCTriggers(const CString& conditionName)
{
    ThermoImageSource* source = AttachedSource();
    if (!IsRunning() || !source)
        return;
    // One trigger can reach several imagers. Each looks up its own entry again, because the
    // entries may have changed since the event was filtered.
    ForEachImager(*source, [&](const ShutterImagerKey& key, ThermoCameraControl* control) {
        CameraShutterConditions entry;
        if (control && FindShutterConditions(key, entry) && entry.enableNUCTrigger &&
            IsSameActionFunction(entry.nucTriggerCondition, conditionName))
            control->RunNUC();
    });
}

bool ShutterAutomationAutoStart(CameraShutterController& controller, const SettingsProfile* section,
                                SystemLog* log)
{
    CameraShutterConditionsList entries;
    LoadShutterConditions(section, entries);
    if (entries.empty())
        return true;
    // Only a CException becomes a logged failure; other exceptions go on to the caller.
    try {
        controller.Start(entries);
        return true;
    } catch (const CException& e) {
        if (log)
            log->Error(
                FormatString(
                    TranslateText("TA002274", "Shutter Control auto-start failed. Error:\n'%s'").GetString(),
                    e.GetErrorMessage().GetString()),
                CDateTime::GetUTCSystemTime());
        return false;
    }
}

} // namespace tessaro
