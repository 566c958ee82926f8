#pragma once
// UnattendedTrendRecorder: records the probes' trends of the live frames to trend files while
// automation mode runs, without a user. While it runs it owns a ThermoProbeTrendRecorder for the
// live document whenever the document has a live supply (bus messages ContentLoaded and
// LiveSourceAttached make it, ContentReset and LiveSourceDetaching delete it), and starts and stops
// the trend recording by its start and stop triggers. After a stop it waits for the next start.
//
// Triggers fire on the thread that evaluates them: a firing on another thread reaches the
// user-interface thread through RunLater, holding a counted reference to its trigger, and is
// ignored there when it is stale (the recorder stopped, no trend recorder, or the trigger is not
// one of the current two). A trend start that fails while Start attaches (a start "Instant")
// makes Start fail with that error; later it is logged.
//
// One object lives in the process-control mode's modules; automation mode starts it (the automatic
// start, or the setup page) and stops it. User-interface thread only, but for OnTrigger.
#include "acquisition/ThermoProbeTrendRecorder.h"
#include "acquisition/ThermoProbeTrendRecorderEventSink.h"
#include "app/AppMessageSubscriber.h"
#include "automation/UnattendedTrendRecorderEventSink.h"
#include "automation/UnattendedTrendRecorderSettings.h"
#include "platform/dravune/EventSource.h"
#include "platform/zentaro/ActionTriggerListener.h"

#include <memory>

namespace tessaro {

class ProcessControlSession;
class SettingsProfile;
class ThermoDoc;

class UnattendedTrendRecorder final : public AppMessageSubscriber,
                                      public ThermoProbeTrendRecorderEventSink,
                                      public ActionTriggerListener
{
public:
    UnattendedTrendRecorder();
    // Stops listening to and deletes a remaining trend recorder (no event, no log entry).
    ~UnattendedTrendRecorder() override;
    UnattendedTrendRecorder(const UnattendedTrendRecorder&) = delete;
    UnattendedTrendRecorder& operator=(const UnattendedTrendRecorder&) = delete;

    const EventSourceT<UnattendedTrendRecorderEventSink>& GetEventSource() const { return m_events; }

    // Runs with the parameters and attaches to the current document when it has a live supply.
    // Throws CCustomException "Trend recorder is already running." while a trend recorder exists,
    // and the trend start's error when a start trigger fires during the attach.
    void Start(const UnattendedTrendRecorderParameters& parameters);
    // Detaches (the recording ends) and forgets the parameters; nothing when not running.
    void Stop();
    bool IsRunning() const { return m_running; }
    bool IsAttached() const { return m_recorder != nullptr; }
    ThermoProbeTrendRecorder* GetTrendRecorder() const { return m_recorder.get(); }
    const UnattendedTrendRecorderParameters& GetParameters() const { return m_parameters; }

    void AttachToDocument(ThermoDoc* document);
    void DetachFromDocument();

    void OnAppMessage(const AppMessage& message) override;

    // ActionTriggerListener (any thread).
    void OnTrigger(ActionTrigger* trigger, long value) override;
    void OnTriggerError(ActionTrigger* trigger, const CString& message) override;
    // A firing on the user-interface thread.
    void OnTriggerOnUiThread(ActionTrigger* trigger);

    // ThermoProbeTrendRecorderEventSink.
    void OnTrendFileOpened(ThermoProbeTrendRecorder* recorder, const CString& path) override;
    void OnTrendRecordingStopped(ThermoProbeTrendRecorder* recorder, bool failed) override;
    void OnTrendFrame(ThermoProbeTrendRecorder* recorder, const ThermoProbeTrendFrameInfo& info) override;

private:
    void OnStartTrigger();
    void OnStopTrigger();

    EventSourceT<UnattendedTrendRecorderEventSink> m_events;
    bool m_running = false;
    bool m_starting = false;
    UnattendedTrendRecorderParameters m_parameters;
    std::unique_ptr<ThermoProbeTrendRecorder> m_recorder;
    // A counted handle of this object for deferred trigger calls: a call that runs after the
    // object is gone finds it empty.
    std::shared_ptr<UnattendedTrendRecorder*> m_self;
};

// Reads the session's project section; when recording is enabled, makes the parameters with
// their measurements and the triggers with their stored options and starts the recorder. False
// when the location is invalid (a warning box says so) or the start failed (logged: "Trend
// recorder auto-start failed. Error:\n'<reason>'"); true otherwise, also when not enabled.
bool UnattendedTrendRecorderAutoStart(UnattendedTrendRecorder& recorder, ProcessControlSession& session);
bool UnattendedTrendRecorderAutoStart(UnattendedTrendRecorder& recorder,
                                      const CRefcountPtr<SettingsProfile>& section);

} // namespace tessaro
