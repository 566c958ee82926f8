// Frame pictures made from a snapshot of the document: the same values as the document's own
// pictures under its correction, read through a reader of the snapshot's own (the document's
// file is not touched), and frames that left the sequence since stay readable.
#include "document/FramePictureSnapshot.h"
#include "common/TestImages.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocCorrection.h"
#include "document/ThermoPicture.h"
#include "platform/norvaly/CCorrectParameterSet.h"
#include "platform/norvaly/CNorvalySequenceFile.h"
#include "platform/norvaly/CNorvalySqManager.h"
#include "platform/norvaly/CPreSequenceImage.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace tessaro {
namespace {

bool SameResult(ThermoPicture& a, ThermoPicture& b)
{
    const CThermo* x = a.GetThermo();
    const CThermo* y = b.GetThermo();
    return x && y && x->PixelCount() == y->PixelCount() && x->GetResultArray() && y->GetResultArray() &&
           std::memcmp(x->GetResultArray(), y->GetResultArray(),
                       std::size_t(x->PixelCount()) * sizeof(double)) == 0;
}

TEST(FramePictureSnapshotTest, PicturesEqualTheDocumentsAndComeThroughAReaderOfTheirOwn)
{
    QTemporaryDir folder;
    const CString path =
        test::WriteSequenceFile(QDir(folder.path()), "run.irs", test::FrameSequence(4, [](int k) {
                                    return test::RawImageOfTemperatures(
                                        16, 12, [k](int x, int y) { return 20.0 + k + 0.5 * x + 0.25 * y; });
                                }));
    const auto opened = CNorvalySqManager::OpenFrames(path);
    CPreloadImageList frames(opened.begin(), opened.end());
    ThermoDoc document;
    ASSERT_TRUE(document.GetImageSequence().AppendImages(frames, WorkflowKindSequence));
    ASSERT_TRUE(document.SelectFrame(0));
    CCorrectParameterSet set;
    set.SetEmissivity(0.8);
    ASSERT_TRUE(ThermoDocCorrection(document).Apply(set, 0));

    FramePictureSnapshot snapshot = FramePictureSnapshot::Take(document);
    ASSERT_EQ(snapshot.GetCount(), 4);
    const std::shared_ptr<CNorvalySequenceFile>& documentFile = opened[2]->GetFile();
    const qint64 documentReads = documentFile->GetReadCount();
    CRefcountPtr<ThermoPicture> copied = snapshot.CreatePicture(2, NorvalyLoadContext{});
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(documentFile->GetReadCount(), documentReads);
    EXPECT_DOUBLE_EQ(copied->GetThermo()->GetCorrectParameterSet().GetEmissivity(), 0.8);
    CRefcountPtr<ThermoPicture> own = document.CreateFramePicture(2, NorvalyLoadContext{});
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(SameResult(*copied, *own));

    // Frames that left the sequence stay readable; indices outside give nothing.
    document.GetImageSequence().RemoveImages(1, 3);
    EXPECT_NE(snapshot.CreatePicture(3, NorvalyLoadContext{}), nullptr);
    for (const int outside : {-1, 4})
        EXPECT_EQ(snapshot.CreatePicture(outside, NorvalyLoadContext{}), nullptr);

    // A frame that cannot be read gives no picture.
    test::DamageSequenceFrame(path, 1);
    EXPECT_EQ(FramePictureSnapshot(frames, 0, std::nullopt).CreatePicture(1, NorvalyLoadContext{}), nullptr);
}

} // namespace
} // namespace tessaro
