// Trend files: both formats read back exactly what was written, never depend on the locale,
// survive a crash at any byte of the last batch, append only to their own kind and take outside
// bytes without harm.
#include "platform/dravune/CDecimalByLocale.h"
#include "platform/norvaly/NoValue.h"
#include "platform/zentaro/ThermoProbeMeasurementId.h"
#include "platform/zentaro/ThermoProbeTrendFileException.h"
#include "platform/zentaro/ThermoProbeTrendFileFormat.h"
#include "platform/zentaro/ThermoProbeTypes.h"
#include "tests/common/ChildTestProcess.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/TestData.h"
#include "tests/common/UnfitFiles.h"
#include "tests/platform/zentaro/KeptInputs.h"
#include "tests/platform/zentaro/TrendFileReaderCheck.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tessaro {
namespace trend_file_test {

using test::CompareTrendRecords;

// Day fractions are built from whole milliseconds with this factor, because CDateTime is
// constructed from a number of days here.
constexpr double MsPerDay = 86400000.0;
// One of two no-value markers used in these tests; NoValue is the other. An empty CSV cell is
// expected to read back as this one.
const double Missing = ThermoProbeTrendNoValue;

// The answer serves both as a file name and as text in failure messages. Whatever is not the CSV
// constant counts as binary.
const char* FormatName(int fileFormat)
{
    return fileFormat == ThermoProbeTrendFileCsv ? "csv" : "binary";
}

// The value beside each name is just a filler: the tests compare the sources of a format, not its
// values.
std::vector<NorvalyMeasurementValue> Sources(std::initializer_list<const char*> names)
{
    std::vector<NorvalyMeasurementValue> format;
    for (const char* name : names)
        format.push_back({name, Missing});
    return format;
}

// A batch of `count` records of `values` values starting at record index `from` (times 200 ms
// apart, whole milliseconds, so CSV keeps them exactly).
ThermoProbeTrendDataBuffer Batch(int values, int from, int count)
{
    // Record r holds r * 10 + v + 0.25, so record 3 with three values is 30.25, 31.25, 32.25. The
    // content depends on the index alone, hence Batch(3, 0, 3) followed by Batch(3, 3, 2) equals
    // Batch(3, 0, 5). The tests that compare joined batches rely on this.
    ThermoProbeTrendDataBuffer batch(values);
    for (int r = from; r < from + count; ++r) {
        std::vector<double> record;
        for (int v = 0; v < values; ++v)
            record.push_back(r * 10.0 + v + 0.25);
        // The division turns milliseconds into days; record 3 lies 600 ms after record 0.
        batch.AddRecord(CDateTime((4'000'000'000'000.0 + r * 200.0) / MsPerDay), record);
    }
    return batch;
}

// A file that cannot be opened gives the same empty array as an empty file, so a test that
// compares two results also has to check that they hold something.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT leaves just this helper, not the calling test, and needs the void return type.
// The data is flushed when the QFile goes out of scope, so callers can open the path right after
// the call.
void WriteAll(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(data), data.size());
}

// The damaged flag is asked for after ReadTrend has gone through the records. Exceptions from
// Create or ReadTrend pass through to the test.
ThermoProbeTrendPtr ReadTrendFile(const QString& path, bool* damaged = nullptr)
{
    auto reader = ThermoProbeTrendFileReader::Create(CString(path));
    ThermoProbeTrendPtr trend = reader->ReadTrend();
    if (damaged)
        *damaged = reader->HasDamagedTail();
    return trend;
}

// Each test gets a fixture object and with it a temporary folder of its own, so tests can use the
// same file names without meeting each other's files.
class ThermoProbeTrendFileTest : public ::testing::Test
{
protected:
    QString Path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

    // Writes the batches into a new file and answers its size after each batch.
    std::vector<qint64> WriteFile(const QString& path, const std::vector<NorvalyMeasurementValue>& format,
                                  int fileFormat, const std::vector<ThermoProbeTrendDataBuffer>& batches)
    {
        std::vector<qint64> sizes;
        // The closing 0 means no appending, and then an existing file is refused. Callers must
        // pass a fresh name or remove the old file first.
        ThermoProbeTrendFilePathWriter writer(CString(path), format, fileFormat, 0);
        // Element 0 is the size with the header alone, element i the size after i batches. The cut
        // test takes its batch boundaries from this.
        sizes.push_back(writer.GetWrittenBytes());
        for (const ThermoProbeTrendDataBuffer& batch : batches) {
            writer.AddRecords(batch, 0, batch.GetRecordCount());
            sizes.push_back(writer.GetWrittenBytes());
        }
        // Closing before the return lets the caller read a finished file.
        writer.Close();
        return sizes;
    }

    QTemporaryDir m_dir;
};

