// The main frame: its bars and status indicators, the Messages pane fed by the event log, the
// command routing order with a current image document, closing with its vetoes, and the frame's
// state saved on close and brought back by the next frame.
#include "app/CMainFrame.h"
#include "app/CApplicationMode.h"
#include "app/CalvetroApp.h"
#include "app/CommandIds.h"
#include "app/CurrentDocumentRouting.h"
#include "app/MainFrameAutomation.h"
#include "app/OutputWindow.h"
#include "app/SystemLog.h"
#include "app/WindowPlaceMemory.h"

#include "platform/dravune/WinAppRegistry.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/CommandDispatcher.h"
#include "platform/framework/MdiChildFrameBase.h"
#include "platform/ostrel/CBetterXTPStatusBar.h"

#include "common/QtPrinters.h"

#include <QApplication>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <algorithm>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tessaro {
namespace {

// A routing stop that records every query and handles the commands it is given.
class RecordingTarget : public CommandTarget
{
public:
    // Several targets write to one log, so the order of calls between them can be compared. The
    // log is held by reference and must outlive the target.
    RecordingTarget(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}

    // Writes to the log before deciding, so a target that refuses a command leaves a trace too.
    // Returning false lets the routing go on to the next stop. A handled query also gets the
    // enabled and check state chosen by the test.
    bool OnCmdMsg(CommandId id, int code, CmdUI* ui) override
    {
        m_log.push_back(m_name + (code == CN_COMMAND ? ":run" : ":ask"));
        if (!handles.contains(id))
            return false;
        if (ui) {
            ui->Enable(enable);
            ui->SetCheck(check);
        }
        return true;
    }

    // Empty at first, so a new target passes each command on.
    std::set<CommandId> handles;
    bool enable = true;
    int check = 0;

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

// Plays the current image document once a test registers it with CurrentDocumentRouting. Tests set
// the public fields to choose its answers and read the counters to see what the frame asked of it.
class FakeDocument : public CurrentDocumentRouting
{
public:
    explicit FakeDocument(std::vector<std::string>& log) : view("view", log), frame("frame", log) {}

    bool HasCurrentDocument() const override { return exists; }
    CommandTarget* GetDocumentView() override { return viewTarget ? viewTarget : &view; }
    CommandTarget* GetDocumentFrame() override { return &frame; }
    QWidget* GetDocumentFrameWindow() override { return frameWindow; }
    // Counts the request even when it is refused. With `closes` false an existing document stays
    // and the result is false, as after a cancelled save prompt; otherwise the document is gone
    // and the result is true.
    bool CloseDocumentFrame() override
    {
        ++closeRequests;
        if (closes)
            exists = false;
        return !exists;
    }
    void SkipNextClose() override { ++skipNextCloseRequests; }
    void CancelSkipNextClose() override { ++cancelSkipRequests; }
    int GetFrameCount() const override { return frames; }
    bool IsRealtimeSequenceActive() const override { return live; }
    CString GetWorkflowKindName() const override { return CString("Sequence"); }

    RecordingTarget view;
    RecordingTarget frame;
    CommandTarget* viewTarget = nullptr; // in place of `view` when set
    // While this is null it matches no MDI child, so the document's view and frame take part in
    // the routing.
    QWidget* frameWindow = nullptr;
    int skipNextCloseRequests = 0;
    int cancelSkipRequests = 0;
    bool exists = true;
    bool closes = true;
    int closeRequests = 0;
    int frames = 0;
    bool live = false;
};

// Keeps saving and stopping in one list, so a test can check their order as well as whether they
// happened. A save that fails is recorded like one that succeeds.
class FakeAutomation : public MainFrameAutomation
{
public:
    bool IsAutomationModeActive() const override { return active; }
    bool SaveCurrentProject() override
    {
        steps.push_back("save project");
        return saves;
    }
    void StopAutomationMode() override { steps.push_back("stop automation"); }

    bool active = false;
    bool saves = true;
    std::vector<std::string> steps;
};

// Listens to the frame and records its events in the order they arrive. The two questions, closing
// the frame and closing a pane, are answered from the allow fields, which both start as consent.
class RecordingSink : public MainFrameEventSink
{
public:
    void OnQueryClose(CMainFrame&, bool& allow) override
    {
        events.push_back("query close");
        allow = allowClose;
    }
    void OnFrameClosing(CMainFrame&) override { events.push_back("closing"); }
    void OnFrameDestroyed(CMainFrame&) override { events.push_back("destroyed"); }
    void OnFrameCommand(CMainFrame&, CommandId id) override
    {
        // The id is written as a number, so expected entries read like "command 1035".
        events.push_back("command " + std::to_string(id));
    }
    void OnPaneClosing(CMainFrame&, PaneClosing& closing) override
    {
        events.push_back("pane closing");
        closing.allow = allowPaneClose;
    }

