// The event log: file names per instance, line format and kinds, the pane echo, the aggregation
// of repeated errors with its back-off, the error-state word, and several threads writing.
#include "app/SystemLog.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <thread>
#include <vector>

using namespace tessaro;

namespace {

// One record serves all four pane calls. Fields that a call does not set keep their defaults, so a
// kind of -1 marks anything that is not a message.
struct PaneCall
{
    std::string what; // "msg", "show", "clear", "color"
    int kind = -1;
    std::string text;
    CDateTime time;
    CDateTime lastTime;
    std::uint32_t text_color = 0;
    std::uint32_t back_color = 0;
};

// Stores the calls in the order they arrive, so a test can check both what was shown and that
// \"show\" follows its message.
class FakePane : public SystemLogOutput
{
public:
    static PaneCall Call(const char* what)
    {
        PaneCall call;
        call.what = what;
        return call;
    }
    void MessageOutput(int kind, const CString& text, const CDateTime& localTime,
                       const CDateTime& localLastTime) override
    {
        PaneCall call = Call("msg");
        call.kind = kind;
        call.text = text.str();
        call.time = localTime;
        call.lastTime = localLastTime;
        calls.push_back(call);
    }
    void ShowUp() override { calls.push_back(Call("show")); }
    void ClearOutput() override { calls.push_back(Call("clear")); }
    void SetColor(std::uint32_t textColor, std::uint32_t backColor) override
    {
        PaneCall call;
        call.what = "color";
        call.text_color = textColor;
        call.back_color = backColor;
        calls.push_back(call);
    }
    std::vector<PaneCall> calls;
};

// Builds the expected time text with the same local-time conversion as the log, so the tests hold
// in any time zone.
std::string Stamp(const CDateTime& utc)
{
    return (utc.GetUTCAsLocal().GetDateString(-1) + " " + utc.GetUTCAsLocal().GetTimeString(true)).str();
}

// Gives each test a log in its own temporary folder, a recording pane and a clock set by hand.
// Times are passed in through At(), so back-off periods of seconds or hours pass without waiting.
class SystemLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        log = std::make_unique<SystemLog>(0, dir.path());
        // The clock returns the member's current value, so a test moves it by assigning clockNow.
        log->SetClockForTesting([this] { return clockNow; });
        log->SetOutput(&pane);
    }
    // The log was given the address of the pane, so it is detached while both still exist.
    void TearDown() override { log->SetOutput(nullptr); }

    // Reads the file afresh at each call. A file that cannot be opened gives an empty list, which
    // the size checks then report, and skipping empty parts drops the piece after the last
    // newline.
    QStringList Lines() const
    {
        QFile file(log->GetCurrentFileName());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    // Fractions are allowed: At(0.1) is a tenth of a second after the base time.
    static CDateTime At(double seconds) { return base + CDateTimeSpan::Seconds(seconds); }

    static inline const CDateTime base = CDateTime::FromFields(2024, 3, 5, 10, 0, 0);
    QTemporaryDir dir;
    FakePane pane;
    CDateTime clockNow = base;
    std::unique_ptr<SystemLog> log;
};

} // namespace

