#include "panes/PictureRefreshThrottle.h"

#include <algorithm>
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
        m_owed = false;
        m_timer.stop();
        m_refresh();
        return;
    }
    m_owed = true;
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
    if (!m_sinceRefresh.IsElapsed(m_minimumMs)) {
        ArmForRest();
        return;
    }
    m_owed = false;
    m_refresh();
}

void PictureRefreshThrottle::ArmForRest()
{
    const std::int64_t rest = std::max<std::int64_t>(1, m_minimumMs - m_sinceRefresh.GetElapsed());
    m_timer.start(int(std::min<std::int64_t>(rest, m_minimumMs)));
}

} // namespace tessaro