// Writes one set of awkward names, values and times in both formats and expects the reader to give
// back the same records, with no damaged tail.
TEST_F(ThermoProbeTrendFileTest, BothFormatsReadBackExactlyWhatWasWritten)
{
    // The names cover what CSV text has to quote or encode: quotes with a comma, a letter outside
    // ASCII, a line break inside a name, and an empty name at the end of the header.
    const auto format = Sources({"point 1 val", "area \"hot\", 2 max", "Fläche 3 max", "line\n1 min", ""});
    // Fractions that rounding would change, the ends of the double range, a negative zero, both
    // infinities and both no-value markers. Infinities have to come back as values, not as missing
    // ones.
    const double extremes[] = {
        0.1,
        -273.15,
        1.0 / 3.0,
        std::numeric_limits<double>::max(),
        std::numeric_limits<double>::min(),
        std::numeric_limits<double>::denorm_min() * 2,
        -0.0,
        1e-300,
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        Missing,
        NoValue,
        123456789.123456789,
    };
    // Times to the millisecond, from the first to the last year a CSV time can name.
    const double times[] = {0.0, -693593.0, 2958465.0 + 86399997.0 / MsPerDay, 46372.0 + 3.0 / MsPerDay,
                            -1.0 + 1.0 / MsPerDay};
    ThermoProbeTrendDataBuffer records(int(format.size()));
    // The counter runs on across records. 15 records of 5 cells take 75 values from a list of 13,
    // and since 5 and 13 share no factor, each value has stood in each column after 65 cells.
    int next = 0;
    for (double time : times)
        for (int r = 0; r < 3; ++r) {
            std::vector<double> values;
            for (std::size_t v = 0; v < format.size(); ++v)
                values.push_back(extremes[(next++) % std::size(extremes)]);
            // Rounding to whole milliseconds makes the time one that CSV can hold. The steps r =
            // 0, 1, 2 take the third time from 86399997 to 86399999 ms, the last millisecond of
            // its day; one more step would leave the year range.
            records.AddRecord(CDateTime(std::round(time * MsPerDay + r) / MsPerDay), values);
        }
    for (int fileFormat : {ThermoProbeTrendFileBinary, ThermoProbeTrendFileCsv}) {
        const QString path = Path(FormatName(fileFormat));
        WriteFile(path, format, fileFormat, {records});
        auto reader = ThermoProbeTrendFileReader::Create(CString(path));
        EXPECT_EQ(reader->GetFileFormat(), fileFormat);
        ASSERT_EQ(reader->GetFormat().size(), format.size());
        for (std::size_t v = 0; v < format.size(); ++v)
            EXPECT_EQ(reader->GetFormat()[v].source, format[v].source) << FormatName(fileFormat) << " " << v;
        const ThermoProbeTrendPtr trend = reader->ReadTrend();
        EXPECT_FALSE(reader->HasDamagedTail());
        // In an undamaged file the good part reaches to the last byte, so an appending writer
        // would have nothing to cut off.
        EXPECT_EQ(reader->GetGoodSize(), QFileInfo(path).size());
        ASSERT_EQ(trend->GetRecordCount(), records.GetRecordCount()) << FormatName(fileFormat);
        EXPECT_EQ(CompareTrendRecords(records, trend->GetData(), records.GetRecordCount()), QString())
            << FormatName(fileFormat);
        // The binary file keeps even the marker's kind; CSV has one kind of empty cell.
        int markers = 0;
        for (int r = 0; r < records.GetRecordCount(); ++r)
            for (int v = 0; v < records.GetValueCount(); ++v)
                if (IsNoValue(records.GetValue(r, v))) {
                    ++markers;
                    // Compares bit patterns, as the question is which marker came back and not
                    // merely whether the value is missing. A NoValue cell stays NoValue in binary
                    // but turns into Missing in CSV.
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(trend->GetData().GetValue(r, v)),
                              std::bit_cast<std::uint64_t>(
                                  fileFormat == ThermoProbeTrendFileBinary ? NoValue : Missing));
                }
        // Guards against a loop that checked nothing: without a marker in the records the
        // comparison above would pass unseen.
        EXPECT_GT(markers, 0);
    }
}

// Pins the CSV text byte by byte, so a change that still reads back correctly but alters the
// file's form fails here.
TEST_F(ThermoProbeTrendFileTest, CsvFileIsUtf8WithAQuotedHeaderIsoTimesAndShortestNumbers)
{
    ThermoProbeTrendDataBuffer records(3);
    // Both markers become empty cells: here between two commas, in the next record after the last
    // comma. Negative zero keeps its sign as -0.
    records.AddRecord(CDateTime::FromFields(2026, 12, 16, 7, 52, 45, 123), {1.5, Missing, -0.0});
    records.AddRecord(CDateTime::FromFields(1899, 12, 30), {0.1, 1e300, NoValue});
    const QString path = Path("text.irtrend.csv");
    WriteFile(path, Sources({"spot 1 val", "Zone \"B\", 2 max", "Bereich ü avr"}), ThermoProbeTrendFileCsv,
              {records});
    // The name with a comma is put in quotes and its inner quotes are doubled, while names without
    // either stay bare. Midnight still gets its full time with .000 milliseconds.
    EXPECT_EQ(ReadAll(path), QByteArray("Time,spot 1 val,\"Zone \"\"B\"\", 2 max\",Bereich \xc3\xbc avr\n"
                                        "2026-12-16T07:52:45.123Z,1.5,,-0\n"
                                        "1899-12-30T00:00:00.000Z,0.1,1e+300,\n"));
}

