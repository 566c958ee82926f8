// Editing a report frame in the main frame: the Report toolbar is shown while the edit lasts;
// Apply hands back the frame of the current image, Close and the main frame's closing cancel, only
// the first end counts, and an image that could not be opened is never reported as the frame.
#include "panes/MainFrameFixture.h"

#include "app/CommandIds.h"
#include "common/TestImages.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/norvaly/CPreSingleImage.h"
#include "platform/quillet/CReportError.h"
#include "reports/CalvetroReportFrameEditor.h"

#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tessaro {
namespace {

// Runs edits of a report frame from start to end and checks what the report side is told.
// RecordingFeedback takes the place of the report side: it logs its callbacks in order, keeps what
// an accepted edit delivers and can fail on request. The fixture writes two image files, opens
// them as a sequence and starts an editor on the main frame; the tests then send commands or frame
// events and compare the log. Starting the editor already selects the image and shows the toolbar,
// so a test that needs a document opens it first.
class RecordingFeedback : public IReportFrameEditorFeedback, public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    void OnEditAccepted(const CReportFrameEditorResultInfo& result, const IReportFrameDataPtr& data) override
    {
        calls.push_back("accepted");
        frameId = result.GetFrameId();
        secondText = result.GetSecondText();
        frameData = data;
        // Thrown last, so the log and the delivered data are there even when the accept fails.
        if (failAccept)
            throw CReportError(CReportError::Fail, "the report is gone");
    }
    void OnEditCancelled() override { calls.push_back("cancelled"); }
    void ActivateWindow() override { calls.push_back("activate"); }

    std::vector<std::string> calls;
    CString frameId;
    CString secondText;
    IReportFrameDataPtr frameData;
    bool failAccept = false;
};

class ReportFrameEditorTest : public test::MainFrameFixture
{
protected:
    void SetUp() override
    {
        test::MainFrameFixture::SetUp();
        const QDir folder(m_dir.path());
        // Both files hold the same picture, so the path and the position tell them apart:
        // m_paths[0] becomes frame 0 and m_paths[1] frame 1.
        for (const char* name : {"a.irt", "b.irt"})
            m_paths.push_back(test::WriteImageFile(
                folder, name, *test::TemperatureImage(8, 6, test::HorizontalGradient(10.0, 30.0, 8))));
        m_feedback = new RecordingFeedback;
    }
    // A failed ASSERT in here leaves just this method; the calling test goes on.
    void OpenDocument()
    {
        m_document = std::make_unique<ThermoDoc>();
        CPreloadImageList frames;
        for (const CString& path : m_paths)
            frames.push_back(CPreloadImagePtr(CPreSingleImage::Create(path)));
        ASSERT_TRUE(m_document->GetImageSequence().AppendImages(frames, WorkflowKindSequence));
        // Starting at frame 0 lets a test see that the editor moved to frame 1.
        ASSERT_TRUE(m_document->SelectFrameNoLeave(0));
    }
    // A frame id is the position in the sequence, a colon and the path, so "1:" with the second
    // path means b.irt. The caller keeps the returned reference for as long as it uses the editor.
    CRefcountPtr<CalvetroReportFrameEditor> StartEditor(const CString& frameId)
    {
        return new CalvetroReportFrameEditor(DpiSource{96}, CReportFrameRecord{frameId},
                                             IReportFrameEditorFeedbackPtr(m_feedback.Get()), m_frame.data());
    }
    bool ToolbarShown() const
    {
        const QToolBar* toolbar = m_frame->GetReportToolBar();
        // Asks whether the toolbar would be visible if the main frame were, so the answer does not
        // depend on the frame being on screen. A toolbar that does not exist counts as not shown.
        return toolbar && toolbar->isVisibleTo(m_frame.data());
    }

    std::vector<CString> m_paths;
    CRefcountPtr<RecordingFeedback> m_feedback;
};

using Calls = std::vector<std::string>;

