/*
 * Passes frames and events from writing threads to a reader through two bounded queues under one
 * mutex. A write appends, evicts the oldest entry when full, and posts a thread message only if
 * none is outstanding for that queue. The reader's call that finds a queue empty re-arms its
 * message, so reading must go on until then.
 */
#include "platform/zentaro/ThermoFrameBuffer.h"

#include <algorithm>
#include <cmath>

namespace tessaro {

void ThermoFrameBuffer::SetNotifyThread(MessageThreadId thread)
{
    std::scoped_lock lock(m_mutex);
    m_notifyThread = thread;
    // A message announced to the previous thread must not keep the new one from being told;
    // entries already waiting are announced by the next write.
    m_framesAnnounced = false;
    m_eventsAnnounced = false;
}

void ThermoFrameBuffer::Reset(double fps)
{
    std::scoped_lock lock(m_mutex);
    m_frames.clear();
    m_events.clear();
    m_requestedFps = std::isfinite(fps) && fps > 0.0 ? fps : 0.0;
    // 12.5 fps gives 13 frames, 2 gives 4, 1000 gives 64, no rate 16. Limiting the rate before the
    // conversion keeps a huge value within int.
    m_capacity = m_requestedFps > 0.0
                     ? std::clamp(int(std::ceil(std::min(m_requestedFps, double(MaxCapacity)))), MinCapacity,
                                  MaxCapacity)
                     : MinCapacity * 4;
    m_written = m_read = m_dropped = 0;
    m_framesAnnounced = false;
    m_eventsAnnounced = false;
}

double ThermoFrameBuffer::GetRequestedFrameRate() const
{
    std::scoped_lock lock(m_mutex);
    return m_requestedFps;
}

int ThermoFrameBuffer::GetCapacity() const
{
    std::scoped_lock lock(m_mutex);
    return m_capacity;
}

bool ThermoFrameBuffer::WriteFrame(const CThermoPtr& frame)
{
    if (!frame)
        return true;
    bool kept = true;
    bool announce = false;
    MessageThreadId thread = 0;
    CThermoPtr dropped; // released after the lock
    {
        std::scoped_lock lock(m_mutex);
        if (int(m_frames.size()) >= m_capacity) {
            dropped = std::move(m_frames.front());
            m_frames.pop_front();
            ++m_dropped;
            kept = false;
        }
        m_frames.push_back(frame);
        ++m_written;
        thread = m_notifyThread.load();
        // Set under the lock, so of several writers just one posts.
        if (!m_framesAnnounced && thread != 0) {
            m_framesAnnounced = true;
            announce = true;
        }
    }
    if (announce && !MessageThread::PostThreadMessage(thread, MessageFramesReady)) {
        // The post failed, so the flag is taken back; left set, it would silence later writes.
        std::scoped_lock lock(m_mutex);
        m_framesAnnounced = false;
    }
    return kept;
}

void ThermoFrameBuffer::WriteImagerEvent(const ImagerEvent& event)
{
    bool announce = false;
    MessageThreadId thread = 0;
    {
        std::scoped_lock lock(m_mutex);
        if (int(m_events.size()) >= MaxImagerEvents)
            m_events.pop_front();
        m_events.push_back(event);
        thread = m_notifyThread.load();
        if (!m_eventsAnnounced && thread != 0) {
            m_eventsAnnounced = true;
            announce = true;
        }
    }
    if (announce && !MessageThread::PostThreadMessage(thread, MessageImagerEvent)) {
        std::scoped_lock lock(m_mutex);
        m_eventsAnnounced = false;
    }
}

CThermoPtr ThermoFrameBuffer::ReadNextFrame()
{
    std::scoped_lock lock(m_mutex);
    if (m_frames.empty()) {
        // Cleared under the lock that saw the queue empty: a concurrent write is either read here
        // or posts anew.
        m_framesAnnounced = false;
        return {};
    }
    CThermoPtr frame = std::move(m_frames.front());
    m_frames.pop_front();
    ++m_read;
    return frame;
}

bool ThermoFrameBuffer::ReadNextImagerEvent(ImagerEvent& event)
{
    std::scoped_lock lock(m_mutex);
    if (m_events.empty()) {
        m_eventsAnnounced = false;
        return false;
    }
    event = std::move(m_events.front());
    m_events.pop_front();
    return true;
}

int ThermoFrameBuffer::GetWaitingFrameCount() const
{
    std::scoped_lock lock(m_mutex);
    return int(m_frames.size());
}

// One lock for all three keeps them consistent: written equals read plus dropped plus the frames
// still waiting.
void ThermoFrameBuffer::GetStats(unsigned& written, unsigned& read, unsigned& dropped) const
{
    std::scoped_lock lock(m_mutex);
    written = m_written;
    read = m_read;
    dropped = m_dropped;
}

} // namespace tessaro
