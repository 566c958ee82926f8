/*
 * Converts trend records and their measurement sources to and from the bytes of two file forms.
 * The binary form is a header followed by blocks of records, both little-endian and closed by a
 * CRC-32; the CSV form is a header line and one text line per record. Binary reading goes in two
 * steps: a start function checks the fixed first bytes and reports the full size, so that the
 * caller knows how much to fetch before the rest is decoded. The functions keep no state between
 * calls, and malformed input to the decoders is reported by returning false.
 */
#include "platform/zentaro/ThermoProbeTrendFileFormat.h"

#include "platform/framework/TextTranslation.h"
#include "platform/zentaro/ThermoProbeTrendDataBuffer.h"
#include "platform/zentaro/ThermoProbeTrendFileException.h"

#include <QtEndian>

#include <zlib.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace tessaro {

namespace {

// Day count 0 (1899-12-30) in days since 1970-01-01.
constexpr std::int64_t DayZeroUnixDays = -25569;
constexpr std::int64_t MsPerDay = 86400000;

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Counts years from March, so that a leap day is the last day of its year and shifts no month
    // after it.
    y -= m <= 2;
    // Integer division rounds toward zero, so negative years are shifted first to land in the
    // 400-year era below.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // The term with 153 gives the days before a month counted from March: May has index 2, and
    // (153 * 2 + 2) / 5 = 61, the days of March and April.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
    // 1970-01-01 the era is 4 and doe is 135080, which gives 584388 + 135080 - 719468 = 0.
    return era * 146097 + std::int64_t(doe) - 719468;
}

void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    // Takes out the leap days passed so far, so that dividing by 365 does not run into the next
    // year near the end of one.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the March-based year before, so the calendar year is one
    // higher.
    y = std::int64_t(yoe) + era * 400 + (m <= 2);
}

// Milliseconds since day 0 of the first and the last millisecond a CSV time can name.
const std::int64_t FirstMs = (DaysFromCivil(1, 1, 1) - DayZeroUnixDays) * MsPerDay;
// The last millisecond of the year 9999, as the text form has room for four year digits.
const std::int64_t LastMs = (DaysFromCivil(10000, 1, 1) - DayZeroUnixDays) * MsPerDay - 1;

// The byte order is fixed, so a file reads the same on any host.
void PutU32(QByteArray& out, std::uint32_t value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void PutF64(QByteArray& out, double value)
{
    char bytes[8];
    qToLittleEndian(value, bytes);
    out.append(bytes, 8);
}

std::uint32_t GetU32(const char* at)
{
    return qFromLittleEndian<std::uint32_t>(at);
}

// The digits of a fixed-width field; false for anything but digits.
bool Digits(std::string_view text, std::size_t at, std::size_t width, unsigned& value)
{
    // The caller must have made sure that the text reaches at + width; nothing here checks its
    // length.
    value = 0;
    for (std::size_t i = at; i < at + width; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + unsigned(text[i] - '0');
    }
    return true;
}

} // namespace

CString GetTrendFileExtension(int fileFormat)
{
    return fileFormat == ThermoProbeTrendFileCsv ? CString("irtrend.csv") : CString("irtrend");
}

CString GetTrendFileFormatName(int fileFormat)
{
    const QString text =
        fileFormat == ThermoProbeTrendFileCsv
            ? TextTranslation::Lookup(QStringLiteral("S0011"), QStringLiteral("Excel Files"))
            : TextTranslation::Lookup(QStringLiteral("TA001785"), QStringLiteral("Binary Files"));
    return CString(text);
}

std::uint32_t ThermoProbeTrendFileFormat::Crc32(const char* data, qsizetype size, std::uint32_t crc)
{
    // Passing the result of one call as crc for the next continues the checksum over data that
    // comes in pieces.
    return std::uint32_t(crc32_z(crc, reinterpret_cast<const Bytef*>(data), std::size_t(size)));
}

