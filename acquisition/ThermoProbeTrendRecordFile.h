#pragma once
// ThermoProbeTrendRecordFile: the trend file a trend recorder writes now, and when it moves on to
// the next one. File names come from a running recording location (the next path of its pattern
// for the open time and frame tag, with the file format's extension).
//
// Roll-over, checked before each batch (CheckRollOver), the first rule that applies opens the next
// file: (1) the file has reached the maximum size; without appending nothing else counts; (2) the
// batch's frame tag differs, ignoring case, and the pattern has the frame-tag tag; (3) the
// pattern has a time tag, the year, month, day or hour of now differs from the open time's, and
// the name made for now differs, ignoring case. Write opens a further file (not announced) when
// the file has reached the maximum before it writes. A file therefore ends with the first batch
// that reaches the maximum and may exceed it by that batch.
//
// Maximum size: the core setting "TrendMaxFileSizeMB" of the section "RealtimeSupply" (256 by
// default) in bytes, kept in 64 bits; a negative or unreadable value counts as 256 and is
// reported once as a warning. 0 makes every batch a file of its own.
//
// Appending onto an existing file that the writer refuses (ThermoProbeTrendFileException code 6)
// is retried once with the location's next path. The local clock is injectable for tests.
// User-interface thread only.
#include "acquisition/RunningRecordingLocation.h"
#include "platform/dravune/CDateTime.h"
#include "platform/norvaly/NorvalyMeasurementValue.h"
#include "platform/zentaro/ThermoProbeTrendFilePathWriter.h"

#include <functional>
#include <memory>
#include <vector>

namespace tessaro {

class ThermoProbeTrendDataBuffer;

class ThermoProbeTrendRecordFile
{
public:
    using LocalClock = std::function<CDateTime()>;

    // The clock gives the local time (the system's when empty).
    ThermoProbeTrendRecordFile(const RecordingLocationPtr& location, bool append, LocalClock clock = {});

    // Closes the current file and opens the next; `path` (optional) receives its path. Throws what
    // the writer throws.
    void OpenNewFile(const CString& frameTag, const std::vector<NorvalyMeasurementValue>& format,
                     int fileFormat, CString* path);
    // Opens the next file when a roll-over rule applies (true, `path` set).
    bool CheckRollOver(const CString& frameTag, CString* path);
    // Writes a batch, first into a new file when this one reached the maximum.
    void Write(const ThermoProbeTrendDataBuffer& buffer, int first, int count);

    qint64 GetMaximumSize() const { return m_maximumSize; }
    bool IsOpen() const { return bool(m_writer); }
    const CString& GetFrameTag() const { return m_frameTag; }

    // The maximum file size the settings give (see above).
    static qint64 ReadMaximumSize();

private:
    void CreateWriter(bool retry, CString* path);
    bool IsFull() const;

    LocalClock m_clock;
    CDateTime m_openTime;
    CString m_frameTag;
    std::vector<NorvalyMeasurementValue> m_format;
    int m_fileFormat = 0;
    CString m_name;
    RunningRecordingLocationPtr m_location;
    bool m_append;
    qint64 m_maximumSize;
    std::unique_ptr<ThermoProbeTrendFilePathWriter> m_writer;
};

} // namespace tessaro
