/*
 * Drives the image window as a user or the program would, through commands, messages, mouse events
 * and stored places, and checks its frame, view, toolbar, status bar and document. The first group
 * opens samples through a shared fixture and answers save questions with a scripted player. The
 * second lets the document template or the document service make frame and view inside a main
 * frame, with the window factories and remembered places set up and reset around each test. Closed
 * frames are destroyed by a posted event, so tests deliver pending deletions before they look for
 * a frame or let its template go.
 */
#include "ThermoViewTestSupport.h"

#include "DialogPlayers.h"
#include "app/CommandIds.h"

#include "app/AppMessageTypes.h"
#include "app/CApplicationMode.h"
#include "app/CalvetroApp.h"
#include "app/Project.h"
#include "app/WindowPlaceMemory.h"
#include "app/WindowWithPlaceFinder.h"
#include "document/CZoomComboAdapter.h"
#include "document/SingleFrameWorkflow.h"
#include "document/ThermoCommandTarget.h"
#include "document/ThermoDocCorrection.h"
#include "document/ThermoDocService.h"
#include "document/ThermoDocTemplate.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/CommandDispatcher.h"
#include "platform/framework/MdiFrame.h"
#include "platform/norvaly/ValueText.h"
#include "platform/ostrel/CBetterXTPStatusBar.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <cmath>
#include <optional>

namespace tessaro {
namespace {

using test::ImageWindowFixture;

// Adds scripted answers to the save question, and a look at whether the closed window is really
// destroyed, to the shared window fixture.
class ThermoFrameTest : public ImageWindowFixture
{
protected:
    void TearDown() override
    {
        // The player's callback writes to this test object; it is put away before the base class
        // takes the window down.
        m_questionPlayer.reset();
        ImageWindowFixture::TearDown();
    }

    // Answers every save question with `answer` and counts the questions.
    void AnswerPrompts(int answer)
    {
        // A second call starts the count again, and emplace ends the earlier player before the new
        // one begins.
        m_questions = 0;
        m_questionPlayer.emplace(test::PlayFrameQuestion([this, answer](const CString&, bool) {
            ++m_questions;
            return answer;
        }));
    }

    bool IsFrameGone()
    {
        // deleteLater leaves a DeferredDelete event behind, which plain processEvents need not
        // deliver. Sending that type explicitly destroys the frame now, and the guarded pointer
        // then reads null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return m_frame.isNull();
    }

    int m_questions = 0;
    std::optional<ModalPlayerScope> m_questionPlayer;
};

TEST_F(ThermoFrameTest, CloseWithCancelKeepsTheFrameAndItsChanges)
{
    OpenImage();
    m_document->SetModifiedFlag(true);
    AnswerPrompts(SingleFrameWorkflow::AnswerCancel);
    m_frame->Close();
    // The question must have been asked: a frame that stays open without one would pass the checks
    // that follow.
    EXPECT_EQ(m_questions, 1);
    EXPECT_FALSE(IsFrameGone());
    EXPECT_TRUE(m_frame->isVisible());
    EXPECT_TRUE(m_document->IsModified());
    // Cancel must stop the closing before the document lets go of its images.
    EXPECT_EQ(m_document->GetImageSequence().GetCount(), 1);
}

TEST_F(ThermoFrameTest, CloseWithNoClosesAfterOneQuestion)
{
    OpenImage();
    m_document->SetModifiedFlag(true);
    AnswerPrompts(SingleFrameWorkflow::AnswerNo);
    m_frame->Close();
    // One question for the whole close: frame and document must not both ask.
    EXPECT_EQ(m_questions, 1);
    EXPECT_TRUE(IsFrameGone());
    // The document outlives its frame in this fixture, so it can still be asked, and it has
    // dropped its images.
    EXPECT_EQ(m_document->GetImageSequence().GetCount(), 0);
}

TEST_F(ThermoFrameTest, ForcedCloseAndUnchangedAnalysisCloseWithoutAsking)
{
    OpenImage();
    // Cancel is the answer that would keep the frame open, so a question asked by mistake shows in
    // the count and in the frame still being there.
    AnswerPrompts(SingleFrameWorkflow::AnswerCancel);
    m_frame->Close();
    EXPECT_EQ(m_questions, 0);
    EXPECT_TRUE(IsFrameGone());

    OpenImage();
    m_document->SetModifiedFlag(true);
    // The analysis is modified here and the player still stands ready, so the missing question is
    // due to the forced close alone.
    m_frame->ForceClose();
    EXPECT_EQ(m_questions, 0);
    EXPECT_TRUE(IsFrameGone());
}

TEST_F(ThermoFrameTest, NextAndPreviousFrameCommandsStepTheSequence)
{
    OpenSequence();
    const int count = m_document->GetImageSequence().GetCount();
    // Asks for the state along the route the toolbar uses. A handler that answers without setting
    // a state counts as disabled.
    auto enabled = [this](CommandId id) {
        CmdUI ui(id);
        EXPECT_TRUE(m_frame->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui));
        return ui.GetEnabled().value_or(false);
    };
    EXPECT_EQ(m_document->GetCurrentFrame(), 0);
    EXPECT_TRUE(enabled(ID_SEQUENCE_NEXT));
    EXPECT_FALSE(enabled(ID_SEQUENCE_PREVIOUS));

