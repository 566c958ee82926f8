#pragma once
// PreloadImageOverlappedSaver: writes live frames in the background, so that their delivery on
// the user-interface thread is never held up by the disk. SaveImage copies the frame (its pixels
// are shared until someone writes them) into a bounded queue; the saver's thread applies the
// frame's restore point to its copy and writes it into a sequence file (CNorvalySequenceWriter)
// or as a single image file (".irt" layout) to a path, through a temporary name renamed into
// place, never replacing a file that exists.
//
// A full queue never blocks the caller unless asked to (OverrunWait): by default the newest frame
// is dropped and reported as an error (last error and OnSaverError), which ends a recording.
// A failing write (full disk, file-size limit) closes that sequence file with the frames written
// before it, which stay readable; its later frames are dropped without further reports.
//
// Sequence files are synced (fdatasync) at least every SyncIntervalMs while frames are pending on
// disk, also when no new frame arrives, and closed (index, trailer, sync) as soon as the saver
// holds the last reference to the writer: the caller releases its reference when the recording
// ends, and the saver finishes the frames queued for it.
//
// The write rate is measured by the saver's thread over windows of at least a second: it is
// reported to listeners and answered by MeasureFrameRate.
//
// Threads: SaveImage, the rate, error and overrun operations may be called from any thread
// (the user-interface thread in the program); m_mutex guards the queue and the counters,
// m_errorMutex the last error. The clock is called on both threads. Listeners are told on the
// saver's thread (see PreloadImageOverlappedSaverEventSink).
#include "platform/dravune/EventSource.h"
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"
#include "platform/zentaro/PreloadImageOverlappedSaverEventSink.h"

#include <QtGlobal>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace tessaro {

class CNorvalySequenceWriter;
class CThermo;
class ThermoRestorePoint;

class PreloadImageOverlappedSaver
{
public:
    // What SaveImage does when the queue is full. The numbers are those the image collector
    // sets (2 while it records, 3 before its folder exists).
    enum OverrunAction : int
    {
        OverrunWait = 0,              // the caller waits for room (never on the user-interface thread)
        OverrunDropNewest = 2,        // the frame handed over is dropped and reported as an error
        OverrunDropNewestQuietly = 3, // the frame handed over is dropped and only counted
    };
    // Milliseconds of a steady clock.
    using Clock = std::function<qint64()>;
    static constexpr int DefaultQueueFrames = 150;
    static constexpr qint64 SyncIntervalMs = 2000;
    static constexpr qint64 RateWindowMs = 1000;

    // queueFrames: frames the queue holds (at least 1); clock: a steady clock in ms (empty: the
    // system's steady clock).
    explicit PreloadImageOverlappedSaver(int queueFrames = DefaultQueueFrames,
                                         OverrunAction overrun = OverrunDropNewest, Clock clock = {});
    // Writes every frame queued, closes or syncs the open sequence file, ends the thread.
    ~PreloadImageOverlappedSaver();
    PreloadImageOverlappedSaver(const PreloadImageOverlappedSaver&) = delete;
    PreloadImageOverlappedSaver& operator=(const PreloadImageOverlappedSaver&) = delete;

    void SetOverrunAction(OverrunAction overrun);
    OverrunAction GetOverrunAction() const;

    // Queues the frame for the sequence file of the writer (created by the caller); restore (may
    // be null) is applied to the saver's copy of the frame before it is written. False when the
    // frame was dropped at a full queue.
    bool SaveImage(const CRefcountPtr<CNorvalySequenceWriter>& writer, const CThermo& image,
                   std::shared_ptr<const ThermoRestorePoint> restore = {});
    // Queues the frame to be written as a single image file at path (its folder must exist).
    bool SaveImage(const CString& path, const CThermo& image,
                   std::shared_ptr<const ThermoRestorePoint> restore = {});

    // Waits until every queued frame is written and a released sequence file is closed.
    void WaitAllPendingOperation();
    // Frames queued or being written.
    int GetPendingCount() const;
    // Frames dropped at a full queue since construction.
    qint64 GetDroppedCount() const;
    // Frames written since construction.
    qint64 GetWrittenCount() const;

    // Starts a new measuring window of the write rate.
    void RestartFrameRate();
    // The rate of the last window completed since the previous call; false when none was.
    bool MeasureFrameRate(double& framesPerSecond);

    // The text of the last error (empty when none since the last reset).
    CString GetLastError() const;
    void ResetLastError();

    const EventSourceT<PreloadImageOverlappedSaverEventSink>& GetEventSource() const { return m_events; }

private:
    struct Job
    {
        CRefcountPtr<CNorvalySequenceWriter> writer; // null: a frame file at path
        CString path;
        CRefcountPtr<CThermo> image; // the saver's own copy
        std::shared_ptr<const ThermoRestorePoint> restore;
    };

    bool Enqueue(Job job);
    void Run();
    void Write(Job& job);
    // After a write or a wait: the sync or close of the current sequence file and the rate.
    void Housekeep(bool stopping);
    void ReportError(const CString& text);

    const int m_capacity;
    const Clock m_clock;
    EventSourceT<PreloadImageOverlappedSaverEventSink> m_events{true};

    mutable std::mutex m_mutex;        // guards the members down to m_rateReady
    std::condition_variable m_hasWork; // a job was queued or the saver is stopping
    std::condition_variable m_room;    // a job left the queue
    std::condition_variable m_idle;    // the queue is empty and no job runs
    std::deque<Job> m_queue;
    OverrunAction m_overrun;
    bool m_busy = false;
    bool m_stop = false;
    qint64 m_dropped = 0;
    qint64 m_written = 0;
    bool m_rateStarted = false;
    qint64 m_rateStart = 0;
    qint64 m_rateCount = 0;
    double m_rate = 0.0;
    bool m_rateReady = false;

    mutable std::mutex m_errorMutex; // guards m_lastError
    CString m_lastError;

    // Saver's thread only: the sequence file last written and when it was last synced.
    CRefcountPtr<CNorvalySequenceWriter> m_current;
    qint64 m_lastSync = 0;

    std::thread m_thread; // last: starts when everything above exists
};

} // namespace tessaro
