/*
 * Checks how files from outside are read: regular files up to a size cap are accepted, and unfit
 * ones are refused with an error that names the path. The parameterised tests make one kind of
 * unfit file per run in a fresh temporary folder and try the throwing, the non-throwing and the
 * open-only entry points on it. The last test covers the accepted side and its limits.
 */
#include "tests/common/UnfitFiles.h"

#include "platform/dravune/OutsideFile.h"
#include "platform/framework/Exceptions.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaro::test {
namespace {

// Small enough to write quickly; the over-cap case is one byte more, 4097.
constexpr qint64 kCap = 4096;

class OutsideFileUnfitTest : public ::testing::TestWithParam<Unfit>
{
protected:
    QTemporaryDir m_dir;
    QString Path() const { return m_dir.filePath(QStringLiteral("side.clt")); }
};

INSTANTIATE_TEST_SUITE_P(Kinds, OutsideFileUnfitTest, ::testing::ValuesIn(kUnfitKinds),
                         [](const auto& info) { return UnfitName(info.param); });

TEST_P(OutsideFileUnfitTest, ReadAllRefusesWithTheFileNamed)
{
    ASSERT_TRUE(MakeUnfit(GetParam(), Path(), kCap));
    try {
        OutsideFile::ReadAll(Path(), kCap);
        FAIL() << "read succeeded";
    } catch (const CFileException& failure) {
        EXPECT_EQ(failure.GetPath(), CString(Path()));
        EXPECT_TRUE(failure.GetErrorMessage().toQString().contains(Path()));
    }
    // Filled beforehand to show that a failed read empties the buffer rather than leaving old
    // bytes for the caller.
    QByteArray data("stale");
    QString error;
    EXPECT_FALSE(OutsideFile::TryReadAll(Path(), kCap, data, &error));
    EXPECT_TRUE(data.isEmpty());
    EXPECT_TRUE(error.contains(Path())) << error.toStdString();
}

TEST_P(OutsideFileUnfitTest, OpenRefusesAllButALargeRegularFile)
{
    ASSERT_TRUE(MakeUnfit(GetParam(), Path(), kCap));
    if (GetParam() == Unfit::OverCap) {
        // Positioned readers (sequences) have no cap: a large regular file opens.
        QFile file(Path());
        OutsideFile::Open(file);
        EXPECT_TRUE(file.isOpen());
        EXPECT_EQ(file.size(), kCap + 1);
        EXPECT_TRUE(OutsideFile::IsRegular(Path()));
        return;
    }
    QFile file(Path());
    // The refusal must also leave the QFile closed, as the next check shows.
    EXPECT_THROW(OutsideFile::Open(file), CFileException);
    EXPECT_FALSE(file.isOpen());
    EXPECT_FALSE(OutsideFile::IsRegular(Path()));
}

TEST(OutsideFileTest, ReadsARegularFileUpToTheCap)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kernel.cvk"));
    // Exactly 4096 bytes, so the cap itself is still allowed; with a cap of 4095 the same file is
    // refused.
    const QByteArray content(kCap, 'k');
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(content), content.size());
    }
    EXPECT_EQ(OutsideFile::ReadAll(path, kCap), content);
    EXPECT_THROW(OutsideFile::ReadAll(path, kCap - 1), CFileException);

    // A link to a regular file is followed.
    const QString link = dir.filePath(QStringLiteral("link.cvk"));
    ASSERT_TRUE(QFile::link(path, link));
    EXPECT_EQ(OutsideFile::ReadAll(link, kCap), content);

    // An empty regular file is a valid read with an empty result, unlike a missing file or an
    // empty path, which throw.
    const QString empty = dir.filePath(QStringLiteral("empty"));
    {
        QFile file(empty);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(OutsideFile::ReadAll(empty, kCap).isEmpty());

    EXPECT_THROW(OutsideFile::ReadAll(dir.filePath(QStringLiteral("missing")), kCap), CFileException);
    EXPECT_THROW(OutsideFile::ReadAll(QString(), kCap), CFileException);
}

} // namespace
} // namespace tessaro::test
