/*
 * Evaluates a project's stored conditions and posts the load of the project whose condition holds.
 * Start reads the settings, takes the devices the conditions use and checks once; it then either
 * has a load posted or sets up the timer and subscriptions. Timer ticks and deferred checks both
 * lead to CheckAndLoad, which evaluates, publishes the states and picks a pair. m_running records
 * what the caller asked for, while m_active tells that the timer, subscriptions and devices are in
 * place. The two differ when a suspended monitor is stopped, until the last Resume calls
 * FinishStop.
 */
#include "automation/ProjectLoadingMonitor.h"

#include "app/Project.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "automation/LoadProjectRoutine.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlModeHolders.h"
#include "automation/RealtimeAutoStart.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/ProfileObject.h"
#include "platform/dravune/RunLater.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionConditionSelfSet.h"
#include "platform/zentaro/ActionFunctionSetPlainPersist.h"
#include "platform/zentaro/RealtimeFactory.h"
#include "platform/zentaro/ThermoProbeValueSource.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <algorithm>

namespace tessaro {

namespace {

// The repeated-error id of failed evaluations.
constexpr int EvaluationErrorId = 4;

void LogInfo(const CString& text)
{
    SystemLog::Instance().Info(text, CDateTime::GetUTCSystemTime());
}

QStringList SplitList(const CString& list)
{
    // Empty parts must stay: the two lists are matched by position, and dropping one would shift
    // the later entries against the other list.
    return QString::fromUtf8(list.GetString()).split(QLatin1Char(';'), Qt::KeepEmptyParts);
}

} // namespace

ProjectLoadingMonitor::ProjectLoadingMonitor(ProcessControlMode& mode)
    : ProjectLoadingMonitor(mode, Environment())
{}

// m_conditions starts as a new set made from m_factory, which is declared ahead of it, so the
// pointer is valid before the first LoadSettings. The timer callback captures this; it ends with
// m_context, which owns the timer.
ProjectLoadingMonitor::ProjectLoadingMonitor(ProcessControlMode& mode, Environment environment)
    : m_mode(mode), m_env(std::move(environment)),
      m_factory(RealtimeFactory::Instance().GetActionConditionFactory(), CString(),
                {"temperature", "python"}),
      m_conditions(new ActionConditionSelfSet(m_factory)), m_context(std::make_unique<QObject>())
{
    // Filling in the default once lets CheckAndLoad pass the callback on without testing it.
    if (!m_env.autoStart) {
        m_env.autoStart = [](const CString& name) {
            RealtimeAutoStart::Instance();
            RunProjectAutoStart(name);
        };
    }
    m_timer = new QTimer(m_context.get());
    m_timer->setInterval(CheckPeriodMs);
    QObject::connect(m_timer, &QTimer::timeout, m_context.get(), [this] { OnCheckTimer(); });
}

ProjectLoadingMonitor::~ProjectLoadingMonitor()
{
    // The mode stops automation before its modules go; a monitor still held lets go quietly (the
    // mode's list of device users has gone already).
    if (m_active) {
        m_timer->stop();
        // The sink is removed before Deactivate, so no event of the deactivation reaches a monitor
        // that is being destroyed.
        m_conditions->RemoveEventSink(this);
        m_conditions->Deactivate();
        ReleaseDevices();
    }
}

Project& ProjectLoadingMonitor::GetProject() const
{
    return m_env.project ? *m_env.project : Project::Instance();
}

CDateTime ProjectLoadingMonitor::Now()
{
    return CDateTime::GetUTCSystemTime();
}

std::vector<ProjectLoadingMonitor::ProjectPair> ProjectLoadingMonitor::MakePairs(const CString& projects,
                                                                                 const CString& conditions)
{
    const QStringList projectNames = SplitList(projects);
    const QStringList conditionNames = SplitList(conditions);
    std::vector<ProjectPair> pairs;
    // For example, "A;;C" with "x;y;z;w" gives (A, x) and (C, z): the empty second name drops its
    // pair, and w has no partner. An empty list splits into one empty part and so gives no pairs.
    for (qsizetype i = 0; i < std::min(projectNames.size(), conditionNames.size()); ++i) {
        if (!projectNames[i].isEmpty() && !conditionNames[i].isEmpty())
            pairs.emplace_back(CString(projectNames[i]), CString(conditionNames[i]));
    }
    return pairs;
}

// ---- Start and stop -----------------------------------------------------------------------------

void ProjectLoadingMonitor::Start(bool wait, bool& loadPosted)
{
    loadPosted = false;
    // Setting m_running again cancels a Stop made during the suspension, because Resume then does
    // not call FinishStop. No check is made here, so loadPosted stays false.
    if (m_running || IsSuspended()) {
        m_running = true;
        return;
    }
    // m_active is false past the test above, so the set that LoadSettings replaces is not one the
    // monitor is subscribed to.
    LoadSettings();
    if (!m_enabled)
        return;
    CheckConditionsPresent();

    // These hold the devices during Start, and Detach below passes them to the members. When Start
    // ends sooner, by a posted load or an exception, the members are not touched.
    DAQDevicePoolHolder daqPool(m_mode);
    PTZDeviceHolder ptzDevice(m_mode);
    // Devices are taken only when a condition uses them, so other sets start without waiting for
    // hardware.
    if (m_conditions->CheckTraitPresent(ActionFunction::TraitDAQ))
        m_mode.AcquireReadyDAQDevicePool(wait, true, false, daqPool.Ref());
    if (m_conditions->CheckTraitPresent(ActionFunction::TraitPanTilt))
        m_mode.ConnectPTZDevice(wait, ptzDevice.Ref());
    m_conditions->Activate(ActionIO{daqPool.Get(), ptzDevice.Get(), nullptr});

    // Unsaved work blocks loading from the first check on.
    CheckUnsavedChanges();
    // This first check runs while m_running is still false. If it posts a load, Start returns
    // before the timer, sink and device user are set up, so FinishStop has nothing to undo.
    if (CheckAndLoad()) {
        m_conditions->Deactivate();
        m_disabledUntilSaved = false;
        loadPosted = true;
        return;
    }
    // The members are filled before AddDeviceUser, since UsesDAQInputs and UsesPTZDevice answer
    // from them.
    m_daqPool = daqPool.Detach();
    m_ptzDevice = ptzDevice.Detach();
    m_running = true;
    m_active = true;
    m_mode.AddDeviceUser(*this);
    m_conditions->AddEventSink(this);
    m_timer->start();
    LogInfo(TranslateText("TA002338", "Project loading automation started."));
}

bool ProjectLoadingMonitor::AutoStart(bool& loadPosted)
{
    try {
        Start(true, loadPosted);
        return true;
    } catch (const std::exception& error) {
        SystemLog::Instance().Error(
            FormatString(
                TranslateText("TA002337", "Project loading automation auto-start failed. Error:\n'%s'")
                    .GetString(),
                error.what()),
            Now());
        loadPosted = false;
        return false;
    }
}

void ProjectLoadingMonitor::Stop()
{
    if (!m_running)
        return;
    // While suspended, only the request is recorded. The timer goes on, but OnCheckTimer finds
    // m_running false and does nothing.
    m_running = false;
    if (!IsSuspended())
        FinishStop();
}

bool ProjectLoadingMonitor::Suspend()
{
    // An idle monitor is not held, and a Resume after such a refusal does nothing because the
    // count is 0. A monitor already stopped under suspension can be suspended again, which keeps
    // nested pairs balanced.
    if (!m_running && !IsSuspended())
        return false;
    ++m_suspensions;
    return true;
}

void ProjectLoadingMonitor::Resume()
{
    if (!IsSuspended())
        return;
    // Suspend raises the count to 1, Stop clears m_running, Start sets it, and Resume brings the
    // count to 0 with m_running true, so monitoring goes on untouched. Without that Start, this
    // Resume calls FinishStop.
    if (--m_suspensions == 0 && !m_running)
        FinishStop();
}

void ProjectLoadingMonitor::FinishStop()
{
    // When nothing was set up there is nothing to undo, so a second call neither releases the
    // devices again nor logs.
    if (!m_active)
        return;
    m_active = false;
    m_timer->stop();
    m_disabledUntilSaved = false;
    m_conditions->RemoveEventSink(this);
    m_conditions->Deactivate();
    m_mode.RemoveDeviceUser(*this);
    ReleaseDevices();
    LogInfo(TranslateText("TA002339", "Project loading automation stopped."));
}

void ProjectLoadingMonitor::ReleaseDevices()
{
    m_mode.ReleaseDAQDevicePool(m_daqPool);
    m_mode.ReleasePTZDevice(m_ptzDevice);
}

// ---- Settings -------------------------------------------------------------------------------------

void ProjectLoadingMonitor::LoadSettings()
{
    const CRefcountPtr<SettingsProfile> section = GetProject().GetSharedSection(SectionName);
    // The stored conditions are read into a new set that replaces m_conditions only at the end. If
    // reading throws, the previous set stays and m_enabled is false.
    CRefcountPtr<ActionConditionSelfSet> conditions(new ActionConditionSelfSet(m_factory));
    m_enabled = false;
    m_pairs.clear();
    m_states.clear();
    // A negative value makes the first evaluation count no elapsed time.
    m_lastUpdateDays = -1.0;
    if (section) {
        m_pairs = MakePairs(section->GetString(ProjectsListKey), section->GetString(ConditionsListKey));
        ActionFunctionSetPlainPersist persist(*conditions, m_factory);
        ReadProfileObject_Throw(*section, ConditionsKey, persist);
        // This is read last, so monitoring is enabled only after the pairs and conditions could be
        // read. A project without the section stays disabled and has no pairs.
        m_enabled = section->GetInt(EnabledKey, 0) != 0;
    }
    m_conditions = conditions;
}

void ProjectLoadingMonitor::CheckConditionsPresent() const
{
    // The names are collected before throwing, so a single error lists them all, for instance "x,
    // z".
    CString missing;
    for (const ProjectPair& pair : m_pairs) {
        if (m_conditions->Find(pair.second) >= 0)
            continue;
        if (!missing.IsEmpty())
            missing += ", ";
        missing += pair.second;
    }
    if (!missing.IsEmpty())
        throw CCustomException(
            FormatString(TranslateText("TA002340", "Project loading conditions are missing: %s.").GetString(),
                         missing.GetString()));
}

// ---- Checks -----------------------------------------------------------------------------------------

void ProjectLoadingMonitor::PublishConditionStates(bool enabled, std::vector<NorvalyConditionState> states)
{
    // The members are set before the listeners are told, so a listener that reads the states back
    // gets those of this evaluation.
    m_enabled = enabled;
    m_states = std::move(states);
    m_events.NotifySinks(&ProjectLoadingMonitorEventSink::OnConditionsUpdated, *this);
}

bool ProjectLoadingMonitor::UpdateConditions()
{
    // Clearing first means that a failed evaluation leaves no states, rather than those of an
    // older check.
    m_states.clear();
    const CDateTime now = Now();
    // Days times 86400 gives seconds, so a timer period of 1000 ms yields about 1.0. If the system
    // clock is set back the difference is negative, and std::max below turns it into 0.
    const double interval = m_lastUpdateDays < 0.0 ? 0.0 : (now.GetDays() - m_lastUpdateDays) * 86400.0;
    m_lastUpdateDays = now.GetDays();
    try {
        const EmptyThermoProbeValueSource values;
        std::vector<NorvalyConditionState> states;
        m_conditions->Update(nullptr, values, std::max(0.0, interval), states);
        PublishConditionStates(m_enabled, std::move(states));
        return true;
    } catch (const std::exception& error) {
        SystemLog::Instance().RepeatedError(EvaluationErrorId, CString(error.what()), now);
        return false;
    }
}

void ProjectLoadingMonitor::CheckUnsavedChanges()
{
    m_disabledUntilSaved = !HasNoUnsavedChanges(GetProject());
    if (m_disabledUntilSaved)
        SystemLog::Instance().Warning(
            TranslateText("TA002426",
                          "Project loading automation is disabled until project changes are saved."),
            Now());
}

bool ProjectLoadingMonitor::IsActiveNow()
{
    if (!m_disabledUntilSaved)
        return true;
    if (!HasNoUnsavedChanges(GetProject()))
        return false;
    // Clearing the flag keeps the message to one entry per blocked period.
    m_disabledUntilSaved = false;
    LogInfo(TranslateText("TA002427", "Project loading automation is enabled."));
    return true;
}

bool ProjectLoadingMonitor::CheckAndLoad()
{
    // The evaluation comes first, so listeners still get fresh states while unsaved changes block
    // loading.
    if (!UpdateConditions() || !IsActiveNow())
        return false;
    const ProjectPair* chosen = nullptr;
    // List order is the priority: the first pair whose condition state is 1 wins, and later ones
    // are not looked at.
    for (const ProjectPair& pair : m_pairs) {
        if (GetConditionState(m_states, pair.second) == 1) {
            chosen = &pair;
            break;
        }
    }
    // Names are compared without regard to case. If the chosen project is the current one, the
    // search does not go on: with pairs (A, x) and (B, y), both conditions true and A loaded, B is
    // not loaded.
    if (!chosen || chosen->first.CompareNoCase(GetProject().GetName().GetString()) == 0)
        return false;
    // The lambda below holds a counted reference, which keeps the routine alive after this
    // function returns.
    const CRefcountPtr<LoadProjectRoutine> routine(
        new LoadProjectRoutine(chosen->first, ProjectLoadTarget{GetProject(), m_mode, m_env.autoStart}));
    // The load runs once automation start, stop and device waits have ended.
    m_mode.PostAutomationWork([routine] { routine->Run(); });
    // True means that the load was posted, not that it has run.
    return true;
}

void ProjectLoadingMonitor::OnCheckTimer()
{
    if (m_running)
        CheckAndLoad();
}

// The call comes from the condition set itself, so the check is deferred; evaluating here could
// enter the set's Update again from its own event.
void ProjectLoadingMonitor::OnConditionTriggered(ActionFunction*)
{
    if (m_running)
        PostDeferredCheck();
}

void ProjectLoadingMonitor::PostDeferredCheck()
{
    if (m_checkPending)
        return;
    RunLater* service = RunLater::Instance(true);
    // Without the service this trigger is dropped, and the periodic timer makes the next check.
    if (!service)
        return;
    // The flag takes the result of Post, so a refused post does not stay marked as pending and
    // block later ones.
    m_checkPending = service->Post(
        [this] {
            // Cleared before the check, so a trigger raised during it can post another. The
            // monitor may have been stopped since the post, hence the test of m_running.
            m_checkPending = false;
            if (m_running)
                CheckAndLoad();
        },
        m_context.get());
}

} // namespace tessaro