    bool allowClose = true;
    bool allowPaneClose = true;
    std::vector<std::string> events;
};

// A document view that can take the keyboard focus.
class FocusableView : public QLineEdit, public CommandTarget
{};

// Closes the next modal message box and keeps its text.
void AnswerNextMessageBox(QString& text)
{
    // Must be called before the code that opens the box, because a modal box holds its caller
    // until it is answered. The timer lives on the heap since this function returns long before
    // that. `text` is captured by reference and has to stay alive until the box has been closed.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, &text] {
        // Another kind of modal window, or none yet, leaves the timer running for the next try 10
        // ms later.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            box->accept();
            timer->stop();
            // The timer is still emitting its signal here, so it may not be deleted directly.
            timer->deleteLater();
        }
    });
    timer->start();
}

void FlushDeferredDeletes()
{
    // Processing events alone does not reliably carry out deleteLater() outside a running event
    // loop, so these events are sent explicitly, for all receivers.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

class CMainFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Stored placement and layout go to a file in the test's own folder. Each test therefore
        // starts with nothing stored, while two frames made in the same test share the file.
        WinAppRegistry::SetProfilePath(m_dir.filePath("profile.ini"));
    }

    void TearDown() override
    {
        // The registered objects are locals of the test body and are already gone at this point.
        // The hooks have to be cleared before the frames are deleted, so that no frame calls into
        // them on its way out.
        CurrentDocumentRouting::Register(nullptr);
        MainFrameAutomation::Register(nullptr);
        // The function set by a test may hold references to that test's locals.
        CalvetroApp::GetServices().startReport = nullptr;
        // A frame that closed and deleted itself has left a null pointer here, and deleting null
        // does nothing.
        for (const QPointer<CMainFrame>& frame : m_frames)
            delete frame.data();
        FlushDeferredDeletes();
    }

    // The fixture keeps hold of the frame and deletes it in TearDown, so tests do not delete it.
    // It is listed before it is loaded, so a frame that fails to load is cleaned up too.
    CMainFrame* MakeFrame(bool activate = true)
    {
        auto* frame = new CMainFrame;
        m_frames.append(frame);
        EXPECT_TRUE(frame->LoadFrame());
        if (activate)
            frame->ActivateFrame();
        return frame;
    }

    // Asks for the state of a command without running it. `handled` tells whether any target in
    // the chain answered, which the returned state alone may not show.
    static CmdUI Query(CMainFrame& frame, CommandId id, bool* handled = nullptr)
    {
        CmdUI ui(id);
        const bool answered = frame.GetCommandDispatcher().QueryState(id, ui);
        if (handled)
            *handled = answered;
        return ui;
    }

    QTemporaryDir m_dir;
    RecordingSink m_sink; // outlives the frames, which are deleted in TearDown
    QList<QPointer<CMainFrame>> m_frames;
    // Shared by the view and the frame of the fake document. It outlives both, since they are
    // locals of a test.
    std::vector<std::string> m_log;
};

TEST_F(CMainFrameTest, BuildsMenuBarToolbarsAndStatusIndicators)
{
    CMainFrame* frame = MakeFrame();
    EXPECT_EQ(frame->menuBar()->actions().size(), 11);
    for (const int id : {IDR_TOOLBAR_MAIN, IDR_TOOLBAR_OFFLINE, IDR_TOOLBAR_REALTIME, IDR_TOOLBAR_REPORT})
        EXPECT_NE(frame->GetToolBar(id), nullptr) << id;

    CBetterXTPStatusBar* status = frame->GetStatusBar();
    ASSERT_NE(status, nullptr);
    ASSERT_EQ(status->GetPaneCount(), 3);
    EXPECT_EQ(status->GetItemID(0), 0u);
    EXPECT_EQ(status->GetItemID(1), CommandId(ID_INDICATOR_WORKFLOW));
    EXPECT_EQ(status->GetItemID(2), CommandId(ID_INDICATOR_MODE));
    EXPECT_GT(status->GetPaneWidth(1), 0);
    EXPECT_EQ(status->GetPaneText(2), CApplicationMode::GetModeName(CApplicationMode::Analysis));
    // The workflow name comes from the current document, and here none is registered.
    EXPECT_EQ(status->GetPaneText(1), CString());

    // Without a document only the Main bar shows; the Report bar waits for report editing.
    EXPECT_FALSE(frame->GetToolBar(IDR_TOOLBAR_MAIN)->isHidden());
    EXPECT_TRUE(frame->GetToolBar(IDR_TOOLBAR_OFFLINE)->isHidden());
    EXPECT_TRUE(frame->GetToolBar(IDR_TOOLBAR_REALTIME)->isHidden());
    EXPECT_TRUE(frame->GetReportToolBar()->isHidden());
}

