// The overlapped saver: frames reach the sequence file or their frame files in order, the file is
// synced by the saver's clock and closed when released, a full queue drops the newest frame with
// an error instead of blocking, a failing write keeps the frames before, and the frames synced
// before a kill (SIGKILL of a recording child process) are in the file.
#include "platform/zentaro/PreloadImageOverlappedSaver.h"

#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CNorvaly.h"
#include "platform/norvaly/CNorvalySequenceFile.h"
#include "platform/norvaly/CNorvalySequenceWriter.h"
#include "platform/norvaly/SyntheticScenes.h"
#include "platform/norvaly/ThermoRestorePoint.h"

#include "common/ChildTestProcess.h"
#include "common/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace tessaro {
// Named, so that the helpers stay apart from those of other tests built in the same unit.
namespace overlapped_saver_test {

CThermoPtr Frame(int index)
{
    return SyntheticScenes::HeatingFrame(32, 24, index, 1000);
}

bool SameRaw(const CThermo& a, const CThermo& b)
{
    return a.PixelCount() == b.PixelCount() &&
           std::equal(a.RawData(), a.RawData() + a.PixelCount(), b.RawData());
}

CRefcountPtr<CNorvalySequenceWriter> NewWriter(const QString& path)
{
    CRefcountPtr<CNorvalySequenceWriter> writer(new CNorvalySequenceWriter());
    writer->Create(CString(path), 1);
    return writer;
}

// Keeps what the saver reports.
class Reports : public PreloadImageOverlappedSaverEventSink
{
public:
    void OnImageSaved(const CString& path, int frameCount) override
    {
        std::scoped_lock lock(mutex);
        saved.push_back(path.toQString() + ':' + QString::number(frameCount));
    }
    void OnImagesSynced(const CString&, int frameCount) override
    {
        std::scoped_lock lock(mutex);
        synced.push_back(frameCount);
    }
    void OnWriteFrameRate(double framesPerSecond) override
    {
        std::scoped_lock lock(mutex);
        rates.push_back(framesPerSecond);
    }
    void OnSaverError(const CString& text) override
    {
        std::scoped_lock lock(mutex);
        errors.push_back(text.toQString());
    }

    std::mutex mutex; // guards the lists
    QStringList saved;
    std::vector<int> synced;
    std::vector<double> rates;
    QStringList errors;
};

// A clock the test sets; optionally it holds the saver's thread at its next reading until opened.
class TestClock
{
public:
    PreloadImageOverlappedSaver::Clock Get()
    {
        return [this] {
            std::unique_lock lock(m_mutex);
            if (m_holdNext) {
                m_held = true;
                m_changed.notify_all();
                m_changed.wait(lock, [this] { return !m_holdNext; });
            }
            return m_now;
        };
    }
    void Set(qint64 now)
    {
        std::scoped_lock lock(m_mutex);
        m_now = now;
    }
    void HoldNextReading()
    {
        std::scoped_lock lock(m_mutex);
        m_holdNext = true;
        m_held = false;
    }
    void WaitUntilHeld()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_held; });
    }
    void Release()
    {
        std::scoped_lock lock(m_mutex);
        m_holdNext = false;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex; // guards the members below
    std::condition_variable m_changed;
    qint64 m_now = 0;
    bool m_holdNext = false;
    bool m_held = false;
};