// Lays out the magic, version, total size and source count, then a length and the bytes for each
// source, and the checksum last. One source of 5 bytes gives 20 + 4 + 5 + 4 = 33 bytes.
QByteArray ThermoProbeTrendFileFormat::EncodeBinaryHeader(const std::vector<NorvalyMeasurementValue>& format)
{
    QByteArray header(BinaryMagic, sizeof BinaryMagic);
    PutU32(header, BinaryVersion);
    PutU32(header, 0); // the size, filled in below
    PutU32(header, std::uint32_t(format.size()));
    for (const NorvalyMeasurementValue& value : format) {
        PutU32(header, std::uint32_t(value.source.GetLength()));
        header.append(value.source.GetString(), value.source.GetLength());
    }
    // The size includes the 4 checksum bytes still to come, and it must be in place before the
    // checksum is taken, which covers it.
    qToLittleEndian(std::uint32_t(header.size() + 4), header.data() + 12);
    PutU32(header, Crc32(header.constData(), header.size()));
    return header;
}

// Needs the first 16 bytes of the file. A newer version also returns false, but with newerVersion
// set, so the caller can tell it from a file of another kind.
bool ThermoProbeTrendFileFormat::DecodeBinaryHeaderStart(const char* start, std::uint32_t& headerBytes,
                                                         bool& newerVersion)
{
    newerVersion = false;
    if (std::memcmp(start, BinaryMagic, sizeof BinaryMagic) != 0)
        return false;
    const std::uint32_t version = GetU32(start + 8);
    headerBytes = GetU32(start + 12);
    if (version > BinaryVersion) {
        newerVersion = true;
        return false;
    }
    // 24 bytes are the fixed 20 and the checksum, which is a header without sources. The upper
    // limit keeps a damaged size from asking for a huge read.
    return version == BinaryVersion && headerBytes >= 24 && headerBytes <= MaxHeaderBytes;
}

bool ThermoProbeTrendFileFormat::DecodeBinaryHeader(const QByteArray& header,
                                                    std::vector<NorvalyMeasurementValue>& format)
{
    const qsizetype size = header.size();
    // The checksum comes before any field is used. Magic and version are not looked at again here;
    // DecodeBinaryHeaderStart covers them.
    if (size < 24 || Crc32(header.constData(), size - 4) != GetU32(header.constData() + size - 4))
        return false;
    const std::uint32_t count = GetU32(header.constData() + 16);
    if (count > std::uint32_t(MaxValueCount))
        return false;
    std::vector<NorvalyMeasurementValue> read;
    read.reserve(count);
    qsizetype at = 20;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Compares against the bytes left before the checksum instead of adding the length to the
        // position, so that a large length cannot carry the reading past the end.
        if (size - 4 - at < 4)
            return false;
        const std::uint32_t length = GetU32(header.constData() + at);
        at += 4;
        if (length > std::uint32_t(MaxSourceBytes) || qsizetype(length) > size - 4 - at)
            return false;
        read.push_back({CString(header.constData() + at, int(length)), ThermoProbeTrendNoValue});
        at += qsizetype(length);
    }
    // The sources must fill the header exactly; bytes left over mean that count and content
    // disagree.
    if (at != size - 4)
        return false;
    // Set only now, so a failed decode leaves the caller's format unchanged.
    format = std::move(read);
    return true;
}

// The range must lie within the buffer; it is not checked here. A count of 0 gives no bytes.
QByteArray ThermoProbeTrendFileFormat::EncodeBinaryBlocks(const ThermoProbeTrendDataBuffer& buffer, int first,
                                                          int count)
{
    QByteArray out;
    const int values = buffer.GetValueCount();
    const qint64 recordBytes = 8 * (1 + qint64(values));
    // As many whole records as the block limit allows, but at least one, without which the loop
    // would not advance.
    const int perBlock = int(std::max<qint64>(1, (MaxBlockBytes - BlockOverheadBytes) / recordBytes));
    for (int done = 0; done < count;) {
        const int records = std::min(perBlock, count - done);
        const qsizetype start = out.size();
        PutU32(out, BlockTag);
        PutU32(out, std::uint32_t(records));
        for (int r = first + done; r < first + done + records; ++r) {
            PutF64(out, buffer.GetTime(r).GetDays());
            const double* record = buffer.GetValues(r);
            for (int v = 0; v < values; ++v)
                PutF64(out, record[v]);
        }
        // Each block's checksum covers its tag, record count and records, so one block can be
        // checked without the others.
        PutU32(out, Crc32(out.constData() + start, out.size() - start));
        done += records;
    }
    return out;
}

