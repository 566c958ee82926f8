/*
 * Passes or skips each event by comparing its time with a due time that moves on as events pass.
 */
#include "platform/dravune/CSieveSpeedByExternalClock.h"

#include <algorithm>

namespace tessaro {

void CSieveSpeedByExternalClock::OnStart()
{
    m_started = false;
    m_haveLastEvent = false;
    m_lastInterval = 0.0;
}

void CSieveSpeedByExternalClock::OnEvent(int& skip, const CDateTime& time)
{
    const double seconds = time.GetDays() * 86400.0;
    // Measured for skipped events too, since the tolerance depends on the incoming rate. A
    // repeated or earlier time keeps the old interval.
    if (m_haveLastEvent && seconds > m_lastEvent)
        m_lastInterval = seconds - m_lastEvent;
    m_lastEvent = seconds;
    m_haveLastEvent = true;
    if (skip)
        return;
    if (m_speed <= 0.0)
        return;
    const double period = 1.0 / m_speed;
    if (!m_started) {
        m_started = true;
        m_nextDue = seconds + period;
        return;
    }
    // With a target of 10 per second and events every 0.03 s, the tolerance is 0.015. After a pass
    // at 0 the due time is 0.1: 0.06 is skipped, 0.09 passes and the next due time is 0.2. The
    // period caps the tolerance after a long gap.
    const double tolerance = std::min(period, m_lastInterval) / 2.0;
    if (seconds + tolerance < m_nextDue) {
        skip = 1;
        return;
    }
    m_nextDue += period;
    if (m_nextDue + tolerance <= seconds)
        m_nextDue = seconds + period; // fell behind: restart the schedule here
}

} // namespace tessaro
