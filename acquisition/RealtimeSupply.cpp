/*
 * Runs a live camera connection and hands the worker thread's frames to the document. Create makes
 * a supply, whose constructor starts the acquisition and waits for a first frame, and then gives
 * it to the document. From then on frame messages lead to OnFrameReady, which drains the worker's
 * queue; DeliverDrained decides for each frame whether it is shown, measured or appended, and
 * DeliverToDocument carries that out. Idle ticks pace the drains, so other work gets its turn
 * between batches. New frame rates are applied by a Stop followed by a Start.
 */
#include "acquisition/RealtimeSupply.h"

#include "acquisition/CameraLinkSettings.h"
#include "acquisition/ImageRecomposerRegistry.h"
#include "acquisition/NorvalyAutomationExtra.h"
#include "acquisition/RealtimeSupplyHealth.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "acquisition/ThermoDocRealtimeSupply.h"
#include "app/AppMessageTypes.h"
#include "app/CalvetroApp.h"
#include "app/GPSTracker.h"
#include "app/ImageOpening.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "document/ImageSequence.h"
#include "document/PreviewPictureWindow.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/AppConfig.h"
#include "platform/dravune/ListenerErrorLog.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/dravune/SystemInfo.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/NorvalyProcessingMark.h"
#include "platform/zentaro/ImagerEvent.h"

#include <QApplication>
#include <QCoreApplication>
#include <QThread>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>
#include <exception>

