#pragma once
// ActionFunctionMonitor: the condition monitor of automation mode. While a session runs it
// evaluates the session's measurement set and condition set on every processing frame of the live
// document's supply (pass 1 of the worker's passes), writes the results into the frame's
// automation state, feeds the session's measurement history, marks the document's analysis
// objects as monitored while conditions measure them, and passes the condition engine's events on
// to its listeners (ActionFunctionMonitorEventSink).
//
// One monitor exists, a member of ProcessControlMode. Start keeps the session and follows the live
// document; frames are evaluated only once automation mode has started (EnableProcessing); Stop
// ends both. The document is followed through bus messages while running.
//
// Threads: Start, Stop, EnableProcessing, the bus messages and document changes run on the
// user-interface thread; OnProcessFrame runs on the live-frame worker. One mutex serialises them;
// the condition events reach the listeners on the worker with that mutex held (lock order: the
// monitor, then the listener's own lock).
#include "acquisition/RealtimeSupplyEventSink.h"
#include "app/AppMessageSubscriber.h"
#include "automation/ActionFunctionMonitorEventSink.h"
#include "platform/dravune/EventSource.h"
#include "platform/dravune/Lock.h"
#include "platform/dravune/RefCount.h"
#include "platform/zentaro/ActionConditionEventSink.h"

namespace tessaro {

class CDateTime;
class DAQDevicePool;
class NorvalyAutomationCache;
class ProbedThermoImage;
class ProcessControlMode;
class ProcessControlSession;
class PTZDevice;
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
    // Once automation mode has started: frames are evaluated from now on.
    void EnableProcessing();

    void AttachDocument(ThermoDoc* document);
    void DetachDocument();

    void OnAppMessage(const AppMessage& message) override;
    void OnProcessFrame(RealtimeSupply* supply, ProcessFrameArgs* args) override;
    // The condition set's events, passed on to the listeners.
    void OnConditionTriggered(ActionFunction* condition) override;
    void OnConditionStateChanged(ActionFunction* condition) override;

private:
    ProcessControlMode& m_mode;
    EventSourceT<ActionFunctionMonitorEventSink> m_listeners{true};
    CRefcountPtr<ProcessControlSession> m_session;
    int m_processingEnabled = 0;
    ThermoDoc* m_document = nullptr;
    CRefcountPtr<DAQDevicePool> m_daqPool;
    CRefcountPtr<PTZDevice> m_ptzDevice;
    RealtimeSupply* m_liveSource = nullptr;
    CRefcountPtr<NorvalyAutomationCache> m_cache;
    mutable CMutex m_mutex;
};

} // namespace tessaro