TEST_F(CMainFrameTest, ToolbarFollowsCurrentDocument)
{
    FakeDocument document(m_log);
    CurrentDocumentRouting::Register(&document);
    CMainFrame* frame = MakeFrame();
    struct Case
    {
        bool exists;
        int frames;
        bool live;
        int wanted;
    };
    // The cases in turn: a frame count means nothing without a document, a document without frames
    // keeps the Main bar, two frames bring the Offline bar, and a live sequence brings the
    // Realtime bar although it has a frame as well.
    const Case cases[] = {
        {false, 3, false, IDR_TOOLBAR_MAIN},
        {true, 0, false, IDR_TOOLBAR_MAIN},
        {true, 2, false, IDR_TOOLBAR_OFFLINE},
        {true, 1, true, IDR_TOOLBAR_REALTIME},
    };
    for (const Case& c : cases) {
        document.exists = c.exists;
        document.frames = c.frames;
        document.live = c.live;
        frame->UpdateToolbars();
        for (const int id : {IDR_TOOLBAR_MAIN, IDR_TOOLBAR_OFFLINE, IDR_TOOLBAR_REALTIME})
            EXPECT_EQ(frame->GetToolBar(id)->isHidden(), id != c.wanted)
                << "wanted " << c.wanted << " bar " << id;
    }
    // The last case left the document existing, so its workflow name appears in the pane.
    frame->UpdateStatusIndicators();
    EXPECT_EQ(frame->GetStatusBar()->GetPaneText(1), CString("Sequence"));
}

TEST_F(CMainFrameTest, MessagesPaneShowsEventLogLines)
{
    CMainFrame* frame = MakeFrame();
    OutputWindow* messages = frame->GetDocking().GetMessagesWindow();
    ASSERT_NE(messages, nullptr);
    QDockWidget* pane = frame->GetDocking().GetPaneManager().FindPane(MainFrameDocking::paneMessages);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->widget(), messages);
    EXPECT_TRUE(pane->isHidden()); // closed on every start

    // The window may hold lines already, so the test counts from here. The first new line has the
    // index `before`, since lines are numbered from zero.
    const int before = messages->GetLineCount();
    SystemLog::Instance().Info(CString("frame test information"), CDateTime::GetUTCSystemTime());
    ASSERT_EQ(messages->GetLineCount(), before + 1);
    // Only the end is compared, because the line opens with a part that is not fixed by this test.
    EXPECT_TRUE(messages->GetLineText(before).endsWith(QStringLiteral(") frame test information")));
    EXPECT_EQ(messages->GetLineKind(before), 0);
    EXPECT_TRUE(pane->isHidden()); // information does not bring the pane up

    SystemLog::Instance().Warning(CString("frame test warning"), CDateTime::GetUTCSystemTime());
    EXPECT_EQ(messages->GetLineKind(before + 1), 1);
    EXPECT_FALSE(pane->isHidden()); // a warning does
}

