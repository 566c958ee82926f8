#pragma once
// ThermoFrameBuffer: where a camera driver puts the frames it acquires and the events it raises,
// and where the live-frame worker takes them from, in arrival order.
//
// Notification: after SetNotifyThread the buffer posts thread message MessageFramesReady (1125)
// to that message thread when frames become ready and MessageImagerEvent (1126) when an event
// arrives. One message announces everything written until the reader has emptied the buffer: the
// reader reads until ReadNextFrame gives null, and the next write posts again.
//
// Bounds: the buffer holds about one second of frames at the requested rate (MinCapacity to
// MaxCapacity frames) and at most MaxImagerEvents events. When a writer finds it full, the oldest
// frame (or event) is dropped and counted, as a camera's ring buffer overwrites its oldest slot;
// so a reader that stalls never makes memory grow.
//
// Threads: writers are the drivers' acquisition threads; the reader is the notified thread;
// Reset and SetNotifyThread come from the controlling (user-interface) thread while no driver
// writes. Every member below is guarded by m_mutex; messages are posted after it is released.
// The notified thread may pass frames on to listeners through an event source, which holds its
// lock while they run: such listeners must never wait for the user-interface thread (no blocking
// queued calls, no modal windows), or stopping acquisition from that thread would wait for ever.
#include "platform/dravune/MessageThread.h"
#include "platform/norvaly/CThermo.h"
#include "platform/zentaro/ImagerEvent.h"

#include <atomic>
#include <deque>
#include <mutex>

namespace tessaro {

class ThermoFrameBuffer
{
public:
    static constexpr unsigned MessageFramesReady = 1125;
    static constexpr unsigned MessageImagerEvent = 1126;
    static constexpr int MinCapacity = 4;
    static constexpr int MaxCapacity = 64;
    static constexpr int MaxImagerEvents = 256;

    ThermoFrameBuffer() = default;
    ThermoFrameBuffer(const ThermoFrameBuffer&) = delete;
    ThermoFrameBuffer& operator=(const ThermoFrameBuffer&) = delete;

    // The message thread to notify (0: none; frames are kept but nobody is told).
    void SetNotifyThread(MessageThreadId thread);
    MessageThreadId GetNotifyThread() const { return m_notifyThread.load(); }
    // Empties the buffer, zeroes the counters and sizes it for the requested acquisition rate
    // (frames per second; 0 or less: no rate requested, the drivers use their own).
    void Reset(double fps);
    // The rate asked by the last Reset (0 when none).
    double GetRequestedFrameRate() const;
    int GetCapacity() const;

    // Writer side. Appends a frame (null is ignored); false when an older frame had to be dropped.
    bool WriteFrame(const CThermoPtr& frame);
    void WriteImagerEvent(const ImagerEvent& event);

    // Reader side. The next frame in arrival order, null when none is waiting.
    CThermoPtr ReadNextFrame();
    // The next event; false when none is waiting.
    bool ReadNextImagerEvent(ImagerEvent& event);
    int GetWaitingFrameCount() const;

    // Counters since the last Reset: frames written, frames read, frames dropped because the
    // buffer was full.
    void GetStats(unsigned& written, unsigned& read, unsigned& dropped) const;

private:
    mutable std::mutex m_mutex; // guards everything below but m_notifyThread
    std::deque<CThermoPtr> m_frames;
    std::deque<ImagerEvent> m_events;
    double m_requestedFps = 0.0;
    int m_capacity = MinCapacity * 4;
    unsigned m_written = 0;
    unsigned m_read = 0;
    unsigned m_dropped = 0;
    bool m_framesAnnounced = false; // a MessageFramesReady is on its way and not yet served
    bool m_eventsAnnounced = false; // the same for MessageImagerEvent
    std::atomic<MessageThreadId> m_notifyThread{0};
};

} // namespace tessaro
