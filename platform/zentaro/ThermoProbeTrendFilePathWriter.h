#pragma once
// ThermoProbeTrendFilePathWriter: writes a trend file at a path, binary (file format 0 and any
// value but 1) or CSV (1); README.md of this folder describes both layouts.
//
// Crash safety: a new file's header is written to a temporary file that is renamed into place,
// so the path never holds half a header. Every batch is appended with one series of writes as it
// comes (nothing waits in a buffer of the process), so a program crash loses no batch that was
// handed over; the file is synced to the disk (fdatasync) when a minute has passed since the last
// sync and at Close, so a power cut loses at most the last minute. A batch that fails to write is
// cut off again and the writer refuses every later one.
//
// Appending (append != 0) to an existing file checks its header first: a file that is not a trend
// file of the same file format with the same measurement sources, or whose header is damaged, is
// refused with error code 6 (ThermoProbeTrendFileException::Append) and left as it was. Otherwise
// a damaged or incomplete tail (a batch a crash cut short) is cut off, and the records continue
// after the last good one. Without append an existing file is never replaced: the constructor
// fails with code 1.
//
// Used by one thread at a time.
#include "platform/framework/CString.h"
#include "platform/norvaly/NorvalyMeasurementValue.h"
#include "platform/zentaro/ThermoProbeTrendFileWriter.h"

#include <functional>
#include <vector>

namespace tessaro {

class ThermoProbeTrendFilePathWriter : public ThermoProbeTrendFileWriter
{
public:
    // A monotonic clock in milliseconds (the steady clock when empty); tests inject their own.
    using Clock = std::function<qint64()>;
    static constexpr qint64 SyncIntervalMs = 60000;

    // Creates or opens the file. Throws ThermoProbeTrendFileException (codes 1 and 6).
    ThermoProbeTrendFilePathWriter(const CString& path, const std::vector<NorvalyMeasurementValue>& format,
                                   int fileFormat, int append, Clock clock = {});
    // Closes the file (syncing it) when Close was not called; failures are not reported here.
    ~ThermoProbeTrendFilePathWriter() override;

    ThermoProbeTrendFilePathWriter(const ThermoProbeTrendFilePathWriter&) = delete;
    ThermoProbeTrendFilePathWriter& operator=(const ThermoProbeTrendFilePathWriter&) = delete;

    // Throws ThermoProbeTrendFileException: code 3 for a buffer of another value count, a range
    // outside it or (CSV) a time without a date text; code 2 when writing fails.
    void AddRecords(const ThermoProbeTrendDataBuffer& buffer, int first, int count) override;
    qint64 GetWrittenBytes() const override { return m_size; }

    // Syncs and closes the file. Throws ThermoProbeTrendFileException (code 2).
    void Close();

    const CString& GetPath() const { return m_path; }
    int GetFileFormat() const { return m_fileFormat; }
    // How often the file was synced so far (creating and cutting count too).
    int GetSyncCount() const { return m_syncCount; }

private:
    void CreateNew(const std::vector<NorvalyMeasurementValue>& format);
    // Opens an existing file for appending; false when there is none.
    bool OpenExisting(const std::vector<NorvalyMeasurementValue>& format);
    void Sync();
    [[noreturn]] void Fail(int code, const char* what, int error);

    CString m_path;
    int m_fileFormat;
    int m_valueCount;
    Clock m_clock;
    int m_fd = -1;
    qint64 m_size = 0;
    qint64 m_lastSync = 0;
    int m_syncCount = 0;
    bool m_failed = false;
};

} // namespace tessaro
