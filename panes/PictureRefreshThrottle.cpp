/*
 * Limits how often a callback runs by combining an elapsed-time counter with a single-shot timer
 * for the last picture held back. The callback has to lead to Refreshed, which alone restarts the
 * interval.
 */
#include "panes/PictureRefreshThrottle.h"

#include <utility>

namespace tessaro {

PictureRefreshThrottle::PictureRefreshThrottle(std::int64_t minimumMs, std::function<void()> refresh)
    : m_minimumMs(minimumMs), m_refresh(std::move(refresh))
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { ShowOwed(); });
}

void PictureRefreshThrottle::PictureChanged()
{
    if (m_sinceRefresh.IsElapsed(m_minimumMs)) {
        Cancel();
        m_refresh();
        return;
    }
    m_owed = true;
    // A running timer already aims at the end of the interval, so further pictures just share it.
    if (!m_timer.isActive())
        ArmForRest();
}

void PictureRefreshThrottle::Refreshed()
{
    m_sinceRefresh.Start();
    Cancel();
}

void PictureRefreshThrottle::Cancel()
{
    m_owed = false;
    m_timer.stop();
}

void PictureRefreshThrottle::ShowOwed()
{
    if (!m_owed)
        return;
    // A timeout that comes too early waits for the remainder.
    if (!m_sinceRefresh.IsElapsed(m_minimumMs)) {
        ArmForRest();
        return;
    }
    Cancel();
    m_refresh();
}

void PictureRefreshThrottle::ArmForRest()
{
    // Called only while the interval runs: at least a millisecond of it is left.
    m_timer.start(int(m_minimumMs - m_sinceRefresh.GetElapsed()));
}

} // namespace tessaro
