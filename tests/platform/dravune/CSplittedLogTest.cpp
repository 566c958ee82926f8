/*
 * Checks a log that spreads its lines over files by period and by size, using real files in a
 * temporary folder. Each test opens the log on a base path, writes, and then reads the files back
 * to compare whole lines. Time comes from a shared global that the log reads through a replaced
 * clock, so a test changes the day by assigning to it. Opening has to come before writing; a write
 * on a log that is not open is expected to throw.
 */
#include "platform/dravune/CSplittedLog.h"

#include "platform/framework/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace tessaro;

namespace {

// The clock is handed over as a plain function without an argument, so the time it returns has to
// live outside the fixture. SetUp sets it again before each test.
QDateTime g_now;
QDateTime FixedClock()
{
    return g_now;
}

// A file that cannot be opened gives an empty list, which then fails the comparison in the test.
// The newline after the last line would yield one empty extra entry, so that entry is removed;
// empty lines further up are kept.
QStringList ReadLines(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

class CSplittedLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        g_now = QDateTime(QDate(2025, 3, 14), QTime(10, 0, 0));
        log.SetClockForTesting(&FixedClock);
    }
    // SetUp does not create the Logs folder, so the log has to make it before its first file.
    CString Base() const { return CString(dir.path() + QStringLiteral("/Logs/events")); }

    // Declared before the log so that it is destroyed after it: the folder is removed once the log
    // is gone.
    QTemporaryDir dir;
    CSplittedLog log;
};

} // namespace

TEST_F(CSplittedLogTest, NamesTheFileAfterBaseAndMonthAndAppendsLines)
{
    log.Open(Base(), ".txt", CSplittedLog::periodMonth, 0, 1);
    log.WriteLog("first");
    // A line that already ends with a newline gets no second one, otherwise an empty line would
    // show up between entries.
    log.WriteLog("second\n");
    const QString expected = dir.path() + QStringLiteral("/Logs/events_2025-03.txt");
    EXPECT_EQ(log.GetCurrentFileName(), expected);
    EXPECT_EQ(ReadLines(expected), (QStringList{"first", "second"}));
}

TEST_F(CSplittedLogTest, StartsANewFileWhenThePeriodChanges)
{
    log.Open(Base(), ".txt", CSplittedLog::periodDay, 0, 1);
    log.WriteLog("day one");
    // The log is not opened again; the write itself has to notice the new day.
    g_now = g_now.addDays(1);
    log.WriteLog("day two");
    EXPECT_EQ(ReadLines(dir.path() + "/Logs/events_2025-03-14.txt"), QStringList{"day one"});
    EXPECT_EQ(ReadLines(dir.path() + "/Logs/events_2025-03-15.txt"), QStringList{"day two"});
}

TEST_F(CSplittedLogTest, RollsFullPartsAndKeepsOnlyTheNewestOnes)
{
    log.Open(Base(), ".txt", CSplittedLog::periodNone, 0, 1);
    log.SetLimits(10, 2); // every 6-byte line after the first overflows a part
    // A line takes 6 bytes with its newline, and 6 + 6 = 12 exceeds the limit of 10, so every
    // write after the first moves the older parts up by one. After five writes line4 is current,
    // line3 and line2 are parts 1 and 2, and line0 and line1 are gone.
    for (int i = 0; i < 5; ++i)
        log.WriteLog(CString(FormatString("line%d", i)));

    const QString current = dir.path() + "/Logs/events.txt";
    EXPECT_EQ(log.GetPartFileName(1), dir.path() + "/Logs/events.1.txt");
    EXPECT_EQ(ReadLines(current), QStringList{"line4"});
    EXPECT_EQ(ReadLines(dir.path() + "/Logs/events.1.txt"), QStringList{"line3"});
    EXPECT_EQ(ReadLines(dir.path() + "/Logs/events.2.txt"), QStringList{"line2"});
    EXPECT_FALSE(QFile::exists(dir.path() + "/Logs/events.3.txt"));
}

TEST_F(CSplittedLogTest, ALineLongerThanAPartIsStillWrittenWhole)
{
    log.Open(Base(), ".txt", CSplittedLog::periodNone, 0, 1);
    // The text has 32 characters against a limit of 4, so no empty part could ever hold it.
    log.SetLimits(4, 1);
    log.WriteLog("a line far longer than the limit");
    EXPECT_EQ(ReadLines(dir.path() + "/Logs/events.txt"), QStringList{"a line far longer than the limit"});
}

TEST_F(CSplittedLogTest, ConcurrentWritersNeitherLoseNorInterleaveLines)
{
    log.Open(Base(), ".txt", CSplittedLog::periodNone, 0, 1);
    // 4000 lines of roughly 44 bytes come to about 176 KB, so parts roll over while the threads
    // write. Keeping 50 parts makes sure that none is deleted, which would look like lost lines.
    log.SetLimits(64 * 1024, 50);
    constexpr int threads = 8;
    constexpr int linesPerThread = 500;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        // The number t is captured by value because the loop changes it while the threads already
        // run.
        writers.emplace_back([this, t] {
            for (int i = 0; i < linesPerThread; ++i)
                log.WriteLog(FormatString("writer %d line %04d xxxxxxxxxxxxxxxxxxxxxxxx", t, i));
        });
    }
    for (auto& writer : writers)
        writer.join();
    log.Close();

    QStringList all;
    for (const QString& name : QDir(dir.path() + "/Logs").entryList(QDir::Files))
        all += ReadLines(dir.path() + "/Logs/" + name);
    ASSERT_EQ(all.size(), threads * linesPerThread);
    QSet<QString> unique(all.begin(), all.end());
    // The total alone would miss one line written twice in place of another, so the lines must
    // also be distinct.
    EXPECT_EQ(unique.size(), threads * linesPerThread);
    for (const QString& line : all)
        EXPECT_TRUE(line.startsWith("writer ") && line.endsWith("xxxxxxxx")) << line.toStdString();
}

TEST_F(CSplittedLogTest, AWriteThatCannotBeMadeThrows)
{
    EXPECT_THROW(log.WriteLog("not open"), CFileException);

    // The log file's place is taken by a folder: opening it for appending fails.
    log.Open(Base(), ".txt", CSplittedLog::periodNone, 0, 1);
    // Creating a folder of this name works only while no such file exists, so opening the log must
    // not have created it yet. The failure then belongs to the write.
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/Logs/events.txt"));
    EXPECT_THROW(log.WriteLog("lost?"), CFileException);
}

TEST_F(CSplittedLogTest, AFullDeviceIsReported)
{
    // The device exists on Linux but not on every platform, so the test is skipped elsewhere.
    if (!QFile::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    // A base path whose file is /dev/full: every write fails with "no space left".
    log.Open(CString("/dev/full"), "", CSplittedLog::periodNone, 0, 1);
    // With an empty extension and no period the file name is exactly the base path. The device
    // opens normally and fails when data reaches it, so the write must not leave the line in a
    // buffer and return.
    EXPECT_THROW(log.WriteLog("no room"), CFileException);
}
