#pragma once
// ThermoProbeTrend: the records of a trend in time order with their measurement format (the
// measured values' sources, as ActionMeasurementSet::GetFormat reports them).
//
// A trend with a full period (a live trend) keeps the records of that period counted back from
// its newest record, and never more than ThermoProbeTrendMaxRecordCount of its format (the oldest
// go first): its memory stays within ThermoProbeTrendMemoryBudgetBytes however long it runs. A
// trend without a period (ThermoProbeTrendPeriodNone; a trend read from a file) keeps everything.
//
// A trend made from a previous trend and a new format takes over the previous records: each
// value of a source both formats hold, the others as ThermoProbeTrendNoValue.
//
// Reference counted; used on the user-interface thread.
#include "platform/dravune/RefCount.h"
#include "platform/norvaly/NorvalyMeasurementValue.h"
#include "platform/zentaro/ThermoProbeTrendDataBuffer.h"
#include "platform/zentaro/ThermoProbeTrendTypes.h"

#include <vector>

namespace tessaro {

class ThermoProbeTrend : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    explicit ThermoProbeTrend(const std::vector<NorvalyMeasurementValue>& format,
                              e_ThermoProbeTrendPeriod fullPeriod = ThermoProbeTrendPeriodNone);
    // Takes over the previous trend's records (previous may be null).
    ThermoProbeTrend(const ThermoProbeTrend* previous, const std::vector<NorvalyMeasurementValue>& format,
                     e_ThermoProbeTrendPeriod fullPeriod);

    const std::vector<NorvalyMeasurementValue>& GetFormat() const { return m_format; }
    e_ThermoProbeTrendPeriod GetFullPeriod() const { return m_fullPeriod; }
    // The records (read only: add through AddRecords).
    const ThermoProbeTrendDataBuffer& GetData() const { return m_data; }
    int GetRecordCount() const { return m_data.GetRecordCount(); }
    bool IsEmpty() const { return m_data.IsEmpty(); }

    // Appends records [first, first + count) of the buffer and drops what falls out of the full
    // period; false (nothing added) when the buffer's value count is not the format's.
    bool AddRecords(const ThermoProbeTrendDataBuffer& buffer, int first, int count);
    // Appends one record of GetFormat().size() values (a reader's way in).
    void AddRecord(CDateTime time, const double* values);

private:
    void DropOld();

    std::vector<NorvalyMeasurementValue> m_format;
    e_ThermoProbeTrendPeriod m_fullPeriod;
    ThermoProbeTrendDataBuffer m_data;
};

using ThermoProbeTrendPtr = CRefcountPtr<ThermoProbeTrend>;

} // namespace tessaro