// Needs the first 8 bytes of a block and the value count from the header. It judges only the size;
// the block's checksum is left to the caller.
bool ThermoProbeTrendFileFormat::DecodeBlockStart(const char* start, int valueCount, std::uint32_t& records,
                                                  qint64& blockBytes)
{
    if (GetU32(start) != BlockTag)
        return false;
    records = GetU32(start + 4);
    // Worked out in 64 bits, as a 32-bit product of a damaged record count could wrap to a small
    // size and pass the limit. Ten records of 2 values take 240 bytes plus the overhead.
    blockBytes = qint64(records) * 8 * (1 + qint64(valueCount)) + BlockOverheadBytes;
    return records > 0 && blockBytes <= qint64(MaxBlockBytes);
}

QByteArray ThermoProbeTrendFileFormat::EncodeCsvHeader(const std::vector<NorvalyMeasurementValue>& format)
{
    QByteArray line(CsvTimeHeader);
    for (const NorvalyMeasurementValue& value : format) {
        line.append(',');
        const std::string_view source(value.source.GetString(), std::size_t(value.source.GetLength()));
        // Only a source with a comma, a quote or a line break is quoted, with its inner quotes
        // doubled, which SplitCsvLine undoes. The source a"b is written as "a""b".
        if (source.find_first_of(",\"\r\n") == std::string_view::npos) {
            line.append(source.data(), qsizetype(source.size()));
            continue;
        }
        line.append('"');
        for (char ch : source) {
            if (ch == '"')
                line.append('"');
            line.append(ch);
        }
        line.append('"');
    }
    line.append('\n');
    return line;
}

QByteArray ThermoProbeTrendFileFormat::EncodeCsvRecords(const ThermoProbeTrendDataBuffer& buffer, int first,
                                                        int count)
{
    QByteArray out;
    std::string text;
    for (int r = first; r < first + count; ++r) {
        // One time that cannot be written fails the whole call, and the lines built so far are
        // discarded with it.
        if (!FormatTime(buffer.GetTime(r), text))
            throw ThermoProbeTrendFileException(
                FormatString("The trend record time %.17g has no date between the years 1 and 9999.",
                             buffer.GetTime(r).GetDays()),
                ThermoProbeTrendFileException::Records);
        out.append(text.data(), qsizetype(text.size()));
        const double* values = buffer.GetValues(r);
        for (int v = 0; v < buffer.GetValueCount(); ++v) {
            out.append(',');
            FormatValue(values[v], text);
            out.append(text.data(), qsizetype(text.size()));
        }
        out.append('\n');
    }
    return out;
}

// Expects a line without its line break. An empty line gives one empty cell, and a comma at the
// end gives an empty last cell, so "a," has two.
bool ThermoProbeTrendFileFormat::SplitCsvLine(std::string_view line, int maxCells,
                                              std::vector<std::string>& cells)
{
    cells.clear();
    std::size_t at = 0;
    while (true) {
        // Checked before each cell, so a line with too many commas stops at the limit instead of
        // filling memory.
        if (int(cells.size()) >= maxCells)
            return false;
        std::string cell;
        if (at < line.size() && line[at] == '"') {
            ++at;
            while (true) {
                const std::size_t quote = line.find('"', at);
                if (quote == std::string_view::npos)
                    return false;
                cell.append(line.substr(at, quote - at));
                at = quote + 1;
                // A doubled quote stands for one quote within the cell; a single one closes it.
                if (at < line.size() && line[at] == '"') {
                    cell.push_back('"');
                    ++at;
                    continue;
                }
                break;
            }
            // After the closing quote only a comma or the end of the line may follow.
            if (at < line.size() && line[at] != ',')
                return false;
        } else {
            const std::size_t comma = std::min(line.find(',', at), line.size());
            const std::string_view plain = line.substr(at, comma - at);
            if (plain.find('"') != std::string_view::npos)
                return false;
            cell.assign(plain);
            at = comma;
        }
        cells.push_back(std::move(cell));
        if (at >= line.size())
            return true;
        ++at; // the comma
    }
}

