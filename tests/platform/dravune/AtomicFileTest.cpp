// The one writer of whole files: a write that fails, for whatever reason, leaves the old file as
// it was and reports the system's reason; paths reach the file the system resolves them to.
#include "platform/dravune/AtomicFile.h"
#include "common/FileSizeLimit.h"
#include "platform/dravune/DravunePaths.h"
#include "platform/framework/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a write over the old file leaves: the old file and nothing else in the folder.
void ExpectOnlyTheOldFile(const QTemporaryDir& dir, const QString& path, const QByteArray& old)
{
    EXPECT_EQ(ReadAll(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.dat"});
}

// Writes past a file-size limit (ulimit -f) in a child process, whose signal disposition is the
// default one, as in a program started from a shell with such a limit. The result is the child's
// exit code: 0 when the write failed with the system's reason and left the old file.
int WritePastTheLimit(const QString& path, rlim_t limit, qsizetype size)
{
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit bound = {};
    getrlimit(RLIMIT_FSIZE, &bound);
    bound.rlim_cur = limit;
    if (setrlimit(RLIMIT_FSIZE, &bound) != 0)
        return 3;
    try {
        AtomicFile::WriteAll(path, QByteArray(size, 'n'));
    } catch (const CFileException& error) {
        const bool reason =
            QString::fromUtf8(error.what()).contains(QString::fromLocal8Bit(std::strerror(EFBIG)));
        return reason && ReadAll(path) == "old" ? 0 : 2;
    }
    return 1;
}

TEST(AtomicFileFailureTest, AWritePastTheFileSizeLimitFailsWithTheSystemsReason)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Small data stay in a buffer until the end; large data are written as they come.
    const struct
    {
        rlim_t limit;
        qsizetype size;
    } cases[] = {{10, 100}, {64 * 1024, 1024 * 1024}};
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kept.dat"));
        AtomicFile::WriteAll(path, "old");
        // The child runs the test again up to here with a folder of its own, which it removes.
        EXPECT_EXIT(
            {
                const int code = WritePastTheLimit(path, c.limit, c.size);
                dir.remove();
                std::_Exit(code);
            },
            ::testing::ExitedWithCode(0), "")
            << c.size;
        ExpectOnlyTheOldFile(dir, path, "old");
    }
}

TEST(AtomicFileFailureTest, AFileWhoseWriteFailedCannotBeCommitted)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.dat"));
    AtomicFile::WriteAll(path, "old");
    {
        const test::FileSizeLimit limit(8);
        ASSERT_TRUE(limit.IsApplied());
        AtomicFile file(path);
        EXPECT_THROW(file.Write(QByteArray(64, 'n')), CFileException);
        EXPECT_THROW(file.Commit(), CFileException);
    }
    ExpectOnlyTheOldFile(dir, path, "old");
}

TEST(AtomicFileTest, WritesAtAPositionFillInEarlierBytesAndCarryTheSystemsErrorNumber)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.dat"));
    {
        AtomicFile file(path);
        file.WriteAt(0, "....body", 8);
        file.WriteAt(0, "head", 4);         // back over the start
        file.WriteAt(10, "tail", 4);        // past the end leaves a gap of zero bytes
        file.Write(QByteArrayLiteral("!")); // appending is not moved by positioned writes
        file.Commit();
    }
    EXPECT_EQ(ReadAll(path), QByteArray("!eadbody\0\0tail", 14));

    AtomicFile::WriteAll(path, "old");
    try {
        AtomicFile inside(path + QStringLiteral("/below.dat"));
        ADD_FAILURE() << "a file below a file was opened";
    } catch (const AtomicFile::Failure& error) {
        EXPECT_EQ(error.GetSystemError(), ENOTDIR);
    }
    {
        const test::FileSizeLimit limit(8);
        ASSERT_TRUE(limit.IsApplied());
        AtomicFile file(path);
        try {
            file.WriteAt(4, "0123456789", 10);
            ADD_FAILURE() << "a write past the limit succeeded";
        } catch (const AtomicFile::Failure& error) {
            EXPECT_EQ(error.GetSystemError(), EFBIG);
        }
    }
    ExpectOnlyTheOldFile(dir, path, "old");
}

TEST(AtomicFileFailureTest, PathsAreResolvedByTheFileSystemNotAsText)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ok.clt"));
    AtomicFile::WriteAll(file, "x");
    const QString sub = dir.filePath(QStringLiteral("folder/sub"));
    ASSERT_TRUE(QDir().mkpath(sub));
    const QString toSub = dir.filePath(QStringLiteral("to-sub"));
    ASSERT_TRUE(QFile::link(sub, toSub));

    const struct
    {
        QString path;
        QString reaches; // empty: refused
    } cases[] = {
        {file + QStringLiteral("/../ok2.clt"), QString()},
        {toSub + QStringLiteral("/../through.clt"), dir.filePath(QStringLiteral("folder/through.clt"))},
        {dir.filePath(QStringLiteral("folder/./plain.clt")),
         dir.filePath(QStringLiteral("folder/plain.clt"))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ResolvePathOfFile(c.path), c.reaches) << c.path.toStdString();
        QString error;
        EXPECT_EQ(AtomicFile::TryWriteAll(c.path, "data", &error), !c.reaches.isEmpty())
            << c.path.toStdString();
        if (c.reaches.isEmpty())
            EXPECT_FALSE(error.isEmpty());
        else
            EXPECT_EQ(ReadAll(c.reaches), QByteArray("data")) << c.path.toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("ok2.clt"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("through.clt"))));
}

TEST(AtomicFileFailureTest, AReplacedFileKeepsItsModeAndALinkIsWrittenThrough)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.dat"));
    AtomicFile::WriteAll(path, "old");
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), 0640), 0);
    const QString link = dir.filePath(QStringLiteral("link.dat"));
    ASSERT_TRUE(QFile::link(QStringLiteral("kept.dat"), link));

    AtomicFile::WriteAll(link, "new");
    EXPECT_EQ(ReadAll(path), QByteArray("new"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    struct stat info = {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(AtomicFileFailureTest, ACommitOfANewFileNeverReplacesOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.dat"));
    AtomicFile::WriteAll(path, "old");
    AtomicFile refused(path);
    refused.Write("new", 3);
    EXPECT_THROW(refused.CommitNew(), CFileException);
    ExpectOnlyTheOldFile(dir, path, "old");

    const QString fresh = dir.filePath(QStringLiteral("fresh.dat"));
    AtomicFile file(fresh);
    file.Write("new", 3);
    file.CommitNew();
    EXPECT_EQ(ReadAll(fresh), QByteArray("new"));
}

} // namespace
} // namespace tessaro