TEST(PreloadImageOverlappedSaver, FramesGoIntoTheSequenceInOrderAndTheReleasedFileIsClosed)
{
    QTemporaryDir dir;
    TestClock clock;
    Reports reports;
    const QString path = dir.filePath("rec.irs");
    {
        PreloadImageOverlappedSaver saver(150, PreloadImageOverlappedSaver::OverrunDropNewest, clock.Get());
        saver.GetEventSource().AddSink(reports);
        auto writer = NewWriter(path);
        for (int i = 0; i < 5; ++i)
            EXPECT_TRUE(saver.SaveImage(writer, *Frame(i)));
        writer = nullptr; // the recording ends: the saver finishes and closes the file
        saver.WaitAllPendingOperation();
        EXPECT_EQ(saver.GetWrittenCount(), 5);
        EXPECT_EQ(saver.GetPendingCount(), 0);
        EXPECT_TRUE(saver.GetLastError().IsEmpty());
        saver.GetEventSource().RemoveSink(reports);
    }
    auto sequence = CNorvalySequenceFile::Open(CString(path));
    EXPECT_FALSE(sequence->IsRecovered());
    ASSERT_EQ(sequence->GetFrameCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(SameRaw(*sequence->LoadFrame(i), *Frame(i))) << i;
    EXPECT_EQ(reports.saved, QStringList({path + ":1", path + ":2", path + ":3", path + ":4", path + ":5"}));
    EXPECT_EQ(reports.synced, std::vector<int>{5});
}

TEST(PreloadImageOverlappedSaver, TheFileIsSyncedOnceTwoSecondsOfTheClockHavePassed)
{
    struct Step
    {
        qint64 clock; // when the frame is written
        int synced;   // frames on disk after it
    };
    const std::vector<Step> steps = {{0, 0},    {1999, 0}, {2000, 3}, {2500, 3},
                                     {3999, 3}, {4000, 6}, {9000, 7}};
    QTemporaryDir dir;
    TestClock clock;
    Reports reports;
    PreloadImageOverlappedSaver saver(150, PreloadImageOverlappedSaver::OverrunDropNewest, clock.Get());
    saver.GetEventSource().AddSink(reports);
    auto writer = NewWriter(dir.filePath("sync.irs"));
    int frame = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.clock);
        clock.Set(step.clock);
        saver.SaveImage(writer, *Frame(frame++));
        saver.WaitAllPendingOperation();
        EXPECT_EQ(writer->GetSyncedFrameCount(), step.synced);
    }
    saver.GetEventSource().RemoveSink(reports);
    EXPECT_EQ(reports.synced, (std::vector<int>{3, 6, 7}));
}

TEST(PreloadImageOverlappedSaver, AFullQueueDropsTheNewestFrameWithAnErrorWithoutBlocking)
{
    QTemporaryDir dir;
    TestClock clock;
    Reports reports;
    const QString path = dir.filePath("full.irs");
    constexpr int Queue = 4;
    PreloadImageOverlappedSaver saver(Queue, PreloadImageOverlappedSaver::OverrunDropNewest, clock.Get());
    saver.GetEventSource().AddSink(reports);
    auto writer = NewWriter(path);
    // The saver's thread takes frame 0 and is held while the queue fills.
    clock.HoldNextReading();
    ASSERT_TRUE(saver.SaveImage(writer, *Frame(0)));
    clock.WaitUntilHeld();
    for (int i = 1; i <= Queue; ++i)
        EXPECT_TRUE(saver.SaveImage(writer, *Frame(i))) << i;
    EXPECT_FALSE(saver.SaveImage(writer, *Frame(Queue + 1)));
    EXPECT_EQ(saver.GetDroppedCount(), 1);
    EXPECT_NE(saver.GetLastError().Find("queue of 4 frames is full"), -1) << saver.GetLastError().GetString();
    // Before the folder of a recording exists, drops are only counted.
    saver.ResetLastError();
    saver.SetOverrunAction(PreloadImageOverlappedSaver::OverrunDropNewestQuietly);
    EXPECT_FALSE(saver.SaveImage(writer, *Frame(Queue + 2)));
    EXPECT_EQ(saver.GetDroppedCount(), 2);
    EXPECT_TRUE(saver.GetLastError().IsEmpty());
    clock.Release();
    writer = nullptr;
    saver.WaitAllPendingOperation();
    saver.GetEventSource().RemoveSink(reports);
    EXPECT_EQ(reports.errors.size(), 1);
    auto sequence = CNorvalySequenceFile::Open(CString(path));
    ASSERT_EQ(sequence->GetFrameCount(), Queue + 1);
    for (int i = 0; i <= Queue; ++i)
        EXPECT_TRUE(SameRaw(*sequence->LoadFrame(i), *Frame(i))) << i;
}

