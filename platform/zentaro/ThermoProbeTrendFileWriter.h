#pragma once
// ThermoProbeTrendFileWriter: where a trend recorder hands its batches of records. Each batch is
// written when handed over; a failure throws ThermoProbeTrendFileException.
#include <QtGlobal>

namespace tessaro {

class ThermoProbeTrendDataBuffer;

class ThermoProbeTrendFileWriter
{
public:
    virtual ~ThermoProbeTrendFileWriter() = default;

    // Writes records [first, first + count) of the buffer (nothing for a count of 0).
    virtual void AddRecords(const ThermoProbeTrendDataBuffer& buffer, int first, int count) = 0;
    // The size of the file so far: what stood in it when appending began and what was written
    // since (a 64-bit count).
    virtual qint64 GetWrittenBytes() const = 0;
};

} // namespace tessaro