TEST_F(ThermoProbeTrendFileTest, FilesAreTheSameUnderACommaDecimalLocale)
{
    const auto format = Sources({"spot 1 val", "area 2 max"});
    ThermoProbeTrendDataBuffer records(2);
    records.AddRecord(CDateTime(46372.5), {1.25, -0.5});
    records.AddRecord(CDateTime(46372.75), {1e-7, 1234567.875});
    for (int fileFormat : {ThermoProbeTrendFileBinary, ThermoProbeTrendFileCsv}) {
        const QString plain = Path("plain");
        const QString comma = Path("comma");
        // Both passes use the same two names, and a writer that does not append refuses an
        // existing file, so the files of the binary pass have to go before the CSV pass.
        QFile::remove(plain);
        QFile::remove(comma);
        WriteFile(plain, format, fileFormat, {records});
        {
            // The string copies the name, because a later setlocale call may overwrite the buffer
            // behind the returned pointer.
            const std::string previous = std::setlocale(LC_ALL, nullptr);
            const QLocale previousQt;
            // The locale's name is spelled differently between systems. When both calls fail the C
            // locale is unchanged, so skipping here leaves nothing to restore.
            if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8"))
                GTEST_SKIP() << "no German locale installed";
            QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
            // Proves that the decimal comma is really in force; otherwise the two files would be
            // equal for no good reason.
            EXPECT_EQ(GetCurrentDecimalSeparator(), ',');
            WriteFile(comma, format, fileFormat, {records});
            // Both locales belong to the whole process, so they are put back before the comparison
            // and before other tests run.
            std::setlocale(LC_ALL, previous.c_str());
            QLocale::setDefault(previousQt);
        }
        EXPECT_EQ(ReadAll(comma), ReadAll(plain)) << FormatName(fileFormat);
        // Two unreadable files would compare equal, as ReadAll answers an empty array for them.
        EXPECT_FALSE(ReadAll(plain).isEmpty());
    }
}

// Cuts the file at each byte of the last batch, reads the rest, then appends to it and reads
// again. The reader and the appending writer must agree on where the good part ends.
TEST_F(ThermoProbeTrendFileTest, ACutAtAnyByteOfTheLastBatchLosesOnlyThatBatchAndAppendingContinues)
{
    const auto format = Sources({"spot 1 val", "area 1 max", "area 1 min"});
    // Records 0 .. 7 in batches of 3, 2 and 3; the last batch is cut.
    const std::vector<ThermoProbeTrendDataBuffer> batches = {Batch(3, 0, 3), Batch(3, 3, 2), Batch(3, 5, 3)};
    // Starts at index 20, well past the cut records 5 to 7, so appended records cannot be mistaken
    // for left-over ones.
    const ThermoProbeTrendDataBuffer later = Batch(3, 20, 2);
    for (int fileFormat : {ThermoProbeTrendFileBinary, ThermoProbeTrendFileCsv}) {
        const QString full = Path("full");
        QFile::remove(full);
        const std::vector<qint64> sizes = WriteFile(full, format, fileFormat, batches);
        const QByteArray bytes = ReadAll(full);
        const QString cut = Path("cut");
        // Starts at sizes[2], where nothing of the last batch is left, and stops one byte short of
        // the whole file.
        for (qint64 end = sizes[2]; end < sizes[3]; ++end) {
            SCOPED_TRACE(std::string(FormatName(fileFormat)) + " cut at " + std::to_string(end));
            // The binary batch is one block and goes whole; CSV keeps each of its whole lines.
            const QByteArray part = bytes.mid(sizes[2], end - sizes[2]);
            const int whole = fileFormat == ThermoProbeTrendFileCsv ? int(part.count('\n')) : 0;
            // With no line end in the part, lastIndexOf gives -1 and the good size is sizes[2]
            // itself. With a line end at offset 40 it is sizes[2] + 41, just behind that line.
            const qint64 good =
                fileFormat == ThermoProbeTrendFileCsv ? sizes[2] + part.lastIndexOf('\n') + 1 : sizes[2];
            WriteAll(cut, bytes.left(end));
            bool damaged = false;
            const ThermoProbeTrendPtr trend = ReadTrendFile(cut, &damaged);
            // A cut exactly on a boundary looks like a normal end of file and must not be reported
            // as damage.
            EXPECT_EQ(damaged, end > good);
            EXPECT_EQ(trend->GetRecordCount(), 5 + whole);
            EXPECT_EQ(CompareTrendRecords(Batch(3, 0, 5 + whole), trend->GetData(), 5 + whole), QString());

            ThermoProbeTrendFilePathWriter writer(CString(cut), format, fileFormat, 1);
            // Opening for appending already drops the broken tail, before a record is added.
            // Otherwise new records would follow half a line or block.
            EXPECT_EQ(writer.GetWrittenBytes(), good);
            writer.AddRecords(later, 0, 2);
            writer.Close();
            const ThermoProbeTrendPtr again = ReadTrendFile(cut, &damaged);
            EXPECT_FALSE(damaged);
            // The expected content is what survived the cut plus the two later records: 5 + whole
            // + 2.
            ThermoProbeTrendDataBuffer continued = Batch(3, 0, 5 + whole);
            continued.AddRecords(later, 0, 2);
            EXPECT_EQ(again->GetRecordCount(), 7 + whole);
            EXPECT_EQ(CompareTrendRecords(continued, again->GetData(), 7 + whole), QString());
        }
        // A changed byte near the end fails the last block (CSV: the last line) the same way.
        QByteArray flipped = bytes;
        // The last CSV line ends in 72.25 and a line end, so six bytes from the end stands the 7.
        // Flipped with 0x5a it becomes the letter m and the cell is no number: CSV keeps 7
        // records, while binary loses the whole block of 3 and keeps 5.
        flipped[qsizetype(sizes[3] - 6)] = char(flipped[qsizetype(sizes[3] - 6)] ^ 0x5a);
        WriteAll(cut, flipped);
        bool damaged = false;
        EXPECT_EQ(ReadTrendFile(cut, &damaged)->GetRecordCount(),
                  fileFormat == ThermoProbeTrendFileCsv ? 7 : 5)
            << FormatName(fileFormat);
        EXPECT_TRUE(damaged);
    }
}

