#pragma once
// ThermoProbeTrendFileFormat: what the trend-file writer and reader share: the two file formats,
// their names and limits, and the codecs of the parts both sides write and read (the binary
// header and blocks, CSV times and numbers). README.md of this folder describes the layouts.
//
// Everything read here is outside input: every decoder answers false for what it does not fully
// understand and checks each count and length before it allocates.
#include "platform/dravune/CDateTime.h"
#include "platform/framework/CString.h"
#include "platform/norvaly/NorvalyMeasurementValue.h"

#include <QByteArray>

#include <cstdint>
#include <string_view>
#include <vector>

namespace tessaro {

class ThermoProbeTrendDataBuffer;

enum e_ThermoProbeTrendFileFormat : int
{
    ThermoProbeTrendFileBinary = 0,
    ThermoProbeTrendFileCsv = 1,
};

// "irtrend" for the binary format (0 and any value but 1), "irtrend.csv" for CSV (1).
CString GetTrendFileExtension(int fileFormat);
// The translated type name: "Binary Files" or "Excel Files".
CString GetTrendFileFormatName(int fileFormat);

class ThermoProbeTrendFileFormat
{
public:
    // Limits of what a file may declare (the reader refuses more).
    static constexpr int MaxValueCount = 4096;
    static constexpr int MaxSourceBytes = 1024;
    // The largest binary header and block; the writer splits larger batches into several blocks.
    static constexpr std::uint32_t MaxHeaderBytes = 8u << 20;
    static constexpr std::uint32_t MaxBlockBytes = 16u << 20;
    // The longest CSV line (a header line of MaxValueCount quoted sources fits).
    static constexpr qsizetype MaxCsvLineBytes = 12 << 20;

    static constexpr char BinaryMagic[8] = {'I', 'R', 'T', 'R', 'E', 'N', 'D', '\x1a'};
    static constexpr std::uint32_t BinaryVersion = 1;
    static constexpr std::uint32_t BlockTag = 0x4b425254; // "TRBK" in file order
    // Bytes of a block around its records: tag, record count, CRC.
    static constexpr int BlockOverheadBytes = 12;
    // The first header cell of each CSV version: "Time" is version 1; a later version writes
    // "Time/v<n>".
    static constexpr const char* CsvTimeHeader = "Time";

    static std::uint32_t Crc32(const char* data, qsizetype size, std::uint32_t crc = 0);

    // The whole binary header of a format.
    static QByteArray EncodeBinaryHeader(const std::vector<NorvalyMeasurementValue>& format);
    // The header from its fixed part (magic, version, size: 16 bytes) and the rest: false when the
    // bytes are not a binary trend header. `newerVersion` tells a header of a later version.
    static bool DecodeBinaryHeaderStart(const char* start, std::uint32_t& headerBytes, bool& newerVersion);
    static bool DecodeBinaryHeader(const QByteArray& header, std::vector<NorvalyMeasurementValue>& format);
    // Blocks of records [first, first + count) (none for count 0).
    static QByteArray EncodeBinaryBlocks(const ThermoProbeTrendDataBuffer& buffer, int first, int count);
    // The record count a block's first 8 bytes declare and the block's total size; false for a
    // tag or count that cannot be a block of valueCount values.
    static bool DecodeBlockStart(const char* start, int valueCount, std::uint32_t& records,
                                 qint64& blockBytes);

    // The CSV header line (ended by a line feed).
    static QByteArray EncodeCsvHeader(const std::vector<NorvalyMeasurementValue>& format);
    // The CSV lines of records [first, first + count). Throws CCustomException (records error) for a
    // time that has no text (not finite, or outside the years 1 to 9999).
    static QByteArray EncodeCsvRecords(const ThermoProbeTrendDataBuffer& buffer, int first, int count);
    // Splits one CSV line (without its line end) into cells (RFC 4180 quotes); false when it is
    // malformed or holds more than maxCells cells.
    static bool SplitCsvLine(std::string_view line, int maxCells, std::vector<std::string>& cells);

    // "2026-12-16T07:52:45.123Z": a UTC day count to the nearest millisecond; false when it has no
    // such text.
    static bool FormatTime(CDateTime time, std::string& text);
    // Exactly that form back; false for anything else.
    static bool ParseTime(std::string_view text, CDateTime& time);
    // The shortest text that reads back as the same double; empty for no value.
    static void FormatValue(double value, std::string& text);
    // A whole cell as a number (empty: no value); false for anything else.
    static bool ParseValue(std::string_view text, double& value);
};

} // namespace tessaro