bool ThermoProbeTrendFileFormat::FormatTime(CDateTime time, std::string& text)
{
    const double ms = time.GetDays() * double(MsPerDay);
    // Refuses infinities, NaN and sizes that llround could not return as a 64-bit integer.
    if (!std::isfinite(ms) || std::fabs(ms) > 1e18)
        return false;
    const std::int64_t total = std::llround(ms);
    if (total < FirstMs || total > LastMs)
        return false;
    // The remainder is brought into 0 to MsPerDay - 1 for times before day 0 too. A day count of
    // -0.25 is -21600000 ms, which becomes 64800000 ms of day -1 and prints as
    // 1899-12-29T18:00:00.000Z.
    const std::int64_t msOfDay = ((total % MsPerDay) + MsPerDay) % MsPerDay;
    const std::int64_t day = (total - msOfDay) / MsPerDay;
    std::int64_t year = 0;
    unsigned month = 0;
    unsigned dayOfMonth = 0;
    CivilFromDays(day + DayZeroUnixDays, year, month, dayOfMonth);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", int(year), month, dayOfMonth,
                  int(msOfDay / 3600000), int(msOfDay / 60000 % 60), int(msOfDay / 1000 % 60),
                  int(msOfDay % 1000));
    text = buffer;
    return true;
}

bool ThermoProbeTrendFileFormat::ParseTime(std::string_view text, CDateTime& time)
{
    // yyyy-MM-ddTHH:mm:ss.zzzZ
    if (text.size() != 24 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != '.' || text[23] != 'Z')
        return false;
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
    if (!Digits(text, 0, 4, year) || !Digits(text, 5, 2, month) || !Digits(text, 8, 2, day) ||
        !Digits(text, 11, 2, hour) || !Digits(text, 14, 2, minute) || !Digits(text, 17, 2, second) ||
        !Digits(text, 20, 3, ms))
        return false;
    // The upper limit of the day depends on the month and is left to the round trip below.
    if (year < 1 || month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59)
        return false;
    const std::int64_t days = DaysFromCivil(year, month, day);
    std::int64_t checkYear = 0;
    unsigned checkMonth = 0;
    unsigned checkDay = 0;
    // A day the month does not have comes back as another date: 2023-02-30 returns as March 2 and
    // is refused.
    CivilFromDays(days, checkYear, checkMonth, checkDay);
    if (checkMonth != month || checkDay != day) // the 31st of a short month, the 29th of February
        return false;
    const std::int64_t total =
        (days - DayZeroUnixDays) * MsPerDay + hour * 3600000 + minute * 60000 + second * 1000 + ms;
    // Near the year 9999 a double day count still resolves about 0.04 ms, so FormatTime rounds
    // back to the same millisecond.
    time = CDateTime(double(total) / double(MsPerDay));
    return true;
}

// No value becomes an empty text, which ParseValue reads back as ThermoProbeTrendNoValue.
void ThermoProbeTrendFileFormat::FormatValue(double value, std::string& text)
{
    text.clear();
    if (IsThermoProbeTrendNoValue(value))
        return;
    char buffer[32];
    // Writes the shortest digits that read back as the same double, and a point whatever the
    // locale; a decimal comma would split the cell.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    text.assign(buffer, result.ptr);
}

bool ThermoProbeTrendFileFormat::ParseValue(std::string_view text, double& value)
{
    if (text.empty()) {
        value = ThermoProbeTrendNoValue;
        return true;
    }
    double parsed = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // The whole text must be used up, so "1.5x" is refused, and value stays as it was.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return false;
    value = parsed;
    return true;
}

} // namespace tessaro
