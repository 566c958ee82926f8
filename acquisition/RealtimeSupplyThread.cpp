/*
 * Carries camera frames from the frame buffer through a worker thread into a queue that the
 * user-interface thread empties with PopFrame. A thread message starts ProcessFrames; each frame
 * is averaged, composed, sorted into processing or display only, shown to the worker listeners and
 * queued, and then a window event is posted. m_mutex guards the queue, the counters and the
 * pending settings, m_postMutex the target window. Reset does not touch the worker's own
 * estimators: it leaves new settings for the next frame and raises m_generation, which makes a
 * frame still in progress obsolete.
 */
#include "acquisition/RealtimeSupplyThread.h"

#include "acquisition/ImageRecomposer.h"
#include "acquisition/NorvalyAutomationExtra.h"
#include "acquisition/RealtimeSupply.h"
#include "app/GPSTracker.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "platform/dravune/SystemInfo.h"
#include "platform/norvaly/NorvalyProcessingMark.h"

#include <QCoreApplication>

#include <algorithm>
#include <exception>

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#include <sanitizer/tsan_interface.h>
// Defined only in ThreadSanitizer builds. The release in the constructor and the acquire in
// TakeOver tell the tool that an event passes from one thread to another.
#define CALVETRO_TSAN_HANDOVER 1
#endif
#endif

