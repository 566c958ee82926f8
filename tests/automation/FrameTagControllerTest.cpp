// The frame tag: what a live frame carries for each {tag, automation running} pair and what the
// Frame Tag pane shows then; which project events read the tag again; the entry box; the pane's
// requests to its host; and a main-window shortcut pressed while the pane has the focus.
#include "automation/FrameTagController.h"
#include "acquisition/LiveTestSupport.h"
#include "acquisition/RealtimeSupply.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "app/Project.h"
#include "automation/FrameTagStatusDialog.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/dravune/SettingsProfileNull.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/ostrel/CDialogEnter.h"
#include "platform/zentaro/DAQDevicePool.h"
#include "platform/zentaro/PTZDevice.h"
#include "platform/zentaro/RealtimeFactoryPTZ.h"
#include "platform/zentaro/SimulatedScene.h"
#include "platform/zentaro/ThreadSafePTZDevice.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tessaro {
namespace {

// An environment that lets automation start and stop without hardware: shared settings are null
// profiles, the device pool, PTZ factory and PTZ wrapper come back empty, the clock stays at 0 and
// pumping messages does nothing.
ProcessControlMode::Environment QuietEnvironment()
{
    ProcessControlMode::Environment env;
    env.sharedSection = [](const CString&) {
        return CRefcountPtr<SettingsProfile>(new SettingsProfileNull());
    };
    env.createDAQPool = [](const SettingsProfile&, std::vector<CString>&) {
        return CRefcountPtr<DAQDevicePool>();
    };
    env.createPTZFactory = [](const CRefcountPtr<SettingsProfile>&) {
        return std::unique_ptr<RealtimeFactoryPTZ>();
    };
    env.wrapPTZDevice = [](const CRefcountPtr<PTZDevice>&) { return CRefcountPtr<ThreadSafePTZDevice>(); };
    env.tickMs = [] { return std::int64_t(0); };
    env.pumpMessages = [](int) {};
    return env;
}

// Notes the tag at each change event. It asks the controller during the callback, so an entry also
// shows that the new tag was in place before the sinks were told.
struct ChangeCounter final : public FrameTagControllerEventSink
{
    void OnFrameTagChanged(FrameTagController& controller) override
    {
        tags.push_back(controller.GetTag().str());
    }
    std::vector<std::string> tags;
};

class FrameTagControllerTest : public ::testing::Test
{
protected:
    // The order matters: the folder and the profile path are set before the project is created, so
    // its settings and files stay in the temporary directory. The controller comes after the mode
    // and the project because it is built from references to both.
    FrameTagControllerTest()
    {
        QDir().mkpath(m_dir.filePath(QStringLiteral("Projects")));
        WinAppRegistry::SetProfilePath(m_dir.filePath(QStringLiteral("profile.ini")));
        project = std::make_unique<Project>(m_dir.filePath(QStringLiteral("Projects")), 0);
        mode = std::make_unique<ProcessControlMode>(QuietEnvironment());
        controller = std::make_unique<FrameTagController>(*mode, *project);
        controller->GetEventSource().AddSink(changes);
    }
    // Takes things down against their dependencies. The sink is the last member and would be
    // destroyed first, so it is removed before anything else. Automation stops while the
    // controller still exists, and the controller goes before the mode and the project it was
    // built on. The supply is taken off the document before the document is deleted.
    ~FrameTagControllerTest() override
    {
        controller->GetEventSource().RemoveSink(changes);
        mode->StopAutomationMode();
        controller.reset();
        // A document exists only in tests that called Connect, and it has a supply only if
        // creating one worked.
        if (document && GetRealtimeSupply(*document))
            SetRealtimeSupply(*document, nullptr);
        document.reset();
        mode.reset();
        project.reset();
        WinAppRegistry::SetProfilePath(QString());
    }

    // The live document with a running simulated camera.
    RealtimeSupply* Connect()
    {
        // The document is created before the supply, and the destructor later finds the supply
        // through this document. The fixture keeps no pointer to the supply itself.
        document = std::make_unique<ThermoDoc>();
        return RealtimeSupply::Create(
            test::SupplyParameters(test::ConnectSimulated(32, 24, 25.0), 25.0, 5.0, 10));
    }

    // Reads the tag from the project's section and not from the controller, so a test can tell
    // what was stored from what is in memory.
    CString SavedTag() const
    {
        return project->GetSection(FrameTagController::SectionName)->GetString("FrameTag");
    }

