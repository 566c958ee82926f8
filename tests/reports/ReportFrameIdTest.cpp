// The frame identifier of a report: its text form (only the first colon separates, so drive
// letters stay in the path), the image each class id makes, and the opening of a frame in the
// document, which selects an image that is in the sequence already instead of adding it again.
#include "reports/ReportFrameId.h"
#include "common/TestImages.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "platform/norvaly/CPreSingleImage.h"
#include "platform/quillet/IReportFrameData.h"
#include "reports/CCalvetroReportDataProvider.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace tessaro {
namespace {

// Each row goes through Parse, then through ToString and Parse again, and the second id has to
// equal the first. The last check builds an id from a numeric class and a path: the class is
// written in front, so "C:\x.irt" becomes "1:C:\x.irt" and its drive letter can't be read as a
// class id.
TEST(ReportFrameIdTest, TheClassIdEndsAtTheFirstColonAndATextWithoutOneIsASingleImagesPath)
{
    struct Case
    {
        const char* text;
        const char* classId;
        const char* path;
    };
    // Parse splits the text and nothing more: in the fifth row the second colon and the "#007"
    // suffix both stay in the path, and "3:" gives an empty path without being refused. An empty
    // text has no colon, so it gets class "1" like a bare path.
    const Case cases[] = {
        {"1:/data/roof.irt", "1", "/data/roof.irt"},
        {"/data/roof.irt", "1", "/data/roof.irt"},
        {"1:C:\\Images\\roof.irt", "1", "C:\\Images\\roof.irt"},
        // A bare path with a drive letter: the letter is taken for the class id.
        {"C:\\Images\\roof.irt", "C", "\\Images\\roof.irt"},
        {"2:/runs/a:b.irs#007", "2", "/runs/a:b.irs#007"},
        {"3:", "3", ""},
        {"", "1", ""},
    };
    for (const Case& c : cases) {
        const ReportFrameId id = ReportFrameId::Parse(CString(c.text));
        EXPECT_EQ(id.GetClassId(), CString(c.classId)) << c.text;
        EXPECT_EQ(id.GetPath(), CString(c.path)) << c.text;
        EXPECT_EQ(ReportFrameId::Parse(id.ToString()), id) << c.text;
    }
    EXPECT_EQ(ReportFrameId(CPreloadImage::ClassSingle, CString("C:\\x.irt")).ToString(),
              CString("1:C:\\x.irt"));
}

class ReportFrameOpeningTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QDir folder(m_dir.path());
        // Tests refer to these files by index: m_paths[0] is a.irt, m_paths[1] is b.irt and
        // m_paths[2] is c.irt.
        for (const char* name : {"a.irt", "b.irt", "c.irt"})
            m_paths.push_back(test::WriteImageFile(
                folder, name, *test::TemperatureImage(8, 6, test::HorizontalGradient(10.0, 30.0, 8))));
        // The three frames hold constant temperatures of 20, 21 and 22, so the valid frame indexes
        // are 0 to 2.
        m_sequence =
            test::WriteSequenceFile(folder, "run.irs", test::FrameSequence(3, [](int index) {
                                        return test::TemperatureImage(8, 6, test::Constant(20.0 + index));
                                    }));
    }
    // The numbers are indexes into m_paths, and their order becomes the frame order of the
    // sequence. The document starts on frame 0, so a later change of the current frame comes from
    // the call under test.
    void OpenDocumentWith(std::initializer_list<int> images)
    {
        m_document = std::make_unique<ThermoDoc>();
        CPreloadImageList frames;
        for (int index : images)
            frames.push_back(CPreloadImagePtr(CPreSingleImage::Create(m_paths[std::size_t(index)])));
        ASSERT_TRUE(m_document->GetImageSequence().AppendImages(frames, WorkflowKindSequence));
        ASSERT_TRUE(m_document->SelectFrameNoLeave(0));
    }
    void TearDown() override
    {
        // A test that never opens a document leaves this null. An open one is closed first and
        // destroyed afterwards, while the temporary folder with its images still exists.
        if (m_document)
            m_document->OnCloseDocument();
        m_document.reset();
    }

    QTemporaryDir m_dir;
    std::vector<CString> m_paths;
    CString m_sequence;
    std::unique_ptr<ThermoDoc> m_document;
};

