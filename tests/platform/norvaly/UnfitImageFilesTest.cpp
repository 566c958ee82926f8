// Every reader of image files, references and side blocks against names that are not regular
// files or are larger than the reader's cap: each refuses with the file named, and none blocks.
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CNorvaly.h"
#include "platform/norvaly/CNorvalySequenceFile.h"
#include "platform/norvaly/CNorvalyTypeCMap.h"
#include "platform/norvaly/CVisualImage.h"
#include "tests/common/UnfitFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace tessaro::test {
namespace {

struct ImageReader
{
    const char* name;
    const char* fileName;
    qint64 cap;
    std::function<void(const CString& path)> read;
};

const ImageReader kImageReaders[] = {
    {"image", "image.irt", CNorvaly::MaxImageFileBytes, [](const CString& p) { CNorvaly::LoadImage(p); }},
    {"tiff", "image.tif", CNorvaly::MaxImageFileBytes, [](const CString& p) { CNorvaly::LoadImage(p); }},
    {"sequence", "sequence.irs", CNorvaly::MaxImageFileBytes,
     [](const CString& p) { CNorvaly::LoadImage(p); }},
    {"sequence file", "frames.irs", CNorvaly::MaxImageFileBytes,
     [](const CString& p) { CNorvalySequenceFile::Open(p); }},
    {"connexion blocks", "analysed.irt", CNorvaly::MaxImageFileBytes,
     [](const CString& p) { CNorvaly::ReadConnexionBlocks(p); }},
    {"visual picture", "visual.png", CVisualImage::MaxEncodedBytes,
     [](const CString& p) { CVisualImage::Load(p); }},
};

class UnfitImageFilesTest : public ::testing::TestWithParam<Unfit>
{};

INSTANTIATE_TEST_SUITE_P(Kinds, UnfitImageFilesTest, ::testing::ValuesIn(kUnfitKinds),
                         [](const auto& info) { return UnfitName(info.param); });

TEST_P(UnfitImageFilesTest, EveryReaderRefusesWithTheFileNamed)
{
    QTemporaryDir dir;
    for (const ImageReader& reader : kImageReaders) {
        SCOPED_TRACE(reader.name);
        const QString path = dir.filePath(QString::fromLatin1(reader.fileName));
        ASSERT_TRUE(MakeUnfit(GetParam(), path, reader.cap));
        try {
            reader.read(CString(path));
            ADD_FAILURE() << "read succeeded";
        } catch (const CException& failure) {
            EXPECT_TRUE(failure.GetErrorMessage().toQString().contains(path))
                << failure.GetErrorMessage().GetString();
        }
    }
}

TEST_P(UnfitImageFilesTest, TypingAReferenceNeverOpensIt)
{
    // A subtraction reference or an emissivity map named in a collection is typed before it is
    // loaded: a FIFO there must not hold the caller in open, a device must not be read.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("reference.irt"));
    ASSERT_TRUE(MakeUnfit(GetParam(), path, CNorvaly::MaxImageFileBytes));
    // A regular file is typed by its content (zeros here), anything else by its name only.
    EXPECT_EQ(CNorvaly::GetType(CString(path)),
              GetParam() == Unfit::OverCap ? CNorvaly::TypeUnknown : CNorvaly::TypeImage);
    EXPECT_FALSE(CNorvalyTypeCMap::IsThermoPicture(CString(path)));
    EXPECT_THROW(CNorvaly::LoadImage(CString(path)), CException);
}

} // namespace
} // namespace tessaro::test
