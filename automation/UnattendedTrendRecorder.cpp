/*
 * Runs a repeating record cycle out of a live document, two triggers and a trend recorder. Start
 * or a document message leads to AttachToDocument, which makes the trend recorder and arms the
 * start trigger. Its firing passes through OnTrigger to OnStartTrigger, which arms the stop
 * trigger, and that one's firing ends the recording and arms the start again. The trend recorder's
 * frames come back through OnTrendFrame and feed both triggers. m_running says that a run is
 * wanted and m_recorder that a document is attached, so a run can wait without a document. The
 * auto-start functions build the parameters from stored settings and call Start.
 */
#include "automation/UnattendedTrendRecorder.h"

#include "acquisition/ThermoDocLiveSource.h"
#include "app/AppMessageTypes.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "automation/ProcessControlSession.h"
#include "automation/RecordingTriggerSelector.h"
#include "automation/UnattendedImageRecorderSettings.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/RunLater.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/framework/Exceptions.h"

namespace tessaro {

namespace {

// A trigger's firing on another thread, run on the user-interface thread.
class TriggerCall final : public RunLaterObject
{
public:
    TriggerCall(std::weak_ptr<UnattendedTrendRecorder*> recorder, CRefcountPtr<ActionTrigger> trigger)
        : m_recorder(std::move(recorder)), m_trigger(std::move(trigger))
    {}
    void Run() override
    {
        // The lock fails once the recorder's destructor has dropped m_self, so a call still queued
        // by then does nothing.
        if (const std::shared_ptr<UnattendedTrendRecorder*> recorder = m_recorder.lock())
            (*recorder)->OnTriggerOnUiThread(m_trigger.Get());
    }

private:
    std::weak_ptr<UnattendedTrendRecorder*> m_recorder;
    // Counted, so the trigger outlives its wait in the queue even when the recorder has let go of
    // it meanwhile.
    CRefcountPtr<ActionTrigger> m_trigger;
};

void LogError(const CString& text)
{
    SystemLog::Instance().Error(text, CDateTime::GetUTCSystemTime());
}

} // namespace

UnattendedTrendRecorder::UnattendedTrendRecorder()
    : AppMessageSubscriber(AppMessageList::Normal), m_self(std::make_shared<UnattendedTrendRecorder*>(this))
{
    SetEnabled(1);
}

UnattendedTrendRecorder::~UnattendedTrendRecorder()
{
    SetEnabled(0);
    // Dropped before the rest is taken apart: from here a queued TriggerCall can no longer reach
    // this object.
    m_self.reset();
    for (const CRefcountPtr<ActionTrigger>& trigger : {m_parameters.startTrigger, m_parameters.stopTrigger})
        if (trigger) {
            trigger->Deactivate();
            trigger->AlterListener(nullptr);
        }
    // The sink goes before the trend recorder is deleted, so nothing it reports on its way out
    // reaches a half-destroyed object.
    if (m_recorder)
        m_recorder->GetEventSource().RemoveSink(*this);
    m_recorder.reset();
}

void UnattendedTrendRecorder::Start(const UnattendedTrendRecorderParameters& parameters)
{
    // The test is on m_recorder, not m_running: a run that still waits for a live document accepts
    // a second Start, which replaces its parameters.
    if (m_recorder)
        throw CCustomException("Trend recorder is already running.");
    // While this is set, OnStartTrigger rethrows a failed trend start instead of logging it, which
    // carries the error of an instant start out to the caller.
    m_starting = true;
    // Set before the attach together with the parameters, because AttachToDocument returns at once
    // when not running and builds the trend recorder from m_parameters.
    m_running = true;
    m_parameters = parameters;
    try {
        AttachToDocument(GetThermoDocInstance());
    } catch (...) {
        m_starting = false;
        throw;
    }
    m_starting = false;
    SystemLog::Instance().Info(TranslateText("TA002275", "Unattended trend recorder started."),
                               CDateTime::GetUTCSystemTime());
}

void UnattendedTrendRecorder::Stop()
{
    // Both are tested because a run without a document has no trend recorder and must still be
    // ended.
    if (!m_running && !m_recorder)
        return;
    m_running = false;
    DetachFromDocument();
    // Cleared only after the detach, which needs the triggers in here to disarm them and take
    // their listener away.
    m_parameters = UnattendedTrendRecorderParameters();
    SystemLog::Instance().Info(TranslateText("TA002276", "Unattended trend recorder stopped."),
                               CDateTime::GetUTCSystemTime());
}

void UnattendedTrendRecorder::AttachToDocument(ThermoDoc* document)
{
    // Also makes repeated messages harmless: if ContentLoaded has attached already, a following
    // LiveSourceAttached finds m_recorder set and changes nothing.
    if (!m_running || m_recorder || !document || !GetRealtimeSupply(*document))
        return;
    m_recorder = std::make_unique<ThermoProbeTrendRecorder>(*document, m_parameters);
    m_recorder->GetEventSource().AddSink(*this);
    // Told before the triggers are armed, so that listeners hear of the attachment before an
    // instant start reports a recording.
    m_events.NotifySinks(&UnattendedTrendRecorderEventSink::OnTrendRecorderAttached, this);
    // The stop trigger is prepared first. An instant start fires inside its Activate and arms the
    // stop trigger through OnStartTrigger; disarming it after that would leave the recording
    // without a stop.
    if (const CRefcountPtr<ActionTrigger> stop = m_parameters.stopTrigger) {
        stop->AlterListener(this);
        stop->Deactivate();
    }
    if (const CRefcountPtr<ActionTrigger> start = m_parameters.startTrigger) {
        start->AlterListener(this);
        start->Activate(0); // a start "Instant" fires here
    }
}

void UnattendedTrendRecorder::DetachFromDocument()
{
    if (!m_recorder)
        return;
    // The triggers are silenced before the recording is stopped, so neither can start or stop it
    // during the teardown. The braces copy the counted pointers, which holds both triggers through
    // the loop.
    for (const CRefcountPtr<ActionTrigger>& trigger : {m_parameters.startTrigger, m_parameters.stopTrigger})
        if (trigger) {
            trigger->Deactivate();
            trigger->AlterListener(nullptr);
        }
    m_recorder->Stop(false); // tells the end of a recording
    // Removed only after Stop, whose end-of-recording event still has to pass through this sink to
    // the listeners.
    m_recorder->GetEventSource().RemoveSink(*this);
    m_recorder.reset();
    // Comes after the reset, so a listener that asks IsAttached() here gets false.
    m_events.NotifySinks(&UnattendedTrendRecorderEventSink::OnTrendRecorderDetached, this);
}

void UnattendedTrendRecorder::OnAppMessage(const AppMessage& message)
{
    switch (message.type) {
    case AppMsg::ContentLoaded:
    case AppMsg::LiveSourceAttached:
        try {
            // A sender that is not a ThermoDoc casts to null, which AttachToDocument ignores.
            AttachToDocument(dynamic_cast<ThermoDoc*>(message.sender));
        } catch (const CException& error) {
            LogError(error.GetErrorMessage());
        }
        return;
    case AppMsg::ContentReset:
    case AppMsg::LiveSourceDetaching:
        // Only the document is let go. m_running and m_parameters stay, so the next attach message
        // resumes the run with the same triggers and location.
        DetachFromDocument();
        return;
    default:
        return;
    }
}

void UnattendedTrendRecorder::OnTrigger(ActionTrigger* trigger, long)
{
    // Handled directly on this thread, not queued, so that an exception from an instant start
    // travels back through Activate into Start.
    if (RunLater::IsUiThread()) {
        OnTriggerOnUiThread(trigger);
        return;
    }
    // Without a RunLater instance the firing is dropped.
    if (RunLater* later = RunLater::Instance(false))
        later->PostponeToMessageQueue(
            CRefcountPtr<RunLaterObject>(new TriggerCall(m_self, CRefcountPtr<ActionTrigger>(trigger))));
}

void UnattendedTrendRecorder::OnTriggerOnUiThread(ActionTrigger* trigger)
{
    // Stale: the recorder stopped or detached, or the trigger was replaced or disarmed since.
    if (!m_running || !m_recorder || !trigger || !trigger->IsActive())
        return;
    // Compared by identity with the current pair. If the stop trigger fires twice before the first
    // call runs, that call disarms it, and the second is turned away above unless a new recording
    // has armed it again.
    if (trigger == m_parameters.startTrigger.Get())
        OnStartTrigger();
    else if (trigger == m_parameters.stopTrigger.Get())
        OnStopTrigger();
}

void UnattendedTrendRecorder::OnStartTrigger()
{
    // Without a measurement set no recording starts, yet the triggers still change over below. The
    // same holds after a logged failure: the stop trigger's firing then finds nothing recording
    // and arms the start for another try.
    if (m_recorder && m_parameters.measurementSet) {
        try {
            m_recorder->Start(m_parameters.measurementSet);
            m_events.NotifySinks(&UnattendedTrendRecorderEventSink::OnTrendRecordingStarted, this);
        } catch (const CException& error) {
            if (m_starting)
                throw;
            LogError(error.GetErrorMessage());
        }
    }
    // The start is disarmed before the stop is armed. Should the stop fire inside Activate,
    // OnStopTrigger arms the start again, and a later Deactivate would undo that.
    if (m_parameters.startTrigger)
        m_parameters.startTrigger->Deactivate();
    if (m_parameters.stopTrigger)
        m_parameters.stopTrigger->Activate(0);
}

void UnattendedTrendRecorder::OnStopTrigger()
{
    if (m_parameters.stopTrigger)
        m_parameters.stopTrigger->Deactivate();
    // The recording may be over already or may never have begun, so only a running one is stopped.
    if (m_recorder && m_recorder->IsRecording())
        m_recorder->Stop(false);
    // The recorder always waits for the next start after a stop.
    if (m_parameters.startTrigger)
        m_parameters.startTrigger->Activate(0);
}

void UnattendedTrendRecorder::OnTriggerError(ActionTrigger* trigger, const CString& message)
{
    // An error only goes to the log; the triggers and the recording stay as they are.
    const CString name = trigger ? trigger->GetDisplayName() : CString();
    LogError(FormatString("%s trigger error: %s", name.GetString(), message.GetString()));
}

void UnattendedTrendRecorder::OnTrendFileOpened(ThermoProbeTrendRecorder*, const CString& path)
{
    m_events.NotifySinks(&UnattendedTrendRecorderEventSink::OnWritingLocation, this, path);
}

void UnattendedTrendRecorder::OnTrendRecordingStopped(ThermoProbeTrendRecorder*, bool failed)
{
    // Passes on the end of a recording without touching the triggers: after a failed one the stop
    // trigger stays armed, and its firing leads back to the start.
    m_events.NotifySinks(&UnattendedTrendRecorderEventSink::OnTrendRecordingStopped, this, failed);
}

void UnattendedTrendRecorder::OnTrendFrame(ThermoProbeTrendRecorder*, const ThermoProbeTrendFrameInfo& info)
{
    // Held: a trigger's handler may replace what the recorder holds.
    const CRefcountPtr<ActionTrigger> start = m_parameters.startTrigger;
    const CRefcountPtr<ActionTrigger> stop = m_parameters.stopTrigger;
    CThermo* frame = info.frame.Get();
    if (start)
        start->ProcessFrame(0, frame);
    // Runs after the start trigger, so a stop trigger that the start has just armed on this thread
    // already sees the same frame. Its first argument tells whether the frame was measured; the
    // start trigger gets 0 in either case.
    if (stop)
        stop->ProcessFrame(info.measured ? 1 : 0, frame);
}

bool UnattendedTrendRecorderAutoStart(UnattendedTrendRecorder& recorder,
                                      const CRefcountPtr<SettingsProfile>& section)
{
    try {
        UnattendedTrendRecorderSettings settings;
        // A null section leaves the defaults, where recording is off, so the function returns true
        // without starting.
        if (section)
            settings.Load(*section);
        if (!settings.RecordingEnabled)
            return true;
        UnattendedTrendRecorderParameters parameters;
        MakeTrendRecorderParameters(settings, true, parameters);
        // Checked before the triggers are made, so a bad location ends the start with nothing to
        // undo.
        if (!CheckRecordingLocation(parameters.location.Get()))
            return false;
        const CWaitCursor wait;
        parameters.startTrigger = CreateTriggerById(settings.StartTriggerId, true);
        parameters.stopTrigger = CreateTriggerById(settings.StopTriggerId, false);
        if (!parameters.startTrigger || !parameters.stopTrigger)
            throw CCustomException(TranslateText("TA001877", "Failed to create recording triggers."));
        // The section cannot be null here, because the defaults of a missing one returned above.
        LoadTriggerSettings(section, *parameters.startTrigger, true);
        LoadTriggerSettings(section, *parameters.stopTrigger, false);
        // An instant start that fails throws out of this call, is logged below and turns the
        // result into false.
        recorder.Start(parameters);
        return true;
    } catch (const CException& error) {
        LogError(FormatString(
            TranslateText("TA002277", "Trend recorder auto-start failed. Error:\n'%s'").GetString(),
            error.GetErrorMessage().GetString()));
        return false;
    }
}

bool UnattendedTrendRecorderAutoStart(UnattendedTrendRecorder& recorder, ProcessControlSession&)
{
    return UnattendedTrendRecorderAutoStart(recorder, GetUnattendedTrendRecorderSection());
}

} // namespace tessaro
