/*
 * Hands frames from calling threads to one writer thread through a bounded queue. SaveImage clones
 * the frame into a job, Enqueue admits or drops it, and Run takes jobs in order, passing each to
 * Write and then to Housekeep, which syncs or closes the current sequence file and measures the
 * rate. The queue, counters and rate are shared under m_mutex, while the current file belongs to
 * the writer thread alone. Files are written and listeners called with both mutexes released, so a
 * listener may query the saver.
 */
#include "platform/zentaro/PreloadImageOverlappedSaver.h"

#include "platform/dravune/AtomicFile.h"
#include "platform/dravune/ListenerErrorLog.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CNorvaly.h"
#include "platform/norvaly/CNorvalySequenceWriter.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/ThermoRestorePoint.h"

#include <algorithm>
#include <chrono>

namespace tessaro {

namespace {

qint64 SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// A queue size of zero or less becomes 1, since with no room at all a waiting caller would never
// get in. The thread starts in the body, once all members are initialized.
PreloadImageOverlappedSaver::PreloadImageOverlappedSaver(int queueFrames, OverrunAction overrun, Clock clock)
    : m_capacity(std::max(1, queueFrames)), m_clock(clock ? std::move(clock) : Clock(SteadyMs)),
      m_overrun(overrun)
{
    m_thread = std::thread([this] { Run(); });
}

PreloadImageOverlappedSaver::~PreloadImageOverlappedSaver()
{
    {
        // Set under the mutex so that Run cannot miss the wake-up between testing m_stop and
        // starting to wait. Run tests the flag only when the queue is empty, so join returns after
        // the queued jobs were handled.
        std::scoped_lock lock(m_mutex);
        m_stop = true;
    }
    m_hasWork.notify_all();
    m_thread.join();
}

void PreloadImageOverlappedSaver::SetOverrunAction(OverrunAction overrun)
{
    {
        std::scoped_lock lock(m_mutex);
        m_overrun = overrun;
    }
    // Callers blocked in Enqueue test the new action: once it is no longer OverrunWait they stop
    // waiting and drop their frame if the queue is still full.
    m_room.notify_all();
}

PreloadImageOverlappedSaver::OverrunAction PreloadImageOverlappedSaver::GetOverrunAction() const
{
    std::scoped_lock lock(m_mutex);
    return m_overrun;
}

bool PreloadImageOverlappedSaver::SaveImage(const CRefcountPtr<CNorvalySequenceWriter>& writer,
                                            const CThermo& image,
                                            std::shared_ptr<const ThermoRestorePoint> restore)
{
    if (!writer)
        throw CCustomException("No sequence file to save the frame into");
    // The path is stored with the job so that errors and events can name the file without asking
    // the writer again.
    return Enqueue(Job{writer, writer->GetPath(), image.Clone(false, false), std::move(restore)});
}

bool PreloadImageOverlappedSaver::SaveImage(const CString& path, const CThermo& image,
                                            std::shared_ptr<const ThermoRestorePoint> restore)
{
    return Enqueue(Job{nullptr, path, image.Clone(false, false), std::move(restore)});
}

bool PreloadImageOverlappedSaver::Enqueue(Job job)
{
    bool reported = false;
    {
        std::unique_lock lock(m_mutex);
        // Passes at once unless the action is OverrunWait, so a queue still full after this line
        // means the frame is to be dropped. With a capacity of 150 and 150 jobs queued, the next
        // frame raises m_dropped by one.
        m_room.wait(lock, [this] { return int(m_queue.size()) < m_capacity || m_overrun != OverrunWait; });
        if (int(m_queue.size()) >= m_capacity) {
            ++m_dropped;
            reported = m_overrun == OverrunDropNewest;
        } else {
            m_queue.push_back(std::move(job));
            m_hasWork.notify_one();
            return true;
        }
    }
    // Reported after the lock is released, because a listener that asks for a count would
    // otherwise lock m_mutex twice on this thread.
    if (reported)
        ReportError(FormatString(
            "The image saver cannot keep up: its queue of %d frames is full, a frame was dropped",
            m_capacity));
    return false;
}

void PreloadImageOverlappedSaver::WaitAllPendingOperation()
{
    std::unique_lock lock(m_mutex);
    // m_busy stays set through the Housekeep that follows a write, so a file released by its last
    // job is dealt with before this returns. A listener must not call this while a job runs: it
    // would block the very thread that clears m_busy.
    m_idle.wait(lock, [this] { return m_queue.empty() && !m_busy; });
}

int PreloadImageOverlappedSaver::GetPendingCount() const
{
    std::scoped_lock lock(m_mutex);
    return int(m_queue.size()) + (m_busy ? 1 : 0);
}

qint64 PreloadImageOverlappedSaver::GetDroppedCount() const
{
    std::scoped_lock lock(m_mutex);
    return m_dropped;
}

qint64 PreloadImageOverlappedSaver::GetWrittenCount() const
{
    std::scoped_lock lock(m_mutex);
    return m_written;
}

void PreloadImageOverlappedSaver::RestartFrameRate()
{
    const qint64 now = m_clock();
    std::scoped_lock lock(m_mutex);
    m_rateStarted = true;
    m_rateStart = now;
    m_rateCount = m_written;
    // A rate measured before the restart and not yet fetched is discarded.
    m_rateReady = false;
}

bool PreloadImageOverlappedSaver::MeasureFrameRate(double& framesPerSecond)
{
    std::scoped_lock lock(m_mutex);
    if (!m_rateReady)
        return false;
    // Each measured rate is handed out once; when none is ready, framesPerSecond is left
    // untouched.
    m_rateReady = false;
    framesPerSecond = m_rate;
    return true;
}

CString PreloadImageOverlappedSaver::GetLastError() const
{
    std::scoped_lock lock(m_errorMutex);
    return m_lastError;
}

void PreloadImageOverlappedSaver::ResetLastError()
{
    std::scoped_lock lock(m_errorMutex);
    m_lastError.Empty();
}

void PreloadImageOverlappedSaver::ReportError(const CString& text)
{
    {
        // Stored before the listeners are told, and unlocked again, so that a listener can already
        // read it through GetLastError.
        std::scoped_lock lock(m_errorMutex);
        m_lastError = text;
    }
    ListenerErrorLog::Guard(
        [&] { m_events.NotifySinks(&PreloadImageOverlappedSaverEventSink::OnSaverError, text); });
}

// Holds m_mutex except while writing or housekeeping. The queue is looked at before m_stop, which
// makes a stopping saver drain its jobs first.
void PreloadImageOverlappedSaver::Run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_queue.empty()) {
            if (m_stop)
                break;
            // While frames of the open sequence file may not be on disk yet, wake up to sync them.
            if (m_current)
                m_hasWork.wait_for(lock, std::chrono::milliseconds(SyncIntervalMs));
            else
                m_hasWork.wait(lock);
            // Reached after a timeout, a stop or a spurious wake-up; the loop then tests the queue
            // and m_stop afresh.
            if (m_queue.empty()) {
                lock.unlock();
                Housekeep(false);
                lock.lock();
                continue;
            }
        }
        Job job = std::move(m_queue.front());
        m_queue.pop_front();
        m_busy = true;
        // Room is free as soon as the job is taken, not when it is written, so up to m_capacity +
        // 1 frames can be pending.
        m_room.notify_one();
        lock.unlock();
        Write(job);
        job = Job{}; // the writer's reference goes before the close check
        Housekeep(false);
        lock.lock();
        m_busy = false;
        if (m_queue.empty())
            m_idle.notify_all();
    }
    lock.unlock();
    Housekeep(true);
}