TEST_F(CMainFrameTest, CommandReachesFirstTargetInRoutingOrder)
{
    FakeDocument document(m_log);
    CurrentDocumentRouting::Register(&document);
    CMainFrame* frame = MakeFrame();
    CommandDispatcher& dispatcher = frame->GetCommandDispatcher();
    const CommandId imageCommand = ID_VIEW_ZOOM_IN;

    // Handled by the image frame only: the view is asked first, then the frame runs it.
    document.frame.handles = {imageCommand};
    // Building and activating the frame may have sent queries through the document, so the log is
    // emptied before each measured command.
    m_log.clear();
    EXPECT_TRUE(dispatcher.Execute(imageCommand));
    // Execute walks the chain twice: first it asks for the state, then it runs the command. Each
    // walk stops at the first target that handles the id, which here is the image frame.
    EXPECT_EQ(m_log, (std::vector<std::string>{"view:ask", "frame:ask", "view:run", "frame:run"}));

    // Handled by the view: the frame is never reached.
    document.view.handles = {imageCommand};
    m_log.clear();
    EXPECT_TRUE(dispatcher.Execute(imageCommand));
    EXPECT_EQ(m_log, (std::vector<std::string>{"view:ask", "view:run"}));

    // Update state comes from the same chain.
    document.view.enable = false;
    document.view.check = 1;
    bool handled = false;
    CmdUI ui = Query(*frame, imageCommand, &handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(ui.GetEnabled(), std::optional<bool>(false));
    EXPECT_EQ(ui.GetCheck(), std::optional<int>(1));
    // The asking walk finds the command disabled, so the running walk does not take place.
    EXPECT_FALSE(dispatcher.Execute(imageCommand)); // a disabled command does not run

    // Nobody before it handles 33545: the frame itself shows the Messages pane.
    m_log.clear();
    EXPECT_TRUE(dispatcher.Execute(ID_VIEW_MESSAGES_WINDOW));
    EXPECT_FALSE(frame->GetDocking().GetPaneManager().IsPaneClosed(MainFrameDocking::paneMessages));
    // Neither document target handles this id, so both walks pass them before they reach the main
    // frame.
    EXPECT_EQ(m_log, (std::vector<std::string>{"view:ask", "frame:ask", "view:run", "frame:run"}));

    // Last comes the application target: commands the program does not offer are disabled.
    for (const CommandId id : {ID_PICTURE_SUBTRACTION, ID_COMPOSE_PICTURE}) {
        CmdUI state = Query(*frame, id, &handled);
        EXPECT_TRUE(handled) << id;
        EXPECT_EQ(state.GetEnabled(), std::optional<bool>(false)) << id;
    }
}

TEST_F(CMainFrameTest, DocumentStopsAreSkippedWhileItsFrameIsTheActiveChild)
{
    FakeDocument document(m_log);
    CurrentDocumentRouting::Register(&document);
    CMainFrame* frame = MakeFrame();
    auto* child = new MdiChildFrameBase;
    frame->GetMdiArea()->addSubWindow(child);
    child->show();
    frame->GetMdiArea()->setActiveSubWindow(child);
    ASSERT_EQ(frame->MDIGetActive(), child);
    // The document now names the active MDI child as its window. This match is what takes its
    // stops out of the chain.
    document.frameWindow = child;
    document.view.handles = {ID_VIEW_ZOOM_IN};

    m_log.clear();
    // Starts as true, so the false expected below must have come from the query.
    bool handled = true;
    Query(*frame, ID_VIEW_ZOOM_IN, &handled);
    EXPECT_TRUE(m_log.empty()); // the active child routes its own view; the hook is not asked
    EXPECT_FALSE(handled);

    // Another window active: the document's view is asked first again.
    auto* other = new MdiChildFrameBase;
    frame->GetMdiArea()->addSubWindow(other);
    other->show();
    frame->GetMdiArea()->setActiveSubWindow(other);
    ASSERT_NE(frame->MDIGetActive(), child);
    Query(*frame, ID_VIEW_ZOOM_IN, &handled);
    EXPECT_TRUE(handled);
    // front() on an empty log would be undefined, so the test stops here if nothing was asked.
    ASSERT_FALSE(m_log.empty());
    EXPECT_EQ(m_log.front(), "view:ask");
}

TEST_F(CMainFrameTest, ReportBarCommandsReachListeners)
{
    CMainFrame* frame = MakeFrame();
    RecordingSink& sink = m_sink;
    frame->AddSink(sink);
    // The commands go straight to the frame and not through the dispatcher, so no state query
    // comes before them.
    EXPECT_TRUE(frame->OnCmdMsg(ID_REPORT_APPLY, CN_COMMAND, nullptr));
    EXPECT_TRUE(frame->OnCmdMsg(ID_REPORT_CLOSE, CN_COMMAND, nullptr));
    EXPECT_EQ(sink.events, (std::vector<std::string>{"command 1035", "command 1036"}));
    frame->RemoveSink(sink);
}

TEST_F(CMainFrameTest, CloseRefusalsKeepTheFrame)
{
    // Each block below sets up one refusal and then takes it back, so that the next close gets one
    // step further. Together they fix the order of the checks: automation mode, listeners, the
    // document, saving the project.
    FakeDocument document(m_log);
    FakeAutomation automation;
    CurrentDocumentRouting::Register(&document);
    MainFrameAutomation::Register(&automation);
    CMainFrame* frame = MakeFrame();
    RecordingSink& sink = m_sink;
    frame->AddSink(sink);

    // Automation mode runs: the message box, nothing else.
    automation.active = true;
    QString shown;
    // Has to be prepared first, since OnClose does not return while the box is open.
    AnswerNextMessageBox(shown);
    EXPECT_FALSE(frame->OnClose());
    EXPECT_EQ(shown, QStringLiteral("Please stop automation mode before closing program."));
    // No listener was asked, so the check for automation mode comes before the query to the
    // listeners.
    EXPECT_TRUE(sink.events.empty());
    automation.active = false;

    // A listener vetoes.
    sink.allowClose = false;
    EXPECT_FALSE(frame->OnClose());
    // The veto came before the document was asked to close.
    EXPECT_EQ(document.closeRequests, 0);
    sink.allowClose = true;

    // The document's save prompt was cancelled.
    document.closes = false;
    EXPECT_FALSE(frame->OnClose());
    EXPECT_EQ(document.closeRequests, 1);
    // Saving the project was not tried, so it comes after the document has agreed to close.
    EXPECT_TRUE(automation.steps.empty());
    // Toolbars update again after the refusal (the closing flag is cleared).
    document.frames = 2;
    frame->UpdateToolbars();
    EXPECT_FALSE(frame->GetToolBar(IDR_TOOLBAR_OFFLINE)->isHidden());
    document.closes = true;

    // The project could not be saved.
    automation.saves = false;
    // This time the document does close. The frame stays open without it because the later step
    // fails.
    EXPECT_FALSE(frame->OnClose());
    // Automation is not stopped when saving fails; that step follows a successful save.
    EXPECT_EQ(automation.steps, (std::vector<std::string>{"save project"}));

    EXPECT_FALSE(frame->IsClosing());
    EXPECT_FALSE(frame->IsBeingDestroyed());
    EXPECT_TRUE(frame->isVisible());
    // Listeners are told of the closing only when nothing can refuse it any more, so none of the
    // attempts above announced it.
    EXPECT_EQ(std::count(sink.events.begin(), sink.events.end(), "closing"), 0);
    frame->RemoveSink(sink);
}

TEST_F(CMainFrameTest, CloseRunsItsStepsInOrder)
{
    FakeDocument document(m_log);
    FakeAutomation automation;
    CurrentDocumentRouting::Register(&document);
    MainFrameAutomation::Register(&automation);
    CMainFrame* frame = MakeFrame();
    RecordingSink& sink = m_sink;
    frame->AddSink(sink);
    // Becomes null when the frame is deleted, which makes the deletion visible without touching
    // the frame.
    QPointer<CMainFrame> watched(frame);

    EXPECT_TRUE(frame->OnClose());
    EXPECT_FALSE(document.exists);
    EXPECT_EQ(automation.steps, (std::vector<std::string>{"save project", "stop automation"}));
    // "destroyed" is already in the list before the deferred deletes are flushed, so the event is
    // sent within OnClose while the frame object may still exist.
    EXPECT_EQ(sink.events, (std::vector<std::string>{"query close", "closing", "destroyed"}));
    // The closed frame deletes itself later through the event queue, so the queue has to be
    // emptied before the pointer is checked.
    FlushDeferredDeletes();
    EXPECT_TRUE(watched.isNull());
    EXPECT_TRUE(WinAppRegistry(CMainFrame::kPlacementSection).HasValue(CMainFrame::kPlacementKey));
    EXPECT_TRUE(WinAppRegistry(MainFrameDocking::kLayoutSection).HasValue(MainFrameDocking::kLayoutKey));
    EXPECT_TRUE(WinAppRegistry(CMainFrame::kCommandBarsSection).HasValue(CMainFrame::kCommandBarsKey));
    EXPECT_TRUE(QFileInfo::exists(WindowPlaceMemory::GetPlacesFilePath())); // written at destruction
}

TEST_F(CMainFrameTest, LayoutAndPlacementComeBackAtNextStart)
{
    {
        CMainFrame* frame = MakeFrame();
        EXPECT_TRUE(frame->isMaximized()); // nothing stored yet
        frame->showNormal();
        // The frame has to leave the maximized state first, so that these numbers become its
        // normal rectangle, the one the next frame is compared with.
        frame->setGeometry(40, 30, 700, 500);
        QDockWidget* messages = frame->GetDocking().GetPaneManager().FindPane(MainFrameDocking::paneMessages);
        frame->addDockWidget(Qt::LeftDockWidgetArea, messages);
        frame->addToolBar(Qt::LeftToolBarArea, frame->GetToolBar(IDR_TOOLBAR_MAIN));
        ASSERT_TRUE(frame->OnClose());
        // The first frame is fully gone before the next one reads the stored state.
        FlushDeferredDeletes();
    }
    CMainFrame* next = MakeFrame();
    EXPECT_FALSE(next->isMaximized());
    EXPECT_EQ(next->geometry(), QRect(40, 30, 700, 500));
    // The last column is 40 + 700 - 1 = 739 and the last row 30 + 500 - 1 = 529, so QRect gives
    // (779 / 2, 559 / 2), rounded down to (389, 279).
    EXPECT_EQ(CMainFrame::GetMainWindowCenter(), QRect(40, 30, 700, 500).center());
    QDockWidget* messages = next->GetDocking().GetPaneManager().FindPane(MainFrameDocking::paneMessages);
    EXPECT_EQ(next->dockWidgetArea(messages), Qt::LeftDockWidgetArea);
    EXPECT_TRUE(messages->isHidden()); // the Messages pane is closed on every start
    EXPECT_EQ(next->toolBarArea(next->GetToolBar(IDR_TOOLBAR_MAIN)), Qt::LeftToolBarArea);
    EXPECT_TRUE(next->GetReportToolBar()->isHidden());
}

TEST_F(CMainFrameTest, BrokenStoredStateIsIgnored)
{
    // The bad values are written before the frame exists, because it reads them while it is being
    // made. The explicit length is needed as the data begins with a zero byte, which would
    // otherwise end the string at once.
    WinAppRegistry(MainFrameDocking::kLayoutSection)
        .SetBinary(MainFrameDocking::kLayoutKey, QByteArray("\x00\x01garbage", 9));
    WinAppRegistry(CMainFrame::kCommandBarsSection)
        .SetString(CMainFrame::kCommandBarsKey, CString("7:99:1;x;6:2"));
    // Five numbers as expected, but with a negative width and a height beyond the limit.
    WinAppRegistry(CMainFrame::kPlacementSection)
        .SetString(CMainFrame::kPlacementKey, CString("1 0 0 -5 99999"));

    CMainFrame* frame = MakeFrame();
    EXPECT_TRUE(frame->isMaximized());
    // Without a usable placement there is no centre to report, and the result is the origin.
    EXPECT_EQ(CMainFrame::GetMainWindowCenter(), QPoint(0, 0));
    QDockWidget* messages = frame->GetDocking().GetPaneManager().FindPane(MainFrameDocking::paneMessages);
    EXPECT_EQ(frame->dockWidgetArea(messages), Qt::BottomDockWidgetArea);
    EXPECT_EQ(frame->toolBarArea(frame->GetToolBar(IDR_TOOLBAR_OFFLINE)), Qt::TopToolBarArea);
    // A layout that could not be restored still counts as settled, with the default positions in
    // use.
    EXPECT_TRUE(frame->GetDocking().IsLayoutReady());

    // A layout cut short is refused as a whole.
    const QByteArray good = CommandBars::SaveLayout(*frame);
    EXPECT_FALSE(CommandBars::RestoreLayout(*frame, good.left(good.size() / 2)));
}

TEST_F(CMainFrameTest, PlacementRecordIsReadStrictly)
{
    struct Case
    {
        const char* text;
        bool valid;
    };
    // Accepted are the show commands 1 and 3 with a position that may be negative, as on a screen
    // left of the main one. Refused are the show command 2, a width of 0, a height of 10001, one
    // number too few or too many, a word in place of a number, and empty text.
    const Case cases[] = {
        {"1 10 20 800 600", true},    {"3 -1920 0 1920 1080", true}, {"2 10 20 800 600", false},
        {"1 10 20 0 600", false},     {"1 10 20 800 10001", false},  {"1 10 20 800", false},
        {"1 10 20 800 600 7", false}, {"1 ten 20 800 600", false},   {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMainFrame::ParsePlacement(CString(c.text)).has_value(), c.valid) << c.text;
    CMainFrame::Placement placement;
    placement.showCommand = 3;
    placement.normal = QRect(-5, 7, 640, 480);
    // Writing and reading back must give the same values, again with a negative position.
    const auto read = CMainFrame::ParsePlacement(CMainFrame::FormatPlacement(placement));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->showCommand, 3);
    EXPECT_EQ(read->normal, placement.normal);
}

TEST_F(CMainFrameTest, PaneCloseCanBeVetoed)
{
    CMainFrame* frame = MakeFrame();
    RecordingSink& sink = m_sink;
    frame->AddSink(sink);
    // The pane is closed after every start, so it must be opened before closing it can be tested.
    frame->ShowMessagesPane();
    QDockWidget* pane = frame->GetDocking().GetPaneManager().FindPane(MainFrameDocking::paneMessages);
    ASSERT_FALSE(pane->isHidden());
    sink.allowPaneClose = false;
    pane->close();
    EXPECT_FALSE(pane->isHidden());
    sink.allowPaneClose = true;
    pane->close();
    EXPECT_TRUE(pane->isHidden());
    // The listener is asked on each attempt, the refused one included.
    EXPECT_EQ(sink.events, (std::vector<std::string>{"pane closing", "pane closing"}));
    frame->RemoveSink(sink);
}

TEST_F(CMainFrameTest, CloseInPrintPreviewOnlyEndsThePreview)
{
    CMainFrame* frame = MakeFrame();
    frame->ShowMessagesPane();
    QDockWidget* pane = frame->GetDocking().GetPaneManager().FindPane(MainFrameDocking::paneMessages);
    frame->SetPreviewMode(true);
    EXPECT_TRUE(pane->isHidden());
    // False means that the frame stays. In preview mode this close request is used up by leaving
    // the preview, and the next one would be an ordinary close.
    EXPECT_FALSE(frame->OnClose());
    EXPECT_FALSE(frame->IsPrintPreview());
    EXPECT_FALSE(frame->IsBeingDestroyed());
    EXPECT_FALSE(pane->isHidden()); // the layout came back
}

TEST_F(CMainFrameTest, StatusIndicatorFollowsApplicationMode)
{
    CMainFrame* frame = MakeFrame();
    CApplicationMode mode;
    // The mode is changed through a separate object and the frame is not called, so the indicator
    // must follow the change by itself.
    mode.SetMode(CApplicationMode::Realtime, 1);
    EXPECT_EQ(frame->GetStatusBar()->GetPaneText(2),
              CApplicationMode::GetModeName(CApplicationMode::Realtime));
}

TEST_F(CMainFrameTest, OtherCodeAttachesWindowsToPanesById)
{
    CMainFrame* frame = MakeFrame();
    MainFrameDocking& docking = frame->GetDocking();
    QDockWidget* trend = docking.GetPaneManager().FindPane(9);
    ASSERT_NE(trend, nullptr);
    EXPECT_TRUE(trend->isHidden()); // trend panes are closed on every start

    auto* window = new QLabel(QStringLiteral("trend"));
    // Attaching puts the window into the pane, shows the pane and returns it.
    EXPECT_EQ(docking.AttachPaneWindow(9, window), trend);
    EXPECT_EQ(trend->widget(), window);
    EXPECT_FALSE(trend->isHidden());

    QLabel stranger;
    docking.DetachPaneWindow(9, &stranger); // not the pane's window: nothing happens
    EXPECT_EQ(trend->widget(), window);
    // Detaching gives the window back without a parent. The caller owns it again and has to delete
    // it, as the test does below.
    docking.DetachPaneWindow(9, window);
    EXPECT_EQ(trend->widget(), nullptr);
    EXPECT_EQ(window->parent(), nullptr);
    delete window;

    // A pane whose window class is not part of the program has no pane to attach to.
    QLabel orphan;
    // The window is refused and not taken over, which matters here because it lives on the stack.
    EXPECT_EQ(docking.AttachPaneWindow(MainFrameDocking::paneToolsPanel, &orphan), nullptr);
    // Locking the automation pane does nothing without it.
    frame->LockAutomationPane(true);
}

TEST_F(CMainFrameTest, RegisteredMakersMakeThePaneWindowsOfHigherLibraries)
{
    // An id no pane uses, so the maker cannot meet a real one of the program.
    constexpr int paneId = 97;
    // The maker stays registered for the frames of later tests, so it counts in a static.
    static int made = 0;
    // The makers are kept for the whole program and not per frame. The maker is given the frame
    // that needs the window and makes it the window's parent, so the window is deleted with its
    // frame.
    ASSERT_TRUE(MainFrameDocking::AddPaneWindowMaker(paneId, [](CMainFrame& frame) -> QWidget* {
        ++made;
        return new QLabel(QStringLiteral("made"), &frame);
    }));
    // The second maker is turned down and the first stays in force, as the count of 1 below
    // confirms.
    EXPECT_FALSE(MainFrameDocking::AddPaneWindowMaker(paneId, [](CMainFrame&) { return nullptr; }))
        << "one maker per pane";
    EXPECT_FALSE(MainFrameDocking::AddPaneWindowMaker(MainFrameDocking::paneMessages, [](CMainFrame&) {
        return nullptr;
    })) << "the frame makes the Messages pane itself";
    const std::vector<int> ids = MainFrameDocking::GetPaneWindowMakerIds();
    EXPECT_NE(std::find(ids.begin(), ids.end(), paneId), ids.end());

    // Cleared right before the frame is made, so the count belongs to this frame alone.
    made = 0;
    CMainFrame* frame = MakeFrame();
    EXPECT_EQ(made, 1);
    QWidget* window = frame->GetDocking().GetFramePaneWindow(paneId);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parent(), frame);
    // Making the window does not show it.
    EXPECT_TRUE(window->isHidden());
    // The frame has been through this call while loading. A repeated call must find the window
    // that exists and not ask the maker again.
    frame->GetDocking().CreatePaneWindows();
    EXPECT_EQ(made, 1) << "a window is made once per frame";
}

