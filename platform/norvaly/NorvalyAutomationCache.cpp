/*
 * Keeps copies of frame states in a deque with strictly rising times, guarded by one mutex. Add
 * appends a copy and then trims the front; lookups find their record by binary search and copy the
 * result out before unlocking. A longer past time affects later trimming only, as dropped records
 * do not come back.
 */
#include "platform/norvaly/NorvalyAutomationCache.h"

#include <algorithm>
#include <cmath>

namespace tessaro {

// At least one record is allowed, so trimming cannot remove the one just added.
NorvalyAutomationCache::NorvalyAutomationCache(int maxRecords)
    : m_maxRecords(std::clamp(maxRecords, 1, MaxRecords))
{}

void NorvalyAutomationCache::Add(double time, const NorvalyAutomationState& state)
{
    if (!std::isfinite(time))
        return;
    std::scoped_lock lock(m_mutex);
    // Clearing on an equal or earlier time keeps the times strictly rising, which the binary
    // search relies on.
    if (!m_records.empty() && time <= m_records.back().first)
        m_records.clear();
    // Copied into the storage of a dropped record (assignment keeps its lists' capacity).
    NorvalyAutomationState kept = std::move(m_spare);
    m_spare = NorvalyAutomationState();
    kept.processing = state.processing;
    kept.conditionStates = state.conditionStates;
    kept.measurementValues = state.measurementValues;
    kept.extraData = state.extraData;
    kept.extra.reset();
    m_records.emplace_back(time, std::move(kept));
    DropUnneeded();
}

// The caller holds the mutex and has just added a record, since back() needs a non-empty deque.
void NorvalyAutomationCache::DropUnneeded()
{
    const auto dropOldest = [this] {
        m_spare = std::move(m_records.front().second);
        m_records.pop_front();
    };
    while (int(m_records.size()) > m_maxRecords)
        dropOldest();
    // Keep the newest record at or before the oldest time still needed, so that time stays covered.
    const double oldestNeeded = m_records.back().first - m_pastTime;
    // With a past time of 2 and the newest record at 10, times from 8 on are needed: of records at
    // 7.5, 7.9 and 8.3 only 7.5 goes, because 7.9 still answers for 8.
    while (m_records.size() > 1 && m_records[1].first <= oldestNeeded)
        dropOldest();
}

void NorvalyAutomationCache::Clear()
{
    std::scoped_lock lock(m_mutex);
    m_records.clear();
}

void NorvalyAutomationCache::IncreasePastTime(double seconds)
{
    if (!std::isfinite(seconds) || seconds < 0.0)
        return;
    std::scoped_lock lock(m_mutex);
    m_pastTime = std::max(m_pastTime, seconds);
}

double NorvalyAutomationCache::GetPastTime() const
{
    std::scoped_lock lock(m_mutex);
    return m_pastTime;
}

int NorvalyAutomationCache::Count() const
{
    std::scoped_lock lock(m_mutex);
    return int(m_records.size());
}

bool NorvalyAutomationCache::IsEnoughCapacity(double fps, int* needed) const
{
    const double pastTime = GetPastTime();
    // 2 seconds at 30 frames per second need 60 + 1 = 61 records, the extra one covering the
    // oldest time.
    const double count = std::isfinite(fps) && fps > 0.0 ? std::ceil(pastTime * fps) + 1.0 : 1.0;
    // Compared as a double first, because converting a value too large for int is undefined.
    // MaxRecords + 1 exceeds any possible limit, so the answer is then false.
    const int records = count > double(MaxRecords) ? MaxRecords + 1 : int(count);
    if (needed)
        *needed = records;
    return records <= m_maxRecords;
}

// The caller holds the mutex, and the pointer is good only until it is released or the records
// change.
const NorvalyAutomationState* NorvalyAutomationCache::FindAtLocked(double time) const
{
    // Written as a negated comparison so that a NaN time is rejected too. Past this test the first
    // record is not after the time, so std::prev below has an element to step back to.
    if (m_records.empty() || !(time >= m_records.front().first))
        return nullptr;
    const auto after = std::upper_bound(m_records.begin(), m_records.end(), time,
                                        [](double t, const auto& record) { return t < record.first; });
    return &std::prev(after)->second;
}

std::optional<NorvalyAutomationState> NorvalyAutomationCache::FindAt(double time) const
{
    std::scoped_lock lock(m_mutex);
    const NorvalyAutomationState* state = FindAtLocked(time);
    return state ? std::optional(*state) : std::nullopt;
}

std::optional<double> NorvalyAutomationCache::FindMeasurementValue(double time, const CString& source) const
{
    std::scoped_lock lock(m_mutex);
    const NorvalyAutomationState* state = FindAtLocked(time);
    if (!state)
        return std::nullopt;
    for (const NorvalyMeasurementValue& value : state->measurementValues)
        if (value.source == source)
            return value.value;
    return std::nullopt;
}

} // namespace tessaro