TEST_F(ReportFrameOpeningTest, EachClassIdMakesItsKindOfImageAndOthersMakeNone)
{
    struct Case
    {
        CString text;
        int classId; // 0: no image
        CString path;
        int frameIndex;
    };
    // "#002" is read as frame 2, and a sequence without a suffix opens at frame 0. "#9" lies past
    // the last frame, 2, so no image is made. The sixth row appends "x" to a.irt, which names a
    // file that was not written.
    const Case cases[] = {
        {"1:" + m_paths[0], CPreloadImage::ClassSingle, m_paths[0], 0},
        {m_paths[1], CPreloadImage::ClassSingle, m_paths[1], 0},
        {"2:" + m_sequence + "#002", CPreloadImage::ClassSequence, m_sequence, 2},
        {"2:" + m_sequence, CPreloadImage::ClassSequence, m_sequence, 0},
        {"2:" + m_sequence + "#9", 0, {}, 0},
        {"2:" + m_paths[0] + "x", 0, {}, 0},
        {"4:" + m_paths[0], 0, {}, 0},
        {"C:" + m_paths[0], 0, {}, 0},
    };
    for (const Case& c : cases) {
        const CPreloadImagePtr image = ReportFrameId::CreateImage(ReportFrameId::Parse(c.text));
        if (c.classId == 0) {
            EXPECT_EQ(image.Get(), nullptr) << c.text.GetString();
            continue;
        }
        // The checks below dereference the image, so a null one has to end the test here.
        ASSERT_NE(image.Get(), nullptr) << c.text.GetString();
        EXPECT_EQ(image->PreImageClassId(), c.classId) << c.text.GetString();
        EXPECT_EQ(image->GetPath(), c.path) << c.text.GetString();
        EXPECT_EQ(image->GetFrameIndex(), c.frameIndex) << c.text.GetString();
    }
}

TEST_F(ReportFrameOpeningTest, TheIdOfTheCurrentImageOpensTheSameImageAgain)
{
    OpenDocumentWith({0, 1});
    ASSERT_TRUE(m_document->SelectFrame(1));
    // No document is passed in: the id is taken from the one OpenDocumentWith created.
    const ReportFrameId id = ReportFrameId::FromCurrentDocument();
    EXPECT_EQ(id, ReportFrameId(CPreloadImage::ClassSingle, m_paths[1]));
    EXPECT_EQ(id.ToString(), "1:" + m_paths[1]);

    // Going back to frame 0 first makes the check on frame 1 meaningful; otherwise it would pass
    // even if OpenReportFrame selected nothing.
    ASSERT_TRUE(m_document->SelectFrame(0));
    EXPECT_TRUE(OpenReportFrame(id.ToString(), false));
    EXPECT_EQ(m_document->GetCurrentFrame(), 1);
    EXPECT_EQ(m_document->GetImageSequence().GetCount(), 2);
}

TEST_F(ReportFrameOpeningTest, FrameDataOfAnImageInTheSequenceSelectsItsFrameInsteadOfAddingIt)
{
    OpenDocumentWith({0, 1, 2});
    const IReportDataProviderPtr provider = CreateReportDataProvider();
    struct Case
    {
        CString id;
        bool answer;
        int current; // after the call
    };
    // The rows run in order on one document. The first selects frame 2 and the second frame 1; the
    // two refused ids then have to leave frame 1 current.
    const Case cases[] = {
        {"1:" + m_paths[2], true, 2},
        {m_paths[1], true, 1},
        {"C:" + m_paths[0], false, 1},
        {"7:" + m_paths[0], false, 1},
    };
    for (const Case& c : cases) {
        IReportFrameDataPtr data;
        EXPECT_EQ(provider->GetFrameData(c.id, data), c.answer) << c.id.GetString();
        EXPECT_EQ(data.Get() != nullptr, c.answer) << c.id.GetString();
        EXPECT_EQ(m_document->GetCurrentFrame(), c.current) << c.id.GetString();
        EXPECT_EQ(m_document->GetImageSequence().GetCount(), 3) << c.id.GetString();
    }
}

} // namespace
} // namespace tessaro