    // Page Down (next) and Page Up (previous) run through the frame's routing.
    EXPECT_TRUE(m_frame->GetCommandDispatcher().Execute(ID_SEQUENCE_NEXT));
    EXPECT_EQ(m_document->GetCurrentFrame(), 1);
    EXPECT_TRUE(enabled(ID_SEQUENCE_PREVIOUS));
    EXPECT_TRUE(m_frame->GetCommandDispatcher().Execute(ID_SEQUENCE_PREVIOUS));
    EXPECT_EQ(m_document->GetCurrentFrame(), 0);

    // From frame 0, count - 1 steps end on the last frame.
    for (int i = 1; i < count; ++i)
        m_frame->OnCmdMsg(ID_SEQUENCE_NEXT, CN_COMMAND, nullptr);
    EXPECT_EQ(m_document->GetCurrentFrame(), count - 1);
    EXPECT_FALSE(enabled(ID_SEQUENCE_NEXT));
    EXPECT_TRUE(enabled(ID_SEQUENCE_PREVIOUS));
    // A step past the end changes nothing.
    m_frame->OnCmdMsg(ID_SEQUENCE_NEXT, CN_COMMAND, nullptr);
    EXPECT_EQ(m_document->GetCurrentFrame(), count - 1);
}

TEST_F(ThermoFrameTest, FrameStepsAreDisabledWhileTheLiveDisplayRuns)
{
    OpenSequence();
    // Frame 1 has a neighbour on both sides, so both commands would be enabled and a disabled one
    // can be put down to the mode.
    ASSERT_TRUE(m_document->SelectFrame(1));
    CalvetroApp app(QStringList{});
    // The commands find the application mode through the program-wide application object, which
    // must be this one.
    ASSERT_EQ(CalvetroApp::Get(), &app);
    struct Row
    {
        std::int32_t mode;
        std::int32_t flag;
        bool enabled;
    };
    // Realtime alone does not disable the steps, and neither does the flag alone: it takes the two
    // together.
    const Row rows[] = {{CApplicationMode::Realtime, 1, false},
                        {CApplicationMode::Realtime, 0, true},
                        {CApplicationMode::Analysis, 1, true},
                        {CApplicationMode::Subtraction, 1, true}};
    for (const Row& row : rows) {
        app.GetApplicationMode().SetMode(row.mode, row.flag);
        for (CommandId id : {ID_SEQUENCE_NEXT, ID_SEQUENCE_PREVIOUS}) {
            CmdUI ui(id);
            ASSERT_TRUE(m_frame->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui));
            // Compared as an optional, so a command that leaves its state unset fails as well.
            EXPECT_EQ(ui.GetEnabled(), std::optional<bool>(row.enabled))
                << row.mode << " " << row.flag << " " << id;
        }
    }
    app.GetApplicationMode().SetMode(CApplicationMode::Realtime, 1);
    // A shortcut can send the command without asking for its state, so the handler itself must
    // refuse the step too.
    m_frame->OnCmdMsg(ID_SEQUENCE_NEXT, CN_COMMAND, nullptr);
    EXPECT_EQ(m_document->GetCurrentFrame(), 1);
    app.GetApplicationMode().SetMode(CApplicationMode::Analysis, 1);
}

TEST_F(ThermoFrameTest, SingleImageHasNoFrameSteps)
{
    OpenImage();
    for (CommandId id : {ID_SEQUENCE_NEXT, ID_SEQUENCE_PREVIOUS}) {
        CmdUI ui(id);
        ASSERT_TRUE(m_frame->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui));
        // The commands are answered and disabled, not left unanswered: the ASSERT above needs a
        // handler.
        EXPECT_EQ(ui.GetEnabled(), std::optional<bool>(false)) << id;
    }
}