TEST_F(CMainFrameTest, TheMessagesPaneClosesLikeTheOtherPanes)
{
    CMainFrame* frame = MakeFrame();
    QDockWidget* pane = frame->GetDocking().GetPaneManager().FindPane(MainFrameDocking::paneMessages);
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->features().testFlag(QDockWidget::DockWidgetClosable)) << "it has a close button";

    CommandDispatcher& dispatcher = frame->GetCommandDispatcher();
    // The pane starts closed, so the first run of the command opens it and each further run
    // reverses the state. The check mark has to agree after every step.
    for (const bool shown : {true, false, true, false}) {
        ASSERT_TRUE(dispatcher.Execute(ID_VIEW_MESSAGES_WINDOW)); // the menu item and F4
        EXPECT_EQ(!pane->isHidden(), shown);
        EXPECT_EQ(Query(*frame, ID_VIEW_MESSAGES_WINDOW).GetCheck(), std::optional<int>(shown ? 1 : 0));
    }
    frame->ShowMessagesPane();
    ASSERT_FALSE(pane->isHidden());
    pane->close(); // its close button
    EXPECT_TRUE(pane->isHidden());
    // The pane was closed without the command this time. The check mark is still right because it
    // follows the pane and not a count of command runs.
    EXPECT_EQ(Query(*frame, ID_VIEW_MESSAGES_WINDOW).GetCheck(), std::optional<int>(0));
}