// Tries to append to files that do not match and expects the Append error each time, with the
// file's bytes unchanged. Opening problems are told apart by the Open code further down.
TEST_F(ThermoProbeTrendFileTest, AppendingRefusesEveryOtherFileWithCodeSixAndLeavesItAlone)
{
    const auto format = Sources({"spot 1 val", "area 1 max"});
    const QString binary = Path("kept.irtrend");
    const QString csv = Path("kept.irtrend.csv");
    WriteFile(binary, format, ThermoProbeTrendFileBinary, {Batch(2, 0, 2)});
    WriteFile(csv, format, ThermoProbeTrendFileCsv, {Batch(2, 0, 2)});
    QByteArray damagedHeader = ReadAll(binary);
    // The case below passes the matching format and file kind, so the changed byte is the sole
    // reason to refuse this file.
    damagedHeader[20] = 'X';
    const struct
    {
        const char* name;
        QByteArray content;
        int fileFormat;
        std::vector<NorvalyMeasurementValue> format;
    } cases[] = {
        {"other measurements", ReadAll(binary), ThermoProbeTrendFileBinary, Sources({"spot 1 val"})},
        {"measurements in another order", ReadAll(csv), ThermoProbeTrendFileCsv,
         Sources({"area 1 max", "spot 1 val"})},
        {"CSV onto binary", ReadAll(binary), ThermoProbeTrendFileCsv, format},
        {"binary onto CSV", ReadAll(csv), ThermoProbeTrendFileBinary, format},
        {"damaged header", damagedHeader, ThermoProbeTrendFileBinary, format},
        {"not a trend file", QByteArray("Name,Value\nx,1\n"), ThermoProbeTrendFileCsv, format},
        {"empty file", QByteArray(), ThermoProbeTrendFileBinary, format},
    };
    // One path serves all cases, as WriteAll truncates it and puts the next content in place.
    const QString target = Path("target");
    for (const auto& c : cases) {
        WriteAll(target, c.content);
        try {
            ThermoProbeTrendFilePathWriter writer(CString(target), c.format, c.fileFormat, 1);
            ADD_FAILURE() << c.name << ": appended";
        } catch (const ThermoProbeTrendFileException& error) {
            EXPECT_EQ(error.GetErrorCode(), ThermoProbeTrendFileException::Append)
                << c.name << ": " << error.what();
        }
        // Checked after the writer has gone, so a change made while opening or while cleaning up
        // would show too.
        EXPECT_EQ(ReadAll(target), c.content) << c.name;
    }
    // Without appending an existing file is never replaced.
    try {
        ThermoProbeTrendFilePathWriter writer(CString(binary), format, ThermoProbeTrendFileBinary, 0);
        ADD_FAILURE() << "replaced";
    } catch (const ThermoProbeTrendFileException& error) {
        EXPECT_EQ(error.GetErrorCode(), ThermoProbeTrendFileException::Open) << error.what();
    }
    // The refused writer must not have truncated the file: its two records are still there.
    EXPECT_EQ(ReadTrendFile(binary)->GetRecordCount(), 2);
    // A missing file is made when appending, and a missing folder fails with code 1.
    {
        // The writer's scope ends before the file is read, so its destructor has finished the file
        // without a call to Close.
        ThermoProbeTrendFilePathWriter writer(CString(Path("new.irtrend")), format,
                                              ThermoProbeTrendFileBinary, 1);
        writer.AddRecords(Batch(2, 0, 1), 0, 1);
    }
    EXPECT_EQ(ReadTrendFile(Path("new.irtrend"))->GetRecordCount(), 1);
    // The parent of this path is a regular file, so creating anything below it fails whatever
    // rights the user running the test has.
    const QString blocked = Path("file/below");
    WriteAll(Path("file"), "x");
    try {
        ThermoProbeTrendFilePathWriter writer(CString(blocked), format, ThermoProbeTrendFileBinary, 1);
        ADD_FAILURE() << "made a file below a file";
    } catch (const ThermoProbeTrendFileException& error) {
        EXPECT_EQ(error.GetErrorCode(), ThermoProbeTrendFileException::Open) << error.what();
    }
}