void PreloadImageOverlappedSaver::Write(Job& job)
{
    if (job.writer && !job.writer->IsOpen())
        return; // a write of this file failed before (reported then): the recording has ended
    int frames = 1;
    try {
        if (job.restore)
            job.restore->Restore(*job.image);
        if (job.writer) {
            // m_current keeps its own reference beside the job's, which lets Housekeep recognize
            // later that the caller and all jobs have let go.
            if (m_current != job.writer) {
                // Another file: the one before is synced (or closed when released) first.
                Housekeep(true);
                m_current = job.writer;
                // The sync interval counts from the switch, so the new file is not synced right
                // after its first frame.
                m_lastSync = m_clock();
            }
            job.writer->AddFrame(*job.image);
            frames = job.writer->GetFrameCount();
        } else {
            AtomicFile file(job.path.toQString(), AtomicFile::Folder::MustExist);
            file.Write(CNorvaly::EncodeImageFile(*job.image));
            file.CommitNew();
        }
    } catch (const CException& error) {
        // A failed frame returns here and is not counted in m_written.
        ReportError(FormatString("Frame not saved to %s: %s", job.path.GetString(), error.what()));
        return;
    }
    {
        std::scoped_lock lock(m_mutex);
        ++m_written;
    }
    ListenerErrorLog::Guard(
        [&] { m_events.NotifySinks(&PreloadImageOverlappedSaverEventSink::OnImageSaved, job.path, frames); });
}

void PreloadImageOverlappedSaver::Housekeep(bool finishing)
{
    const qint64 now = m_clock();
    if (m_current && !m_current->IsOpen())
        m_current = nullptr;
    if (m_current) {
        // Path and frame count are taken before the close, for the event or error that follows it.
        const CString path = m_current->GetPath();
        const int frames = m_current->GetFrameCount();
        // A count of 1 means only m_current is left. Queued jobs hold references too, so a file is
        // never closed here while frames for it are waiting.
        const bool released = m_current->GetRefCount() == 1;
        // With the last sync at 10000 ms, a pass at 11500 syncs nothing and one at 12000 does,
        // provided frames were added since.
        const bool due = finishing || now - m_lastSync >= SyncIntervalMs;
        if (released || (due && m_current->GetSyncedFrameCount() < frames)) {
            try {
                if (released)
                    m_current->Close();
                else
                    m_current->Sync();
                m_lastSync = now;
                ListenerErrorLog::Guard([&] {
                    m_events.NotifySinks(&PreloadImageOverlappedSaverEventSink::OnImagesSynced, path, frames);
                });
            } catch (const CException& error) {
                ReportError(FormatString("Frames not saved to %s: %s", path.GetString(), error.what()));
            }
        }
        if (released || finishing)
            m_current = nullptr;
    }
    double rate = 0.0;
    {
        std::scoped_lock lock(m_mutex);
        // The first window opens after the first written frame, which therefore counts as its
        // start and not as part of its rate.
        if (!m_rateStarted) {
            if (m_written == 0)
                return;
            m_rateStarted = true;
            m_rateStart = now;
            m_rateCount = m_written;
            return;
        }
        if (now - m_rateStart < RateWindowMs)
            return;
        // Divides by the time really elapsed, since a window can run past RateWindowMs: 45 frames
        // in 1500 ms give 30 per second. The test above keeps the divisor at 1000 or more.
        rate = double(m_written - m_rateCount) * 1000.0 / double(now - m_rateStart);
        m_rate = rate;
        m_rateReady = true;
        m_rateStart = now;
        m_rateCount = m_written;
    }
    ListenerErrorLog::Guard(
        [&] { m_events.NotifySinks(&PreloadImageOverlappedSaverEventSink::OnWriteFrameRate, rate); });
}

} // namespace tessaro