TEST_F(ThermoFrameTest, StatusBarShowsTheImageTime)
{
    OpenSequence();
    const CThermo* thermo = m_document->GetThermo(false);
    ASSERT_NE(thermo, nullptr);
    CBetterXTPStatusBar* bar = m_frame->GetStatusBar();
    // An image without a valid time leaves the date pane empty, and there is nothing more to
    // compare.
    if (!thermo->UTCDateTime().isValid()) {
        EXPECT_TRUE(bar->GetPaneText(3).IsEmpty());
        return;
    }
    // The validity check is on UTC, but the panes show local time: the date in pane 3, the time
    // with milliseconds in pane 4.
    EXPECT_EQ(bar->GetPaneText(3).toQString(), thermo->LocalDateTime().toString("yyyy/MM/dd"));
    EXPECT_EQ(bar->GetPaneText(4).toQString(), thermo->LocalDateTime().toString("HH:mm:ss.zzz"));
}

TEST_F(ThermoFrameTest, AnOpenedProjectMakesTheDocumentsTitleAgain)
{
    OpenImage();
    const CString title = m_document->GetTitle();
    ASSERT_FALSE(title.IsEmpty());
    // A wrong title set by hand; the original one can come back only if the notification makes it
    // again.
    m_document->SetTitle("stale");
    Project& project = Project::Instance();
    // No project is opened. The sinks are called directly, as an opening would call them.
    project.NotifySinks(&ProjectEventSink::OnProjectOpened, project);
    EXPECT_EQ(m_document->GetTitle(), title);
}

TEST_F(ThermoFrameTest, PlaceRoundTripsZoomFitAndScroll)
{
    OpenImage();
    // Zoom is stored relative to the standard zoom, so a freshly opened image stands at 1.
    EXPECT_EQ(m_frame->ToRelativeZoom(Zoom().GetZoomPercent()), 1.0);
    // Four times the standard zoom of the 320 x 240 sample (200 %).
    Zoom().SetZoomPercent(800);
    m_view->ScrollToPosition({40, 30});
    WindowPlaceInfo place;
    ASSERT_TRUE(m_frame->GetPlace(place));
    // 800 % over the standard 200 % is 4. A place kept this way does not depend on the resolution
    // it was stored at.
    EXPECT_DOUBLE_EQ(place.dParam3, 4.0);
    EXPECT_DOUBLE_EQ(place.dParam2, 0.0);
    EXPECT_EQ(place.nParam1, 40);
    EXPECT_EQ(place.nParam2, 30);
    EXPECT_EQ(place.FlagsParam, 0);

    // Moves zoom and scroll position away from the stored values, so that a place which is not
    // applied shows.
    Zoom().SetZoomPercent(100);
    m_view->ScrollToPosition({0, 0});
    m_frame->ApplyPlace(place);
    EXPECT_EQ(Zoom().GetZoomPercent(), 800);
    EXPECT_EQ(m_view->GetScrollPosition(), QPoint(40, 30));

    // Fit to window ignores the stored zoom and scroll position.
    place.dParam2 = 1.0;
    // If it were used, 8 times the standard 200 % would give the 1600 ruled out below.
    place.dParam3 = 8.0;
    m_frame->ApplyPlace(place);
    EXPECT_TRUE(m_view->IsFitToWindow());
    EXPECT_NE(Zoom().GetZoomPercent(), 1600);

    // A second initial place changes nothing once a place was applied.
    const QRect geometry = m_frame->geometry();
    const int zoom = Zoom().GetZoomPercent();
    // The initial place is for a frame that has none yet. Without this rule a late call would undo
    // the place just restored.
    m_frame->ApplyInitialPlace();
    EXPECT_EQ(m_frame->geometry(), geometry);
    EXPECT_EQ(Zoom().GetZoomPercent(), zoom);
}

TEST_F(ThermoFrameTest, MaximizedPlaceMaximizesOnlyAfterThePostedCall)
{
    OpenImage();
    WindowPlaceInfo place;
    ASSERT_TRUE(m_frame->GetPlace(place));
    place.FlagsParam = 1;
    m_frame->ApplyPlace(place);
    // ApplyPlace posts the maximizing, so the state is still the old one here and changes once
    // events are processed.
    EXPECT_FALSE(m_frame->isMaximized());
    QApplication::processEvents();
    EXPECT_TRUE(m_frame->isMaximized());
    ASSERT_TRUE(m_frame->GetPlace(place));
    // Reading the place back gives the flag again, so a maximized window is stored as one.
    EXPECT_EQ(place.FlagsParam, 1);
}

