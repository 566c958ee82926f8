/*
 * Holds a trend's records in one data buffer and trims its old end. Adding records and taking over
 * a previous trend both append to m_data first and then call DropOld, because the limits are
 * counted from the newest record. Records must arrive in time order, as trimming looks only at the
 * front.
 */
#include "platform/zentaro/ThermoProbeTrend.h"

#include <algorithm>

namespace tessaro {

ThermoProbeTrend::ThermoProbeTrend(const std::vector<NorvalyMeasurementValue>& format,
                                   e_ThermoProbeTrendPeriod fullPeriod)
    : m_format(format),
      m_fullPeriod(IsValidTrendPeriod(fullPeriod) ? fullPeriod : ThermoProbeTrendPeriodNone),
      m_data(int(format.size()))
{}

ThermoProbeTrend::ThermoProbeTrend(const ThermoProbeTrend* previous,
                                   const std::vector<NorvalyMeasurementValue>& format,
                                   e_ThermoProbeTrendPeriod fullPeriod)
    : ThermoProbeTrend(format, fullPeriod)
{
    if (!previous || previous->IsEmpty())
        return;
    // Where each new value comes from in the previous records (-1: no such source there).
    std::vector<int> from(format.size(), -1);
    // The first match wins when the previous format holds a source twice.
    for (std::size_t i = 0; i < format.size(); ++i)
        for (std::size_t j = 0; j < previous->m_format.size(); ++j)
            if (previous->m_format[j].source == format[i].source) {
                from[i] = int(j);
                break;
            }
    const ThermoProbeTrendDataBuffer& old = previous->m_data;
    std::vector<double> values(format.size());
    for (int r = 0; r < old.GetRecordCount(); ++r) {
        for (std::size_t i = 0; i < format.size(); ++i)
            values[i] = from[i] < 0 ? ThermoProbeTrendNoValue : old.GetValue(r, from[i]);
        m_data.AddRecord(old.GetTime(r), values);
    }
    DropOld();
}

bool ThermoProbeTrend::AddRecords(const ThermoProbeTrendDataBuffer& buffer, int first, int count)
{
    // A refused range leaves the trend as it was, so there is nothing to trim.
    if (!m_data.AddRecords(buffer, first, count))
        return false;
    DropOld();
    return true;
}

void ThermoProbeTrend::AddRecord(CDateTime time, const double* values)
{
    m_data.AddRecord(time, values);
    DropOld();
}

void ThermoProbeTrend::DropOld()
{
    if (m_fullPeriod == ThermoProbeTrendPeriodNone || m_data.IsEmpty())
        return;
    const int records = m_data.GetRecordCount();
    // The bound keeps the count within int before the cast.
    const int cap =
        int(std::min<std::size_t>(ThermoProbeTrendMaxRecordCount(m_data.GetValueCount()), 1u << 30));
    int drop = records > cap ? records - cap : 0;
    const CDateTime oldest = m_data.GetTime(records - 1) - GetTrendPeriodTimeSpan(m_fullPeriod);
    // Starts behind what the cap already drops and stops before the newest record, which the age
    // limit thus leaves in place. With a ten second period and records at 0, 5, 12 and 20 seconds,
    // the limit is 10 and the first two go.
    while (drop < records - 1 && m_data.GetTime(drop) < oldest)
        ++drop;
    m_data.EraseRecords(0, drop);
}

} // namespace tessaro
