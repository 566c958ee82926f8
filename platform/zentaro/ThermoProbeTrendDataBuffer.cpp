/*
 * Stores records back to back in one vector of doubles, each a time followed by its values, so
 * record r starts at m_begin plus r times Stride(). Appending writes at the end, while erasing at
 * the front mostly just advances m_begin. Aggregate overwrites the first record of a range with
 * the means and then erases the rest. Pointers into the records hold only until the next call that
 * adds or erases.
 */
#include "platform/zentaro/ThermoProbeTrendDataBuffer.h"

#include "platform/norvaly/NoValue.h"
#include "platform/zentaro/ActionMeasurement.h"

#include <algorithm>

namespace tessaro {

const double ThermoProbeTrendNoValue = ActionMeasurement::Undef;

bool IsThermoProbeTrendNoValue(double value)
{
    return value == ThermoProbeTrendNoValue || IsNoValue(value);
}

ThermoProbeTrendDataBuffer::ThermoProbeTrendDataBuffer(int valueCount) : m_valueCount(std::max(0, valueCount))
{}

void ThermoProbeTrendDataBuffer::Recreate(const std::vector<NorvalyMeasurementValue>& format)
{
    Recreate(int(format.size()));
}

void ThermoProbeTrendDataBuffer::Recreate(int valueCount)
{
    m_valueCount = std::max(0, valueCount);
    // The old records go too, since they were laid out with the previous stride.
    Clear();
}

void ThermoProbeTrendDataBuffer::AddRecord(CDateTime time, const double* values)
{
    m_data.push_back(time.GetDays());
    m_data.insert(m_data.end(), values, values + m_valueCount);
}

void ThermoProbeTrendDataBuffer::AddRecord(CDateTime time, const std::vector<double>& values)
{
    // A shorter vector is filled up with no value and a longer one is cut, so the record always
    // takes exactly one stride.
    const std::size_t given = std::min(values.size(), std::size_t(m_valueCount));
    m_data.push_back(time.GetDays());
    m_data.insert(m_data.end(), values.begin(), values.begin() + std::ptrdiff_t(given));
    m_data.resize(m_data.size() + (std::size_t(m_valueCount) - given), ThermoProbeTrendNoValue);
}

bool ThermoProbeTrendDataBuffer::AddRecords(const ThermoProbeTrendDataBuffer& source, int first, int count)
{
    // Comparing count with the records left after first avoids the sum first + count, which could
    // overflow.
    if (source.m_valueCount != m_valueCount || first < 0 || count < 0 || first > source.GetRecordCount() ||
        count > source.GetRecordCount() - first)
        return false;
    const double* from = source.Record(first);
    m_data.insert(m_data.end(), from, from + std::size_t(count) * Stride());
    return true;
}

void ThermoProbeTrendDataBuffer::EraseRecords(int first, int count)
{
    const int records = GetRecordCount();
    first = std::clamp(first, 0, records);
    count = std::clamp(count, 0, records - first);
    if (count == 0)
        return;
    if (first == 0) {
        m_begin += std::size_t(count) * Stride();
        // Compact once the erased front outgrows the records kept.
        if (m_begin >= m_data.size() - m_begin) {
            m_data.erase(m_data.begin(), m_data.begin() + std::ptrdiff_t(m_begin));
            m_begin = 0;
        }
        return;
    }
    const auto from = m_data.begin() + std::ptrdiff_t(m_begin + std::size_t(first) * Stride());
    m_data.erase(from, from + std::ptrdiff_t(std::size_t(count) * Stride()));
}

void ThermoProbeTrendDataBuffer::Clear()
{
    m_data.clear();
    m_begin = 0;
}

CDateTimeSpan ThermoProbeTrendDataBuffer::TimeSpan() const
{
    const int records = GetRecordCount();
    if (records < 2)
        return CDateTimeSpan();
    return GetTime(records - 1) - GetTime(0);
}

void ThermoProbeTrendDataBuffer::Aggregate(int first, int count)
{
    // A count above the record count makes the right side negative, so that range is refused as
    // well.
    if (first < 0 || count < 2 || first > GetRecordCount() - count)
        return;
    double* target = Record(first);
    // Times are averaged as offsets from the first, which keeps the day count's precision.
    const double origin = target[0];
    double timeSum = 0.0;
    for (int r = 0; r < count; ++r)
        timeSum += Record(first + r)[0] - origin;
    target[0] = origin + timeSum / count;
    // Each column is summed in full before its mean overwrites the first record. Values 10, no
    // value and 20 give 30 / 2 = 15.
    for (int v = 1; v <= m_valueCount; ++v) {
        // The wider sum cannot overflow where values near the largest double add up.
        long double sum = 0.0L;
        int measured = 0;
        for (int r = 0; r < count; ++r) {
            const double value = Record(first + r)[v];
            if (!IsThermoProbeTrendNoValue(value)) {
                sum += value;
                ++measured;
            }
        }
        target[v] = measured ? double(sum / measured) : ThermoProbeTrendNoValue;
    }
    EraseRecords(first + 1, count - 1);
}

} // namespace tessaro