// Appending reads the existing file's header first: a FIFO would wait for a writer (the test then
// hangs), a link to a device would be read as if it were a file.
TEST_F(ThermoProbeTrendFileTest, AppendingRefusesWhatIsNoRegularFileAtOnce)
{
    const auto format = Sources({"spot 1 val"});
    for (const test::Unfit kind : {test::Unfit::Fifo, test::Unfit::DevZeroLink, test::Unfit::Folder}) {
        const QString target = Path(("unfit-" + test::UnfitName(kind)).c_str());
        ASSERT_TRUE(test::MakeUnfit(kind, target, 0)) << test::UnfitName(kind);
        try {
            ThermoProbeTrendFilePathWriter writer(CString(target), format, ThermoProbeTrendFileBinary, 1);
            ADD_FAILURE() << test::UnfitName(kind) << ": appended";
        } catch (const ThermoProbeTrendFileException& error) {
            // The code is Open, not Append as for regular files with the wrong content: these are
            // refused for what they are, before a header counts.
            EXPECT_EQ(error.GetErrorCode(), ThermoProbeTrendFileException::Open)
                << test::UnfitName(kind) << ": " << error.what();
        }
    }
}

// Gives files misleading names and expects the answer to follow the first bytes. Newer versions
// count as trend files too, so that Create can name the real reason for refusing them.
TEST_F(ThermoProbeTrendFileTest, IsTrendFileJudgesTheContentNotTheName)
{
    const auto format = Sources({"spot 1 val"});
    WriteFile(Path("binary.txt"), format, ThermoProbeTrendFileBinary, {Batch(1, 0, 1)});
    WriteFile(Path("csv.dat"), format, ThermoProbeTrendFileCsv, {Batch(1, 0, 1)});
    WriteFile(Path("empty.irtrend.csv"), {}, ThermoProbeTrendFileCsv, {});
    QByteArray newer = ReadAll(Path("binary.txt"));
    // Byte 8 follows the eight bytes of the magic and holds the version. The rest stays as it was,
    // so the stored CRC no longer fits; the version therefore has to be judged before the CRC.
    newer[8] = 2;
    WriteAll(Path("newer.irtrend"), newer);
    WriteAll(Path("newer.irtrend.csv"), "Time/v2,spot 1 val\n");
    QByteArray badCrc = ReadAll(Path("binary.txt"));
    // Flips a single bit while the version stays readable, so here the CRC decides and the file is
    // no trend file.
    badCrc[21] = char(badCrc[21] ^ 1);
    WriteAll(Path("bad-crc.irtrend"), badCrc);
    WriteAll(Path("table.irtrend.csv"), "Name,Value\n");
    // The first cell must be Time as a whole; a longer word that begins with it does not count.
    WriteAll(Path("times.irtrend.csv"), "Times,a\n");
    WriteAll(Path("open-quote.irtrend.csv"), "Time,\"spot 1 val\n");
    WriteAll(Path("zero.irtrend"), "");
    const struct
    {
        const char* name;
        bool trend;
    } cases[] = {
        {"binary.txt", true},
        {"csv.dat", true},
        {"empty.irtrend.csv", true},
        {"newer.irtrend", true},
        {"newer.irtrend.csv", true},
        {"bad-crc.irtrend", false},
        {"table.irtrend.csv", false},
        {"times.irtrend.csv", false},
        {"open-quote.irtrend.csv", false},
        {"zero.irtrend", false},
        {"missing.irtrend", false},
    };
    // A missing file is answered with false here, whereas Create throws for the same path at the
    // end of this test.
    for (const auto& c : cases)
        EXPECT_EQ(ThermoProbeTrendFileReader::IsTrendFile(CString(Path(c.name))), c.trend) << c.name;
    for (const char* newerFile : {"newer.irtrend", "newer.irtrend.csv"}) {
        try {
            ThermoProbeTrendFileReader::Create(CString(Path(newerFile)));
            ADD_FAILURE() << newerFile;
        } catch (const CFormatException& error) {
            // The text is checked because CFormatException is also thrown for broken headers; the
            // user has to learn that the file is merely too new.
            EXPECT_NE(std::string(error.what()).find("newer version"), std::string::npos) << error.what();
        }
    }
    EXPECT_THROW(ThermoProbeTrendFileReader::Create(CString(Path("missing.irtrend"))), CFileException);
}

