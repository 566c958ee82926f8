/*
 * Keeps one trend writer open at a time and replaces it when size, frame tag or clock asks for it.
 * Every new writer comes from OpenNewFile, which remembers the open time, tag, value format and
 * file format; CheckRollOver compares the next batch with these, and the roll-overs reuse them.
 * OpenNewFile therefore has to come first: until then Write drops its batch.
 */
#include "acquisition/ThermoProbeTrendRecordFile.h"

#include "app/SystemLog.h"
#include "platform/dravune/AppConfig.h"
#include "platform/zentaro/ThermoProbeTrendFileException.h"
#include "platform/zentaro/ThermoProbeTrendFileFormat.h"

#include <cmath>

namespace tessaro {

namespace {

constexpr double DefaultMaximumMB = 256.0;

} // namespace

ThermoProbeTrendRecordFile::ThermoProbeTrendRecordFile(const RecordingLocationPtr& location, bool append,
                                                       LocalClock clock)
    : m_clock(clock ? std::move(clock) : LocalClock(&CDateTime::GetLocalSystemTime)),
      m_location(new RunningRecordingLocation(location, append)), m_append(append),
      m_maximumSize(ReadMaximumSize())
{}

qint64 ThermoProbeTrendRecordFile::ReadMaximumSize()
{
    double megabytes = DefaultMaximumMB;
    if (AppConfig::HasValue("RealtimeSupply", "TrendMaxFileSizeMB")) {
        const CString text = AppConfig::GetString("RealtimeSupply", "TrendMaxFileSizeMB", CString());
        bool ok = false;
        const double value = text.toQString().trimmed().toDouble(&ok);
        // The upper bound keeps the byte count inside 64 bits: just under 1e12 MB is about 1.05e18
        // bytes, below the limit of about 9.2e18. Fractions are allowed, so 0.5 gives 524288
        // bytes.
        if (ok && std::isfinite(value) && value >= 0.0 && value < 1e12) {
            megabytes = value;
        } else {
            // Shared by all record files of the process, since the setting is read again for each
            // one.
            static bool warned = false;
            if (!warned) {
                warned = true;
                SystemLog::Instance().Warning(
                    FormatString(
                        "The setting TrendMaxFileSizeMB \"%s\" is not a size in megabytes: trend files "
                        "change at 256 MB.",
                        text.GetString()),
                    CDateTime::GetUTCSystemTime());
            }
        }
    }
    return qint64(megabytes * 1024.0 * 1024.0);
}

void ThermoProbeTrendRecordFile::OpenNewFile(const CString& frameTag,
                                             const std::vector<NorvalyMeasurementValue>& format,
                                             int fileFormat, CString* path)
{
    // The old writer goes before the next path is chosen. If creating the new one throws, no
    // writer is left and IsOpen gives false.
    m_writer.reset();
    m_openTime = m_clock();
    m_frameTag = frameTag;
    m_format = format;
    m_fileFormat = fileFormat;
    CreateWriter(true, path);
    m_name = m_location->MakeSubPath(m_openTime, m_frameTag);
}

void ThermoProbeTrendRecordFile::CreateWriter(bool retry, CString* path)
{
    const CString next =
        m_location->NextPath(m_openTime, m_frameTag) + "." + GetTrendFileExtension(m_fileFormat);
    try {
        m_writer =
            std::make_unique<ThermoProbeTrendFilePathWriter>(next, m_format, m_fileFormat, m_append ? 1 : 0);
    } catch (const ThermoProbeTrendFileException& error) {
        // Only a refused append is tried again, and the second call passes false, so another
        // refusal reaches the caller instead of recursing on.
        if (error.GetErrorCode() != ThermoProbeTrendFileException::Append || !m_append || !retry)
            throw;
        CreateWriter(false, path);
        return;
    }
    if (path)
        *path = next;
}

bool ThermoProbeTrendRecordFile::IsFull() const
{
    return m_writer && m_writer->GetWrittenBytes() >= m_maximumSize;
}

bool ThermoProbeTrendRecordFile::CheckRollOver(const CString& frameTag, CString* path)
{
    if (IsFull()) {
        OpenNewFile(frameTag, m_format, m_fileFormat, path);
        return true;
    }
    if (!m_append)
        return false;
    const RecordingLocation& location = *m_location->GetLocation();
    if (frameTag.CompareNoCase(m_frameTag) != 0 && location.HasFrameTagTag()) {
        OpenNewFile(frameTag, m_format, m_fileFormat, path);
        return true;
    }
    if (location.HasTimeTag()) {
        const CDateTime now = m_clock();
        const QDateTime nowFields = now.ToQDateTime();
        const QDateTime openFields = m_openTime.ToQDateTime();
        // Minutes never count: from 10:05 to 10:59 the file stays, even if the pattern would give
        // another name.
        const bool hourChanged =
            nowFields.date() != openFields.date() || nowFields.time().hour() != openFields.time().hour();
        // The name for now uses the old tag, so only time can make it differ. With a pattern that
        // holds just the date, passing from 10:59 to 11:00 changes the hour but not the name, and
        // the file goes on.
        if (hourChanged && m_location->MakeSubPath(now, m_frameTag).CompareNoCase(m_name) != 0) {
            OpenNewFile(m_frameTag, m_format, m_fileFormat, path);
            return true;
        }
    }
    return false;
}

void ThermoProbeTrendRecordFile::Write(const ThermoProbeTrendDataBuffer& buffer, int first, int count)
{
    if (IsFull())
        OpenNewFile(m_frameTag, m_format, m_fileFormat, nullptr);
    if (m_writer)
        m_writer->AddRecords(buffer, first, count);
}

} // namespace tessaro
