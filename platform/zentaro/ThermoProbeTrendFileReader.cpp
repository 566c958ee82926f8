/*
 * Recognises a trend file by its first bytes, takes the measurement format from the header, then
 * walks the records up to the first one that does not decode. Create runs ReadHeader, which leaves
 * the device just behind the header; ReadTrend and Scan continue from that position, so the device
 * must not be moved in between. Both share one loop per file format, and a null trend means
 * checking without storing. The loops move m_goodSize forward after each good block or line and
 * raise m_damagedTail while one is in progress, so an early return leaves both describing the
 * damage.
 */
#include "platform/zentaro/ThermoProbeTrendFileReader.h"

#include "platform/dravune/OutsideFile.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ThermoProbeTrendFileFormat.h"

#include <QFile>
#include <QIODevice>
#include <QtEndian>

#include <cstring>

namespace tessaro {

namespace {

using Format = ThermoProbeTrendFileFormat;

// The version a CSV header's first cell names: 1 for "Time", n for "Time/v<n>", 0 for none.
unsigned CsvVersion(const std::string& cell)
{
    // "Time/v12" gives 12, while "Time/v", "Time/vx" and "Time/v0" give 0. At most six digits are
    // accepted, so the number stays below 1000000 and cannot overflow.
    if (cell == Format::CsvTimeHeader)
        return 1;
    const std::string prefix = std::string(Format::CsvTimeHeader) + "/v";
    if (cell.size() <= prefix.size() || cell.size() > prefix.size() + 6 ||
        cell.compare(0, prefix.size(), prefix) != 0)
        return 0;
    unsigned version = 0;
    for (std::size_t i = prefix.size(); i < cell.size(); ++i) {
        if (cell[i] < '0' || cell[i] > '9')
            return 0;
        version = version * 10 + unsigned(cell[i] - '0');
    }
    return version;
}

} // namespace

ThermoProbeTrendFileReader::ThermoProbeTrendFileReader(QIODevice& device, const CString& name)
    : m_device(&device), m_name(name)
{}

ThermoProbeTrendFileReader::~ThermoProbeTrendFileReader() = default;

bool ThermoProbeTrendFileReader::IsTrendFile(const CString& path)
{
    try {
        QFile file(path.toQString());
        OutsideFile::Open(file);
        ThermoProbeTrendFileReader reader(file, path);
        // A header of a newer version counts as a trend file here, although Create refuses it. A
        // file that cannot be opened or read gives false through the catch.
        return reader.ReadHeader() != Header::NotATrendFile;
    } catch (const CException&) {
        return false;
    }
}

std::unique_ptr<ThermoProbeTrendFileReader> ThermoProbeTrendFileReader::Create(const CString& path)
{
    // A trend file named by a user or a document may be anything: a FIFO must not hold the
    // caller in open, a device must not be read.
    auto file = std::make_unique<QFile>(path.toQString());
    OutsideFile::Open(*file);
    std::unique_ptr<ThermoProbeTrendFileReader> reader = Create(*file, path);
    // Moving the pointer does not move the QFile, so the reader's m_device stays valid while
    // m_file takes over the ownership. If Create throws, the local pointer still closes the file.
    reader->m_file = std::move(file);
    return reader;
}

std::unique_ptr<ThermoProbeTrendFileReader> ThermoProbeTrendFileReader::Create(QIODevice& device,
                                                                               const CString& name)
{
    std::unique_ptr<ThermoProbeTrendFileReader> reader(new ThermoProbeTrendFileReader(device, name));
    switch (reader->ReadHeader()) {
    case Header::Read:
        return reader;
    case Header::NewerVersion:
        throw CFormatException(FormatString(
            "%s: the trend file was written by a newer version of the program.", name.GetString()));
    case Header::NotATrendFile:
        break;
    }
    throw CFormatException(
        FormatString("%s: the file is no trend file or its header is damaged.", name.GetString()));
}

QByteArray ThermoProbeTrendFileReader::ReadBytes(qint64 size)
{
    QByteArray bytes = m_device->read(size);
    // A null result can mean the end of the device or an error; only away from the end is it an
    // error. A short or empty result is therefore left for the caller to judge.
    if (bytes.isNull() && size > 0 && !m_device->atEnd())
        throw CFileException(m_name, CString(m_device->errorString()));
    return bytes;
}

ThermoProbeTrendFileReader::Header ThermoProbeTrendFileReader::ReadHeader()
{
    // Peeking leaves the position at 0, so the binary branch can read the header whole, fixed part
    // included, and the CSV branch can read its line from the start.
    const QByteArray start = m_device->peek(16);
    if (start.size() == 16 &&
        std::memcmp(start.constData(), Format::BinaryMagic, sizeof Format::BinaryMagic) == 0) {
        std::uint32_t headerBytes = 0;
        bool newer = false;
        if (!Format::DecodeBinaryHeaderStart(start.constData(), headerBytes, newer))
            return newer ? Header::NewerVersion : Header::NotATrendFile;
        // The declared size is held against the device's size before ReadBytes allocates that
        // much.
        if (qint64(headerBytes) > m_device->size())
            return Header::NotATrendFile;
        const QByteArray header = ReadBytes(headerBytes);
        if (header.size() != qsizetype(headerBytes) || !Format::DecodeBinaryHeader(header, m_format))
            return Header::NotATrendFile;
        m_fileFormat = ThermoProbeTrendFileBinary;
        m_goodSize = m_device->pos();
        return Header::Read;
    }
    // This cheap test keeps a file of another kind from being searched for a line end up to the
    // CSV line limit.
    if (!m_device->peek(4).startsWith(Format::CsvTimeHeader))
        return Header::NotATrendFile;
    std::string line;
    std::vector<std::string> cells;
    // One cell more than the value limit is allowed, for the time column.
    if (!ReadCsvLine(line) || !Format::SplitCsvLine(line, Format::MaxValueCount + 1, cells))
        return Header::NotATrendFile;
    const unsigned version = CsvVersion(cells.front());
    if (version != 1)
        return version > 1 ? Header::NewerVersion : Header::NotATrendFile;
    // Cell 0 is the time column, so the sources start at index 1. A header of "Time" alone gives
    // an empty format.
    m_format.clear();
    for (std::size_t i = 1; i < cells.size(); ++i) {
        if (cells[i].size() > std::size_t(Format::MaxSourceBytes))
            return Header::NotATrendFile;
        m_format.push_back({CString(std::move(cells[i])), ThermoProbeTrendNoValue});
    }
    m_fileFormat = ThermoProbeTrendFileCsv;
    m_goodSize = m_device->pos();
    return Header::Read;
}

ThermoProbeTrendPtr ThermoProbeTrendFileReader::ReadTrend()
{
    ThermoProbeTrendPtr trend(new ThermoProbeTrend(m_format));
    ReadRecords(trend.Get());
    return trend;
}

void ThermoProbeTrendFileReader::Scan()
{
    ReadRecords(nullptr);
}

void ThermoProbeTrendFileReader::ReadRecords(ThermoProbeTrend* trend)
{
    if (m_fileFormat == ThermoProbeTrendFileCsv)
        ReadCsvRecords(trend);
    else
        ReadBinaryRecords(trend);
}

void ThermoProbeTrendFileReader::ReadBinaryRecords(ThermoProbeTrend* trend)
{
    const int values = int(m_format.size());
    // Slot 0 takes the record's time and the others its values, in the order the block stores
    // them.
    std::vector<double> record(std::size_t(values) + 1);
    while (true) {
        const QByteArray start = ReadBytes(8);
        if (start.isEmpty())
            return; // the file ends after its last block
        // Raised before the block is checked and lowered only after it has passed, so each return
        // in between reports a damaged tail. The return above comes first because a file that ends
        // exactly between two blocks is whole.
        m_damagedTail = true;
        std::uint32_t records = 0;
        qint64 blockBytes = 0;
        // The 8 bytes already read are part of blockBytes, so the remainder is compared with what
        // the device still holds before it is allocated.
        if (start.size() < 8 || !Format::DecodeBlockStart(start.constData(), values, records, blockBytes) ||
            blockBytes - 8 > m_device->size() - m_device->pos())
            return;
        const QByteArray rest = ReadBytes(blockBytes - 8);
        if (rest.size() != blockBytes - 8)
            return;
        const qsizetype crcAt = rest.size() - 4;
        // The checksum runs over the tag and count as well as the records: the first result is
        // passed on as the start of the second. The last 4 bytes are the stored value and stay out
        // of it.
        std::uint32_t crc = Format::Crc32(start.constData(), start.size());
        crc = Format::Crc32(rest.constData(), crcAt, crc);
        std::uint32_t stored = 0;
        std::memcpy(&stored, rest.constData() + crcAt, 4);
        if (crc != qFromLittleEndian(stored))
            return;
        // Records are added only after the checksum has matched, so a damaged block adds none.
        // With 2 values, 3 records take 3 * 3 * 8 = 72 bytes of a 76-byte rest, and the checksum
        // is the 4 left.
        if (trend) {
            const char* at = rest.constData();
            for (std::uint32_t r = 0; r < records; ++r) {
                for (double& value : record) {
                    value = qFromLittleEndian<double>(at);
                    at += 8;
                }
                trend->AddRecord(CDateTime(record[0]), record.data() + 1);
            }
        }
        m_damagedTail = false;
        m_goodSize = m_device->pos();
    }
}

void ThermoProbeTrendFileReader::ReadCsvRecords(ThermoProbeTrend* trend)
{
    const int values = int(m_format.size());
    std::vector<double> record(static_cast<std::size_t>(values));
    std::string line;
    std::vector<std::string> cells;
    while (!m_device->atEnd()) {
        // Works as in the binary loop, but line by line: good lines before a bad one stay in the
        // trend.
        m_damagedTail = true;
        CDateTime time;
        if (!ReadCsvLine(line) || !Format::SplitCsvLine(line, values + 1, cells) ||
            int(cells.size()) != values + 1 || !Format::ParseTime(cells[0], time))
            return;
        // Every cell is parsed before the record is added, so a bad last cell leaves no
        // half-filled record in the trend.
        for (int v = 0; v < values; ++v)
            if (!Format::ParseValue(cells[std::size_t(v) + 1], record[std::size_t(v)]))
                return;
        if (trend)
            trend->AddRecord(time, record.data());
        m_damagedTail = false;
        m_goodSize = m_device->pos();
    }
}

bool ThermoProbeTrendFileReader::ReadCsvLine(std::string& line)
{
    line.clear();
    bool quoted = false;
    while (true) {
        const qint64 room = Format::MaxCsvLineBytes - qint64(line.size());
        if (room <= 0)
            return false;
        // The one byte above the remaining room is for the line feed, which the limit does not
        // count.
        const QByteArray chunk = m_device->readLine(room + 1);
        if (chunk.isEmpty())
            return false;
        // A doubled quote inside a quoted cell flips the state twice and so changes nothing. The
        // state carries over from chunk to chunk, as a quoted cell may span several.
        for (char ch : chunk)
            if (ch == '"')
                quoted = !quoted;
        line.append(chunk.constData(), std::size_t(chunk.size()));
        // A last line without a line feed ends in false on the next round even if its cells would
        // parse: "1.2" may be the start of "1.25".
        if (line.back() != '\n')
            continue; // the limit or the end of the device: the next round tells which
        if (quoted)
            continue; // a line break inside a quoted cell
        line.pop_back();
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return true;
    }
}

} // namespace tessaro