namespace tessaro {

namespace {

// Supplies under construction (user-interface thread only).
int g_changesInProgress = 0;

// Marks a construction as in progress until the scope is left, also by an exception. The
// constructor processes events while it waits, and a Create called from one of them is refused by
// this count.
class ChangeScope
{
public:
    ChangeScope() { ++g_changesInProgress; }
    ~ChangeScope() { --g_changesInProgress; }
    ChangeScope(const ChangeScope&) = delete;
    ChangeScope& operator=(const ChangeScope&) = delete;
};

// A display interval setting: read as a number, truncated, raised to 10 when 10 or less.
unsigned ReadDisplayInterval(const char* key, int defaultValue)
{
    const double value = AppConfig::GetDouble("RealtimeSupply", key, defaultValue);
    // A value that is not finite ends up at 10 too, not at the default.
    if (!std::isfinite(value) || value <= 10.0)
        return 10;
    // The upper limit, one hour in milliseconds, keeps the conversion to unsigned in range; 250.9
    // becomes 250.
    return unsigned(std::min(value, 3.6e6));
}

CDateTime FrameTime(const CThermo& frame)
{
    return CDateTime::FromQDateTime(frame.UTCDateTime());
}

void LogWorkerListenerError(const char* what)
{
    SystemLog::Instance().RepeatedError(RealtimeSupplyThread::ErrorId,
                                        TranslateText("CV0114", "Live frame listener failed:") + " " + what,
                                        CDateTime::GetUTCSystemTime());
}

void LogDrainError(const char* what)
{
    SystemLog::Instance().RepeatedError(RealtimeSupplyThread::ErrorId,
                                        TranslateText("CV0106", "Live frame not delivered:") + " " + what,
                                        CDateTime::GetUTCSystemTime());
}

} // namespace

bool RealtimeSupply::IsChangeInProgress()
{
    return g_changesInProgress > 0;
}

// Throws while another supply is being made, when the source is missing or not connected, and when
// the start or the first frame fails. Returns null when no document takes the supply.
RealtimeSupply* RealtimeSupply::Create(RealtimeSupplyParameters parameters)
{
    if (IsChangeInProgress())
        throw CCustomException(TranslateText("CV0101", "The camera connection is being established."));
    if (!parameters.source || !parameters.source->IsConnected())
        throw CCustomException(
            TranslateText("SD042", "Connection to the camera is not setup, press 'Connect' button."));
    ThermoDoc* document = GetThermoDocInstance();
    // The document gives up its former supply before the new one starts its acquisition.
    if (document && GetRealtimeSupply(*document))
        SetRealtimeSupply(*document, nullptr);
    auto supply = std::make_unique<RealtimeSupply>(std::move(parameters), document);
    // The move below empties the smart pointer, so this plain one is kept for use after a
    // successful attach.
    RealtimeSupply* created = supply.get();
    // A document is known now: the one given, or the one the first frame created.
    ThermoDoc* owner = supply->GetDocument();
    const bool attached = owner && SetRealtimeSupply(*owner, std::move(supply));
    // Reached whether or not a document took the supply. A failed construction does not get here;
    // its catch block makes this call itself, with true.
    ImageRecomposerRegistry::Instance().FinishSupplyAttach(0, false);
    if (!attached) {
        SystemLog::Instance().Error(
            TranslateText("CV0102", "The live images could not be shown: no document took them."),
            CDateTime::GetUTCSystemTime());
        return nullptr; // the supply went with `supply`
    }
    created->StartIdleTimer();
    return created;
}

RealtimeSupply::RealtimeSupply(RealtimeSupplyParameters parameters, ThermoDoc* document)
    : EventSourceT<RealtimeSupplyEventSink>(true), AppMessageSubscriber(AppMessageList::Normal),
      m_thread(*this), m_statistics(*this), m_parameters(std::move(parameters)), m_document(document)
{
    // Stored in clamped form because SetFrameRates compares its own clamped value with it to find
    // out whether anything changed.
    m_parameters.FramesToAverage = ClampFramesToAverage(m_parameters.FramesToAverage);
    const ChangeScope change;
    const CWaitCursor waitCursor;
    setObjectName(QStringLiteral("RealtimeSupply"));
    // The worker asks the tracker for fixes; it is made here, on the user-interface thread.
    GPSTracker::Instance();
    m_maxDisplayIntervalMs = ReadDisplayInterval("MaxDisplayIntervalMs", 250);
    m_minDisplayIntervalMs = ReadDisplayInterval("MinDisplayIntervalMs", 20);
    ImageRecomposerRegistry::Instance().AcquireForSupply(m_recomposer);
    SetEnabled(1);
    try {
        Start();
        WaitForFirstFrame();
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the started parts
        // are taken down here. If Start itself failed, m_running is still false and Stop does
        // nothing.
        ImageRecomposerRegistry::Instance().FinishSupplyAttach(0, true);
        Stop();
        SetEnabled(0);
        m_thread.StopThread();
        throw;
    }
}

RealtimeSupply::~RealtimeSupply()
{
    // Stopping comes first, while the source, the health monitor and the sinks can still be used.
    Stop();
    if (m_idleTimer)
        killTimer(m_idleTimer);
    m_idleTimer = 0;
    SetEnabled(0);
    ThermoDocRealtimeSupply::DetachAllFrom(this);
    // The source was given the thread's frame buffer when the acquisition started, so it is
    // destroyed while the thread object still exists.
    Destroy(m_parameters.source);
    m_thread.StopThread();
}

// A sink goes into two lists: the base class's for the ordinary events, and the worker's for those
// sent by NotifyWorkerSinks.
void RealtimeSupply::AddSink(RealtimeSupplyEventSink& sink) const
{
    EventSourceT::AddSink(sink);
    m_workerSinks.AddSink(sink);
}

void RealtimeSupply::RemoveSink(RealtimeSupplyEventSink& sink) const
{
    m_workerSinks.RemoveSink(sink);
    EventSourceT::RemoveSink(sink);
}

void RealtimeSupply::NotifyWorkerSinks(void (RealtimeSupplyEventSink::*operation)(RealtimeSupply*,
                                                                                  ProcessFrameArgs*),
                                       ProcessFrameArgs& args)
{
    // The source tells every listener before it passes the first failure on; the frame goes on.
    try {
        m_workerSinks.NotifySinks(operation, this, &args);
    } catch (const std::exception& error) {
        LogWorkerListenerError(error.what());
    } catch (...) {
        LogWorkerListenerError("unknown error");
    }
}

double RealtimeSupply::GetAcquisitionFps() const
{
    return FrameRateWithUnitToFPS(m_parameters.FrameRate, m_parameters.FrameRateUnit);
}

double RealtimeSupply::GetProcessingFps() const
{
    return FrameRateWithUnitToFPS(m_parameters.ProcessingFrameRate, m_parameters.ProcessingFrameRateUnit);
}

void RealtimeSupply::Start()
{
    if (m_running)
        return;
    ThermoImageSource* source = m_parameters.source.get();
    // The thread gets its rates before the source gets the thread's buffer, so the first frame
    // already meets the new settings.
    m_thread.Reset(GetAcquisitionFps(), m_parameters.FramesToAverage, this, GetProcessingFps());
    if (!source || !source->StartAcquisition(m_thread.GetFrameBuffer())) {
        // m_running is still false at this point, so after the exception the supply counts as
        // stopped and Start can be tried again.
        m_thread.ClearTargetWindow();
        throw CCustomException(
            TranslateText("TA001907", "Failed to start image acquisition - camera does not respond."));
    }
    m_deferredMessages = 0;
    m_running = true;
    m_liveDisplay = true;
    m_deliveryRate.Reset();
    // Each run gets a new health monitor, made before the sinks hear of the start, so they can
    // already ask for the connection's health.
    m_health = std::make_unique<RealtimeSupplyHealth>(*this);
    m_statistics.Reset();
    NotifySinks(&RealtimeSupplyEventSink::OnRealtimeSupplyStarted, this);
    SetApplicationMode(1, true);
}

void RealtimeSupply::Stop()
{
    if (!m_running)
        return;
    // Cleared before anything else: OnFrameReady and its drain loop test it, so frame messages
    // still waiting deliver nothing during the shutdown.
    m_running = false;
    m_thread.ClearTargetWindow();
    if (ThermoImageSource* source = m_parameters.source.get())
        source->StopAcquisition();
    m_health.reset();
    NotifySinks(&RealtimeSupplyEventSink::OnRealtimeSupplyStopped, this);
    if (ThermoDoc* document = GetDocument()) {
        const int count = document->GetImageSequence().GetCount();
        // The picture shown last may be a live image that was never appended, so the document goes
        // to the last frame it really holds.
        if (count >= 1)
            document->SelectFrame(count - 1);
    }
    SetApplicationMode(0, true);
}

void RealtimeSupply::SetApplicationMode(int mode, bool flag)
{
    if (CalvetroApp* app = CalvetroApp::Get())
        app->GetApplicationMode().SetMode(mode, flag ? 1 : 0);
}

// Switching the display off does not stop the acquisition. Processing frames are still appended,
// and a frame with an action ready in mode 2 is still shown.
void RealtimeSupply::SetLiveDisplay(bool liveDisplay)
{
    m_liveDisplay = liveDisplay;
    NotifySinks(&RealtimeSupplyEventSink::OnLiveDisplayChanged, this, liveDisplay);
    SetApplicationMode(1, liveDisplay);
}

// Returns false without a restart when all five values are unchanged. A running supply is stopped
// and started, so the sinks hear both events. If that start throws, the new values stay stored and
// the supply stays stopped.
bool RealtimeSupply::SetFrameRates(double frameRate, e_FrameRateUnit frameRateUnit,
                                   double processingFrameRate, e_FrameRateUnit processingFrameRateUnit,
                                   int framesToAverage)
{
    framesToAverage = ClampFramesToAverage(framesToAverage);
    RealtimeSupplyParameters& p = m_parameters;
    if (p.FrameRate == frameRate && p.FrameRateUnit == frameRateUnit &&
        p.ProcessingFrameRate == processingFrameRate &&
        p.ProcessingFrameRateUnit == processingFrameRateUnit && p.FramesToAverage == framesToAverage)
        return false;
    p.FrameRate = frameRate;
    p.FrameRateUnit = frameRateUnit;
    p.ProcessingFrameRate = processingFrameRate;
    p.ProcessingFrameRateUnit = processingFrameRateUnit;
    p.FramesToAverage = framesToAverage;
    if (m_running) {
        Stop();
        Start();
    }
    return true;
}

// Needs no restart, as TrimDocumentFrames reads the length before each append. Zero and negative
// lengths are turned away.
bool RealtimeSupply::SetBufferLength(int frames)
{
    if (frames <= 0 || frames == m_parameters.BufferLengthInFrames)
        return false;
    m_parameters.BufferLengthInFrames = frames;
    return true;
}

void RealtimeSupply::ReloadCameraLinkSettings(const Project& project)
{
    CameraLinkSettings settings;
    settings.Load(project);
    SetFrameRates(settings.FrameRate, settings.FrameRateUnit, settings.ProcessingFrameRate,
                  settings.ProcessingFrameRateUnit, settings.FramesToAverage);
    SetBufferLength(settings.BufferLengthInFrames);
}

// Without a health monitor, as when the supply is stopped, the connection counts as healthy.
bool RealtimeSupply::IsConnectionHealthy() const
{
    return !m_health || m_health->IsHealthy();
}

void RealtimeSupply::WaitForFirstFrame()
{
    // User input is held back while waiting (the design captures the mouse): commands cannot run,
    // and the change guard turns away the programmatic ones.
    const CTickCounter waited;
    while (m_framesDelivered == 0 && waited.GetElapsed() < FirstFrameTimeoutMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QCoreApplication::sendPostedEvents(this);
        QThread::msleep(1);
    }
    // Tested again after the loop, because a frame delivered in the last pass counts even if the
    // time has run out.
    if (m_framesDelivered > 0)
        return;
    // The source's corruption report tells a poor connection from a camera that sends nothing, and
    // selects the message.
    const ThermoImageSource* source = GetImageSource();
    if (source && HasCorruptedFrames(*source))
        throw CCustomException(TranslateText("TA001908A",
                                             "Connection was established, but all received images are "
                                             "corrupted/incomplete (poor connection)."));
    throw CCustomException(
        TranslateText("TA001908", "Connection was established, but no data is received from the camera."));
}

void RealtimeSupply::StartIdleTimer()
{
    if (!m_idleTimer)
        m_idleTimer = startTimer(IdleTimerMs);
}

bool RealtimeSupply::event(QEvent* event)
{
    RealtimeSupplyWindowEvent::TakeOver(event);
    if (event->type() == RealtimeSupplyWindowEvent::EventType()) {
        const unsigned message = static_cast<RealtimeSupplyWindowEvent*>(event)->GetMessage();
        if (message == RealtimeSupplyThread::MessageFrameReady)
            OnFrameReady();
        else if (message == RealtimeSupplyThread::MessageImagerEvent)
            OnImagerEvent();
        // A message of this event type with another number is also taken as handled.
        return true;
    }
    return QObject::event(event);
}

void RealtimeSupply::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_idleTimer)
        RunIdleProcessing();
    else
        QObject::timerEvent(event);
}

