#pragma once
// ActionFunctionMonitor: the condition monitor of automation mode. While a session runs it
// evaluates the session's measurement set and condition set on every processing frame of the live
// document's supply (pass 1 of the worker's passes), writes the results into the frame's
// automation state, feeds the session's measurement history, marks the document's analysis
// objects as monitored while conditions measure them, and passes the condition engine's events on
// to its listeners (ActionFunctionMonitorEventSink).
//
// One monitor exists, a member of ProcessControlMode. Start activates the session's sets and
// follows the live document; frames are evaluated only once automation mode has started
// (EnableProcessing); Stop ends both and is the only place that deactivates the sets, so a live
// document replaced while automation runs is followed again with its sets active. The document is
// followed through bus messages while running.
//
// Failures: an error while a frame is evaluated, or one a listener throws, is written to the event
// log (aggregated, id 64) and the next frame is evaluated normally.
//
// Threads: Start, Stop, EnableProcessing, the bus messages and document changes run on the
// user-interface thread; OnProcessFrame runs on the live-frame worker. One mutex serialises them;
// the condition events reach the listeners on the worker with that mutex held (lock order: the
// monitor, then the listener's own lock). Joining or leaving a supply waits for its worker pass in
// progress, so the monitor subscribes, unsubscribes and tells its listeners of a document outside
// its mutex, and clears the session's data under it afterwards.
#include "acquisition/RealtimeSupplyEventSink.h"
#include "app/AppMessageSubscriber.h"
#include "automation/ActionFunctionMonitorEventSink.h"
#include "platform/dravune/EventSource.h"
#include "platform/dravune/Lock.h"
#include "platform/dravune/RefCount.h"
#include "platform/zentaro/ActionConditionEventSink.h"

#include <memory>
#include <vector>

namespace tessaro {

class CThermo;
class DAQDevicePool;
class NorvalyAutomationCache;
class NorvalyMeasurementWithCacheThermoProbeValueSource;
struct NorvalyAutomationState;
struct NorvalyConditionState;
class ProbedThermoImage;
class ProcessControlMode;
class ProcessControlSession;
class PTZDevice;
class Python;
class RealtimeSupply;
class ThermoDoc;

class ActionFunctionMonitor final : public AppMessageSubscriber,
                                    public RealtimeSupplyEventSink,
                                    public ActionConditionEventSink
{
public:
    // `mode` hands out the shared devices the sets read.
    explicit ActionFunctionMonitor(ProcessControlMode& mode);
    // Releases what it holds; does not stop (the mode stops automation first).
    ~ActionFunctionMonitor() override;
    ActionFunctionMonitor(const ActionFunctionMonitor&) = delete;
    ActionFunctionMonitor& operator=(const ActionFunctionMonitor&) = delete;

    const EventSourceT<ActionFunctionMonitorEventSink>& GetEventSource() const { return m_listeners; }

    // Starts monitoring the session; `wait` lets device connections wait (cancellable). Throws
    // CCustomException ("Condition monitor is already running." when running).
    void Start(bool wait, ProcessControlSession& session);
    // Nothing when not running.
    void Stop();
    bool IsRunning() const;
    CRefcountPtr<ProcessControlSession> GetSession() const;
    // The states of the monitored session's conditions as the last evaluated frame left them, read
    // under the monitor's mutex (a frame may be evaluated meanwhile). False when no session runs.
    bool GetConditionStates(std::vector<NorvalyConditionState>& states) const;
    // Once automation mode has started: frames are evaluated from now on.
    void EnableProcessing();

    void AttachDocument(ThermoDoc* document);
    void DetachDocument();
    // User-interface thread: when the session is the one monitored and its probed copy has no
    // subtraction filter, replaces the copy by one with a subtraction filter and drops the Python
    // action's copy (which is then taken again from the new one).
    void EnsureProbedSubtractionFilter(const ProcessControlSession& session);

    void OnAppMessage(const AppMessage& message) override;
    void OnProcessFrame(RealtimeSupply* supply, ProcessFrameArgs* args) override;
    // The condition set's events, passed on to the listeners.
    void OnConditionTriggered(ActionFunction* condition) override;
    void OnConditionStateChanged(ActionFunction* condition) override;

private:
    // A new snapshot of the followed document for the session; the value source on first use.
    void RebuildProbedDocument();
    // Tells the listeners of the followed document, then marks its objects as monitored.
    void NotifyDocumentAttached();
    // Marks the followed document's analysis objects (labels aside) while the sets measure them.
    void SetObjectsMonitored(bool on);
    // One processing frame of the running session (worker thread, mutex held).
    void ProcessFrame(CThermo& frame, double interval);
    // The sets on the frame with its state `state` (probed image null: none).
    void EvaluateFrame(double time, ProbedThermoImage* probed, const CThermo& frame, double interval,
                       NorvalyAutomationState& state);
    // Whether the session's sets measure the document's analysis objects (mutex held).
    bool MeasuresObjects() const;

    ProcessControlMode& m_mode;
    EventSourceT<ActionFunctionMonitorEventSink> m_listeners{true};
    CRefcountPtr<ProcessControlSession> m_session;
    int m_processingEnabled = 0;
    ThermoDoc* m_document = nullptr;
    CRefcountPtr<DAQDevicePool> m_daqPool;
    CRefcountPtr<PTZDevice> m_ptzDevice;
    CRefcountPtr<Python> m_python;
    RealtimeSupply* m_liveSource = nullptr;
    CRefcountPtr<NorvalyAutomationCache> m_cache;
    // The value source the session's slot points to while a document is followed.
    std::unique_ptr<NorvalyMeasurementWithCacheThermoProbeValueSource> m_valueSource;
    mutable CMutex m_mutex;
};

} // namespace tessaro