namespace tessaro {

RealtimeSupplyWindowEvent::RealtimeSupplyWindowEvent(unsigned message)
    : QEvent(EventType()), m_message(message)
{
#ifdef CALVETRO_TSAN_HANDOVER
    __tsan_release(this);
#endif
}

RealtimeSupplyWindowEvent::~RealtimeSupplyWindowEvent()
{
    // An event Qt drops undelivered (its target destroyed) is deleted without TakeOver.
    TakeOver(this);
}

void RealtimeSupplyWindowEvent::TakeOver(const QEvent* event)
{
#ifdef CALVETRO_TSAN_HANDOVER
    __tsan_acquire(const_cast<QEvent*>(event));
#else
    (void)event;
#endif
}

QEvent::Type RealtimeSupplyWindowEvent::EventType()
{
    // Registered once, so all events share one type that the receiver can compare with;
    // initialising a local static is thread-safe.
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

RealtimeSupplyThread::RealtimeSupplyThread(RealtimeSupply& owner) : m_owner(owner)
{
    m_thread.StartThread();
    m_frameBuffer.SetNotifyThread(m_thread.ThreadId());
}

RealtimeSupplyThread::~RealtimeSupplyThread()
{
    // Comes before the clean-up because the worker reads the buffer and fills the queue.
    StopThread();
    m_frameBuffer.SetNotifyThread(0);
    CLock2 lock(&m_mutex);
    m_queue.clear();
}

void RealtimeSupplyThread::Reset(double acquisitionFps, int framesToAverage, QObject* targetWindow,
                                 double processingFps)
{
    CLock2 lock(&m_mutex);
    m_queue.clear();
    m_newestRaw = nullptr;
    // Converted to an integer first, then clamped: about one second of frames.
    const double clampedFps = std::clamp(acquisitionFps, 0.0, 1.0e6);
    // The bounds on clampedFps come before the cast, since converting a negative or too large
    // double to unsigned is undefined. 29.97 gives 29 before the queue limits apply.
    m_queueLimit = std::clamp(unsigned(clampedFps), MinQueueLimit, MaxQueueLimit);
    m_frameBuffer.Reset(acquisitionFps);
    {
        // Taken while m_mutex is held, so code that holds m_postMutex must not take m_mutex, or
        // two threads could block each other.
        std::scoped_lock post(m_postMutex);
        m_targetWindow.exchange(targetWindow);
    }
    // The worker uses its sieve, averager, stamper and rate estimator without a lock, so the
    // values are only noted here and TakePendingReset applies them. Of two resets before the next
    // frame, the later wins.
    m_pendingProcessingFps = processingFps;
    m_pendingFramesToAverage = framesToAverage;
    m_resetPending = true;
    ++m_generation;
    m_timing.Clear();
    m_processingFrames = 0;
    m_framesQueued = 0;
    m_lastProcessingTime = CDateTime();
}

void RealtimeSupplyThread::ClearTargetWindow()
{
    // Waits for a post in progress, so after the return no new event goes to the old target.
    // Events already posted may still be pending.
    std::scoped_lock post(m_postMutex);
    m_targetWindow.exchange(nullptr);
}

void RealtimeSupplyThread::StopThread()
{
    // Clearing the target first makes the frame loop drop what is left instead of processing it.
    ClearTargetWindow();
    m_thread.StopThread(5000);
}

void RealtimeSupplyThread::ClearQueue()
{
    CLock2 lock(&m_mutex);
    m_queue.clear();
    m_newestRaw = nullptr;
}

CThermoPtr RealtimeSupplyThread::GetNewestRawFrame() const
{
    CLock2 lock(&m_mutex);
    return m_newestRaw;
}

// Either pointer may be null when that frame is not wanted. On an empty queue both stay unchanged.
bool RealtimeSupplyThread::PopFrame(CThermoPtr* processed, CThermoPtr* raw)
{
    CLock2 lock(&m_mutex);
    if (m_queue.empty())
        return false;
    if (processed)
        *processed = m_queue.front().first;
    if (raw)
        *raw = m_queue.front().second;
    m_queue.pop_front();
    return true;
}

void RealtimeSupplyThread::GetStats(RealtimeSupplyThreadStats& stats) const
{
    // Read outside m_mutex, so the buffer counts and the queue counts are not one common snapshot.
    m_frameBuffer.GetStats(stats.bufferWritten, stats.bufferRead, stats.bufferDropped);
    CLock2 lock(&m_mutex);
    stats.processingFrames = m_processingFrames;
    stats.framesQueued = m_framesQueued;
    stats.lastProcessingTime = m_lastProcessingTime;
    stats.jitter = m_timing.GetJitter();
}

unsigned RealtimeSupplyThread::GetQueueLimit() const
{
    CLock2 lock(&m_mutex);
    return m_queueLimit;
}

int RealtimeSupplyThread::GetQueueSize() const
{
    CLock2 lock(&m_mutex);
    return int(m_queue.size());
}

void RealtimeSupplyThread::OnThreadMessage(const ThreadMessage& message)
{
    if (message.message == MessageFrameReady)
        ProcessFrames();
    else if (message.message == MessageImagerEvent)
        PostImagerEvent();
}

void RealtimeSupplyThread::PostToTarget(unsigned message)
{
    // Held from reading the target until the event is posted; otherwise the target could be
    // cleared and destroyed in between. Qt then owns the event.
    std::scoped_lock post(m_postMutex);
    if (QObject* target = m_targetWindow.load())
        QCoreApplication::postEvent(target, new RealtimeSupplyWindowEvent(message));
}

void RealtimeSupplyThread::PostImagerEvent()
{
    PostToTarget(MessageImagerEvent);
}

void RealtimeSupplyThread::ProcessFrames()
{
    if (!m_targetWindow.load()) {
        // No target: the frames are read and released, so the driver's buffer never fills.
        while (m_frameBuffer.ReadNextFrame()) {
        }
        return;
    }
    // One message empties the whole buffer, so messages and frames need not match in number.
    while (CThermoPtr raw = m_frameBuffer.ReadNextFrame()) {
        if (!m_targetWindow.load())
            continue; // stopped meanwhile: drop the rest
        // Caught per frame: a failing frame is logged and not queued, and the loop goes on with
        // the next.
        try {
            ProcessFrame(raw);
        } catch (const std::exception& error) {
            SystemLog::Instance().RepeatedError(
                ErrorId, TranslateText("CV0104", "Live frame dropped:") + " " + error.what(),
                CDateTime::GetUTCSystemTime());
        } catch (...) {
            SystemLog::Instance().RepeatedError(ErrorId,
                                                TranslateText("CV0104", "Live frame dropped:") + " ?",
                                                CDateTime::GetUTCSystemTime());
        }
        // Passes imager events on between frames, so a long run of frames does not hold them back.
        DrainThreadMessages();
    }
}

unsigned RealtimeSupplyThread::TakePendingReset()
{
    double processingFps = 0.0;
    int framesToAverage = 0;
    unsigned generation = 0;
    bool pending = false;
    {
        CLock2 lock(&m_mutex);
        pending = m_resetPending;
        m_resetPending = false;
        processingFps = m_pendingProcessingFps;
        framesToAverage = m_pendingFramesToAverage;
        // Read under the same lock as the settings, so the number tells which reset the frame's
        // settings belong to.
        generation = m_generation;
    }
    if (pending) {
        m_sieve.SetTargetSpeed(processingFps);
        m_sieve.OnStart();
        m_averager.Clear();
        m_averager.SetSize(framesToAverage);
        m_stamper.Clear();
        m_processingRate.Reset();
    }
    return generation;
}

void RealtimeSupplyThread::ProcessFrame(const CThermoPtr& raw)
{
    const unsigned generation = TakePendingReset();
    const CDateTime time = CDateTime::FromQDateTime(raw->UTCDateTime());
    m_averager.AverageImage(*raw);
    CGPSFrame fix;
    if (GPSTracker::Instance().GetCurrentFrame(fix))
        raw->SetGPSFrame(fix);

    CThermoPtr processed;
    if (const ImageRecomposerPtr& recomposer = m_owner.GetImageRecomposer())
        processed = recomposer->ComposeFrame(raw);
    // Without a composed image both pointers refer to the same frame, so a change to one shows in
    // the other.
    if (!processed)
        processed = raw;

    int skip = 0;
    // Judged by the frame's own time, not its arrival. A non-zero skip makes it a display-only
    // frame, which still goes through the listeners and the queue.
    m_sieve.OnEvent(skip, time);
    const bool processing = skip == 0;
    if (processing) {
        m_stamper.OnProcessingFrame(*processed);
        m_processingRate.OnFrame(time);
        MarkAsProcessingFrame(*processed);
    }

    ProcessFrameArgs args;
    args.frame = processed;
    args.delay = m_processingRate.Delay();
    const double processingFps = m_processingRate.FrameRate();
    // 25 frames per second give 0.04 s. The estimator has already taken in this frame if it is a
    // processing frame.
    args.interval = processingFps > 0.0 ? 1.0 / processingFps : 0.0;
    for (int pass = 0; pass < 3; ++pass) {
        args.pass = pass;
        m_owner.NotifyWorkerSinks(&RealtimeSupplyEventSink::OnProcessFrame, args);
    }
    args.pass = 2;
    m_owner.NotifyWorkerSinks(&RealtimeSupplyEventSink::OnFrameProcessed, args);

    QueueFrame(processed, raw, processing, generation);
}

void RealtimeSupplyThread::QueueFrame(const CThermoPtr& processed, const CThermoPtr& raw, bool processing,
                                      unsigned generation)
{
    {
        CLock2 lock(&m_mutex);
        // If Reset raised the number from 4 to 5 during processing, a frame begun under 4 is
        // dropped and not counted.
        if (generation != m_generation)
            return; // the acquisition was reset while the frame was processed
        m_timing.OnFrame(*raw);
        // Set before the queue limit is tested, so the health check sees a living camera even when
        // the queue is full.
        m_newestRaw = raw;
        if (processing) {
            ++m_processingFrames;
            m_lastProcessingTime = CDateTime::FromQDateTime(processed->UTCDateTime());
        }
        const std::size_t size = m_queue.size();
        // Below MinQueueLimit a frame is accepted even when memory is low; above it, low memory
        // counts as a full queue.
        if (size < m_queueLimit && (size < MinQueueLimit || !SystemInfo::IsLowMemory())) {
            m_queue.emplace_back(processed, raw);
        } else if (HasPendingActions(processed.Get())) {
            // A frame with pending actions takes the place of the oldest one without any. If all
            // queued frames have some, the new one is dropped.
            const auto evictable = std::find_if(m_queue.begin(), m_queue.end(), [](const auto& pair) {
                return !HasPendingActions(pair.first.Get());
            });
            if (evictable == m_queue.end())
                return;
            m_queue.erase(evictable);
            // Balances the increment below: 120 goes to 119 and back to 120, as one frame replaced
            // another.
            --m_framesQueued;
            m_queue.emplace_back(processed, raw);
        } else {
            return;
        }
        ++m_framesQueued;
    }
    // Posted after m_mutex is released, and only for a frame that was queued.
    PostToTarget(MessageFrameReady);
}

void RealtimeSupplyThread::DrainThreadMessages()
{
    // The frames those messages announced are read by the frame loop anyway.
    ThreadMessage message;
    while (m_thread.PeekMessage(message, MessageFrameReady, MessageImagerEvent, true))
        if (message.message == MessageImagerEvent)
            PostImagerEvent();
}

} // namespace tessaro