TEST_F(ThermoFrameTest, AnswersTheWindowFinderWithItsPlace)
{
    OpenImage();
    WindowWithPlaceFinder finder;
    // The finder asks by window type and the open frame answers; the next type number gets no
    // answer from it.
    EXPECT_EQ(finder.Query(ThermoFrame::kWindowType), 1u);
    ASSERT_EQ(finder.GetAnswers().size(), 1u);
    EXPECT_EQ(finder.GetAnswers()[0].window.data(), m_frame.data());
    EXPECT_EQ(finder.Query(ThermoFrame::kWindowType + 1), 0u);
}

TEST_F(ThermoFrameTest, ZoomComboFollowsAndSetsTheViewsZoom)
{
    OpenImage();
    QComboBox* combo = m_frame->GetZoomCombo();
    ASSERT_NE(combo, nullptr);
    ASSERT_NE(m_frame->GetZoomComboAdapter(), nullptr);
    ASSERT_GE(combo->count(), 3);
    // Entry 0 is recognised by its item data, not by its text.
    EXPECT_EQ(combo->itemData(0).toInt(), CZoomComboAdapter::AutoItemData);

    Zoom().SetZoomPercent(300);
    EXPECT_EQ(combo->currentText(), "300%");

    // "Auto" fits the zoom to the window at once.
    Q_EMIT combo->activated(0);
    EXPECT_TRUE(m_view->IsFitToWindow());
    // The edit field shows the percentage the fit arrived at rather than the word of the chosen
    // entry.
    EXPECT_EQ(combo->currentText(), QString("%1%").arg(Zoom().GetZoomPercent()));
}

TEST_F(ThermoFrameTest, ResolutionChangeKeepsTheToolbarAndItsConnectedZoomCombo)
{
    OpenImage();
    QToolBar* bar = m_frame->GetToolBar();
    QComboBox* combo = m_frame->GetZoomCombo();
    const qsizetype controls = bar->actions().size();
    AppMessageSender application;
    // Twice, because a control left over from the first rebuild would show up in the counts after
    // the second.
    for (int change = 0; change < 2; ++change)
        application.Send(AppMsg::DpiChanged, 0, nullptr);

    EXPECT_EQ(bar->actions().size(), controls);
    EXPECT_EQ(m_frame->GetZoomCombo(), combo);
    // Counts the combos among the bar's children, which also finds one that has lost its action.
    EXPECT_EQ(bar->findChildren<QComboBox*>().size(), 1);
    EXPECT_EQ(bar->iconSize(), QSize(16, 16));
    // The one combo still drives the view's zoom.
    Zoom().SetZoomPercent(300);
    EXPECT_EQ(combo->currentText(), "300%");
    Q_EMIT combo->activated(0);
    EXPECT_TRUE(m_view->IsFitToWindow());
}

TEST_F(ThermoFrameTest, MaximumLabelFollowsTheDocumentWatchNotice)
{
    OpenImage();
    auto* label = m_frame->findChild<QLabel*>("MaximumLabel");
    ASSERT_NE(label, nullptr);
    const CThermo* thermo = m_document->GetThermo(false);
    double minimum = 0.0;
    double maximum = 0.0;
    // The expected maximum is taken from the image itself, so the label is checked against the
    // data and not against another text of the window.
    ASSERT_TRUE(thermo->CalculateMinMax(minimum, maximum, false));

    // Another sender's notice is not the frame's document's.
    AppMessageSender other;
    other.Send(AppMsg::DocumentWatchNotice, 0, nullptr);
    // The label starts empty and stays so: the frame must compare the sender with its own
    // document.
    EXPECT_TRUE(label->text().isEmpty());

    m_document->Send(AppMsg::DocumentWatchNotice, 0, nullptr);
    EXPECT_EQ(label->text(), "Maximum: " + T2SU(thermo, maximum, -1, true).toQString());
}

TEST_F(ThermoFrameTest, CorrectionChangeOfTheImageRefreshesTheCorrectionPane)
{
    OpenImage();
    CBetterXTPStatusBar* bar = m_frame->GetStatusBar();
    // A marker text tells a pane that was rewritten from one left alone.
    bar->SetPaneText(2, "stale");
    // With no object in the message the change concerns the image. General must leave the pane as
    // it is; FiltersOrCorrection must rewrite it.
    m_document->Send(AppMsg::ObjectChanged, ObjectChangeAspect::General, nullptr);
    EXPECT_EQ(bar->GetPaneText(2), "stale");
    m_document->Send(AppMsg::ObjectChanged, ObjectChangeAspect::FiltersOrCorrection, nullptr);
    const CThermo* thermo = m_document->GetThermo(false);
    EXPECT_EQ(bar->GetPaneText(2),
              ThermoFrame::FormatCorrectionText(thermo, thermo->GetEmissivity(), thermo->GetAmbient()));
}