    test::LiveSettings settings{""};
    // Declared ahead of the project so that it is destroyed after it; the folder still exists
    // while the project goes away.
    QTemporaryDir m_dir;
    std::unique_ptr<Project> project;
    std::unique_ptr<ProcessControlMode> mode;
    std::unique_ptr<FrameTagController> controller;
    std::unique_ptr<ThermoDoc> document;
    ChangeCounter changes;
};

TEST_F(FrameTagControllerTest, ArrivingFramesCarryTheTagAsEnteredOnlyWhileAutomationRuns)
{
    struct Case
    {
        const char* tag;
        bool running;
        const char* stamped; // the frame's text after it arrived
        const char* shown;   // the pane's link
    };
    // The stamp uses the tag as entered, the pane a trimmed one. Three blanks are therefore
    // stamped on the frame although the pane says there is no tag, while an empty tag leaves the
    // camera's text. With automation off the frame keeps the camera's text too, but the pane still
    // shows the tag.
    const Case cases[] = {
        {"batch 7", true, "batch 7", "batch 7"},      {"  batch 8 ", true, "  batch 8 ", "batch 8"},
        {"   ", true, "   ", "No frame tag"},         {"", true, "from camera", "No frame tag"},
        {"batch 7", false, "from camera", "batch 7"}, {"", false, "from camera", "No frame tag"},
    };
    RealtimeSupply* supply = Connect();
    ASSERT_NE(supply, nullptr);
    FrameTagStatusDialog pane;
    ASSERT_TRUE(pane.Create(*controller, nullptr));
    const SimulatedScene scene(SimulatedSceneSettings{16, 12, 3, 10.0, 0.0});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.tag + (c.running ? "' running" : "' off"));
        controller->SetTag(c.tag);
        // The running cases come first and share one session; the guard keeps the mode from being
        // started again. The cases with automation off follow, and the second of them stops a mode
        // that is already stopped.
        if (c.running && !mode->IsAutomationModeRunning())
            mode->OnAutomationModeStarted(new ProcessControlSession());
        if (!c.running)
            mode->StopAutomationMode();
        CThermoPtr frame = scene.Render(0);
        // A known text from the camera makes an unstamped frame recognisable.
        frame->SetMessageText("from camera");
        // Tells the supply's sinks directly instead of waiting for the simulated camera. The frame
        // goes by address, so the sinks can change it, and the checks below rely on their having
        // finished when this call returns.
        supply->NotifySinks(&RealtimeSupplyEventSink::OnFrameArrived, supply, &frame);
        EXPECT_EQ(frame->GetMessageText().str(), c.stamped);
        EXPECT_EQ(pane.GetLink()->text().toStdString(), c.shown);
        EXPECT_EQ(pane.GetLink()->toolTip().toStdString(), c.shown);
        // The project keeps the tag with its blanks; trimming is for display only.
        EXPECT_EQ(SavedTag().str(), c.tag);
    }
}

TEST_F(FrameTagControllerTest, ARevertReadsTheTagAgainAndALoadKeepsTheTagInMemory)
{
    controller->SetTag("saved");
    ASSERT_TRUE(project->Save());
    controller->SetTag("typed");
    // Forgets the events of the two SetTag calls, so the list below holds what the revert alone
    // caused: one event, carrying the saved tag.
    changes.tags.clear();

    EXPECT_TRUE(project->DiscardChanges());
    EXPECT_EQ(controller->GetTag().str(), "saved");
    EXPECT_EQ(changes.tags, std::vector<std::string>{"saved"});

    // A second project with a tag of its own; loading it leaves the tag in memory alone.
    const QString first = project->GetFilePath();
    const QString second = QFileInfo(first).dir().filePath(QStringLiteral("second.pproj"));
    // The copy is taken while the project file holds the tag "saved". The first project is then
    // saved again with "kept", so the two files differ, and the "saved" read at the end can only
    // have come from the second.
    ASSERT_TRUE(QFile::copy(first, second));
    controller->SetTag("kept");
    ASSERT_TRUE(project->Save());
    changes.tags.clear();
    project->Load("second");
    // The loaded file says "saved", so "kept" shows that the load did not read the tag again; the
    // empty list shows that no change was announced either.
    EXPECT_EQ(controller->GetTag().str(), "kept");
    EXPECT_TRUE(changes.tags.empty());

    // A tag entered now goes into the loaded project; reverting reads that project's saved tag.
    controller->SetTag("second's");
    EXPECT_EQ(project->GetName().str(), "second");
    EXPECT_EQ(SavedTag().str(), "second's");
    EXPECT_TRUE(project->DiscardChanges());
    EXPECT_EQ(controller->GetTag().str(), "saved");
}