TEST(PreloadImageOverlappedSaver, AFailingWriteEndsTheFileAndKeepsTheFramesBefore)
{
    QTemporaryDir dir;
    // Where the fourth frame of such a recording starts.
    qint64 fourth = 0;
    {
        const QString probe = dir.filePath("probe.irs");
        auto writer = NewWriter(probe);
        for (int i = 0; i < 3; ++i)
            writer->AddFrame(*Frame(i));
        writer->Sync();
        fourth = QFile(probe).size();
    }
    TestClock clock;
    Reports reports;
    const QString path = dir.filePath("limited.irs");
    {
        PreloadImageOverlappedSaver saver(150, PreloadImageOverlappedSaver::OverrunWait, clock.Get());
        saver.GetEventSource().AddSink(reports);
        const test::FileSizeLimit limit(rlim_t(fourth + 40));
        ASSERT_TRUE(limit.IsApplied());
        auto writer = NewWriter(path);
        for (int i = 0; i < 6; ++i)
            saver.SaveImage(writer, *Frame(i));
        saver.WaitAllPendingOperation();
        EXPECT_FALSE(writer->IsOpen());
        EXPECT_EQ(saver.GetWrittenCount(), 3);
        saver.GetEventSource().RemoveSink(reports);
    }
    ASSERT_EQ(reports.errors.size(), 1) << reports.errors.join('\n').toStdString();
    EXPECT_TRUE(reports.errors[0].contains("File too large")) << reports.errors[0].toStdString();
    EXPECT_EQ(QFile(path).size(), fourth); // cut back to the last whole frame
    auto sequence = CNorvalySequenceFile::Open(CString(path));
    EXPECT_TRUE(sequence->IsRecovered());
    ASSERT_EQ(sequence->GetFrameCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(SameRaw(*sequence->LoadFrame(i), *Frame(i))) << i;
}

TEST(PreloadImageOverlappedSaver, FrameFilesGetTheirRestorePointAndNeverReplaceAFile)
{
    QTemporaryDir dir;
    TestClock clock;
    Reports reports;
    const QString first = dir.filePath("frame-0001.irt");
    const QString taken = dir.filePath("frame-0002.irt");
    {
        QFile file(taken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("someone else's");
    }
    CThermoPtr image = Frame(3);
    auto restore = std::make_shared<ThermoRestorePoint>();
    CCorrectParameterSet parameters = image->GetCorrectParameterSet();
    parameters.SetEmissivity(0.5);
    restore->Record(parameters);
    {
        PreloadImageOverlappedSaver saver(150, PreloadImageOverlappedSaver::OverrunDropNewest, clock.Get());
        saver.GetEventSource().AddSink(reports);
        EXPECT_TRUE(saver.SaveImage(CString(first), *image, restore));
        EXPECT_TRUE(saver.SaveImage(CString(taken), *image));
        saver.WaitAllPendingOperation();
        saver.GetEventSource().RemoveSink(reports);
    }
    EXPECT_EQ(image->GetCorrectParameterSet().GetEmissivity(),
              Frame(3)->GetCorrectParameterSet().GetEmissivity());
    CThermoPtr saved = CNorvaly::LoadImage(CString(first));
    EXPECT_TRUE(SameRaw(*saved, *image));
    EXPECT_EQ(saved->GetCorrectParameterSet().GetEmissivity(), 0.5);
    EXPECT_EQ(reports.saved, QStringList{first + ":1"});
    ASSERT_EQ(reports.errors.size(), 1);
    EXPECT_TRUE(reports.errors[0].contains("File exists")) << reports.errors[0].toStdString();
    QFile file(taken);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("someone else's"));
    // No temporary file is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST(PreloadImageOverlappedSaver, TheWriteRateIsMeasuredOverWindowsOfTheClock)
{
    QTemporaryDir dir;
    TestClock clock;
    Reports reports;
    PreloadImageOverlappedSaver saver(150, PreloadImageOverlappedSaver::OverrunDropNewest, clock.Get());
    saver.GetEventSource().AddSink(reports);
    auto writer = NewWriter(dir.filePath("rate.irs"));
    double rate = 0.0;
    saver.RestartFrameRate();
    for (int i = 0; i < 3; ++i)
        saver.SaveImage(writer, *Frame(i));
    saver.WaitAllPendingOperation();
    EXPECT_FALSE(saver.MeasureFrameRate(rate)); // no window completed
    clock.Set(1500);
    saver.SaveImage(writer, *Frame(3));
    saver.WaitAllPendingOperation();
    ASSERT_TRUE(saver.MeasureFrameRate(rate));
    EXPECT_DOUBLE_EQ(rate, 4 / 1.5);
    EXPECT_FALSE(saver.MeasureFrameRate(rate)); // answered once
    saver.GetEventSource().RemoveSink(reports);
    EXPECT_EQ(reports.rates, std::vector<double>{4 / 1.5});
}

// The child half of the kill test below: started by it as a process of its own (the test binary
// with this test selected), records frames through the saver into the file it is given and writes
// the count of synced frames to the pipe it is given, until it is killed.
TEST(PreloadImageOverlappedSaverChild, RecordsUntilKilled)
{
    const char* file = std::getenv("CALVETRO_SAVER_CHILD_FILE");
    const char* pipe = std::getenv("CALVETRO_SAVER_CHILD_PIPE");
    if (!file || !pipe)
        GTEST_SKIP() << "started by SyncedFramesSurviveAKill only";
    const int fd = std::atoi(pipe);
    std::atomic<qint64> now{0};
    // Every reading of the clock moves it on by half a second, so a sync follows every few frames.
    PreloadImageOverlappedSaver saver(150, PreloadImageOverlappedSaver::OverrunWait,
                                      [&now] { return now.fetch_add(500); });
    class Synced : public PreloadImageOverlappedSaverEventSink
    {
    public:
        explicit Synced(int fd) : m_fd(fd) {}
        void OnImageSaved(const CString&, int) override {}
        void OnImagesSynced(const CString&, int frameCount) override
        {
            const std::int32_t count = frameCount;
            if (write(m_fd, &count, sizeof count) != sizeof count)
                std::_Exit(3);
        }
        void OnWriteFrameRate(double) override {}
        void OnSaverError(const CString&) override { std::_Exit(4); }

    private:
        int m_fd;
    } synced(fd);
    saver.GetEventSource().AddSink(synced);
    auto writer = NewWriter(QString::fromLocal8Bit(file));
    for (int i = 0; i < 100000; ++i)
        saver.SaveImage(writer, *Frame(i % 1000));
    std::_Exit(5); // never reached in time: the parent kills this process
}

TEST(PreloadImageOverlappedSaverCrash, SyncedFramesSurviveAKill)
{
    constexpr int Synced = 12;
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("killed.irs"));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::string fileVariable = "CALVETRO_SAVER_CHILD_FILE=" + path.toStdString();
    const std::string pipeVariable = "CALVETRO_SAVER_CHILD_PIPE=" + std::to_string(fds[1]);
    // The variables given come first in the child's environment, so its platform is offscreen.
    const pid_t child = test::StartChildTest("PreloadImageOverlappedSaverChild.RecordsUntilKilled",
                                             {fileVariable, pipeVariable, "QT_QPA_PLATFORM=offscreen"});
    ASSERT_GE(child, 0);
    close(fds[1]);
    std::int32_t synced = 0;
    while (synced < Synced) {
        std::int32_t count = 0;
        if (read(fds[0], &count, sizeof count) != sizeof count)
            break; // the child ended before
        synced = count;
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(fds[0]);
    ASSERT_GE(synced, Synced);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    auto sequence = CNorvalySequenceFile::Open(CString(dir.filePath("killed.irs")));
    EXPECT_TRUE(sequence->IsRecovered());
    ASSERT_GE(sequence->GetFrameCount(), synced);
    for (int i = 0; i < sequence->GetFrameCount(); ++i)
        ASSERT_TRUE(SameRaw(*sequence->LoadFrame(i), *Frame(i))) << i;
}

} // namespace overlapped_saver_test
} // namespace tessaro
