/*
 * Estimates a frame rate from time stamps by keeping a bounded window of recent intervals and
 * taking their median. OnFrame fills the window and filters out pauses; FrameRate and Delay
 * recompute the median from it on each call.
 */
#include "platform/dravune/MedianFrameRate.h"

#include <algorithm>
#include <vector>

namespace tessaro {

MedianFrameRate::MedianFrameRate(int intervals, double gapFactor)
    : m_capacity(std::max(1, intervals)), m_gapFactor(gapFactor > 1.0 ? gapFactor : 1.0)
{}

void MedianFrameRate::Reset()
{
    m_intervals.clear();
    m_haveTime = false;
    m_lastInterval = 0.0;
    m_gapsInRow = 0;
}

void MedianFrameRate::OnFrame(const CDateTime& time)
{
    const double seconds = time.GetDays() * 86400.0;
    if (!m_haveTime) {
        m_haveTime = true;
        m_lastTime = seconds;
        return;
    }
    const double interval = seconds - m_lastTime;
    m_lastTime = seconds;
    if (interval <= 0.0)
        return; // a repeated or reordered stamp says nothing about the rate
    // Stored before the gap test, so Delay also reports a pause that is kept out of the window.
    m_lastInterval = interval;
    // With factor 2 and a median of 0.04 s, an interval of 0.2 s exceeds 0.08 s and is skipped
    // twice; the third in a row empties the window and becomes its first entry.
    if (!m_intervals.empty() && interval > m_gapFactor * Median()) {
        if (++m_gapsInRow < 3)
            return;
        m_intervals.clear(); // the rate changed: start over from the new cadence
    }
    m_gapsInRow = 0;
    m_intervals.push_back(interval);
    while (int(m_intervals.size()) > m_capacity)
        m_intervals.pop_front();
}

double MedianFrameRate::Median() const
{
    if (m_intervals.empty())
        return 0.0;
    std::vector<double> sorted(m_intervals.begin(), m_intervals.end());
    // An even count takes the upper of the two middle values: 0.03 and 0.05 give 0.05.
    const auto middle = sorted.begin() + std::ptrdiff_t(sorted.size() / 2);
    std::nth_element(sorted.begin(), middle, sorted.end());
    return *middle;
}

double MedianFrameRate::FrameRate() const
{
    const double median = Median();
    return median > 0.0 ? 1.0 / median : 0.0;
}

double MedianFrameRate::Delay() const
{
    const double median = Median();
    if (median <= 0.0)
        return 0.0;
    return std::max(0.0, m_lastInterval - median);
}

} // namespace tessaro