void RealtimeSupply::RunIdleProcessing()
{
    // The application's idle pass announces the idle tick; without an application object (a
    // program that only shows live images) the supply announces it itself.
    if (CalvetroApp* app = CalvetroApp::Get())
        app->OnIdle(0);
    else
        m_idleSender.Send(AppMsg::IdleTick, 0, nullptr);
}

void RealtimeSupply::OnAppMessage(const AppMessage& message)
{
    switch (message.type) {
    // A processing frame that becomes the current picture of this supply's document restarts the
    // measuring clock, whoever selected it. DeliverDrained then waits a full update interval
    // before it asks for the next measurement.
    case AppMsg::NewCurrentPicture:
        if (ThermoDoc* document = GetDocument())
            if (message.sender == static_cast<AppMessageSender*>(document) &&
                IsProcessingFrame(document->GetThermo()))
                m_sinceMeasured.Start();
        break;
    case AppMsg::IdleTick:
        ++m_idleTicks;
        // One message is posted again per tick. If three were put off, the first one served sets
        // the count back to 0 and its drain stands for all three.
        if (m_deferredMessages > 0) {
            --m_deferredMessages;
            QCoreApplication::postEvent(
                this, new RealtimeSupplyWindowEvent(RealtimeSupplyThread::MessageFrameReady));
        }
        break;
    case AppMsg::PreviewPictureChanged:
        if (message.param == 2)
            EndSettingsAdjustment(message);
        break;
    default:
        break;
    }
}