TEST_F(ThermoFrameTest, APointerRestingOnTheImageShowsItsPixelsNewValueAfterACorrectionChange)
{
    OpenImage();
    const QPoint pixel(Picture().GetWidth() / 2, Picture().GetHeight() / 2);
    // Places the real cursor over the middle of the picture; processing events lets the view learn
    // which pixel is pointed at.
    QCursor::setPos(m_view->mapToGlobal(ClientPointOf(pixel.x(), pixel.y())));
    QApplication::processEvents();
    CBetterXTPStatusBar* bar = m_frame->GetStatusBar();
    const double before = Picture().GetValueAt(pixel);

    CCorrectParameterSet set = m_document->GetThermo()->GetCorrectParameterSet();
    // An emissivity of 0.5 is meant to move the value clearly, which the check on the difference
    // confirms before the pane is compared.
    set.SetEmissivity(0.5);
    ASSERT_TRUE(ThermoDocCorrection(*m_document).Apply(set, 0));
    const double after = Picture().GetValueAt(pixel);
    EXPECT_GT(std::abs(after - before), 0.5);
    // The pointer has not moved since, so the text can only have been renewed by the correction
    // change.
    EXPECT_EQ(bar->GetPaneText(1), ThermoFrame::FormatPixelText(m_document->GetThermo(true), after, pixel.x(),
                                                                pixel.y(), CString()));
    EXPECT_TRUE(bar->GetPaneText(2).toQString().startsWith("E=0.50"));
}

TEST_F(ThermoFrameTest, ThePointedPixelShowsTheAmbientTheUserSet)
{
    OpenImage();
    const QPoint pixel(Picture().GetWidth() / 3, Picture().GetHeight() / 2);
    QCursor::setPos(m_view->mapToGlobal(ClientPointOf(pixel.x(), pixel.y())));
    QApplication::processEvents();
    CBetterXTPStatusBar* bar = m_frame->GetStatusBar();
    // Neighbouring values a tenth apart, where a rounding error would show one as the other, and a
    // negative one.
    for (const double ambient : {22.0, 21.9, 22.1, -5.0}) {
        CCorrectParameterSet set = m_document->GetThermo()->GetCorrectParameterSet();
        set.SetAmbient(ambient);
        ASSERT_TRUE(ThermoDocCorrection(*m_document).Apply(set, 0));
        const CThermo* thermo = m_document->GetThermo(false);
        // Compared exactly: the image must keep the ambient as set before its text is worth
        // checking.
        ASSERT_EQ(thermo->GetAmbient(), ambient);
        // "A=22.0", not the 22.1 of the value's 0.1 K packing (22.05).
        EXPECT_EQ(bar->GetPaneText(2),
                  ThermoFrame::FormatCorrectionText(thermo, thermo->GetEmissivity(), ambient))
            << ambient;
    }
}

TEST_F(ThermoFrameTest, ToolbarCommandsTakeTheirStatesFromTheRouting)
{
    OpenImage();
    // No event loop is idling in the test, so the update of the command states is started by hand.
    m_frame->OnIdleUpdateCmdUI();
    QToolBar* bar = m_frame->GetToolBar();
    ASSERT_NE(bar, nullptr);
    int checked = 0;
    for (QAction* action : bar->actions()) {
        const CommandId id = CommandDispatcher::GetCommandId(action);
        // Separators and embedded controls carry no command and have no state to check.
        if (id == 0)
            continue;
        // Every toolbar command of the image window is answered; fusion is offered for the sample,
        // which carries a visual picture, none of the others yet.
        EXPECT_EQ(action->isEnabled(), id == ID_VIEW_FUSION) << id;
        ++checked;
    }
    // Keeps the loop from passing on a toolbar that has hardly any commands or none.
    EXPECT_GE(checked, 10);
}