TEST_F(CMainFrameTest, AClickOnTheEmptyWorkspaceFocusesTheCurrentDocumentsView)
{
    FakeDocument document(m_log);
    auto* currentView = new FocusableView; // owned by its MDI window
    // Takes the place of the recording view, which is no widget and could not receive the focus.
    document.viewTarget = currentView;
    CurrentDocumentRouting::Register(&document);
    CMainFrame* frame = MakeFrame();
    QMdiArea* area = frame->GetMdiArea();
    // The current document's view and another MDI window, which is the active one.
    QMdiSubWindow* viewChild = area->addSubWindow(currentView);
    // The two windows lie one above the other at the top left, from 0 to 60 and from 70 to 130 in
    // height, so the lower right corner of the workspace stays free for the click.
    viewChild->setGeometry(0, 0, 150, 60);
    viewChild->show();
    auto* other = new QLineEdit;
    QMdiSubWindow* otherChild = area->addSubWindow(other);
    otherChild->setGeometry(0, 70, 150, 60);
    otherChild->show();
    area->setActiveSubWindow(otherChild);
    other->setFocus();
    QCoreApplication::processEvents();
    // The focus must be elsewhere before the click, or the final check would prove nothing.
    ASSERT_NE(frame->focusWidget(), currentView);

    const QPoint empty(area->viewport()->width() - 10, area->viewport()->height() - 10);
    // Makes sure that the point hits the bare workspace and not one of the MDI windows, even when
    // the area turns out small.
    ASSERT_EQ(area->viewport()->childAt(empty), nullptr);
    QTest::mouseClick(area->viewport(), Qt::LeftButton, Qt::NoModifier, empty);
    EXPECT_EQ(frame->focusWidget(), currentView);
}