TEST(SystemLogFiles, EveryInstanceWritesToItsOwnBaseName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Index 0 has no suffix; the others carry their index plus one, so index 1 gives \"_i2\".
    EXPECT_EQ(SystemLog::GetBasePath(dir.path(), 0), CString(dir.path() + "/events"));
    EXPECT_EQ(SystemLog::GetBasePath(dir.path(), 1), CString(dir.path() + "/events_i2"));
    EXPECT_EQ(SystemLog::GetBasePath(dir.path(), 2), CString(dir.path() + "/events_i3"));

    for (int index : {0, 1, 2}) {
        SystemLog log(index, dir.path());
        log.Info("started", CDateTime::GetUTCSystemTime());
        const QFileInfo file(log.GetCurrentFileName());
        EXPECT_TRUE(file.exists());
        EXPECT_EQ(file.absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
        EXPECT_EQ(file.suffix(), "txt");
        const QString expectedStart = index == 0 ? "events_" : QString("events_i%1_").arg(index + 1);
        EXPECT_TRUE(file.fileName().startsWith(expectedStart)) << file.fileName().toStdString();
    }
}

TEST(SystemLogFiles, ProgramLogsFolderIsLogsBelowTheCompanyAndProductDataFolder)
{
    const QString folder = SystemLog::GetProgramLogsFolder();
    EXPECT_TRUE(folder.endsWith("/Tessaro/Calvetro/Logs")) << folder.toStdString();
    EXPECT_TRUE(folder.startsWith(qEnvironmentVariable("XDG_DATA_HOME"))) << folder.toStdString();
    // The folder has to exist once the call returns, not just be named.
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

// Eight texts go in and five lines come out: the empty ones, alone or inside a list, leave no
// line. The remaining texts of a list get one line each with the same time.
TEST_F(SystemLogTest, LineFormatAndKinds)
{
    log->Info("Application normal exit.", At(0));
    log->Warning("Disk nearly full", At(1));
    log->Error("Camera lost", At(2));
    log->Info("", At(3));
    log->Error("", At(3));
    log->ErrorList({"first", "", "second"}, At(4));

    const QStringList lines = Lines();
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0].toStdString(), "(" + Stamp(At(0)) + ") i: Application normal exit.");
    EXPECT_EQ(lines[1].toStdString(), "(" + Stamp(At(1)) + ") w: Disk nearly full");
    EXPECT_EQ(lines[2].toStdString(), "(" + Stamp(At(2)) + ") e: Camera lost");
    EXPECT_EQ(lines[3].toStdString(), "(" + Stamp(At(4)) + ") e: first");
    EXPECT_EQ(lines[4].toStdString(), "(" + Stamp(At(4)) + ") e: second");
}

TEST_F(SystemLogTest, EntriesAreEchoedToThePaneAndWarningsBringItUp)
{
    log->Info("info", At(0));
    log->Warning("warn", At(1));
    // Three calls for two entries: the information gives a message only, the warning a message and
    // then \"show\".
    ASSERT_EQ(pane.calls.size(), 3u);
    EXPECT_EQ(pane.calls[0].what, "msg");
    EXPECT_EQ(pane.calls[0].kind, 0);
    EXPECT_EQ(pane.calls[0].time, At(0).GetUTCAsLocal());
    // A zero last time marks a single entry; only a batch of repeated errors carries a second
    // time.
    EXPECT_TRUE(pane.calls[0].lastTime.IsZero());
    EXPECT_EQ(pane.calls[1].kind, 1);
    EXPECT_EQ(pane.calls[2].what, "show");

    log->SetOutput(nullptr); // no main window: the file only
    log->Error("file only", At(2));
    EXPECT_EQ(pane.calls.size(), 3u);
    EXPECT_EQ(Lines().size(), 3);
}

TEST_F(SystemLogTest, RepeatedErrorsAreWrittenOnceThenAsOneCountedLineWhenTheBatchIsOneSecondOld)
{
    // Occurrences come at 0, 0.1, 0.2, 0.3 and 0.4 s. The first is written at once and the other
    // four form a batch that begins at 0.1.
    for (int i = 0; i < 5; ++i)
        log->RepeatedError(64, "DAQ device not answering", At(0.1 * i));
    ASSERT_EQ(Lines().size(), 1);
    EXPECT_EQ(Lines()[0].toStdString(), "(" + Stamp(At(0)) + ") e: DAQ device not answering");

    log->FlushRepeatedErrors(At(1.05)); // the batch began at 0.1: not yet a second old
    EXPECT_EQ(Lines().size(), 1);

    // 1.1 - 0.1 is exactly one second, and reaching the threshold is enough to be due.
    log->FlushRepeatedErrors(At(1.1));
    const QStringList lines = Lines();
    ASSERT_EQ(lines.size(), 2);
    // The line spans the first to the last occurrence of the batch. Its count is 4, not 5, because
    // the one at 0 already has its own line.
    EXPECT_EQ(lines[1].toStdString(), "(" + Stamp(At(0.1)) + " - " + Stamp(At(0.4)) +
                                          ") e: DAQ device not answering (4 occurrences)");

    // The pane saw both as errors, the batch with its first and last time.
    const auto last = std::find_if(pane.calls.rbegin(), pane.calls.rend(),
                                   [](const PaneCall& c) { return c.what == "msg"; });
    ASSERT_NE(last, pane.calls.rend());
    EXPECT_EQ(last->kind, 2);
    EXPECT_EQ(last->time, At(0.1).GetUTCAsLocal());
    EXPECT_EQ(last->lastTime, At(0.4).GetUTCAsLocal());
    EXPECT_EQ(pane.calls.back().what, "show");
}

