// A fatal signal leaves one crash file with the call stack in the folder and still ends the
// process by that signal; reported files are not found again.
#include "app/CrashCollector.h"
#include "common/TestData.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

using namespace tessaro;

namespace {

// Forks a child that dies of `signal` with the collector active; answers the child's wait status.
int CrashChild(int signal)
{
    // The child inherits the signal handlers installed before the fork, so the collector must be
    // activated first. It reaches _exit only if the signal did not end it; that skips the test
    // runner's exit handlers and gives a normal exit status, which the caller can tell from death
    // by a signal.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::raise(signal);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

} // namespace

class CrashCollectorTest : public ::testing::TestWithParam<int>
{};

TEST_P(CrashCollectorTest, AFatalSignalWritesOneCrashFileAndStillEndsTheProcess)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString logs = folder.filePath("Logs");
    ASSERT_TRUE(CrashCollector::Activate(logs, "Calvetro build 7.6.25"));
    const int status = CrashChild(GetParam());
    CrashCollector::Deactivate();
    EXPECT_FALSE(CrashCollector::IsActive());

    // A handler that wrote its file and then exited normally would fail here.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), GetParam());

    const QStringList files = CrashCollector::FindNewCrashFiles(logs);
    ASSERT_EQ(files.size(), 1) << QDir(logs).entryList().join(' ').toStdString();
    const QString text = test::ReadAll(files.front());
    EXPECT_TRUE(text.startsWith("Calvetro build 7.6.25\n")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString("signal: %1 ").arg(GetParam()))) << text.toStdString();
    EXPECT_TRUE(text.contains("call stack:\n")) << text.toStdString();
    // The section is the text after the marker; more than one line break in it means at least two
    // lines below the heading.
    EXPECT_GT(text.section("call stack:\n", 1).count('\n'), 1) << "the stack has frames";
    EXPECT_TRUE(QDir(logs).entryList({"*.part"}, QDir::Files).isEmpty());

    CrashCollector::MarkReported(files);
    // Marking takes the file out of the search but keeps it on disk under a crash- name, as the
    // next check shows.
    EXPECT_TRUE(CrashCollector::FindNewCrashFiles(logs).isEmpty());
    EXPECT_EQ(QDir(logs).entryList({"crash-*"}, QDir::Files).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Signals, CrashCollectorTest,
                         ::testing::Values(SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL));

TEST(CrashCollector, OnlyCrashFilesCountAsNew)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Two names count as new; the others carry .reported or .part, or lack the crash- prefix.
    // crash-1-1 is created before crash-0-9 but expected after it, so the result is in name order.
    for (const char* name : {"crash-1-1.txt", "crash-2-1.reported.txt", "crash-3-1.txt.part", "events.txt",
                             "stdout.txt", "crash-0-9.txt"}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QStringList files = CrashCollector::FindNewCrashFiles(folder.path());
    ASSERT_EQ(files.size(), 2);
    EXPECT_TRUE(files[0].endsWith("/crash-0-9.txt"));
    EXPECT_TRUE(files[1].endsWith("/crash-1-1.txt"));
}
