/*
 * Keeps at most one ImageRecorder running without a user and ties it to whichever document has a
 * live source. Start gives the triggers their devices, makes the recorder and attaches it at once
 * if a live supply exists; otherwise OnAppMessage attaches it later and detaches it when the
 * source goes, while the recorder itself stays until Stop. Recorder events pass through Relay to
 * the outer listeners. The auto-start function builds the parameters from stored settings, calls
 * Start and turns its exceptions into a log entry and false.
 */
#include "automation/UnattendedImageRecorder.h"

#include "acquisition/ImageRecorder.h"
#include "acquisition/RealtimeSupply.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "app/AppMessageTypes.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlModeHolders.h"
#include "automation/RecordingTriggerSelector.h"
#include "automation/UnattendedImageRecorderSettings.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionIO.h"
#include "platform/zentaro/ActionTrigger.h"
#include "platform/zentaro/DAQDevicePool.h"

namespace tessaro {

namespace {

ThermoDoc* SenderDocument(const AppMessage& message)
{
    // Null when the message has no sender or one that is not a ThermoDoc; callers then do not
    // attach.
    return dynamic_cast<ThermoDoc*>(message.sender);
}

} // namespace

UnattendedImageRecorder::UnattendedImageRecorder(ProcessControlMode& mode)
    : AppMessageSubscriber(AppMessageList::Normal), m_mode(mode)
{
    SetEnabled(1);
}

UnattendedImageRecorder::~UnattendedImageRecorder()
{
    // Bus and recorder events are cut off first, so deleting the recorder relays nothing. The
    // recorder goes before the pool that its triggers may read from.
    SetEnabled(0);
    if (m_recorder)
        m_recorder->GetEventSource().RemoveSink(*this);
    m_recorder.reset();
    m_daqPool.reset();
}

void UnattendedImageRecorder::ProvideTriggerDevices(const ImageRecorderParameters& parameters)
{
    for (const CRefcountPtr<ActionTrigger>& trigger : {parameters.startTrigger, parameters.stopTrigger}) {
        // Either trigger may be missing here, and one that needs no DAQ input does not cause the
        // pool to be acquired.
        if (!trigger || !trigger->GetIONeeds().daqPool)
            continue;
        // Both triggers share one pool, acquired at the first need. The holder becomes a member
        // after the acquisition, so an exception from it leaves m_daqPool empty.
        if (!m_daqPool) {
            auto holder = std::make_unique<DAQDevicePoolHolder>(m_mode);
            m_mode.AcquireDAQDevicePool(holder->Ref());
            m_daqPool = std::move(holder);
        }
        ActionIO io;
        io.daqPool = m_daqPool->Get();
        trigger->SetIO(io);
    }
}

void UnattendedImageRecorder::Start(const ImageRecorderParameters& parameters)
{
    // Checked before anything is touched, so a refused second start leaves the running recorder
    // and its pool as they were.
    if (m_recorder)
        throw CCustomException("Image recorder is already running.");
    ProvideTriggerDevices(parameters);
    m_recorder = std::make_unique<ImageRecorder>(parameters);
    // Listening starts before the attach so that its events are relayed, and the start is
    // announced first so that listeners know the recorder by then.
    m_recorder->GetEventSource().AddSink(*this);
    m_events.NotifySinks(&UnattendedImageRecorderEventSink::OnUnattendedRecorderStarted, m_recorder.get());
    ThermoDoc* document = GetThermoDocInstance();
    RealtimeSupply* supply = document ? GetRealtimeSupply(*document) : nullptr;
    // No document or no supply is not a failure: the recorder then waits unattached for a bus
    // message.
    if (supply && !m_recorder->Attach(*document, supply)) {
        // Copied before the recorder that holds it is deleted. The stop event balances the start
        // already announced, with null because the recorder is gone by then.
        const CString error = m_recorder->GetLastError();
        m_recorder->GetEventSource().RemoveSink(*this);
        m_recorder.reset();
        m_daqPool.reset();
        m_events.NotifySinks(&UnattendedImageRecorderEventSink::OnUnattendedRecorderStopped,
                             static_cast<ImageRecorder*>(nullptr));
        throw CCustomException(error);
    }
    SystemLog::Instance().Info(TranslateText("TA001875", "Unattended image recorder started."),
                               CDateTime::GetUTCSystemTime());
}

void UnattendedImageRecorder::Stop()
{
    if (!m_recorder)
        return;
    // Its detach is not relayed: the listeners learn of the stop itself.
    m_recorder->GetEventSource().RemoveSink(*this);
    // Sent while the recorder still exists, so listeners can use the pointer during the call but
    // must not keep it.
    m_events.NotifySinks(&UnattendedImageRecorderEventSink::OnUnattendedRecorderStopped, m_recorder.get());
    m_recorder->Detach();
    m_recorder.reset();
    m_daqPool.reset();
    SystemLog::Instance().Info(TranslateText("TA001876", "Unattended image recorder stopped."),
                               CDateTime::GetUTCSystemTime());
}

void UnattendedImageRecorder::OnAppMessage(const AppMessage& message)
{
    switch (message.type) {
    case AppMsg::ContentLoaded:
    case AppMsg::LiveSourceAttached: {
        // Both messages can arrive for the same document; the second finds the recorder attached
        // and is ignored.
        if (!m_recorder || m_recorder->IsAttached())
            return;
        ThermoDoc* document = SenderDocument(message);
        RealtimeSupply* supply = document ? GetRealtimeSupply(*document) : nullptr;
        // A failed attach is just logged, as there is no caller to throw to. The recorder stays
        // and tries again at the next such message.
        if (supply && !m_recorder->Attach(*document, supply))
            SystemLog::Instance().Error(m_recorder->GetLastError(), CDateTime::GetUTCSystemTime());
        return;
    }
    case AppMsg::ContentReset:
    case AppMsg::LiveSourceDetaching:
        // The sender is not compared with the attached document. The recorder is kept, so the next
        // live source attaches it again without a new Start.
        if (m_recorder)
            m_recorder->Detach();
        return;
    default:
        return;
    }
}

void UnattendedImageRecorder::OnRecorderAttached(ImageRecorder* recorder)
{
    // Relay converts the base-interface member pointer to the listener interface derived from it,
    // so the call still reaches each listener's own override. The handlers below work the same
    // way.
    Relay(&ImageRecorderEventSink::OnRecorderAttached, recorder);
}

void UnattendedImageRecorder::OnRecorderDetached(ImageRecorder* recorder)
{
    Relay(&ImageRecorderEventSink::OnRecorderDetached, recorder);
}

void UnattendedImageRecorder::OnRecordingStarted(ImageRecorder* recorder)
{
    Relay(&ImageRecorderEventSink::OnRecordingStarted, recorder);
}

void UnattendedImageRecorder::OnRecordingStopped(ImageRecorder* recorder, bool framesAfter)
{
    Relay(&ImageRecorderEventSink::OnRecordingStopped, recorder, framesAfter);
}

void UnattendedImageRecorder::OnRecordingFinished(ImageRecorder* recorder)
{
    Relay(&ImageRecorderEventSink::OnRecordingFinished, recorder);
}

void UnattendedImageRecorder::OnWritingLocation(ImageRecorder* recorder, const CString& path)
{
    Relay(&ImageRecorderEventSink::OnWritingLocation, recorder, path);
}

void UnattendedImageRecorder::OnRecordingFrameRate(ImageRecorder* recorder, double framesPerSecond)
{
    Relay(&ImageRecorderEventSink::OnRecordingFrameRate, recorder, framesPerSecond);
}

void UnattendedImageRecorder::OnRecorderError(ImageRecorder* recorder, const CString& text)
{
    Relay(&ImageRecorderEventSink::OnRecorderError, recorder, text);
    // Nobody watches an unattended recording: the error goes to the event log, and the recording
    // ends at once, with the frames written before it.
    SystemLog::Instance().Error(text, CDateTime::GetUTCSystemTime());
    // Tested after the relay because a listener may have answered the error with Stop, which
    // deletes the recorder. The argument false asks for no frames after the stop.
    if (m_recorder)
        m_recorder->OnStopTrigger(false);
}

bool UnattendedImageRecorderAutoStart(UnattendedImageRecorder& recorder,
                                      const CRefcountPtr<SettingsProfile>& section)
{
    try {
        UnattendedImageRecorderSettings settings;
        if (section)
            settings.Load(*section);
        // Recording switched off is a normal outcome, not a failure, hence true.
        if (!settings.RecordingEnabled)
            return true;
        ImageRecorderParameters parameters;
        // Must come before the location check, which reads the running location from the
        // parameters.
        MakeImageRecorderParameters(settings, parameters);
        if (!CheckRecordingLocation(parameters.runningLocation->GetLocation().Get()))
            return false;
        // Made after the location check, so the wait cursor does not cover its warning box; it
        // lasts until the try block is left.
        const CWaitCursor wait;
        parameters.startTrigger = CreateTriggerById(settings.StartTriggerId, true);
        parameters.stopTrigger = CreateTriggerById(settings.StopTriggerId, false);
        // Both triggers are required, since the next lines dereference them. The exception ends in
        // the handler below.
        if (!parameters.startTrigger || !parameters.stopTrigger)
            throw CCustomException(TranslateText("TA001877", "Failed to create recording triggers."));
        // The stored options go in before Start, which asks the triggers for their device needs.
        LoadTriggerSettings(section, *parameters.startTrigger, true);
        LoadTriggerSettings(section, *parameters.stopTrigger, false);
        recorder.Start(parameters);
        return true;
    } catch (const CException& error) {
        // Failures from Start end here too: with a recorder already running, the log entry quotes
        // "Image recorder is already running." as its reason and the result is false.
        SystemLog::Instance().Error(
            FormatString(
                TranslateText("TA001878", "Image recorder auto-start failed. Error:\n'%s'").GetString(),
                error.GetErrorMessage().GetString()),
            CDateTime::GetUTCSystemTime());
        return false;
    }
}

bool UnattendedImageRecorderAutoStart()
{
    return UnattendedImageRecorderAutoStart(ProcessControlMode::Instance().GetUnattendedImageRecorder(),
                                            GetUnattendedImageRecorderSection());
}

} // namespace tessaro
