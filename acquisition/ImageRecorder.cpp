/*
 * Turns trigger firings into recordings and carries live frames from the supply to the collector.
 * A firing comes through the relay to OnTriggerMessage, which picks OnStartTrigger or
 * OnStopTrigger; these drive the collector, tell the listeners and change which triggers are
 * armed. Collector events are passed on to the recorder's own listeners. m_collector exists
 * exactly while the recorder is attached, so its presence serves as the attached state.
 */
#include "acquisition/ImageRecorder.h"

#include "acquisition/ImageCollector.h"
#include "acquisition/RealtimeFrameStatistics.h"
#include "acquisition/RealtimeSupply.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/NorvalyProcessingMark.h"
#include "platform/zentaro/ActionTrigger.h"

#include <QObject>

#include <algorithm>

namespace tessaro {

ImageRecorder::ImageRecorder(const ImageRecorderParameters& parameters)
    : m_parameters(parameters), m_window(std::make_unique<QObject>()),
      m_relay(
          m_window.get(),
          [this](const CRefcountPtr<ActionTrigger>& trigger, long value) {
              OnTriggerMessage(trigger, value);
          },
          [this](const CRefcountPtr<ActionTrigger>& trigger, const CString& message) {
              OnTriggerError(trigger, message);
          })
{}

ImageRecorder::~ImageRecorder()
{
    Detach();
}

bool ImageRecorder::Attach(ThermoDoc& document, RealtimeSupply* supply)
{
    if (IsAttached())
        Detach();
    // Nothing else is set up until the collector exists, so a failure here leaves the recorder
    // detached with only m_lastError changed.
    try {
        m_collector = std::make_unique<ImageCollector>(document, m_parameters);
    } catch (const CException& error) {
        m_lastError = error.GetErrorMessage();
        return false;
    }
    m_collector->GetEventSource().AddSink(*this);
    m_document = &document;
    m_supply = supply;
    if (m_supply)
        m_supply->AddSink(*this);
    m_events.NotifySinks(&ImageRecorderEventSink::OnRecorderAttached, this);
    // The stop trigger gets its listener before the start trigger is activated: Activate may fire
    // at once, and OnStartTrigger then arms the stop trigger, whose firings need the relay in
    // place.
    if (const CRefcountPtr<ActionTrigger> stop = m_parameters.stopTrigger) {
        stop->AlterListener(&m_relay);
        stop->Deactivate();
    }
    if (const CRefcountPtr<ActionTrigger> start = m_parameters.startTrigger) {
        start->AlterListener(&m_relay);
        start->Activate(0);
    }
    return true;
}

void ImageRecorder::Detach()
{
    if (!IsAttached())
        return;
    // Disarming comes first, so a firing still in the queue fails the IsActive test in
    // OnTriggerMessage.
    for (const CRefcountPtr<ActionTrigger>& trigger : {m_parameters.startTrigger, m_parameters.stopTrigger}) {
        if (trigger) {
            trigger->Deactivate();
            trigger->AlterListener(nullptr);
        }
    }
    if (m_supply)
        m_supply->RemoveSink(*this);
    m_supply = nullptr;
    m_document = nullptr;
    m_rateMeasured = false;
    // The sink is removed before the collector is destroyed, so nothing the collector reports
    // while it shuts down reaches the recorder. That is why the empty writing location is sent
    // from here.
    m_collector->GetEventSource().RemoveSink(*this);
    m_collector.reset();
    m_events.NotifySinks(&ImageRecorderEventSink::OnWritingLocation, this, CString());
    m_events.NotifySinks(&ImageRecorderEventSink::OnRecorderDetached, this);
}

void ImageRecorder::OnStartTrigger()
{
    if (m_collector) {
        m_collector->StartRecording();
        m_events.NotifySinks(&ImageRecorderEventSink::OnRecordingStarted, this);
    }
    if (m_parameters.startTrigger)
        m_parameters.startTrigger->Deactivate();
    if (m_parameters.stopTrigger)
        m_parameters.stopTrigger->Rearm(0);
}

void ImageRecorder::OnStopTrigger(bool framesAfterAllowed)
{
    if (m_parameters.stopTrigger)
        m_parameters.stopTrigger->Deactivate();
    if (m_collector) {
        m_collector->StopRecording(framesAfterAllowed);
        // Asked after StopRecording, when the collector knows whether frames after are still due.
        m_events.NotifySinks(&ImageRecorderEventSink::OnRecordingStopped, this,
                             m_collector->IsRecordingFramesAfter());
    }
    // Without cycling the start trigger stays disarmed, so it cannot begin a second recording
    // during this attachment.
    if (m_parameters.cycle && m_parameters.startTrigger)
        m_parameters.startTrigger->Rearm(0);
}

void ImageRecorder::OnTriggerMessage(const CRefcountPtr<ActionTrigger>& trigger, long)
{
    // A firing queued before its trigger was disarmed (handled already, or detached) is stale.
    if (!trigger || !trigger->IsActive())
        return;
    if (trigger == m_parameters.startTrigger)
        OnStartTrigger();
    else if (trigger == m_parameters.stopTrigger)
        OnStopTrigger(true);
}

void ImageRecorder::OnTriggerError(const CRefcountPtr<ActionTrigger>& trigger, const CString& message)
{
    const CString name = trigger ? trigger->GetDisplayName() : CString();
    m_events.NotifySinks(&ImageRecorderEventSink::OnRecorderError, this,
                         FormatString("%s trigger error: %s", name.GetString(), message.GetString()));
}

void ImageRecorder::OnFrameDelivered(RealtimeSupply*, DeliveredFrame* frame)
{
    if (!frame || !IsProcessingFrame(frame->frame.Get()))
        return;
    // Held: a trigger's handler may change what the recorder holds.
    const CThermoPtr thermo = frame->frame;
    const CRefcountPtr<ActionTrigger> start = m_parameters.startTrigger;
    const CRefcountPtr<ActionTrigger> stop = m_parameters.stopTrigger;
    const CRefcountPtr<CPreMemoryImage> image = frame->documentImage;
    if (start)
        start->ProcessFrame(0, thermo.Get());
    // m_collector is tested only now because the start trigger's handler may have detached the
    // recorder. If the start trigger fired on this thread during ProcessFrame, recording is
    // already on and this same frame is offered to the collector.
    const bool saved = m_collector && image && m_collector->OnFrame(*image);
    // The stop trigger comes last, so a frame that ends the recording has already been offered for
    // saving. The 1 or 0 tells it whether the frame was really saved; a frame thinned out gives 0.
    if (stop)
        stop->ProcessFrame(saved ? 1 : 0, thermo.Get());
}

void ImageRecorder::OnFrameStatistics(RealtimeSupply*, RealtimeFrameRates* rates)
{
    // Estimates are sent only while recording and only until the saver's first measured rate
    // arrives.
    if (!rates || !m_collector || !m_collector->IsRecording() || m_rateMeasured)
        return;
    double rate = rates->delivered;
    // The estimate is the slower of delivery and the configured rate: 30 delivered with a limit of
    // 10 gives 10, and 8 delivered gives 8. A limit of 0 means no thinning, so the delivered rate
    // stands.
    if (m_parameters.frameRate != 0)
        rate = std::min(rate, m_parameters.frameRate);
    m_events.NotifySinks(&ImageRecorderEventSink::OnRecordingFrameRate, this, rate);
}

void ImageRecorder::OnWritingLocation(ImageCollector*, const CString& path)
{
    m_events.NotifySinks(&ImageRecorderEventSink::OnWritingLocation, this, path);
}

void ImageRecorder::OnWriteFrameRate(ImageCollector*, double framesPerSecond)
{
    // Stays set across recordings until Detach, which lets the next attachment start with
    // estimates again.
    m_rateMeasured = true;
    m_events.NotifySinks(&ImageRecorderEventSink::OnRecordingFrameRate, this, framesPerSecond);
}

void ImageRecorder::OnFramesAfterDone(ImageCollector*)
{
    m_events.NotifySinks(&ImageRecorderEventSink::OnRecordingFinished, this);
}

void ImageRecorder::OnCollectorError(ImageCollector*, const CString& text)
{
    m_events.NotifySinks(&ImageRecorderEventSink::OnRecorderError, this, text);
}

} // namespace tessaro
