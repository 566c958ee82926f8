#pragma once
// ProjectLoadingMonitor: while automation mode runs, loads another project when its condition
// holds. The shared section "ProjectLoading" of the project pairs project names ("ProjectsList")
// with condition names ("ConditionsList"), both split at ";" (entry i with entry i, up to the
// shorter list; a pair with an empty name is dropped, the others keep their order), and holds the
// condition set ("Conditions", a persisted ActionFunctionSetPlainPersist object). The set is
// evaluated without an image once every CheckPeriodMs and soon after one of its conditions
// triggers; the first pair whose condition is true names the project to load, unless that project
// is current. The load itself is a LoadProjectRoutine posted as automation work.
//
// The conditions cannot read temperatures or run Python (those types are left out of the factory);
// they may read DAQ inputs and the pan-tilt device, which the monitor holds while it runs.
//
// Unsaved work is never lost by a switch: while the project or the live document holds unsaved
// changes, checks load nothing (the monitor logs once that it is disabled until they are saved,
// and once that it is enabled again), from the first check inside Start on.
//
// States: idle, running, suspended-running and suspended-stopping. A ProjectLoadingSuspender holds
// the running monitor across a switch's stop, load and restart: Stop then leaves everything in
// place until Resume, and Start of a suspended monitor only marks it running again (its settings,
// timer, devices and flags stay). Suspensions nest.
//
// At most one deferred check waits at any time.
//
// User-interface thread only.
#include "automation/ProcessControlMode.h"
#include "automation/ProjectLoadingMonitorEventSink.h"
#include "platform/dravune/EventSource.h"
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"
#include "platform/norvaly/NorvalyConditionState.h"
#include "platform/zentaro/ActionConditionEventSink.h"
#include "platform/zentaro/ActionConditionFactory.h"
#include "platform/zentaro/DAQDevicePool.h"
#include "platform/zentaro/PTZDevice.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QObject;
class QTimer;

namespace tessaro {

class ActionConditionSelfSet;
class CDateTime;
class Project;

class ProjectLoadingMonitor final : public ActionConditionEventSink, public ProcessControlDeviceUser
{
public:
    static constexpr const char* SectionName = "ProjectLoading";
    static constexpr const char* EnabledKey = "Enabled";
    static constexpr const char* ProjectsListKey = "ProjectsList";
    static constexpr const char* ConditionsListKey = "ConditionsList";
    static constexpr const char* ConditionsKey = "Conditions";
    static constexpr int CheckPeriodMs = 1000;

    using ProjectPair = std::pair<CString, CString>; // project name, condition name

    // What the monitor works on: the program's project and RunProjectAutoStart unless given.
    struct Environment
    {
        Project* project = nullptr;
        std::function<void(const CString& name)> autoStart;
    };

    // The mode must outlive the monitor (it owns it through its modules).
    explicit ProjectLoadingMonitor(ProcessControlMode& mode);
    ProjectLoadingMonitor(ProcessControlMode& mode, Environment environment);
    ~ProjectLoadingMonitor() override;
    ProjectLoadingMonitor(const ProjectLoadingMonitor&) = delete;
    ProjectLoadingMonitor& operator=(const ProjectLoadingMonitor&) = delete;

    // Reads the settings and, when enabled, starts monitoring, waiting (`wait`) for the devices the
    // conditions use. `loadPosted` tells that a condition held at once and the load of its project
    // was posted; the monitor is not running then. Throws on failure (nothing runs then).
    void Start(bool wait, bool& loadPosted);
    // Start with waiting; false when it failed (the error is logged).
    bool AutoStart(bool& loadPosted);
    void Stop();
    // Holds a running monitor (true) until Resume.
    bool Suspend();
    void Resume();

    bool IsEnabled() const { return m_enabled; }
    bool IsRunning() const { return m_running; }
    bool IsSuspended() const { return m_suspensions > 0; }
    bool IsDisabledUntilSaved() const { return m_disabledUntilSaved; }
    bool HasPendingCheck() const { return m_checkPending; }
    const std::vector<ProjectPair>& GetPairs() const { return m_pairs; }
    // The condition states of the last evaluation, in set order.
    const std::vector<NorvalyConditionState>& GetConditionStates() const { return m_states; }
    const EventSourceT<ProjectLoadingMonitorEventSink>& GetEventSource() const { return m_events; }
    // Keeps the states of an evaluation and tells the listeners (the conditions status pane).
    void PublishConditionStates(bool enabled, std::vector<NorvalyConditionState> states);

    // The periodic check (the timer calls it; tests call it in its place). Nothing unless running.
    void OnCheckTimer();

    // ActionConditionEventSink: a triggered condition asks for a deferred check.
    void OnConditionTriggered(ActionFunction* function) override;
    void OnConditionStateChanged(ActionFunction*) override {}

    // ProcessControlDeviceUser: the DAQ inputs and the pan-tilt device while it holds them.
    bool UsesDAQInputs() const override { return m_daqPool != nullptr; }
    bool UsesPTZDevice() const override { return m_ptzDevice != nullptr; }

    // The pairs of the two lists (see above).
    static std::vector<ProjectPair> MakePairs(const CString& projects, const CString& conditions);

private:
    Project& GetProject() const;
    void LoadSettings();
    void CheckConditionsPresent() const;
    bool UpdateConditions();
    bool IsActiveNow();
    bool CheckAndLoad();
    void CheckUnsavedChanges();
    void PostDeferredCheck();
    void FinishStop();
    void ReleaseDevices();
    static CDateTime Now();

    ProcessControlMode& m_mode;
    Environment m_env;
    EventSourceT<ProjectLoadingMonitorEventSink> m_events;
    // Conditions that need an image or the interpreter are left out.
    ActionFunctionFilteredFactory m_factory;
    CRefcountPtr<ActionConditionSelfSet> m_conditions;
    std::vector<ProjectPair> m_pairs;
    std::vector<NorvalyConditionState> m_states;
    CRefcountPtr<DAQDevicePool> m_daqPool; // one use of the mode's pool while running
    CRefcountPtr<PTZDevice> m_ptzDevice;   // one use of the mode's device while running
    // The owner of the timer and the context of deferred checks (dropped with the monitor).
    std::unique_ptr<QObject> m_context;
    QTimer* m_timer = nullptr; // child of m_context
    bool m_enabled = false;
    bool m_running = false;
    bool m_active = false; // set activated, subscribed, timer on: FinishStop undoes it
    int m_suspensions = 0;
    bool m_disabledUntilSaved = false;
    bool m_checkPending = false;
    double m_lastUpdateDays = -1.0; // time of the last evaluation (days), -1 before the first
};

} // namespace tessaro