TEST_F(ThermoProbeTrendFileTest, DeclaredCountsBeyondTheLimitsOrTheFileAreRefusedBeforeAllocating)
{
    // A header that declares two billion measurements, with a correct CRC.
    QByteArray header(ThermoProbeTrendFileFormat::BinaryMagic, 8);
    // The length is given because the literal contains zero bytes, which would end it early. The
    // last four bytes, lowest first, make 0x80000000, which is 2147483648 measurements.
    header += QByteArray("\x01\0\0\0\x18\0\0\0\0\0\0\x80", 12);
    // The CRC covers the magic and the fields before it. It must be right, or the refusal would
    // say nothing about the count.
    const std::uint32_t crc = ThermoProbeTrendFileFormat::Crc32(header.constData(), header.size());
    header.append(reinterpret_cast<const char*>(&crc), 4);
    // An empty answer means the check found no rule broken; a refused file is an allowed outcome
    // for it. The direct call below then pins the refusal itself.
    EXPECT_EQ(test::ReadTrendFileBytes(header), QString());
    QBuffer device(&header);
    device.open(QIODevice::ReadOnly);
    EXPECT_THROW(ThermoProbeTrendFileReader::Create(device, "huge"), CFormatException);

    // A block that declares more records than the file holds ends the records there.
    const QString path = Path("long-block.irtrend");
    WriteFile(path, Sources({"a"}), ThermoProbeTrendFileBinary, {Batch(1, 0, 2)});
    QByteArray bytes = ReadAll(path);
    // A block takes 12 bytes besides its records, and a record of one value takes 16: 8 for the
    // time and 8 for the value. The only block of this file thus begins 44 bytes before the end.
    const qsizetype block = bytes.size() - (12 + 2 * 16);
    // The count is stored lowest byte first from offset 4. Its top byte is already 0 from the old
    // count of 2, so these three bytes make 0x100000, or 1048576 records.
    bytes[block + 4] = '\0';
    bytes[block + 5] = '\0';
    bytes[block + 6] = '\x10'; // a million records
    EXPECT_EQ(test::ReadTrendFileBytes(bytes), QString());
    QBuffer blockDevice(&bytes);
    blockDevice.open(QIODevice::ReadOnly);
    auto reader = ThermoProbeTrendFileReader::Create(blockDevice, "long");
    // Nothing of the block is used, not even the two records that are really there, and the header
    // still reads normally.
    EXPECT_EQ(reader->ReadTrend()->GetRecordCount(), 0);
    EXPECT_TRUE(reader->HasDamagedTail());

    // A CSV header line longer than the limit is no trend file.
    QByteArray longLine = "Time,";
    // Together with the five bytes of the first cell the line is over the limit by at least five
    // bytes.
    longLine += QByteArray(ThermoProbeTrendFileFormat::MaxCsvLineBytes, 'a');
    longLine += '\n';
    QBuffer lineDevice(&longLine);
    lineDevice.open(QIODevice::ReadOnly);
    EXPECT_THROW(ThermoProbeTrendFileReader::Create(lineDevice, "long line"), CFormatException);
}

TEST_F(ThermoProbeTrendFileTest, SyncsOnceAMinuteAndAtClose)
{
    qint64 now = 1000;
    // The clock is passed in and reads the variable by reference, so the test moves time on
    // without waiting.
    ThermoProbeTrendFilePathWriter writer(CString(Path("synced.irtrend")), Sources({"a"}),
                                          ThermoProbeTrendFileBinary, 0, [&now] { return now; });
    EXPECT_EQ(writer.GetSyncCount(), 1); // the new file's header
    const ThermoProbeTrendDataBuffer batch = Batch(1, 0, 1);
    const struct
    {
        qint64 at;
        int syncs;
    } steps[] = {{1000, 1}, {6000, 1}, {60999, 1}, {61000, 2}, {65000, 2}, {121000, 3}, {200000, 4}};
    // The first sync was at 1000, so 60999 is one millisecond short and 61000 is due. The next is
    // due at 121000, counted from the last sync. The long gap up to 200000 brings one sync, not
    // one for each minute missed.
    for (const auto& step : steps) {
        now = step.at;
        writer.AddRecords(batch, 0, 1);
        EXPECT_EQ(writer.GetSyncCount(), step.syncs) << step.at;
    }
    writer.Close();
    // Close syncs once more although no minute has passed since the last one.
    EXPECT_EQ(writer.GetSyncCount(), 5);
}