void RealtimeSupply::EndSettingsAdjustment(const AppMessage& message)
{
    // A picture window beside the live picture closes: a camera adjustment shown with it ends, and
    // the document keeps its changes when the adjuster says so.
    if (!dynamic_cast<PreviewPictureWindow*>(message.sender))
        return;
    ThermoImageSource* source = GetImageSource();
    ThermoSourceSettingsAdjuster* adjuster = source ? source->GetSettingsAdjuster() : nullptr;
    if (!adjuster || !adjuster->IsActive())
        return;
    if (adjuster->IsDocumentModified())
        if (ThermoDoc* document = GetDocument())
            document->SetModifiedFlag(true);
    adjuster->End(0);
}

// Reads until the buffer is empty, so one message can serve several events and a later one may
// find none. The health monitor, when there is one, is told before the sinks; without it the sinks
// still get the event.
void RealtimeSupply::OnImagerEvent()
{
    ImagerEvent event;
    while (m_thread.GetFrameBuffer().ReadNextImagerEvent(event)) {
        if (m_health) {
            if (event.type == ImagerEventParametersChanged)
                m_health->RefreshReconnectParameters();
            else if (event.type == ImagerEventSuspend)
                m_health->Suspend(true);
            else if (event.type == ImagerEventResume)
                m_health->Suspend(false);
        }
        // Served from a posted event: a failing listener is reported, never passed into the event loop.
        ListenerErrorLog::Guard([&] { NotifySinks(&RealtimeSupplyEventSink::OnImagerEvent, this, &event); });
    }
}

