#pragma once
// ThermoProbeTrendDataBuffer: records of probe measurements in time order, each a time (a UTC
// CDateTime day count) and one value per measurement of the buffer's format. The collector
// gathers and aggregates records in such buffers and hands them to trends and trend files.
//
// No value: a value that was not measured is ThermoProbeTrendNoValue (the measurement sets'
// undefined value); the image library's NoValue marker counts as no value too
// (IsThermoProbeTrendNoValue).
//
// Aggregate merges records into one: its time is the mean of their times, each value the mean of
// the values that are not "no value" (ThermoProbeTrendNoValue when none is).
//
// Erasing records at the front (as the collector does after every batch) costs nothing until the
// erased part outgrows the kept one. Reference counted; used by one thread at a time.
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/RefCount.h"
#include "platform/norvaly/NorvalyMeasurementValue.h"

#include <cstddef>
#include <vector>

namespace tessaro {

// The value of a measurement that has none (ActionMeasurement::Undef).
extern const double ThermoProbeTrendNoValue;
// True for ThermoProbeTrendNoValue and for the image library's NoValue marker.
bool IsThermoProbeTrendNoValue(double value);

class ThermoProbeTrendDataBuffer : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    explicit ThermoProbeTrendDataBuffer(int valueCount = 0);

    // Empties the buffer and takes the value count of the format.
    void Recreate(const std::vector<NorvalyMeasurementValue>& format);
    void Recreate(int valueCount);

    int GetValueCount() const { return m_valueCount; }
    int GetRecordCount() const { return int((m_data.size() - m_begin) / Stride()); }
    bool IsEmpty() const { return m_data.size() == m_begin; }

    CDateTime GetTime(int record) const { return CDateTime(Record(record)[0]); }
    double GetValue(int record, int value) const { return Record(record)[1 + value]; }
    // The values of a record (GetValueCount of them).
    const double* GetValues(int record) const { return Record(record) + 1; }

    // Appends a record; `values` holds GetValueCount values.
    void AddRecord(CDateTime time, const double* values);
    void AddRecord(CDateTime time, const std::vector<double>& values);
    // Appends records [first, first + count) of another buffer of the same value count; false
    // (nothing added) when the counts differ or the range is outside it.
    bool AddRecords(const ThermoProbeTrendDataBuffer& source, int first, int count);
    // Removes records [first, first + count) (clipped to the buffer).
    void EraseRecords(int first, int count);
    void Clear();

    // Time of the last record less time of the first; 0 with fewer than two records.
    CDateTimeSpan TimeSpan() const;

    // Merges records [first, first + count) into one record at `first` (see above); nothing for a
    // count below 2 or a range outside the buffer.
    void Aggregate(int first, int count);
    // Merges all records into one.
    void Aggregate() { Aggregate(0, GetRecordCount()); }

private:
    std::size_t Stride() const { return 1 + std::size_t(m_valueCount); }
    const double* Record(int record) const
    {
        return m_data.data() + m_begin + std::size_t(record) * Stride();
    }
    double* Record(int record) { return m_data.data() + m_begin + std::size_t(record) * Stride(); }

    int m_valueCount = 0;
    std::vector<double> m_data; // records from m_begin on, Stride() doubles each
    std::size_t m_begin = 0;
};

using ThermoProbeTrendDataBufferPtr = CRefcountPtr<ThermoProbeTrendDataBuffer>;

} // namespace tessaro
