#pragma once
// ThermoProbeTrendFileReader: reads a trend file of either format (README.md of this folder) back
// whole: its measurement format first (Create), then every record into a new trend (ReadTrend).
//
// A file that a crash or a power cut ended in the middle of a batch still reads: the records stop
// at the first block that is short or fails its check (CSV: at an unterminated or malformed last
// line), and everything before it is returned. GetGoodSize tells where that good part ends; a
// writer that appends to the file first cuts it there.
//
// Files are outside input: counts and lengths are checked against the format's limits and the
// bytes the file still holds before anything is allocated.
#include "platform/framework/CString.h"
#include "platform/norvaly/NorvalyMeasurementValue.h"
#include "platform/zentaro/ThermoProbeTrend.h"

#include <QtGlobal>

#include <memory>
#include <string>
#include <vector>

class QFile;
class QIODevice;

namespace tessaro {

class ThermoProbeTrendFileReader
{
public:
    ~ThermoProbeTrendFileReader();

    // Whether the file holds a trend file (of any version), judged by its content, not its name.
    static bool IsTrendFile(const CString& path);
    // Opens the file and reads its header. Throws CFileException when it cannot be read and
    // CFormatException when it is no trend file or of a newer version.
    static std::unique_ptr<ThermoProbeTrendFileReader> Create(const CString& path);
    // The same over an open device, positioned at the file's start and not owned, which must
    // outlive the reader; `name` names it in errors.
    static std::unique_ptr<ThermoProbeTrendFileReader> Create(QIODevice& device, const CString& name);

    // 0 binary, 1 CSV (e_ThermoProbeTrendFileFormat).
    int GetFileFormat() const { return m_fileFormat; }
    // The measured values' sources, each with ThermoProbeTrendNoValue.
    const std::vector<NorvalyMeasurementValue>& GetFormat() const { return m_format; }

    // Reads every record after the header into a new trend without period (call once). Throws
    // CFileException when the device fails.
    ThermoProbeTrendPtr ReadTrend();
    // The same, only finding where the good part ends (a writer's check before appending).
    void Scan();

    // After ReadTrend or Scan: the bytes from the file's start to the end of its last good record,
    // and whether anything (a damaged or incomplete part) follows them.
    qint64 GetGoodSize() const { return m_goodSize; }
    bool HasDamagedTail() const { return m_damagedTail; }

private:
    enum class Header
    {
        Read,
        NotATrendFile,
        NewerVersion,
    };

    ThermoProbeTrendFileReader(QIODevice& device, const CString& name);
    Header ReadHeader();
    void ReadRecords(ThermoProbeTrend* trend);
    void ReadBinaryRecords(ThermoProbeTrend* trend);
    void ReadCsvRecords(ThermoProbeTrend* trend);
    // Reads up to `size` bytes; fewer only at the end of the device. Throws when it fails.
    QByteArray ReadBytes(qint64 size);
    // Reads one CSV record (quoted line breaks included) without its line end; false when the
    // device ends first or the record is longer than the limit.
    bool ReadCsvLine(std::string& line);

    std::unique_ptr<QFile> m_file; // when the reader opened the file itself
    QIODevice* m_device;
    CString m_name;
    int m_fileFormat = 0;
    std::vector<NorvalyMeasurementValue> m_format;
    qint64 m_goodSize = 0;
    bool m_damagedTail = false;
};

} // namespace tessaro
