/*
 * Keeps the time window through which a trend is viewed and finds the records inside it. While
 * sliding, the window ends at the trend's last record and is worked out anew on each call; once
 * fixed, it is the stored m_start and m_end. While sliding, m_end serves only as the end for a
 * missing or empty trend.
 */
#include "platform/zentaro/ThermoProbeTrendPeriod.h"

#include <algorithm>

namespace tessaro {

ThermoProbeTrendPeriod::ThermoProbeTrendPeriod(ThermoProbeTrendPtr trend, e_ThermoProbeTrendPeriod length)
    : m_trend(std::move(trend)),
      m_length(IsValidTrendPeriod(length) ? length : ThermoProbeTrendPeriodTenSeconds)
{
    m_end = GetEnd();
    m_start = m_end - GetTrendPeriodTimeSpan(m_length);
}

// Takes over the window but not the trend of the settings, so a sliding copy follows the last
// record of its own trend.
ThermoProbeTrendPeriod::ThermoProbeTrendPeriod(ThermoProbeTrendPtr trend,
                                               const ThermoProbeTrendPeriod& settings)
    : m_trend(std::move(trend)), m_length(settings.m_length), m_fixed(settings.m_fixed),
      m_start(settings.m_start), m_end(settings.m_end)
{}

bool ThermoProbeTrendPeriod::GetSlidingTrendPeriod(e_ThermoProbeTrendPeriod& length) const
{
    if (m_fixed)
        return false;
    length = m_length;
    return true;
}

void ThermoProbeTrendPeriod::SetSlidingTrendPeriod(e_ThermoProbeTrendPeriod length)
{
    // An invalid length keeps the previous one, but the window still becomes sliding.
    if (IsValidTrendPeriod(length))
        m_length = length;
    m_fixed = false;
}

void ThermoProbeTrendPeriod::SwitchToFixedTrendPeriod(CDateTimeSpan span)
{
    if (m_fixed)
        return;
    // The end is read while the window still slides. With the last record at 12:00:00, a 10-second
    // length and a span of 5 seconds, the result is 11:59:50 to 12:00:05.
    const CDateTime end = GetEnd();
    SetFixedTrendPeriod(end - GetTrendPeriodTimeSpan(m_length), end + span);
}

void ThermoProbeTrendPeriod::SetFixedTrendPeriod(CDateTime start, CDateTime end)
{
    if (end < start)
        std::swap(start, end);
    // Keeps the window from having no width: 12:00:00 twice becomes 11:59:59 to 12:00:01.
    if (end == start) {
        start = start - CDateTimeSpan::Seconds(1.0);
        end = end + CDateTimeSpan::Seconds(1.0);
    }
    m_start = start;
    m_end = end;
    m_fixed = true;
}

CDateTime ThermoProbeTrendPeriod::GetStart() const
{
    return m_fixed ? m_start : GetEnd() - GetTrendPeriodTimeSpan(m_length);
}

CDateTime ThermoProbeTrendPeriod::GetEnd() const
{
    if (m_fixed || !m_trend || m_trend->IsEmpty())
        return m_end;
    const ThermoProbeTrendDataBuffer& data = m_trend->GetData();
    return data.GetTime(data.GetRecordCount() - 1);
}

void ThermoProbeTrendPeriod::GetRecordRange(int& first, int& last) const
{
    first = last = 0;
    if (m_trend)
        GetRecordRange(*m_trend, GetStart(), GetEnd(), first, last);
}

// The result is half-open: first is the first record not before start, last the one after the
// final record not after end. Times 10, 20, 20, 30 with start and end 20 give 1 and 3; equal
// results mean no record.
void ThermoProbeTrendPeriod::GetRecordRange(const ThermoProbeTrend& trend, CDateTime start, CDateTime end,
                                            int& first, int& last)
{
    // Records are in time order: two binary searches.
    const ThermoProbeTrendDataBuffer& data = trend.GetData();
    int low = 0, high = data.GetRecordCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (data.GetTime(middle) < start)
            low = middle + 1;
        else
            high = middle;
    }
    first = low;
    // Only high is reset. The search goes on from first, so last is never below it, even for an
    // end before start.
    high = data.GetRecordCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (data.GetTime(middle) <= end)
            low = middle + 1;
        else
            high = middle;
    }
    last = low;
}

} // namespace tessaro