// Makes a write fail partway through a batch and checks that the file goes back to its last good
// size and the writer stays closed to further records.
TEST_F(ThermoProbeTrendFileTest, AFailedBatchIsCutOffAndTheWriterRefusesMore)
{
    for (int fileFormat : {ThermoProbeTrendFileBinary, ThermoProbeTrendFileCsv}) {
        const QString path = Path(FormatName(fileFormat));
        ThermoProbeTrendFilePathWriter writer(CString(path), Sources({"a", "b"}), fileFormat, 0);
        writer.AddRecords(Batch(2, 0, 2), 0, 2);
        const qint64 good = writer.GetWrittenBytes();
        int code = 0;
        {
            // The file may not grow past a few more bytes: the next batch fails half-written.
            test::FileSizeLimit limit(rlim_t(good + 20));
            ASSERT_TRUE(limit.IsApplied());
            try {
                writer.AddRecords(Batch(2, 2, 50), 0, 50);
            } catch (const ThermoProbeTrendFileException& error) {
                code = error.GetErrorCode();
            }
        }
        EXPECT_EQ(code, ThermoProbeTrendFileException::Write) << FormatName(fileFormat);
        EXPECT_EQ(QFileInfo(path).size(), good) << FormatName(fileFormat);
        // The limit is gone by now, so the refusal comes from the writer remembering its failure
        // and not from the file system.
        EXPECT_THROW(writer.AddRecords(Batch(2, 60, 1), 0, 1), ThermoProbeTrendFileException);
        // Starts as true so that the check below passes only if the reader really set it to false.
        bool damaged = true;
        EXPECT_EQ(ReadTrendFile(path, &damaged)->GetRecordCount(), 2);
        EXPECT_FALSE(damaged);
        // Records of another shape are refused before anything is written.
        ThermoProbeTrendFilePathWriter other(CString(path + ".2"), Sources({"a"}), fileFormat, 0);
        try {
            // The records have two values each while this writer was made for one source.
            other.AddRecords(Batch(2, 0, 1), 0, 1);
            ADD_FAILURE() << "wrote records of another shape";
        } catch (const ThermoProbeTrendFileException& error) {
            EXPECT_EQ(error.GetErrorCode(), ThermoProbeTrendFileException::Records);
        }
    }
    ThermoProbeTrendDataBuffer ancient(1);
    // Lies before -693593, the earliest day the round-trip test uses, so the CSV time has no year
    // to write it with.
    ancient.AddRecord(CDateTime(-700000.0), {1.0});
    ThermoProbeTrendFilePathWriter csv(CString(Path("ancient.irtrend.csv")), Sources({"a"}),
                                       ThermoProbeTrendFileCsv, 0);
    EXPECT_THROW(csv.AddRecords(ancient, 0, 1), ThermoProbeTrendFileException);
}

// Started by WrittenBatchesSurviveAKill in a process of its own (with the environment variables
// set): writes a batch of records every round into the file it is given, telling the pipe the
// number of batches written, until it is killed.
TEST(ThermoProbeTrendFileChild, WritesUntilKilled)
{
    const char* file = std::getenv("CALVETRO_TREND_CHILD_FILE");
    const char* pipe = std::getenv("CALVETRO_TREND_CHILD_PIPE");
    const char* format = std::getenv("CALVETRO_TREND_CHILD_FORMAT");
    // An ordinary run of all tests also comes by here; without the variables there is nothing to
    // write to.
    if (!file || !pipe || !format)
        GTEST_SKIP() << "started by WrittenBatchesSurviveAKill only";
    // The descriptor keeps its number across exec, so the parent can pass it as text.
    const int fd = std::atoi(pipe);
    ThermoProbeTrendFilePathWriter writer(CString(file), Sources({"spot 1 val", "area 1 max"}),
                                          std::atoi(format), 0);
    for (std::int32_t batch = 0; batch < 1'000'000; ++batch) {
        // The index goes on by 5 each round, so the file as a whole equals one Batch starting at
        // 0, however many rounds were done.
        writer.AddRecords(Batch(2, batch * 5, 5), 0, 5);
        const std::int32_t written = batch + 1;
        // The number is sent after AddRecords has returned, so the parent hears of a batch only
        // once it is written. _Exit leaves without running destructors or the rest of the tests.
        if (write(fd, &written, sizeof written) != sizeof written)
            std::_Exit(3);
    }
    std::_Exit(5); // never reached in time: the parent kills this process
}

