// The collection beside a TIFF is read through the outside-file reader: a FIFO, a device, a
// folder, a dangling link or an oversized file of that name is refused with the file named.
#include "document/ImageConnexions.h"
#include "platform/framework/Exceptions.h"
#include "tests/common/UnfitFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaro::test {
namespace {

class ImageConnexionsUnfitTest : public ::testing::TestWithParam<Unfit>
{};

INSTANTIATE_TEST_SUITE_P(Kinds, ImageConnexionsUnfitTest, ::testing::ValuesIn(kUnfitKinds),
                         [](const auto& info) { return UnfitName(info.param); });

TEST_P(ImageConnexionsUnfitTest, TheCollectionBesideATiffIsRefused)
{
    QTemporaryDir dir;
    const CString image(dir.filePath(QStringLiteral("wall.tif")));
    const QString beside = dir.filePath(QStringLiteral("wall.tif.clt"));
    ASSERT_TRUE(MakeUnfit(GetParam(), beside, ImageConnexions::MaxCollectionFileBytes));
    QByteArray record("stale");
    try {
        ImageConnexions::ReadFileCollection(image, record);
        ADD_FAILURE() << "the collection was read";
    } catch (const CFileException& failure) {
        EXPECT_EQ(failure.GetPath(), CString(beside));
        EXPECT_TRUE(failure.GetErrorMessage().toQString().contains(beside));
    }
    EXPECT_TRUE(record.isEmpty());
}

TEST(ImageConnexionsTest, NoCollectionBesideATiffIsNoError)
{
    QTemporaryDir dir;
    QByteArray record;
    EXPECT_FALSE(
        ImageConnexions::ReadFileCollection(CString(dir.filePath(QStringLiteral("wall.tif"))), record));
}

} // namespace
} // namespace tessaro::test
