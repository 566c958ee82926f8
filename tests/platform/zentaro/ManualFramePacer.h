#pragma once
// ManualFramePacer: a pacer for the acquisition thread of an image source that lets frame periods
// pass only when the test says so. Step lets periods pass and waits until the thread has handled
// them; RunFree lets every period pass at once (a camera as fast as the machine). Its clock moves
// to each released frame's due time, and by Advance.
#include "platform/zentaro/FramePacer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tessaro::test {

class ManualFramePacer final : public FramePacer
{
public:
    Clock::time_point Now() const override
    {
        std::scoped_lock lock(m_mutex);
        return m_now;
    }

    bool WaitUntil(Clock::time_point due) override
    {
        std::unique_lock lock(m_mutex);
        m_waiting = true;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_stop || m_free || m_released > 0; });
        m_waiting = false;
        if (m_stop) {
            m_left = true;
            m_changed.notify_all();
            return false;
        }
        if (!m_free)
            --m_released;
        m_now = std::max(m_now, due);
        return true;
    }

    void Start() override
    {
        std::scoped_lock lock(m_mutex);
        m_stop = false;
        m_left = false;
    }

    void Stop() override
    {
        std::scoped_lock lock(m_mutex);
        m_stop = true;
        m_changed.notify_all();
    }

    // Lets `count` frame periods pass and waits until the acquisition thread has handled them and
    // waits for the next one. False when the acquisition stopped first (or the thread never came).
    bool Step(int count = 1)
    {
        std::unique_lock lock(m_mutex);
        m_released += count;
        m_changed.notify_all();
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] {
            return m_stop || (m_released == 0 && m_waiting);
        }) && !m_stop;
    }

    // Lets every frame period pass without waiting.
    void RunFree()
    {
        std::scoped_lock lock(m_mutex);
        m_free = true;
        m_changed.notify_all();
    }

    // Moves the clock on without letting a frame through.
    void Advance(std::chrono::milliseconds step)
    {
        std::scoped_lock lock(m_mutex);
        m_now += step;
    }

    // True once the acquisition thread left its loop after a Stop.
    bool ThreadLeft() const
    {
        std::scoped_lock lock(m_mutex);
        return m_left && !m_waiting;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    Clock::time_point m_now{std::chrono::hours(1)};
    int m_released = 0;
    bool m_waiting = false;
    bool m_stop = false;
    bool m_free = false;
    bool m_left = false;
};

} // namespace tessaro::test