// After n writes a batch must be 2^n - 1 seconds old, which gives 0, 1 and 3 here. A batch of one
// is written without a time span or a count.
TEST_F(SystemLogTest, BackOffGrowsAndOnePendingOccurrenceIsWrittenPlain)
{
    log->RepeatedError(2, "no frames", At(0)); // written at once (threshold 0)
    log->RepeatedError(2, "no frames", At(0.5));
    log->FlushRepeatedErrors(At(1.5)); // threshold 1 s from 0.5: written, plain
    log->RepeatedError(2, "no frames", At(2));
    log->FlushRepeatedErrors(At(4.9)); // threshold now 3 s from 2: not yet
    EXPECT_EQ(Lines().size(), 2);
    // 5 - 2 reaches the threshold of 3 seconds, while the flush at 4.9 saw an age of only 2.9.
    log->FlushRepeatedErrors(At(5));
    const QStringList lines = Lines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1].toStdString(), "(" + Stamp(At(0.5)) + ") e: no frames");
    EXPECT_EQ(lines[2].toStdString(), "(" + Stamp(At(2)) + ") e: no frames");
}

TEST_F(SystemLogTest, BackOffRestartsAfterAQuietPeriod)
{
    log->RepeatedError(2, "camera", At(0)); // written, written = 1
    log->RepeatedError(2, "camera", At(0.2));
    log->FlushRepeatedErrors(At(1.2)); // written = 2, threshold 3 s from 0.2
    // 3.1 - 0.2 = 2.9 is below the threshold of 3, so the count of writes survives and the next
    // occurrence has to wait.
    log->FlushRepeatedErrors(At(3.1)); // quiet but not yet due: back-off kept
    clockNow = At(3.15);
    log->RepeatedError(2, "camera", At(3.15)); // pending: age 0 < 3
    EXPECT_EQ(Lines().size(), 2);
    // Three seconds after 3.15 the batch is due. This third write raises the threshold to 7
    // seconds.
    log->FlushRepeatedErrors(At(6.15)); // written = 3
    EXPECT_EQ(Lines().size(), 3);

    // 13.2 - 3.15 = 10.05 seconds, which is past the threshold of 7 with nothing pending.
    log->FlushRepeatedErrors(At(13.2)); // quiet for 7 s since 3.15: due with count 0, back-off restarts
    clockNow = At(13.3);
    log->RepeatedError(2, "camera", At(13.3)); // written at once again
    const QStringList lines = Lines();
    // The lines belong to 0, 0.2, 3.15 and 13.3. Had the back-off been kept, the last would still
    // be pending and only three would be here.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[3].toStdString(), "(" + Stamp(At(13.3)) + ") e: camera");
}