TEST_F(CMainFrameTest, TheShellsPrintRequestStartsOneReportASecondLater)
{
    FakeDocument document(m_log);
    CurrentDocumentRouting::Register(&document);
    CMainFrame* frame = MakeFrame();
    int reports = 0;
    CalvetroApp::GetServices().startReport = [&reports] { ++reports; };

    ASSERT_TRUE(frame->OnCmdMsg(ID_FILE_PRINT_DIRECT, CN_COMMAND, nullptr));
    // The second request joins the one already waiting and does not start a report of its own.
    ASSERT_TRUE(frame->OnCmdMsg(ID_FILE_PRINT_DIRECT, CN_COMMAND, nullptr)); // within the second
    EXPECT_TRUE(frame->IsReportPending());
    EXPECT_EQ(reports, 0);
    // Each request asks the document to skip its next close, although only one report is waiting.
    EXPECT_EQ(document.skipNextCloseRequests, 2) << "the document keeps itself for the report";
    EXPECT_EQ(document.cancelSkipRequests, 0);
    // The wait ends (the timer's handler, called here): one report for both requests, and the
    // user's next close closes the document again.
    frame->StartDeferredReport();
    EXPECT_EQ(reports, 1);
    // One cancel is sent for both skip requests, when the report starts.
    EXPECT_EQ(document.cancelSkipRequests, 1);
    EXPECT_FALSE(frame->IsReportPending());

    // Without the report library the event log says so.
    CalvetroApp::GetServices().startReport = nullptr;
    const int before = frame->GetDocking().GetMessagesWindow()->GetLineCount();
    // The request is accepted and waits as before. That no report can be made is noticed only when
    // the wait ends.
    ASSERT_TRUE(frame->OnCmdMsg(ID_FILE_PRINT_DIRECT, CN_COMMAND, nullptr));
    frame->StartDeferredReport();
    QCoreApplication::processEvents();
    EXPECT_FALSE(frame->IsReportPending());
    OutputWindow* messages = frame->GetDocking().GetMessagesWindow();
    ASSERT_EQ(messages->GetLineCount(), before + 1);
    EXPECT_TRUE(
        messages->GetLineText(before).endsWith(QStringLiteral("Reports are not available in this program.")));
}

