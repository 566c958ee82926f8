#pragma once
// CameraShutterController: the camera-shutter automation. While it runs, per imager of the live
// camera, an entry (CameraShutterConditions) with an enabled prevent condition keeps the imager's
// automatic NUC off while that condition is met and lets it run again when it is not met (an
// undefined state changes nothing); an entry with an enabled NUC trigger runs a NUC each time its
// condition triggers. Entries are found per imager by index and name, else by name alone
// (FindShutterConditions), so an entry follows its imager to another index. Imagers without a
// shutter control are skipped; imagers without an entry are left alone.
//
// The prevent states are applied when a live source is attached (also at Start) and after every
// state change of a prevent condition; Stop lifts prevent on every imager that has a control.
//
// Threads: Start, Stop and every camera call run on the user-interface thread. The condition
// events arrive on the live-frame worker inside the condition monitor's evaluation, with the
// monitor's lock held; the controller then takes its own mutex (after the monitor's) only to
// read its entries and posts a deferred call. The prevent check is coalesced through an atomic
// pending flag: at most one waits at a time, set before it is posted and cleared when it runs
// (before it reads the states), so a change after the states were read posts a new one. Each NUC
// trigger posts its own call. Deferred calls that run after Stop find the controller stopped and
// do nothing. Stop releases its mutex before it leaves the monitor's listeners (which waits for a
// notification in progress under the monitor's lock), so the two locks never meet in opposite
// orders.
#include "acquisition/ThermoDocRealtimeSupply.h"
#include "acquisition/ThermoDocRealtimeSupplyEventSink.h"
#include "automation/ActionFunctionMonitorEventSink.h"
#include "devices/CameraShutterConditions.h"
#include "platform/dravune/Lock.h"
#include "platform/norvaly/NorvalyConditionState.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace tessaro {

class ActionFunctionMonitor;
class SystemLog;
class ThermoCameraControl;
class ThermoDoc;
class ThermoImageSource;

// Visits every imager of the source: the imagers of its multi-imager view in index order (the
// count read again after each), else its single imager {0, GetConnectedImagerName}. The control
// is null for an imager without shutter control.
void ForEachImager(
    ThermoImageSource& source,
    const std::function<void(const ShutterImagerKey& key, ThermoCameraControl* control)>& visit);

class CameraShutterController final : public ThermoDocRealtimeSupplyEventSink,
                                      public ActionFunctionMonitorEventSink
{
public:
    // What the controller needs of the program; Program gives the program's.
    struct Services
    {
        // The condition monitor whose events the controller follows while it runs.
        std::function<ActionFunctionMonitor&()> monitor;
        // The live document followed while running (null: none yet).
        std::function<ThermoDoc*()> liveDocument;
        // The states of the monitored session's conditions; false when no session runs. Empty:
        // read from the monitor (ActionFunctionMonitor::GetConditionStates).
        std::function<bool(std::vector<NorvalyConditionState>& states)> conditionStates;

        static Services Program();
    };

    explicit CameraShutterController(Services services = Services::Program());
    // Stops first.
    ~CameraShutterController() override;
    CameraShutterController(const CameraShutterController&) = delete;
    CameraShutterController& operator=(const CameraShutterController&) = delete;

    // Runs with a copy of the entries (an empty list too). Throws CCustomException "Camera shutter
    // controller is already running." while running.
    void Start(const CameraShutterConditionsList& entries);
    // Lifts prevent on every controllable imager; nothing when not running.
    void Stop();
    bool IsRunning() const;
    // The running entry for the imager (FindShutterConditions); false when there is none.
    bool FindShutterConditions(const ShutterImagerKey& key, CameraShutterConditions& entry) const;

    // Live-frame link (user-interface thread): applies the prevent conditions at once.
    void OnRealtimeSupplyAttached(RealtimeSupply* supply) override;
    // Condition monitor (worker thread, monitor's lock held).
    void OnConditionTriggered(ActionFunction* condition) override;
    void OnConditionStateChanged(ActionFunction* condition) override;

    // The deferred calls (user-interface thread).
    void CheckPreventConditions();
    void RunNUCTriggers(const CString& conditionName);

private:
    // The image source of the attached live supply, or null.
    ThermoImageSource* AttachedSource() const;
    void ApplyPreventConditions();
    void ReleasePrevent();
    bool ReadConditionStates(std::vector<NorvalyConditionState>& states) const;
    // Whether a running controller has an entry whose option (enabled) names the condition.
    bool IsConditionUsed(const CString& name, bool CameraShutterConditions::*enabled,
                         CString CameraShutterConditions::*condition) const;

    Services m_services;
    mutable CMutex m_mutex;
    int m_running = 0;                     // guarded by m_mutex
    CameraShutterConditionsList m_entries; // guarded by m_mutex
    std::atomic<bool> m_preventCheckPending{false};
    std::unique_ptr<QObject> m_callContext; // drops the deferred calls of a destroyed controller
    ThermoDocRealtimeSupply m_link{*this};
};

// The automatic-start step of automation mode: reads the entries of `section` (the project's
// "Shutter"; null: none) and starts the controller when there is at least one. A failing start
// is logged ("Shutter Control auto-start failed. Error:\n'%s'") and answers false; an empty list
// starts nothing and succeeds.
bool ShutterAutomationAutoStart(CameraShutterController& controller, const SettingsProfile* section,
                                SystemLog* log);

} // namespace tessaro
