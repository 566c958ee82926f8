/*
 * Sleeps on a condition variable until the due time; Stop sets its flag under the mutex so that a
 * waiter cannot miss the wake-up.
 */
#include "platform/zentaro/FramePacer.h"

namespace tessaro {

bool SteadyFramePacer::WaitUntil(Clock::time_point due)
{
    std::unique_lock lock(m_mutex);
    return !m_wakeUp.wait_until(lock, due, [this] { return m_stop; });
}

void SteadyFramePacer::Start()
{
    std::scoped_lock lock(m_mutex);
    m_stop = false;
}

void SteadyFramePacer::Stop()
{
    {
        std::scoped_lock lock(m_mutex);
        m_stop = true;
    }
    m_wakeUp.notify_all();
}

} // namespace tessaro
