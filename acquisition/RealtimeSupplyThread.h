#pragma once
// RealtimeSupplyThread: the live-frame worker between the camera driver's frame buffer and the
// user-interface thread. The driver writes frames into the worker's ThermoFrameBuffer and posts
// thread message 1125; the worker takes every ready frame, averages it, stamps the GPS fix, lets
// the image recomposer build the processed frame, selects the processing frames at the processing
// rate (processing mark of the automation state), lets the supply's listeners work on it in three
// passes and one follow-up call, and queues the pair (processed, raw) for its owner's window, to
// which it posts one window message per queued pair.
//
// The queue is bounded: 20..100 pairs following the acquisition rate, at most 20 while memory is
// low. When it is full, a frame carrying pending action executions replaces the oldest queued
// frame that carries none; other frames are dropped.
//
// Failures: a listener that throws is reported by the supply (NotifyWorkerSinks) and the frame goes
// on. Every other exception of one frame's processing (recomposer, averaging) is caught at the
// frame loop, written to the event log once per text (SystemLog::RepeatedError) and the frame is
// dropped; the loop goes on with the next frame.
//
// Threads: the driver's acquisition threads write the buffer; ProcessFrames and everything it
// calls run on the worker; Reset, PopFrame, ClearQueue, GetStats, ClearTargetWindow and StopThread
// come from the user-interface thread. m_mutex guards the queue, both counters, the last processing
// time and the timing statistics; the target window is read and written by atomic exchange, and
// m_postMutex makes clearing it wait for a post in progress, so that after ClearTargetWindow no
// message reaches the old window. Listeners run on the worker under the lock of the supply's
// worker event source and must never wait for the user-interface thread.
#include "acquisition/FrameTimingStatistics.h"
#include "acquisition/ProcessingIntervalStamper.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/CSieveSpeedByExternalClock.h"
#include "platform/dravune/Lock.h"
#include "platform/dravune/MedianFrameRate.h"
#include "platform/dravune/MessageThread.h"
#include "platform/norvaly/CThermo.h"
#include "platform/zentaro/ThermoFrameBuffer.h"
#include "platform/zentaro/ThermoImageAverager.h"

#include <QEvent>
#include <QObject>

#include <atomic>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

namespace tessaro {

class RealtimeSupply;

// The window message the worker posts to its target (1125 frame ready, 1126 imager event).
//
// The event is built on the worker and read and deleted on the user-interface thread. Qt's
// posted-event queue orders the two, but its mutex waits on futexes, which the thread sanitizer
// does not see: in a thread-sanitizer build the constructor announces the hand-over, and the
// receiver (TakeOver, before it reads the event) and the destructor take it over, so the
// sanitizer knows the order and still checks everything else. Nothing is done in other builds.
class RealtimeSupplyWindowEvent : public QEvent
{
public:
    explicit RealtimeSupplyWindowEvent(unsigned message);
    ~RealtimeSupplyWindowEvent() override;
    RealtimeSupplyWindowEvent(const RealtimeSupplyWindowEvent&) = delete;
    RealtimeSupplyWindowEvent& operator=(const RealtimeSupplyWindowEvent&) = delete;
    unsigned GetMessage() const { return m_message; }
    static QEvent::Type EventType();
    // Called by the target first for every event it receives (of any type).
    static void TakeOver(const QEvent* event);

private:
    unsigned m_message;
};

struct RealtimeSupplyThreadStats
{
    // ThermoFrameBuffer::GetStats in its argument order: written, read, dropped.
    unsigned bufferWritten = 0;
    unsigned bufferRead = 0;
    unsigned bufferDropped = 0;
    unsigned processingFrames = 0;     // processing frames counted since the last Reset
    unsigned framesQueued = 0;         // frames queued since the last Reset, minus evictions
    CDateTime lastProcessingTime;      // UTC time of the last processing frame
    std::vector<CDateTimeSpan> jitter; // per image source index
};

class RealtimeSupplyThread : public MessageThreadRoutine
{
public:
    // Window messages posted to the target (QEvent types of RealtimeSupplyWindowEvent).
    static constexpr unsigned MessageFrameReady = ThermoFrameBuffer::MessageFramesReady;  // 1125
    static constexpr unsigned MessageImagerEvent = ThermoFrameBuffer::MessageImagerEvent; // 1126
    static constexpr unsigned MinQueueLimit = 20;
    static constexpr unsigned MaxQueueLimit = 100;
    // The event-log id of the worker's aggregated errors.
    static constexpr int ErrorId = 0x8000;