// The threshold doubles plus one with each write until the cap: 2047 seconds after 11 writes, then
// 3600 instead of 4095 after 12, and 3600 again after 13.
TEST_F(SystemLogTest, ThresholdIsCappedAtAnHour)
{
    log->RepeatedError(8, "script", At(0));
    double t = 0;
    for (int write = 1; write < 14; ++write) { // keep it busy: each batch is written when due
        // Each new batch starts a millisecond after the last write, so the error never counts as
        // quiet and the back-off keeps growing.
        t += 0.001;
        log->RepeatedError(8, "script", At(t));
        const double threshold = std::min((1 << write) - 1, 3600);
        // A hundredth of a second early must write nothing; the flush at the full threshold must
        // add exactly one line. The pair pins the threshold from both sides.
        log->FlushRepeatedErrors(At(t + threshold - 0.01));
        ASSERT_EQ(Lines().size(), write) << "write " << write;
        t += threshold;
        log->FlushRepeatedErrors(At(t));
        ASSERT_EQ(Lines().size(), write + 1) << "write " << write;
    }
}

// The first argument of RepeatedError uses the same bits as the error state, so clearing a bit
// also finds the errors reported under it.
TEST_F(SystemLogTest, ClearingStateBitsDropsTheAggregatedErrorsOfThoseBits)
{
    log->SetErrorState(2 | 64);
    log->RepeatedError(2, "camera", At(0));
    log->RepeatedError(64, "daq", At(0));
    log->RepeatedError(2, "camera", At(0.1)); // pending
    log->RepeatedError(64, "daq", At(0.1));   // pending
    // The count is of distinct errors and not of occurrences: four calls leave two entries.
    EXPECT_EQ(log->GetRepeatedErrorCount(), 2u);

    log->ClearErrorState(64);
    EXPECT_EQ(log->GetErrorState(), 2u);
    EXPECT_EQ(log->GetRepeatedErrorCount(), 1u);
    log->FlushRepeatedErrors(At(5));
    const QStringList lines = Lines();
    // Two first occurrences and the pending camera error make three lines; the pending daq error
    // was dropped unwritten.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[2].endsWith("e: camera"));

    // The camera error has nothing left to write but is still remembered for its back-off.
    // Clearing its bit removes that too.
    log->ClearErrorState(0xFFFFFFFFu);
    EXPECT_EQ(log->GetErrorState(), 0u);
    EXPECT_EQ(log->GetRepeatedErrorCount(), 0u);
}

TEST_F(SystemLogTest, ErrorStateColoursThePaneThroughThePostedStateChange)
{
    log->SetErrorState(64);
    EXPECT_TRUE(pane.calls.empty()); // posted, not applied at once
    // Delivers only the events posted to the log, so the colour change is applied without running
    // the whole event loop.
    QCoreApplication::sendPostedEvents(log.get());
    ASSERT_EQ(pane.calls.size(), 1u);
    EXPECT_EQ(pane.calls[0].what, "color");
    EXPECT_EQ(pane.calls[0].text_color, 0xFFFFFFu);
    EXPECT_EQ(pane.calls[0].back_color, 0x4040C1u);

    log->ClearErrorState(64);
    QCoreApplication::sendPostedEvents(log.get());
    ASSERT_EQ(pane.calls.size(), 2u);
    EXPECT_EQ(pane.calls[1].text_color, 0u);
    EXPECT_EQ(pane.calls[1].back_color, 0u);

    // Unlike the colours, clearing reaches the pane directly, with no posted event to deliver.
    log->ClearOutput();
    EXPECT_EQ(pane.calls.back().what, "clear");
}

// Each of the 100 texts is written once and has one occurrence pending, so there are 100 lines and
// 100 entries. One more entry passes the limit: the 100 pending ones and the new one are written,
// giving 201 lines, and all entries are dropped.
TEST_F(SystemLogTest, MoreThanAHundredEntriesAreWrittenRegardlessOfBackOffAndForgotten)
{
    for (int i = 0; i < 100; ++i) {
        const CString text = FormatString("device %d", i);
        log->RepeatedError(64, text, At(0));   // written at once
        log->RepeatedError(64, text, At(0.1)); // pending, not due for a second
    }
    EXPECT_EQ(Lines().size(), 100);
    EXPECT_EQ(log->GetRepeatedErrorCount(), 100u);
    log->RepeatedError(64, "device 100", At(0.2)); // the pass it runs sees 101 entries
    EXPECT_EQ(Lines().size(), 201);
    EXPECT_EQ(log->GetRepeatedErrorCount(), 0u);
}