void RealtimeSupply::OnFrameReady()
{
    if (!m_running)
        return;
    // At most one batch runs per idle tick. Without this, a fast camera could keep the event loop
    // busy with frames alone.
    if (m_idleTicks == 0) {
        ++m_deferredMessages; // served after the next idle tick
        return;
    }
    m_deferredMessages = 0;
    const CTickCounter drain;
    CThermoPtr frame;
    CThermoPtr raw;
    if (!m_thread.PopFrame(&frame, &raw))
        return;
    // The tick is used up only when a frame was found; an empty queue leaves it for the next
    // message.
    m_idleTicks = 0;
    if (m_health && raw)
        m_health->OnFrame(*raw);
    // A listener may drop the supply (a command run from its handler): the drain then ends.
    const QPointer<RealtimeSupply> alive(this);
    while (frame && m_running) {
        // A listener that fails on the frame is reported; the frame still goes to the document and
        // the other listeners (the source has told them all).
        ListenerErrorLog::Guard([&] { NotifySinks(&RealtimeSupplyEventSink::OnFrameArrived, this, &frame); });
        if (!alive)
            return;
        // The next frame is taken before the current one is delivered, because DeliverDrained has
        // to know whether another is waiting. Once the budget is used up nothing more is taken:
        // the frame in hand is delivered, the loop ends and the rest stays queued.
        const std::int64_t elapsed = drain.GetElapsed();
        CThermoPtr next;
        if (elapsed <= DrainBudgetMs && m_thread.PopFrame(&next, &raw) && m_health && raw)
            m_health->OnFrame(*raw);
        try {
            DeliverDrained(frame, next != nullptr, elapsed);
        } catch (const std::exception& error) {
            LogDrainError(error.what());
        } catch (...) {
            LogDrainError("unknown error");
        }
        if (!alive)
            return;
        // A frame counts even when its delivery failed. This ends the wait for the first frame,
        // and Create then finds out for itself whether there is a document.
        ++m_framesDelivered;
        frame = next;
    }
    m_statistics.Update();
}

void RealtimeSupply::DeliverDrained(CThermoPtr frame, bool nextWaiting, std::int64_t elapsedMs)
{
    m_deliveryRate.OnFrame(FrameTime(*frame));
    const std::int64_t sinceShown = m_sinceShown.GetElapsed();
    bool shown = false;
    // With limits of 250 and 20 ms, a frame arriving 40 ms after the last shown one is shown if no
    // other waits behind it and the drain is within its budget. If another waits, it is passed
    // over, until 250 ms have gone by.
    if (m_liveDisplay)
        shown = m_framesDelivered == 0 || sinceShown >= std::int64_t(m_maxDisplayIntervalMs) ||
                (!nextWaiting && elapsedMs <= DrainBudgetMs &&
                 sinceShown >= std::int64_t(m_minDisplayIntervalMs));
    int flags = shown ? DeliverShow : 0;
    // An action ready in this mode needs the frame on display and measured, even with the live
    // display off. The assignment loses nothing, since DeliverShow is the only flag that can be
    // set so far.
    if (HasPendingActionReady(frame.Get(), 2))
        flags = DeliverShow | DeliverMeasure;
    if (IsProcessingFrame(frame.Get())) {
        flags |= DeliverAppend;
        // Measuring happens as part of showing, so this flag has no effect on a frame that is only
        // appended. The clock then runs on, and the next processing frame that is shown gets
        // measured.
        if (m_sinceMeasured.IsElapsed(ThermoDoc::GetMeasurementUpdateRateMs()))
            flags |= DeliverMeasure;
    }
    if (flags & DeliverShow)
        m_sinceShown.Start();
    CRefcountPtr<CPreMemoryImage> image;
    // A frame the document did not take reaches neither the OnFrameDelivered sinks nor the
    // statistics.
    if (!DeliverToDocument(frame, flags, image))
        return;
    DeliveredFrame delivered;
    delivered.frame = frame;
    delivered.deliveryRate = m_deliveryRate.FrameRate();
    delivered.documentImage = image;
    delivered.shown = (flags & DeliverShow) != 0;
    delivered.processing = (flags & DeliverAppend) != 0;
    const QPointer<RealtimeSupply> alive(this);
    ListenerErrorLog::Guard(
        [&] { NotifySinks(&RealtimeSupplyEventSink::OnFrameDelivered, this, &delivered); });
    if (alive)
        m_statistics.OnFrameDelivered(*frame, delivered.processing, delivered.shown);
}

