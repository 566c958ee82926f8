#pragma once
// NorvalyAutomationCache: the recent history of processed frames' automation states, by frame
// time in seconds, so that conditions and measurements can compare a value with its value some
// time ago (a time shift).
//
// The history keeps at least the past time asked for (IncreasePastTime only grows it) and at most
// the record count given at construction; older records are dropped as new ones come. A frame
// time that is not after the last record's starts a new history (the acquisition restarted).
// A time is covered when a record lies at or before it and the history reaches back to it.
//
// Reference counted (thread-safe counts). It locks itself: the acquisition worker adds, the
// user-interface thread clears and resizes.
#include "platform/dravune/RefCount.h"
#include "platform/norvaly/NorvalyAutomationState.h"

#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace tessaro {

class NorvalyAutomationCache : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    // The largest record count a cache may be made with; larger counts are cut to it.
    static constexpr int MaxRecords = 1 << 20;

    explicit NorvalyAutomationCache(int maxRecords);

    // Appends the state of the frame at `time` (seconds of frame time), dropping records the
    // past time no longer needs and the oldest beyond the record count. The live extra data is
    // not kept.
    void Add(double time, const NorvalyAutomationState& state);
    void Clear();
    // Keeps at least `seconds` of history from now on; a smaller value than the current one
    // changes nothing. Negative or non-finite values are ignored.
    void IncreasePastTime(double seconds);
    double GetPastTime() const;
    int GetMaxRecords() const { return m_maxRecords; }
    int Count() const;
    // Whether the record count suffices for the past time at `fps` frames per second; `needed`
    // (when given) receives the record count that needs.
    bool IsEnoughCapacity(double fps, int* needed) const;
    // The state of the last record at or before `time`, or nothing when the history does not
    // cover that time.
    std::optional<NorvalyAutomationState> FindAt(double time) const;
    // The value of the measurement source at `time`, or nothing when the time is not covered or
    // that frame did not measure the source.
    std::optional<double> FindMeasurementValue(double time, const CString& source) const;

private:
    void DropUnneeded();
    const NorvalyAutomationState* FindAtLocked(double time) const;

    const int m_maxRecords;
    mutable std::mutex m_mutex;
    double m_pastTime = 0.0;
    std::deque<std::pair<double, NorvalyAutomationState>> m_records;
    // The last dropped record's state, whose lists' storage the next record takes over: the
    // history then allocates nothing per frame once it is full.
    NorvalyAutomationState m_spare;
};

} // namespace tessaro