TEST_F(ThermoFrameTest, ToolGroupButtonsDropDownTheirMenusInGroupOrder)
{
    OpenImage();
    // Group button, its caption, and the commands of its drop-down (0 a separator).
    struct Group
    {
        CommandId command;
        const char* caption;
        std::vector<CommandId> items;
    };
    const Group groups[] = {
        {ID_TOOL_GROUP_SELECT, "Select", {42, 33515, 33516, 33517, 0, 371, 373}},
        {ID_TOOL_GROUP_SPOT, "Spots", {33518, 33531, 33519, 0, 374}},
        {ID_TOOL_GROUP_LINE, "Lines", {30, 31, 32, 33, 34, 0, 33532, 0, 375}},
        {ID_TOOL_GROUP_AREA, "Areas", {38, 39, 40, 41, 0, 376}},
        {ID_TOOL_GROUP_MEASURE, "Rulers", {43, 44, 45, 46, 47, 0, 377, 378}},
        {ID_TOOL_GROUP_DRAW, "Drawings", {228, 222, 225, 226, 0, 379}},
    };
    std::vector<QAction*> buttons;
    // A drop-down button is known by its menu; plain commands, separators and the combo are passed
    // over.
    for (QAction* action : m_frame->GetToolBar()->actions())
        if (action->menu())
            buttons.push_back(action);
    // Must hold before the loop, which uses the same index for both lists.
    ASSERT_EQ(buttons.size(), std::size(groups));
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(groups[i].caption);
        EXPECT_EQ(CommandDispatcher::GetCommandId(buttons[i]), groups[i].command);
        EXPECT_EQ(buttons[i]->text(), QString::fromLatin1(groups[i].caption));
        std::vector<CommandId> items;
        // Separators become 0, so their positions are compared along with the order of the
        // commands.
        for (QAction* item : buttons[i]->menu()->actions())
            items.push_back(item->isSeparator() ? 0 : CommandDispatcher::GetCommandId(item));
        EXPECT_EQ(items, groups[i].items);
    }
    // Items show their translated texts.
    EXPECT_EQ(buttons[1]->menu()->actions()[2]->text(), QString("Hot/Cold Spots ..."));
}

} // namespace
} // namespace tessaro

namespace tessaro {
namespace {

// The image windows as the frame and view of the document template, in a main frame of each
// test's size; the factories and the remembered places are reset even when a test stops early.
class ThermoWindowTemplateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Places remembered by an earlier test would otherwise decide the size of this test's
        // frames.
        WindowPlaceMemory::Instance().Clear();
        // The factories are program-wide. From here on the template makes real image frames and
        // views, until TearDown takes them out again.
        ThermoDocTemplate::SetWindowFactories(&ThermoFrame::Create, &ThermoView::Create);
    }
    void TearDown() override
    {
        ThermoDocTemplate::SetWindowFactories(nullptr, nullptr);
        WindowPlaceMemory::Instance().Clear();
    }

    MdiFrame mainFrame;
};