// Three occurrences are reported, but the first was written at once, so the suffix says 2.
TEST_F(SystemLogTest, CountSuffixNamesTheOccurrencesNotYetWritten)
{
    log->RepeatedError(4, "compose", At(0));
    log->RepeatedError(4, "compose", At(0.1));
    log->RepeatedError(4, "compose", At(0.2));
    log->FlushRepeatedErrors(At(2));
    EXPECT_TRUE(Lines().back().endsWith("compose (2 occurrences)"));
}

// Four threads write 250 lines each. The total of 1000 shows that none is lost, and the pattern,
// anchored at both ends, fails on a line that holds parts of two.
TEST(SystemLogThreads, ConcurrentWritersNeverInterleaveLines)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SystemLog log(0, dir.path());
    constexpr int kThreads = 4;
    constexpr int kLines = 250;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop changes it while earlier threads
        // may still be running.
        writers.emplace_back([&log, t] {
            for (int i = 0; i < kLines; ++i)
                log.Info(FormatString("writer %d line %d %s", t, i, std::string(40, 'x').c_str()),
                         CDateTime::GetUTCSystemTime());
        });
    }
    // The file is read only after all writers have ended.
    for (auto& writer : writers)
        writer.join();

    QFile file(log.GetCurrentFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), kThreads * kLines);
    for (const QString& line : lines)
        ASSERT_TRUE(line.contains(QRegularExpression("^\\(.*\\) i: writer \\d line \\d+ x{40}$")))
            << line.toStdString();
}

// On the log's own thread a first occurrence is written at once, as the tests above show. From
// another thread it is only recorded, and the next flush writes and shows it.
TEST(SystemLogThreads, RepeatedErrorFromAWorkerIsWrittenByTheNextTimerTickAndEchoedOnTheLogThread)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SystemLog log(0, dir.path());
    FakePane pane;
    log.SetOutput(&pane);
    std::thread worker(
        [&log] { log.RepeatedError(2, "frame worker stalled", CDateTime::GetUTCSystemTime()); });
    // Joining first means that the worker is finished when the pane's unlocked list is read.
    worker.join();
    EXPECT_TRUE(pane.calls.empty()); // nothing written nor shown on the worker

    // The flush timer's tick, run here on the log's thread.
    log.FlushRepeatedErrors(CDateTime::GetUTCSystemTime());
    QFile file(log.GetCurrentFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith("e: frame worker stalled"));
    // Runs the event loop once, so that an echo still queued for this thread arrives before the
    // check.
    QCoreApplication::processEvents();
    ASSERT_FALSE(pane.calls.empty());
    EXPECT_EQ(pane.calls[0].kind, 2);
    // The pane is declared after the log and so is destroyed before it; the log must not keep its
    // address.
    log.SetOutput(nullptr);
}

TEST(SystemLogFailures, AnUnwritableLogReportsInThePaneAndGoesOn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString blocker = dir.filePath("not-a-folder");
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    SystemLog log(0, blocker); // the "folder" is a file: nothing can be written below it
    FakePane pane;
    log.SetOutput(&pane);
    log.Info("lost line", CDateTime::GetUTCSystemTime());
    log.Info("second lost line", CDateTime::GetUTCSystemTime());
    ASSERT_EQ(pane.calls.size(), 4u);
    // The entry itself is still shown, and shown first; the message about the failed write, of
    // kind 2, follows directly.
    EXPECT_EQ(pane.calls[0].text, "lost line");
    EXPECT_EQ(pane.calls[1].kind, 2); // the failure
    EXPECT_FALSE(pane.calls[1].text.empty());
    log.SetOutput(nullptr);
}