    // Starts the worker and tells the frame buffer to notify it.
    explicit RealtimeSupplyThread(RealtimeSupply& owner);
    ~RealtimeSupplyThread() override;
    RealtimeSupplyThread(const RealtimeSupplyThread&) = delete;
    RealtimeSupplyThread& operator=(const RealtimeSupplyThread&) = delete;

    // Empties the queue and prepares the next acquisition: queue limit from the acquisition rate,
    // frame buffer reset, target window, processing rate, averager size; counters zeroed.
    void Reset(double acquisitionFps, int framesToAverage, QObject* targetWindow, double processingFps);
    // From now on frames are read and dropped; returns after a post in progress has ended.
    void ClearTargetWindow();
    void StopThread();
    void ClearQueue();
    // The front pair; false when the queue is empty.
    bool PopFrame(CThermoPtr* processed, CThermoPtr* raw);
    // The raw frame the worker finished last, queued or dropped because the queue was full; null
    // after a reset or a cleared queue. Tells how new the camera's frames are while the
    // user-interface thread is behind with draining.
    CThermoPtr GetNewestRawFrame() const;
    void GetStats(RealtimeSupplyThreadStats& stats) const;

    ThermoFrameBuffer& GetFrameBuffer() { return m_frameBuffer; }
    unsigned GetQueueLimit() const;
    int GetQueueSize() const;
    bool IsRunning() const { return m_thread.IsRunning(); }

    void OnThreadMessage(const ThreadMessage& message) override;

    // The frame loop of thread message 1125 (worker thread only).
    void ProcessFrames();

private:
    void ProcessFrame(const CThermoPtr& raw);
    // Applies settings Reset left for the worker; the current generation.
    unsigned TakePendingReset();
    void QueueFrame(const CThermoPtr& processed, const CThermoPtr& raw, bool processing, unsigned generation);
    void PostToTarget(unsigned message);
    void PostImagerEvent();
    void DrainThreadMessages();

    unsigned m_queueLimit = MinQueueLimit; // guarded by m_mutex
    RealtimeSupply& m_owner;
    ThermoFrameBuffer m_frameBuffer;
    std::atomic<QObject*> m_targetWindow{nullptr};
    std::mutex m_postMutex; // held while a message is posted to the target and while it is cleared
    // Worker only. Reset does not touch them while the worker may run: it leaves the new settings
    // under m_mutex and the worker applies them before its next frame.
    CSieveSpeedByExternalClock m_sieve;
    ThermoImageAverager m_averager{0};
    ProcessingIntervalStamper m_stamper;
    MedianFrameRate m_processingRate{30, 2.0};

    mutable CMutex m_mutex; // guards the members below
    FrameTimingStatistics m_timing;
    unsigned m_processingFrames = 0;
    unsigned m_framesQueued = 0;
    CDateTime m_lastProcessingTime;
    unsigned m_generation = 0;   // counts Resets; a frame begun before one is not queued after it
    bool m_resetPending = false; // the settings below wait for the worker
    double m_pendingProcessingFps = 0.0;
    int m_pendingFramesToAverage = 0;
    std::deque<std::pair<CThermoPtr, CThermoPtr>> m_queue; // (processed, raw), oldest first
    CThermoPtr m_newestRaw;

    MessageThread m_thread{*this}; // last: started after every member above exists
};

} // namespace tessaro