TEST_F(FrameTagControllerTest, TheEntryBoxSetsTheTextAsEnteredOnOkOnly)
{
    controller->SetTag("old");
    FrameTagStatusDialog pane;
    ASSERT_TRUE(pane.Create(*controller, nullptr));
    // Cancel comes first because it must leave "old" in place: the OK round then expects to be
    // offered the same text. The other way round, the second box would offer the new tag.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        CString caption;
        CString offered;
        // The click below opens a modal box and does not return until the box closes. This
        // callback is queued beforehand, so the box's own event loop runs it; it reads the box,
        // types and closes it. The captured locals are still alive then, since the click has not
        // yet returned.
        QTimer::singleShot(0, [&] {
            auto* entry = dynamic_cast<CDialogEnter*>(QApplication::activeModalWidget());
            ASSERT_NE(entry, nullptr);
            caption = CString(entry->windowTitle());
            offered = entry->GetText();
            entry->findChild<QLineEdit*>()->setText(QStringLiteral(" new tag "));
            if (ok)
                entry->accept();
            else
                entry->reject();
        });
        QTest::mouseClick(pane.GetLink(), Qt::LeftButton);
        EXPECT_EQ(caption.str(), "Frame Tag");
        EXPECT_EQ(offered.str(), "old");
        // After OK the controller holds the blanks as typed, while the link shows the trimmed
        // text.
        EXPECT_EQ(controller->GetTag().str(), ok ? " new tag " : "old");
        EXPECT_EQ(pane.GetLink()->text().toStdString(), ok ? "new tag" : "old");
    }
}

TEST_F(FrameTagControllerTest, ThePaneAsksItsHostToShowItWhileAutomationRunsAndHasOneController)
{
    FrameTagStatusDialog pane;
    std::vector<bool> requests;
    pane.SetPaneVisibilityHook([&](bool show) { requests.push_back(show); });
    ASSERT_TRUE(pane.Create(*controller, nullptr));
    // A second Create is refused and the pane stays with its first controller.
    EXPECT_FALSE(pane.Create(*controller, nullptr));
    EXPECT_EQ(pane.GetController(), controller.get());

    mode->OnAutomationModeStarted(new ProcessControlSession());
    mode->StopAutomationMode();
    // The list starts with the request to show, so creating the pane while automation is off asked
    // for nothing.
    EXPECT_EQ(requests, (std::vector<bool>{true, false}));

    // A destroyed pane is no longer told.
    {
        // Both panes write to the same list. Once this one is destroyed, the next start must add
        // one true, from the first pane; a second true would mean the destroyed pane was still
        // being told.
        FrameTagStatusDialog gone;
        gone.SetPaneVisibilityHook([&](bool show) { requests.push_back(show); });
        ASSERT_TRUE(gone.Create(*controller, nullptr));
    }
    controller->SetTag("after");
    mode->OnAutomationModeStarted(new ProcessControlSession());
    EXPECT_EQ(requests, (std::vector<bool>{true, false, true}));
}

TEST_F(FrameTagControllerTest, AMainWindowShortcutWorksWhileThePaneHasTheFocus)
{
    QMainWindow window;
    int triggered = 0;
    auto* action = new QAction(&window);
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    // With this context Qt fires the action when the window is active, whichever child has the
    // focus, unless that child takes the key for itself. The test makes sure that the pane's link
    // does not.
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, [&] { ++triggered; });
    window.addAction(action);
    // Allocated with new because setCentralWidget hands the pane to the window, which deletes it.
    auto* pane = new FrameTagStatusDialog();
    ASSERT_TRUE(pane->Create(*controller, &window));
    window.setCentralWidget(pane);
    window.show();
    window.activateWindow();
    // Focus and window shortcuts need an active window, and activation may arrive later through
    // the event loop, so the test waits for it before setting the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    pane->GetLink()->setFocus();
    ASSERT_TRUE(pane->GetLink()->hasFocus());
    QTest::keyClick(pane->GetLink(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(triggered, 1);
}

} // namespace
} // namespace tessaro
