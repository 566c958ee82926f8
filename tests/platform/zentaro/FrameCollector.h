#pragma once
// A stand-in for the live-frame worker in tests: a message thread that, on the frame buffer's
// messages, reads every waiting frame and imager event and keeps them for the test to inspect.
#include "platform/dravune/MessageThread.h"
#include "platform/zentaro/ThermoFrameBuffer.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace tessaro::test {

class FrameCollector : public MessageThreadRoutine
{
public:
    explicit FrameCollector(double fps) : m_thread(*this)
    {
        m_buffer.Reset(fps);
        m_thread.StartThread();
        m_buffer.SetNotifyThread(m_thread.ThreadId());
    }
    ~FrameCollector() override { m_thread.StopThread(); }

    ThermoFrameBuffer& Buffer() { return m_buffer; }

    void OnThreadMessage(const ThreadMessage& message) override
    {
        std::unique_lock lock(m_mutex);
        if (message.message == ThermoFrameBuffer::MessageFramesReady) {
            ++m_frameMessages;
            while (CThermoPtr frame = m_buffer.ReadNextFrame())
                m_frames.push_back(frame);
        } else if (message.message == ThermoFrameBuffer::MessageImagerEvent) {
            ImagerEvent event;
            while (m_buffer.ReadNextImagerEvent(event))
                m_events.push_back(event);
        }
        m_changed.notify_all();
    }

    // Waits (up to the limit) until the condition on the collected frames and events holds.
    bool WaitUntil(
        const std::function<bool(const std::vector<CThermoPtr>&, const std::vector<ImagerEvent>&)>& done,
        std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, limit, [&] { return done(m_frames, m_events); });
    }
    bool WaitForFrames(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        return WaitUntil([count](const auto& frames, const auto&) { return frames.size() >= count; }, limit);
    }
    bool WaitForEvent(int type, std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        return WaitUntil(
            [type](const auto&, const auto& events) {
                for (const ImagerEvent& event : events)
                    if (event.type == type)
                        return true;
                return false;
            },
            limit);
    }

    std::vector<CThermoPtr> Frames()
    {
        std::scoped_lock lock(m_mutex);
        return m_frames;
    }
    std::vector<ImagerEvent> Events()
    {
        std::scoped_lock lock(m_mutex);
        return m_events;
    }
    std::size_t FrameCount()
    {
        std::scoped_lock lock(m_mutex);
        return m_frames.size();
    }
    int FrameMessages()
    {
        std::scoped_lock lock(m_mutex);
        return m_frameMessages;
    }
    void Clear()
    {
        std::scoped_lock lock(m_mutex);
        m_frames.clear();
        m_events.clear();
    }

private:
    ThermoFrameBuffer m_buffer;
    std::mutex m_mutex; // guards the collected frames and events
    std::condition_variable m_changed;
    std::vector<CThermoPtr> m_frames;
    std::vector<ImagerEvent> m_events;
    int m_frameMessages = 0;
    MessageThread m_thread; // last: stops before the rest goes
};

} // namespace tessaro::test