bool RealtimeSupply::DeliverToDocument(const CThermoPtr& frame, int flags,
                                       CRefcountPtr<CPreMemoryImage>& image)
{
    const PESilentScope silent;
    if (!frame)
        return false;
    ThermoDoc* document = GetDocument();
    // The name moves on with processing frames only, so live frames between two of them carry the
    // name of the earlier one.
    if (IsProcessingFrame(frame.Get()))
        m_frameNames.Next(document ? &document->GetImageSequence() : nullptr);
    const CString name = m_frameNames.Format();
    frame->SetFileName(name);
    image = CPreMemoryImage::Create(frame);
    if (!image)
        return false;
    image->SetSingleImagePath(name);
    if (!document)
        return CreateDocument(image);

    // After clearing, this frame is the first of a new sequence, so it is appended, shown and
    // measured whatever the caller decided.
    const bool cleared = PrepareDocument(image);
    if (cleared)
        flags |= DeliverShow | DeliverMeasure | DeliverAppend;
    ImageSequence& sequence = document->GetImageSequence();
    sequence.SetSortOrder(ImageSequence::SortByTime);
    if (flags & DeliverAppend) {
        // Room is made before the append, so the sequence does not exceed its length even briefly.
        TrimDocumentFrames();
        if (!sequence.AppendImage(image, WorkflowKindSequence))
            return false;
    }
    if (flags & DeliverShow) {
        const int measure = (flags & DeliverMeasure) ? 1 : -1;
        // An appended frame is selected at its place at the end of the sequence; one that is not
        // kept is shown as a loose image, leaving the sequence as it is.
        const bool taken = (flags & DeliverAppend)
                               ? document->SelectFrameLive(sequence.GetCount() - 1, measure)
                               : document->ShowLiveImage(CPreloadImagePtr(image.Get()), measure);
        if (!taken)
            return false;
    }
    if (cleared)
        document->UpdateAllViews(nullptr, HintVisualLayer, nullptr);
    return true;
}

// Returns true when it emptied the sequence. Existing images stay only if the document has no
// workflow or a sequence workflow and the sequence accepts the new image; otherwise all of them
// go.
bool RealtimeSupply::PrepareDocument(const CRefcountPtr<CPreMemoryImage>& image)
{
    ThermoDoc* document = GetDocument();
    if (!document)
        return false;
    ImageSequence& sequence = document->GetImageSequence();
    const ImageWorkflow* workflow = document->GetWorkflow();
    const int kind = workflow ? workflow->GetKind() : WorkflowKindNull;
    if ((kind == WorkflowKindNull || kind == WorkflowKindSequence) && sequence.AcceptsImage(image.Get()))
        return false;
    sequence.Clear();
    return true;
}

// Under low memory the oldest frame goes before each append, so the sequence stops growing even
// below its set length.
void RealtimeSupply::TrimDocumentFrames()
{
    ThermoDoc* document = GetDocument();
    if (!document)
        return;
    ImageSequence& sequence = document->GetImageSequence();
    const int count = sequence.GetCount();
    // A length of zero or less is treated as 1, which leaves room for the frame about to be
    // appended.
    const int length = std::max(1, m_parameters.BufferLengthInFrames);
    // Both indexes are included. With 120 frames and a length of 100, frames 0 to 20 go, 99 stay,
    // and the append makes 100.
    if (count >= length)
        sequence.RemoveImages(0, count - length);
    else if (count > 0 && SystemInfo::IsLowMemory())
        sequence.RemoveImages(0, 0);
}

// Loads the image through the program's ordinary opening and then adopts the document that exists
// afterwards. If there is no opening or it fails, the supply still has no document and the frame
// counts as not delivered.
bool RealtimeSupply::CreateDocument(const CRefcountPtr<CPreMemoryImage>& image)
{
    const CWaitCursor waitCursor;
    ImageOpening* opening = ImageOpening::Current();
    if (!opening || !opening->LoadImagesIntoDocument({CPreloadImagePtr(image.Get())}))
        return false;
    m_document = GetThermoDocInstance();
    return m_document != nullptr;
}

} // namespace tessaro