TEST_F(ReportFrameEditorTest, ApplyHandsBackTheOpenedImagesFrameWhileTheToolbarIsShownOnlyDuringTheEdit)
{
    OpenDocument();
    EXPECT_FALSE(ToolbarShown());
    const CRefcountPtr<CalvetroReportFrameEditor> editor = StartEditor("1:" + m_paths[1]);
    EXPECT_TRUE(editor->IsFrameOpened());
    // The constructor has already moved the document from frame 0 to the requested one, before any
    // command.
    EXPECT_EQ(m_document->GetCurrentFrame(), 1);
    EXPECT_TRUE(ToolbarShown());
    EXPECT_EQ(editor->GetWindow(), m_frame.data());

    m_frame->OnCmdMsg(ID_REPORT_APPLY, CN_COMMAND, nullptr);

    // The order matters: the result is delivered before the report window is brought to the front.
    EXPECT_EQ(m_feedback->calls, (Calls{"accepted", "activate"}));
    EXPECT_EQ(m_feedback->frameId, "1:" + m_paths[1]);
    EXPECT_TRUE(m_feedback->secondText.IsEmpty());
    ASSERT_NE(m_feedback->frameData.Get(), nullptr);
    EXPECT_FALSE(ToolbarShown());
    EXPECT_FALSE(editor->IsEditing());
    m_frame->OnCmdMsg(ID_REPORT_APPLY, CN_COMMAND, nullptr);
    EXPECT_EQ(m_feedback->calls.size(), 2u) << "the editor listens no more";
}

TEST_F(ReportFrameEditorTest, EveryOtherEndIsOneCancellationAndLaterEventsDoNothing)
{
    // Each case is a way to end the edit other than a successful Apply. Whatever follows the first
    // end must add nothing to the log.
    struct Case
    {
        const char* label;
        bool document;
        bool badId; // the frame's image cannot be opened
        std::function<void(CMainFrame&, CalvetroReportFrameEditor&)> events;
    };
    const auto apply = [](CMainFrame& frame) { frame.OnCmdMsg(ID_REPORT_APPLY, CN_COMMAND, nullptr); };
    const Case cases[] = {
        {"apply without a document", false, false,
         [&](CMainFrame& frame, CalvetroReportFrameEditor&) { apply(frame); }},
        {"close, then apply", true, false,
         [&](CMainFrame& frame, CalvetroReportFrameEditor&) {
             frame.OnCmdMsg(ID_REPORT_CLOSE, CN_COMMAND, nullptr);
             apply(frame);
         }},
        {"the frame closes, then apply", true, false,
         [&](CMainFrame& frame, CalvetroReportFrameEditor&) {
             // Closing is followed by destruction here, so the editor hears of the end twice and
             // must report one cancellation.
             frame.NotifySinks(&MainFrameEventSink::OnFrameClosing, frame);
             frame.NotifySinks(&MainFrameEventSink::OnFrameDestroyed, frame);
             apply(frame);
         }},
        {"the frame is destroyed", true, false,
         [&](CMainFrame& frame, CalvetroReportFrameEditor&) {
             // Destruction without a closing event before it must end the edit too.
             frame.NotifySinks(&MainFrameEventSink::OnFrameDestroyed, frame);
         }},
        {"apply after an open that failed", true, true,
         [&](CMainFrame& frame, CalvetroReportFrameEditor&) { apply(frame); }},
        {"finish declined, then accepted", true, false,
         [&](CMainFrame&, CalvetroReportFrameEditor& editor) {
             // The first call decides: the later accept can't turn the cancellation into a result.
             editor.FinishEdit(false);
             editor.FinishEdit(true);
         }},
    };
    for (const Case& c : cases) {
        if (c.document)
            OpenDocument();
        // A new recorder for each case, so its log starts empty.
        m_feedback = new RecordingFeedback;
        const CRefcountPtr<CalvetroReportFrameEditor> editor =
            StartEditor(c.badId ? "C:" + m_paths[1] : "1:" + m_paths[1]);
        // Holds for the case without a document and for the failed open as well: the edit begins
        // and waits for its end.
        ASSERT_TRUE(ToolbarShown()) << c.label;

        c.events(*m_frame, *editor);

        EXPECT_EQ(m_feedback->calls, (Calls{"cancelled", "activate"})) << c.label;
        EXPECT_FALSE(ToolbarShown()) << c.label;
        // Closes the sequence before the next case opens its own; the case without a document has
        // nothing to close.
        if (m_document)
            test::CloseDocument(m_document);
    }
}

TEST_F(ReportFrameEditorTest, AFailureOfTheReportSideEndsTheEditWithoutActivatingItsWindow)
{
    OpenDocument();
    m_feedback->failAccept = true;
    const CRefcountPtr<CalvetroReportFrameEditor> editor = StartEditor("1:" + m_paths[0]);
    // Must be in place before Apply, since the error is reported while that command runs.
    const PESilentScope silent; // the error message is not shown in tests

    m_frame->OnCmdMsg(ID_REPORT_APPLY, CN_COMMAND, nullptr);

    // The failed accept is followed by neither a cancellation nor an activation, yet the edit is
    // over and the toolbar gone.
    EXPECT_EQ(m_feedback->calls, (Calls{"accepted"}));
    EXPECT_FALSE(editor->IsEditing());
    EXPECT_FALSE(ToolbarShown());
}

} // namespace
} // namespace tessaro