TEST_F(CMainFrameTest, AMaximisedChildsCaptionNamesTheProgramOnce)
{
    const QString name = QStringLiteral("Tessaro Calvetro");
    // The display name belongs to the whole application, so it is kept and put back at the end for
    // the tests that follow.
    const QString savedName = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName(name);
    CMainFrame* frame = MakeFrame();
    frame->SetTitle(CString(name));
    // What the window system shows: the title, and the display name appended unless it ends so.
    const auto shown = [frame, &name] {
        const QString title = frame->windowTitle();
        return title.endsWith(name) ? title : title + QStringLiteral(" \u2014 ") + name;
    };
    EXPECT_EQ(shown(), name);

    auto* picture = new QLabel(QStringLiteral("picture"));
    picture->setWindowTitle(QStringLiteral("hall.irt"));
    QMdiSubWindow* child = frame->GetMdiArea()->addSubWindow(picture);
    // A maximized MDI child has no caption of its own, so its title appears in the frame's
    // caption.
    child->showMaximized();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown().count(name), 1) << shown().toStdString();
    EXPECT_TRUE(shown().contains(QStringLiteral("hall.irt"))) << shown().toStdString();

    child->showNormal();
    QCoreApplication::processEvents();
    // Once the child is restored, the file name has to leave the frame's caption again.
    EXPECT_EQ(shown(), name);
    QGuiApplication::setApplicationDisplayName(savedName);
}

TEST(CMainFrameHelpersTest, BlendColorMixesChannels)
{
    // Red is halfway between 0 and 255, which is 127.5 and is cut to 127. Green is halfway between
    // 100 and 200, which is 150. Blue runs from 255 down to 0 and gives 127 again.
    EXPECT_EQ(CMainFrame::BlendColor(QColor(0, 100, 255), QColor(255, 200, 0), 0.5), QColor(127, 150, 127));
    // The factor is the share of the second colour: 0 returns the first colour unchanged and 1
    // returns the second.
    EXPECT_EQ(CMainFrame::BlendColor(QColor(10, 20, 30), QColor(200, 200, 200), 0.0), QColor(10, 20, 30));
    EXPECT_EQ(CMainFrame::BlendColor(QColor(10, 20, 30), QColor(200, 201, 202), 1.0), QColor(200, 201, 202));
}

} // namespace
} // namespace tessaro
