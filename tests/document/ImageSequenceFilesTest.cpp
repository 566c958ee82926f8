// The frame list over real files: the sample sequence, a long synthetic sequence stepped through
// with bounded memory, single images whose times need loading, and unreadable frames.
#include "ImageSequenceTestSupport.h"

#include "app/SystemLog.h"
#include "common/QtPrinters.h"
#include "common/TestData.h"
#include "common/TestImages.h"
#include "document/ImageSequence.h"
#include "document/PreloadImageInfo.h"
#include "platform/norvaly/CNorvalySequenceFile.h"
#include "platform/norvaly/CNorvalySqManager.h"
#include "platform/norvaly/CPreSequenceImage.h"
#include "platform/norvaly/CPreSingleImage.h"

#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tessaro {
namespace {

using ::testing::ElementsAre;

CPreloadImageList OpenSequenceFrames(const QString& path)
{
    CPreloadImageList list;
    for (const auto& frame : CNorvalySqManager::OpenFrames(CString(path)))
        list.push_back(CPreloadImagePtr(frame));
    return list;
}

// Counts through IsLoaded and never calls GetThermo, which would read the frames being counted.
int LoadedFrames(const ImageSequence& sequence)
{
    int loaded = 0;
    for (int index = 0; index < sequence.GetCount(); ++index)
        loaded += sequence.GetImage(index)->IsLoaded() ? 1 : 0;
    return loaded;
}

// The cast is unchecked: the sequence must hold at least one frame, and its first must come from a
// sequence file. The tests use the returned file to see its read and cache counts.
std::shared_ptr<CNorvalySequenceFile> FileOf(const ImageSequence& sequence)
{
    return static_cast<CPreSequenceImage*>(sequence.GetImage(0))->GetFile();
}

// Keeps the texts of warnings and drops messages of other kinds, so a test can count what was
// reported. The remaining overrides do nothing.
class RecordingLogOutput : public SystemLogOutput
{
public:
    void MessageOutput(int kind, const CString& text, const CDateTime&, const CDateTime&) override
    {
        if (kind == SystemLog::kindWarning)
            warnings.push_back(text);
    }
    void ShowUp() override {}
    void ClearOutput() override {}
    void SetColor(std::uint32_t, std::uint32_t) override {}
    std::vector<CString> warnings;
};

TEST(ImageSequenceFilesTest, SampleSequenceOpensInFileOrderWithoutReadingAFrame)
{
    const QString path = test::SamplePath("heating-process.irs");
    ImageSequence sequence;
    // Attached before the first append, so that the messages of that append are recorded too.
    test::SequenceMessageLog log(sequence);

    // Frames of a sequence file go to the sequence workflow, whatever kind was preferred.
    ASSERT_TRUE(sequence.AppendImages(OpenSequenceFrames(path), WorkflowKindSingleFrame));
    ASSERT_EQ(sequence.GetCount(), 200);
    EXPECT_EQ(sequence.GetWorkflow()->GetKind(), WorkflowKindSequence);
    EXPECT_EQ(sequence.GetName(), CString(path));
    EXPECT_EQ(sequence.IsFromSourceFile(), 1);
    // The order matters: the change of workflow is announced before the frames are. A single
    // insert message covers all 200 indexes, 0 to 199.
    EXPECT_EQ(log.Types(), (std::vector<int>{AppMsg::WorkflowChanged, AppMsg::FramesInserted}));
    ASSERT_EQ(log.entries[1].changed.size(), 200u);
    EXPECT_EQ(log.entries[1].changed.front(), 0);
    EXPECT_EQ(log.entries[1].changed.back(), 199);
    for (int index = 0; index < 200; ++index)
        ASSERT_EQ(sequence.GetImage(index)->GetFrameIndex(), index);
    // A frame's name is the file path, a # and the frame index padded to six digits.
    EXPECT_EQ(sequence.GetImageName(7), CString(path) + "#000007");

    // Time order, the nearest frame and the frame rate come from the file's index alone.
    ASSERT_TRUE(sequence.SetSortOrder(ImageSequence::SortByTime));
    for (int index = 0; index < 200; ++index)
        ASSERT_EQ(sequence.GetImage(index)->GetFrameIndex(), index);
    int nearest = -1;
    EXPECT_EQ(sequence.FindNearestByTime(sequence.GetImageTime(120), &nearest), sequence.GetImage(120));
    EXPECT_EQ(nearest, 120);
    const double rate = sequence.EstimateFrameRate();
    const double span = (sequence.GetImageTime(199) - sequence.GetImageTime(0)).GetInSeconds();
    ASSERT_GT(span, 0.0);
    // 200 frames have 199 intervals between them, hence 199 and not 200. The estimate may be off
    // by 5 percent.
    EXPECT_NEAR(rate, 199.0 / span, 0.05 * rate);
    // Checked after the sort, the search and the estimate, so a frame read by one of them would
    // show here.
    EXPECT_EQ(FileOf(sequence)->GetReadCount(), 0);
    EXPECT_EQ(LoadedFrames(sequence), 0);

    // A frame that is no file frame ends the single-source state.
    ASSERT_TRUE(sequence.AppendImage(test::MemoryFrame("capture"), WorkflowKindNull));
    EXPECT_EQ(sequence.IsFromSourceFile(), 0);
    EXPECT_TRUE(sequence.GetName().IsEmpty());
}

TEST(ImageSequenceFilesTest, ReopenedFramesAreKnownByName)
{
    const QString path = test::SamplePath("heating-process.irs");
    ImageSequence sequence;
    ASSERT_TRUE(sequence.AppendImages(OpenSequenceFrames(path), WorkflowKindSequence));
    CPreloadImageList again = OpenSequenceFrames(path);
    // The second opening builds a new list, which is trimmed in place. An empty list means that
    // all of its frames were recognised.
    sequence.RemoveKnownImages(again);
    EXPECT_TRUE(again.empty());
}

TEST(ImageSequenceFilesTest, LongSequenceIsSteppedThroughWithBoundedMemory)
{
    // Declared before the sequence and so destroyed after it: the frames are read from this
    // folder's file on demand, which must still exist while the sequence is in use.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    constexpr int FrameCount = 3000;
    const CString path = test::WriteSequenceFile(
        QDir(folder.path()), "long.irs", test::FrameSequence(FrameCount, [](int index) {
            // Each frame carries its own index in one of its 48 pixels, and zero in the others.
            // Frame 100 has 100 % 48 = 4, so the pixel at x = 4, y = 0 holds 100. A frame
            // delivered for the wrong index is thus noticed.
            CThermoPtr frame = test::RawImage(
                8, 6, [index](int x, int y) { return std::uint16_t(y * 8 + x == index % 48 ? index : 0); });
            // Pairs of frames share a time stamp, as some cameras stamp them.
            frame->SetUTCDateTime(test::FixtureTime(0.04 * (index / 2)));
            return frame;
        }));

    ImageSequence sequence;
    ASSERT_TRUE(sequence.AppendImages(OpenSequenceFrames(path.toQString()), WorkflowKindSequence));
    ASSERT_EQ(sequence.GetCount(), FrameCount);
    ASSERT_TRUE(sequence.SetSortOrder(ImageSequence::SortByTime));
    const auto file = FileOf(sequence);
    EXPECT_EQ(file->GetReadCount(), 0);

    // Held through the whole loop, so that its reference count can show afterwards whether
    // anything else still keeps it.
    const CThermoPtr firstFrame = sequence.GetImage(0)->GetThermo();
    int mostLoaded = 0;
    for (int index = 0; index < FrameCount; ++index) {
        // The reference ends with each pass; otherwise the test itself would keep the pictures in
        // memory.
        const CThermoPtr thermo = sequence.GetImage(index)->GetThermo();
        ASSERT_TRUE(thermo);
        ASSERT_EQ(thermo->RawData()[index % 48], std::uint16_t(index));
        // Frames read ahead come and go while a count over the frames runs: the cache's own count.
        if (index % 250 == 0)
            mostLoaded = std::max(mostLoaded, file->GetCachedCount());
    }
    // One read per frame, although frame 0 is asked for twice, before the loop and in its first
    // pass.
    EXPECT_EQ(file->GetReadCount(), FrameCount);
    // Nothing but this test keeps the first frame's picture: neither the sequence nor the cache.
    EXPECT_EQ(firstFrame->GetRefCount(), 1);
    EXPECT_LE(mostLoaded, CNorvalySequenceFile::DefaultCacheFrames);
    EXPECT_LE(LoadedFrames(sequence), CNorvalySequenceFile::DefaultCacheFrames);

    // The second frame of each pair lies halfway to the next time stamp.
    const double step =
        (sequence.GetSpreadImageTime(1001) - sequence.GetSpreadImageTime(1000)).GetInSeconds();
    // Frames 1000 and 1001 are both stamped 500 * 0.04 = 20.0 s, and the next pair 20.04 s.
    // Spreading puts frame 1001 at 20.02 s, a step of 0.02 s.
    EXPECT_NEAR(step, 0.02, 1e-4);
    // Two frames every 0.04 s make 50 per second; the shared stamps must not halve or double that.
    EXPECT_NEAR(sequence.EstimateFrameRate(), 50.0, 0.5);
}

TEST(ImageSequenceFilesTest, SingleImagesLoadedForTheirTimesAreUnloadedAgain)
{
    ImageSequence sequence;
    CPreloadImageList images{
        CPreloadImagePtr(CPreSingleImage::Create(CString(test::SamplePath("house-wall.irt")))),
        CPreloadImagePtr(CPreSingleImage::Create(CString(test::SamplePath("circuit-board.irt"))))};
    ASSERT_TRUE(sequence.AppendImages(images, WorkflowKindNull));
    // With no preferred kind given, the images themselves lead to the single frame workflow.
    EXPECT_EQ(sequence.GetWorkflow()->GetKind(), WorkflowKindSingleFrame);
    EXPECT_EQ(sequence.IsFromSourceFile(), 0);
    EXPECT_TRUE(sequence.GetName().IsEmpty());
    EXPECT_EQ(LoadedFrames(sequence), 0);

    ASSERT_TRUE(sequence.SetSortOrder(ImageSequence::SortByTime));
    EXPECT_FALSE(sequence.GetImageTime(0).IsZero());
    EXPECT_FALSE(sequence.GetImageTime(1).IsZero());
    EXPECT_LE(sequence.GetImageTime(0), sequence.GetImageTime(1));
    // Checked after both the sort and the time queries, so neither may leave a picture in memory.
    EXPECT_EQ(LoadedFrames(sequence), 0);
}

TEST(ImageSequenceFilesTest, UnreadableFramesAreReportedAndSortedWithoutCrashing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile broken(folder.filePath("broken.irt"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // This file exists and can be opened, but its content after the first eight bytes is only
    // 0xff. The missing.irt used below is never created, so the two frames fail for different
    // reasons.
    broken.write(QByteArray("CALVIRT\x1a", 8) + QByteArray(64, '\xff'));
    // Closing writes out the buffered bytes before the sequence reads the file.
    broken.close();

    RecordingLogOutput output;
    SystemLog::Instance().SetOutput(&output);
    ImageSequence sequence;
    // The readable image goes in first, so the sort has to move it to the end.
    CPreloadImageList images{
        CPreloadImagePtr(CPreSingleImage::Create(CString(test::SamplePath("house-wall.irt")))),
        CPreloadImagePtr(CPreSingleImage::Create(CString(folder.filePath("missing.irt")))),
        CPreloadImagePtr(CPreSingleImage::Create(CString(folder.filePath("broken.irt"))))};
    ASSERT_TRUE(sequence.AppendImages(images, WorkflowKindSingleFrame));
    ASSERT_TRUE(sequence.SetSortOrder(ImageSequence::SortByTime));
    // The log holds a pointer to the local recorder, which must be taken back before the recorder
    // goes out of scope.
    SystemLog::Instance().SetOutput(nullptr);

    // The unreadable frames have the zero time, so they come first, in name order.
    EXPECT_THAT(test::FrameNames(sequence),
                ElementsAre(CString(folder.filePath("broken.irt")), CString(folder.filePath("missing.irt")),
                            CString(test::SamplePath("house-wall.irt"))));
    EXPECT_TRUE(sequence.GetImageTime(0).IsZero());
    // One warning for each unreadable frame, over the append and the sort together.
    EXPECT_EQ(output.warnings.size(), 2u);
    EXPECT_EQ(sequence.GetLastThermo() != nullptr, true);
    // Index 2 is the house wall, the one readable frame. Without it missing.irt is last, and the
    // result is null instead of an earlier picture.
    sequence.RemoveImages(2, 2);
    EXPECT_EQ(sequence.GetLastThermo(), nullptr); // the last frame cannot be read
}

} // namespace
} // namespace tessaro