TEST_F(ThermoWindowTemplateTest, TheTemplateOpensAnImageIntoAnImageFrameAndView)
{
    mainFrame.resize(1400, 1000);
    mainFrame.show();
    {
        ThermoDocTemplate docTemplate;
        docTemplate.SetMdiFrame(&mainFrame);
        Document* document = docTemplate.OpenDocumentFile(CString(test::SamplePath("house-wall.irt")));
        ASSERT_NE(document, nullptr);
        // The template returns the document; the frame is looked up from it and must be of the
        // image window's own type.
        auto* frame = dynamic_cast<ThermoFrame*>(ThermoDocTemplate::FindDocumentFrame(*document));
        ASSERT_NE(frame, nullptr);
        ThermoView* view = frame->GetThermoView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetThermoDoc(), document);
        // Opening has to apply a place already, as no stored one exists after the Clear in SetUp.
        EXPECT_TRUE(frame->IsPlaceApplied());
        ThermoDocZoom& zoom = ThermoDocZoom::Of(*view->GetThermoDoc());
        // The 320 x 240 sample at its standard zoom: twice its size.
        EXPECT_EQ(zoom.GetZoomPercent(), 200);
        // Closed and destroyed inside the block, while the template the frame came from still
        // exists.
        frame->ForceClose();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ThermoWindowTemplateTest, AFailedOpenLeavesNoPlaceForTheNextImageFrame)
{
    // A truncated image file fails to open after its frame was made; the next image opened must
    // get a frame of its own size, not the collapsed size of the frame that never showed.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile sample(test::SamplePath("house-wall.irt"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    QFile truncated(dir.filePath("truncated.irt"));
    ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
    // Half of the bytes: the file exists and can be opened, but reading the image breaks off.
    truncated.write(sample.read(sample.size() / 2));
    // Closing writes out buffered data, so the service finds the full half on the disk.
    truncated.close();

    mainFrame.resize(1400, 1000);
    mainFrame.show();
    {
        ThermoDocTemplate docTemplate;
        docTemplate.SetMdiFrame(&mainFrame);
        ThermoDocService service(&docTemplate);
        // Opened as the program opens images: the frame is made before the image is read.
        EXPECT_EQ(service.LoadImages({CPreloadImage::CreateSingleImage(CString(truncated.fileName()))}),
                  ImageDocumentService::LoadResult::Failed);
        // Lets the failed open finish: its posted calls run first, then its frame is destroyed.
        // What remains afterwards is what the next open would take over.
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        ASSERT_EQ(service.LoadImages(
                      {CPreloadImage::CreateSingleImage(CString(test::SamplePath("house-wall.irt")))}),
                  ImageDocumentService::LoadResult::Loaded);
        QApplication::processEvents();
        // The service reports a result, not a document, so the document is fetched through the
        // program-wide accessor.
        ThermoDoc* document = GetThermoDocInstance();
        ASSERT_NE(document, nullptr);
        auto* frame = dynamic_cast<ThermoFrame*>(ThermoDocTemplate::FindDocumentFrame(*document));
        ASSERT_NE(frame, nullptr);
        ThermoView* view = frame->GetThermoView();
        ASSERT_NE(view, nullptr);
        const CThermo* thermo = view->GetThermoDoc()->GetThermo(false);
        ASSERT_NE(thermo, nullptr);
        // The view shows the whole image at the zoom of the new frame.
        const QSize shown = view->ImageToViewRect(thermo->GetImageRect()).size();
        // Image size times zoom must fit into the viewport; a frame of collapsed size would cut
        // the image off.
        EXPECT_GE(view->GetViewportRect().width(), shown.width()) << frame->geometry().width();
        EXPECT_GE(view->GetViewportRect().height(), shown.height()) << frame->geometry().height();
        // A tiny zoom would also make the image fit, so the shown height needs a lower limit.
        EXPECT_GT(shown.height(), 32);
        frame->ForceClose();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ThermoWindowTemplateTest, ANewImageFrameFitsInsideASmallWorkspace)
{
    // The sample's standard zoom (200 %) would make the frame taller than this workspace.
    mainFrame.resize(1000, 560);
    mainFrame.show();
    {
        ThermoDocTemplate docTemplate;
        docTemplate.SetMdiFrame(&mainFrame);
        Document* document = docTemplate.OpenDocumentFile(CString(test::SamplePath("house-wall.irt")));
        ASSERT_NE(document, nullptr);
        QApplication::processEvents();
        auto* frame = dynamic_cast<ThermoFrame*>(ThermoDocTemplate::FindDocumentFrame(*document));
        ASSERT_NE(frame, nullptr);
        ThermoView* view = frame->GetThermoView();
        ASSERT_NE(view, nullptr);
        // A frame's geometry is given in its parent's coordinates, so it can be compared with the
        // parent's own rectangle.
        const QRect workspace = frame->parentWidget()->rect();
        // Makes sure the workspace really is small; in a taller one the checks below would say
        // nothing.
        ASSERT_LT(workspace.height(), 700);
        EXPECT_TRUE(workspace.contains(frame->geometry())) << frame->geometry().height();
        // The status bar lies inside the workspace, and the view shows the whole image.
        const QRect statusBar(frame->GetStatusBar()->mapTo(frame->parentWidget(), QPoint(0, 0)),
                              frame->GetStatusBar()->size());
        EXPECT_TRUE(workspace.contains(statusBar));
        ThermoDocZoom& zoom = ThermoDocZoom::Of(*view->GetThermoDoc());
        // The frame may not just be cut to size: the zoom has to drop below the standard so that
        // the whole image still shows.
        EXPECT_LT(zoom.GetZoomPercent(), zoom.GetStandardZoomPercent(96));
        const QSize shown =
            view->ImageToViewRect(view->GetThermoDoc()->GetThermo(false)->GetImageRect()).size();
        EXPECT_GE(view->GetViewportRect().height(), shown.height());
        EXPECT_GE(view->GetViewportRect().width(), shown.width());
        frame->ForceClose();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ThermoWindowTemplateTest, TheViewTakesTheFocusWhenItsFrameIsActivated)
{
    // Not the editable zoom combo: keys meant for the image (numeric-pad Plus and Minus, Page Down)
    // must reach the view and the frame's shortcuts instead of typing into the combo.
    mainFrame.resize(1400, 1000);
    mainFrame.show();
    mainFrame.activateWindow();
    // Without an active window there is no focus widget, and the check below would fail for the
    // wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mainFrame));
    {
        ThermoDocTemplate docTemplate;
        docTemplate.SetMdiFrame(&mainFrame);
        ThermoDocService service(&docTemplate);
        ASSERT_EQ(service.LoadImages(
                      {CPreloadImage::CreateSingleImage(CString(test::SamplePath("house-wall.irt")))}),
                  ImageDocumentService::LoadResult::Loaded);
        QApplication::processEvents();
        auto* frame =
            dynamic_cast<ThermoFrame*>(ThermoDocTemplate::FindDocumentFrame(*GetThermoDocInstance()));
        ASSERT_NE(frame, nullptr);
        // On a failure the class name of the widget that has the focus instead is printed, or
        // "none".
        EXPECT_EQ(QApplication::focusWidget(), frame->GetThermoView())
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                            : "none");
        frame->ForceClose();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ThermoWindowTemplateTest, OnlyTheUsersMaximizeOrRestoreMarksTheDocument)
{
    // Maximizing and restoring are stored with the analysis, so the user's own marks the document;
    // the program's (a stored maximized place, the workspace maximizing the image opened beside a
    // maximized one) leaves an image the user only looked at unmodified.
    mainFrame.resize(1400, 1000);
    mainFrame.show();
    ThermoDocTemplate docTemplate;
    docTemplate.SetMdiFrame(&mainFrame);
    // Gives null when the document does not open or its frame is of another type. Posted calls
    // have run on return, so a maximizing on opening is done by then.
    auto open = [&](const char* sample) -> ThermoFrame* {
        Document* document = docTemplate.OpenDocumentFile(CString(test::SamplePath(sample)));
        QApplication::processEvents();
        return document ? dynamic_cast<ThermoFrame*>(ThermoDocTemplate::FindDocumentFrame(*document))
                        : nullptr;
    };
    // Guarded pointers, because frames are deleted through the event loop; they turn null instead
    // of dangling.
    QPointer<ThermoFrame> first = open("house-wall.irt");
    ASSERT_NE(first, nullptr);
    Document* firstDocument = first->GetActiveDocument();
    // Opening alone must not mark the document, otherwise the later checks could not tell who did.
    ASSERT_FALSE(firstDocument->IsModified());

    // A stored maximized place, as an analysed image brings it.
    WindowPlaceInfo place;
    ASSERT_TRUE(first->GetPlace(place));
    place.FlagsParam = 1;
    first->ApplyPlace(place);
    QApplication::processEvents();
    ASSERT_TRUE(first->isMaximized());
    EXPECT_FALSE(firstDocument->IsModified());

    // A second image opens maximized beside the maximized first one, which the workspace restores.
    QPointer<ThermoFrame> second = open("circuit-board.irt");
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(second->isMaximized());
    EXPECT_FALSE(firstDocument->IsModified());
    EXPECT_FALSE(second->GetActiveDocument()->IsModified());

    // The user's double click on the title bar restores the frame: that is stored.
    Document* secondDocument = second->GetActiveDocument();
    const int titleHeight = second->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, second);
    // The program restores the frame first, which must not mark the document. It also means that
    // the double click below maximizes the frame.
    second->showNormal();
    QApplication::processEvents();
    ASSERT_FALSE(secondDocument->IsModified());
    // Half the style's title bar height hits the middle of the bar, away from its buttons at the
    // ends.
    const QPoint title(second->width() / 2, titleHeight / 2);
    QTest::mouseMove(second, title); // the title bar knows it is pointed at
    QTest::mouseDClick(second, Qt::LeftButton, {}, title);
    QApplication::processEvents();
    EXPECT_TRUE(second->isMaximized());
    EXPECT_TRUE(secondDocument->IsModified());

    // So is Restore of the window menu.
    secondDocument->SetModifiedFlag(false);
    QAction* restore = nullptr;
    // Menu texts carry an ampersand before the shortcut letter, so it is removed before comparing.
    for (QAction* action : second->systemMenu()->actions())
        if (action->text().remove(QLatin1Char('&')) == QLatin1String("Restore"))
            restore = action;
    ASSERT_NE(restore, nullptr);
    restore->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(second->isMaximized());
    EXPECT_TRUE(secondDocument->IsModified());

    // A frame already gone is null in its guarded pointer and is skipped. The others are closed
    // without a question, although the second document is modified.
    for (ThermoFrame* frame : {first.data(), second.data()})
        if (frame)
            frame->ForceClose();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
} // namespace tessaro