// Kills a writing process without warning and checks that each batch it had reported can be read,
// and that appending goes on from there.
TEST_F(ThermoProbeTrendFileTest, WrittenBatchesSurviveAKill)
{
    // In batches, not records: 40 batches of 5 make at least 200 records.
    constexpr std::int32_t Reported = 40;
    for (int fileFormat : {ThermoProbeTrendFileBinary, ThermoProbeTrendFileCsv}) {
        const QByteArray path = QFile::encodeName(Path(FormatName(fileFormat)));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // The child keeps only the pipe's writing end; the reading end closes on exec.
        ASSERT_EQ(fcntl(fds[0], F_SETFD, FD_CLOEXEC), 0);
        const pid_t child =
            test::StartChildTest("ThermoProbeTrendFileChild.WritesUntilKilled",
                                 {"CALVETRO_TREND_CHILD_FILE=" + path.toStdString(),
                                  "CALVETRO_TREND_CHILD_PIPE=" + std::to_string(fds[1]),
                                  "CALVETRO_TREND_CHILD_FORMAT=" + std::to_string(fileFormat)});
        ASSERT_GT(child, 0);
        // The parent has to give up its own copy of the writing end. Otherwise read would wait
        // forever if the child ended early, as the pipe would still have a writer.
        close(fds[1]);
        std::int32_t written = 0;
        while (written < Reported) {
            std::int32_t count = 0;
            if (read(fds[0], &count, sizeof count) != sizeof count)
                break; // the child ended before
            written = count;
        }
        // SIGKILL cannot be caught, so the child's writer gets no chance to close or sync its
        // file.
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is gone, so the file can no longer grow while it is read.
        waitpid(child, &status, 0);
        close(fds[0]);
        // Stands after the kill, the wait and the close, so that a failure leaves neither a
        // process nor a descriptor behind.
        ASSERT_GE(written, Reported) << FormatName(fileFormat);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        // Every batch the child reported is there, in order, up to the last one it wrote.
        const ThermoProbeTrendPtr trend = ReadTrendFile(QFile::decodeName(path));
        const int records = trend->GetRecordCount();
        // More records than reported are normal, since the child may have written further batches
        // before the signal reached it.
        ASSERT_GE(records, written * 5) << FormatName(fileFormat);
        if (fileFormat == ThermoProbeTrendFileBinary) {
            EXPECT_EQ(records % 5, 0); // a batch is one block; CSV keeps each whole line
        }
        // Compares all records found, including those beyond the last report.
        EXPECT_EQ(CompareTrendRecords(Batch(2, 0, records), trend->GetData(), records), QString());
        // Appending continues after the last batch.
        {
            ThermoProbeTrendFilePathWriter writer(CString(QFile::decodeName(path)),
                                                  Sources({"spot 1 val", "area 1 max"}), fileFormat, 1);
            // Begins at index records, so the old and the new part together must equal a single
            // Batch of records + 5.
            writer.AddRecords(Batch(2, records, 5), 0, 5);
        }
        const ThermoProbeTrendPtr appended = ReadTrendFile(QFile::decodeName(path));
        EXPECT_EQ(appended->GetRecordCount(), records + 5);
        EXPECT_EQ(CompareTrendRecords(Batch(2, 0, records + 5), appended->GetData(), records + 5), QString());
    }
}

// Reads the two kept sample files, one per format, and expects the same measurements and records
// from both.
TEST(ThermoProbeTrendFileSamples, BothSamplesHoldTheSameHeatingTrend)
{
    std::vector<ThermoProbeTrendPtr> trends;
    for (const char* name : {"heating-trend.irtrend", "heating-trend.irtrend.csv"}) {
        const QString path = test::SamplePath(QString::fromUtf8(name));
        ASSERT_TRUE(ThermoProbeTrendFileReader::IsTrendFile(CString(path))) << name;
        auto reader = ThermoProbeTrendFileReader::Create(CString(path));
        const std::vector<ThermoProbeMeasurementId> ids = FromMeasurementValues(reader->GetFormat());
        EXPECT_EQ(ids, (std::vector<ThermoProbeMeasurementId>{{"point 1", ThermoProbeMeasurementValue},
                                                              {"area 1", ThermoProbeMeasurementMax},
                                                              {"area 1", ThermoProbeMeasurementMin}}))
            << name;
        trends.push_back(reader->ReadTrend());
        EXPECT_FALSE(reader->HasDamagedTail()) << name;
        // The ASSERTs in this loop end the test at the first bad sample, so the comparison after
        // it can count on two trends of 600 records.
        ASSERT_EQ(trends.back()->GetRecordCount(), 600) << name;
        int missing = 0;
        const ThermoProbeTrendDataBuffer& data = trends.back()->GetData();
        for (int r = 0; r < data.GetRecordCount(); ++r)
            for (int v = 0; v < data.GetValueCount(); ++v)
                missing += IsThermoProbeTrendNoValue(data.GetValue(r, v)) ? 1 : 0;
        // 20 of the 1800 cells are missing. This test accepts the trend's own marker check,
        // whichever format the cell came from.
        EXPECT_EQ(missing, 20) << name;
        // 600 records have 599 gaps between them, which fits one record a second.
        EXPECT_NEAR(data.TimeSpan().GetInSeconds(), 599.0, 1e-6) << name;
    }
    EXPECT_EQ(CompareTrendRecords(trends[0]->GetData(), trends[1]->GetData(), 600), QString());
}

TEST(ThermoProbeTrendFileFuzzCorpus, KeptInputsReadWithinTheRules)
{
    // Runs the kept inputs through the same check that the tests with crafted headers and blocks
    // use.
    test::ReplayKeptInputs("tests/platform/zentaro/trend_file_corpus", test::ReadTrendFileBytes);
}

} // namespace trend_file_test
} // namespace tessaro
