// The automation panel and its status pane over a process-control mode with fake devices: the
// run state and the button, the DAQ and P&T states with their colours, the LEDs on the mode's
// posted flag events, the frame rate of the followed supply, the header colour, the remembered
// pane states and the timer that brings the docking pane to view; and the panel in the running
// main frame.
#include "automation/ProcessControlPanel.h"

#include "acquisition/ImageRecorderParameters.h"
#include "acquisition/LiveTestSupport.h"
#include "acquisition/RealtimeSupply.h"
#include "acquisition/RunningRecordingLocation.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "app/AppMessageTypes.h"
#include "app/IVisualTheme.h"
#include "automation/FrameTagStatusDialog.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlModeFakes.h"
#include "automation/ProcessControlModeHolders.h"
#include "automation/ProcessControlPanelStyler.h"
#include "automation/ProcessControlSession.h"
#include "automation/ProcessControlStatusDialog.h"
#include "automation/UnattendedImageRecorder.h"
#include "automation/UnattendedTrendRecorderStatusDialog.h"
#include "panes/MainFrameFixture.h"
#include "panes/PanesTestSupport.h"
#include "platform/dravune/RunLater.h"
#include "platform/dravune/SettingsProfileNull.h"
#include "platform/norvaly/NorvalyProcessingMark.h"
#include "platform/ostrel/DockingPaneManager.h"

#include "common/QtPrinters.h"

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <utility>
#include <vector>

using namespace tessaro;

namespace {

using test::DeviceCounts;
using test::FakeHead;
using test::FakePool;
using test::FakePTZFactory;

// A module that reads DAQ inputs, so that "not ready" counts.
struct InputUser final : public ProcessControlDeviceUser
{
    bool UsesDAQInputs() const override { return true; }
};

class ProcessControlPanelTest : public ::testing::Test
{
protected:
    ProcessControlPanelTest()
    {
        ProcessControlMode::Environment env;
        env.sharedSection = [this](const CString&) { return section; };
        env.createDAQPool = [this](const SettingsProfile& daq, std::vector<CString>&) {
            // The raw pointer is kept so that a test can set the pool's state; the counted pointer
            // returned below owns the pool. It may be used only while somebody still holds the
            // pool.
            pool = new FakePool(counts, daq);
            return CRefcountPtr<DAQDevicePool>(pool);
        };
        env.createPTZFactory = [this](const CRefcountPtr<SettingsProfile>&) {
            return std::make_unique<FakePTZFactory>(counts, nullptr);
        };
        env.wrapPTZDevice = [](const CRefcountPtr<PTZDevice>& device) {
            // The cast is unchecked, so a device that reaches this function must be a FakeHead.
            return CRefcountPtr<ThreadSafePTZDevice>(static_cast<FakeHead*>(device.Get()));
        };
        env.postpone = [this](const CRefcountPtr<RunLaterObject>& call) {
            // The call is queued and not run, which lets a test look at the state between a change
            // and the delivery of its event.
            posted.push_back(call);
            return true;
        };
        mode = std::make_unique<ProcessControlMode>(std::move(env));
    }
    ~ProcessControlPanelTest() override
    {
        // The panel goes first because its services hold a raw pointer to the mode. The mode is
        // then stopped while the members its environment writes to still exist.
        panel.reset();
        mode->StopAutomationMode();
        // Runs after every test, including those that never added the user.
        mode->RemoveDeviceUser(inputs);
    }

    // The functions capture the fixture and read its members when called, so assigning live, alarm
    // or canOpenSetup changes the next answer without making a new panel.
    ProcessControlPanel::Services Services()
    {
        ProcessControlPanel::Services services;
        services.mode = mode.get();
        services.lockAutomationPane = [this](bool lock) { locks.push_back(lock); };
        services.showAutomationPane = [this] { ++dockingPaneShown; };
        services.isRealtimeModeLive = [this] { return live; };
        services.isAnyAlarmOn = [this] { return alarm; };
        services.canOpenSetup = [this] { return canOpenSetup; };
        services.openSetupDialog = [this]() -> QDialog* {
            // The fixture owns the dialog and the panel gets a plain pointer. Opening another one
            // deletes the previous dialog.
            setupDialog = std::make_unique<QDialog>();
            return setupDialog.get();
        };
        services.showError = [this](const CString& text) { errors.push_back(text); };
        services.setTimer = [this](QObject& owner, int id, int ms, std::function<void()>) {
            // Keyed by owner and id, so two owners may use the same id, and setting a timer again
            // replaces its interval. The callback is ignored: a test calls the handler itself.
            timers[{&owner, id}] = ms;
        };
        services.killTimer = [this](QObject& owner, int id) { timers.erase({&owner, id}); };
        return services;
    }

    // Set the members that matter at creation, such as canOpenSetup, before this call. The
    // returned reference belongs to the panel and ends with it.
    ProcessControlStatusDialog& MakePanel()
    {
        panel = std::make_unique<ProcessControlPanel>(Services());
        EXPECT_TRUE(panel->CreateEx(nullptr, 7));
        return *panel->GetStatusPane();
    }

    // The event loop's turn: the mode's posted flag events.
    void RunPosted()
    {
        while (!posted.empty()) {
            // The call is copied and taken off the queue before it runs: the copy keeps it alive,
            // and Run may post further calls, which this same loop then delivers.
            const CRefcountPtr<RunLaterObject> call = posted.front();
            posted.pop_front();
            call->Run();
        }
    }

    void Start() { mode->OnAutomationModeStarted(new ProcessControlSession()); }

    template <class T>
    T& Control(const char* id) const
    {
        T* control = panel->GetStatusPane()->findChild<T*>(QLatin1String(id));
        EXPECT_NE(control, nullptr) << id;
        return *control;
    }
    QString Text(const char* id) const { return Control<QLabel>(id).text(); }
    // Reads the colour from the label's palette, so the check needs neither a visible window nor a
    // rendered pixel.
    QColor Background(const char* id) const { return Control<QLabel>(id).palette().color(QPalette::Window); }
    QColor Foreground(const char* id) const
    {
        return Control<QLabel>(id).palette().color(QPalette::WindowText);
    }
    QPushButton& Button() const { return Control<QPushButton>("108"); }
    // A timer that is noted with another interval counts as not running.
    bool TimerRuns(QObject& owner, int id, int ms) const
    {
        const auto found = timers.find({&owner, id});
        return found != timers.end() && found->second == ms;
    }

    // The neutral colours are read from the application's palette at the time of the comparison,
    // so the expectations follow whatever theme the tests run under.
    static QColor SystemText() { return QApplication::palette().color(QPalette::ButtonText); }
    static QColor SystemFace() { return QApplication::palette().color(QPalette::Button); }

    DeviceCounts counts;
    CRefcountPtr<SettingsProfile> section = new SettingsProfileNull();
    FakePool* pool = nullptr;
    // Declared before mode, like posted, so both are destroyed after it.
    InputUser inputs;
    std::deque<CRefcountPtr<RunLaterObject>> posted;
    std::unique_ptr<ProcessControlMode> mode;

    // Keeps every lock and unlock in order, not just the latest, so a superfluous call is noticed
    // too.
    std::vector<bool> locks;
    int dockingPaneShown = 0;
    bool live = true;
    bool alarm = false;
    bool canOpenSetup = true;
    std::unique_ptr<QDialog> setupDialog;
    std::vector<CString> errors;
    std::map<std::pair<QObject*, int>, int> timers;
    std::unique_ptr<ProcessControlPanel> panel;
};

// Walks one panel through start, stop and start again. The rows build on each other, so their
// order matters.
TEST_F(ProcessControlPanelTest, StartAndStopSwitchRunStateButtonAreasAndThePaneLock)
{
    ProcessControlStatusDialog& status = MakePanel();
    EXPECT_TRUE(TimerRuns(status, ProcessControlStatusDialog::kStateTimer, 500));
    EXPECT_TRUE(panel->IsPaneVisible(ProcessControlPanel::paneStatus));
    EXPECT_TRUE(panel->IsPaneExpanded(ProcessControlPanel::paneStatus));

    struct Step
    {
        bool start;
        const char* runState;
        const char* button;
        bool green;
        // The whole history up to this row. The third row expects {true, false, true}, which holds
        // only if each switch called the lock service exactly once.
        std::vector<bool> locks;
    };
    const Step steps[] = {
        {true, "Running", "Stop", true, {true}},
        {false, "Stopped", "Setup", false, {true, false}},
        {true, "Running", "Stop", true, {true, false, true}},
    };
    EXPECT_EQ(Text("443"), QStringLiteral("Stopped"));
    EXPECT_EQ(Button().text(), QStringLiteral("Setup"));
    for (const Step& step : steps) {
        if (step.start)
            Start();
        else
            Button().click(); // Stop
        EXPECT_EQ(mode->IsAutomationModeRunning(), step.start);
        EXPECT_EQ(status.IsRunningShown(), step.start);
        EXPECT_EQ(Text("443"), QString::fromUtf8(step.runState));
        EXPECT_EQ(Button().text(), QString::fromUtf8(step.button));
        EXPECT_EQ(Background("443"), step.green ? ProcessControlPanel::kGreen : SystemFace())
            << step.runState;
        EXPECT_EQ(Foreground("443"), step.green ? QColor(255, 255, 255) : SystemText()) << step.runState;
        EXPECT_EQ(locks, step.locks);
        EXPECT_EQ(status.GetCollapser().IsAreaShown(QStringLiteral("running_controls")), step.start);
        EXPECT_TRUE(status.GetCollapser().IsAreaShown(QStringLiteral("leds")));
        // The panel is never shown in this test, so isVisible would be false throughout; isHidden
        // tells whether the label itself was hidden.
        EXPECT_EQ(Control<QLabel>("666").isHidden(), !step.start);
    }
    // A start shows the status pane and brings the docking pane to view shortly after.
    EXPECT_TRUE(TimerRuns(*panel, ProcessControlPanel::kShowPaneTimer, 10));
    // Stands for the timer firing. The handler has to kill its timer, or the docking pane would be
    // brought to view again every 10 ms.
    panel->OnShowPaneTimer();
    EXPECT_FALSE(TimerRuns(*panel, ProcessControlPanel::kShowPaneTimer, 10)) << "once";
    EXPECT_EQ(dockingPaneShown, 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ProcessControlPanelTest, TheFrameTagPaneIsShownOnlyWhileAutomationRuns)
{
    MakePanel();
    constexpr int frameTag = ProcessControlPanel::paneFrameTag;
    ASSERT_NE(dynamic_cast<FrameTagStatusDialog*>(panel->GetPaneWindow(frameTag)), nullptr);
    // Compares the whole list, so the order of the panes in the panel is fixed here as well.
    EXPECT_EQ(
        panel->GetPaneIds(),
        (std::vector<int>{ProcessControlPanel::paneStatus, frameTag, ProcessControlPanel::paneImageRecorder,
                          ProcessControlPanel::paneTrendRecorder, ProcessControlPanel::paneConditions}));
    EXPECT_EQ(panel->GetPaneTitle(frameTag), QStringLiteral("Frame Tag"));
    EXPECT_FALSE(panel->IsPaneVisible(frameTag));
    Start();
    EXPECT_TRUE(panel->IsPaneVisible(frameTag));
    EXPECT_TRUE(panel->IsPaneExpanded(frameTag)) << "never touched by the user";
    // Stops through the mode and not through the button, so the pane must follow the mode's own
    // notification.
    mode->StopAutomationMode();
    EXPECT_FALSE(panel->IsPaneVisible(frameTag));
}

// The recorders' panes ask for themselves: the image recorder's while it runs, the trend
// recorder's while it is attached to a live document.
TEST_F(ProcessControlPanelTest, TheRecorderPanesAreShownWhileTheirRecordersRunOrAreAttached)
{
    MakePanel();
    constexpr int image = ProcessControlPanel::paneImageRecorder;
    constexpr int trend = ProcessControlPanel::paneTrendRecorder;
    EXPECT_EQ(panel->GetPaneTitle(image), QStringLiteral("Image Recorder"));
    EXPECT_EQ(panel->GetPaneTitle(trend), QStringLiteral("Trend Recorder"));
    EXPECT_FALSE(panel->IsPaneVisible(image));
    EXPECT_FALSE(panel->IsPaneVisible(trend));
    QTemporaryDir dir;
    ImageRecorderParameters parameters;
    parameters.runningLocation = new RunningRecordingLocation(
        RecordingLocationPtr(new RecordingLocation(CString(dir.path()), "rec", 1)), false);
    // Started directly while automation mode is off: the pane's visibility depends on the
    // recorder, not on the run state. The recorder is stopped again before the temporary directory
    // goes out of scope.
    mode->GetUnattendedImageRecorder().Start(parameters);
    EXPECT_TRUE(panel->IsPaneVisible(image));
    EXPECT_TRUE(panel->IsPaneExpanded(image));
    mode->GetUnattendedImageRecorder().Stop();
    EXPECT_FALSE(panel->IsPaneVisible(image));
    auto* trendPane = dynamic_cast<UnattendedTrendRecorderStatusDialog*>(panel->GetPaneWindow(trend));
    ASSERT_NE(trendPane, nullptr);
    // The notification is called by hand and without a document, since only the fact of being
    // attached matters for the visibility.
    trendPane->OnTrendRecorderAttached(nullptr);
    EXPECT_TRUE(panel->IsPaneVisible(trend));
    trendPane->OnTrendRecorderDetached(nullptr);
    EXPECT_FALSE(panel->IsPaneVisible(trend));
}

TEST_F(ProcessControlPanelTest, TheButtonIsEnabledWhileRunningOrWhileTheSetupMayOpen)
{
    // Set before the panel is made, because the button gets its first state during creation.
    canOpenSetup = false;
    MakePanel();
    const AppMessage idle{AppMsg::IdleTick, 1, nullptr, nullptr};
    EXPECT_FALSE(Button().isEnabled());
    canOpenSetup = true;
    EXPECT_FALSE(Button().isEnabled()) << "re-evaluated on the idle tick";
    panel->GetStatusPane()->OnAppMessage(idle);
    EXPECT_TRUE(Button().isEnabled());

    // Setup opens the dialog without blocking; its end re-evaluates the button.
    Button().click();
    ASSERT_NE(setupDialog, nullptr);
    // Remembered for ending the dialog below; setupDialog remains the owner.
    QDialog* first = setupDialog.get();
    canOpenSetup = false; // the open dialog holds the setup token
    panel->GetStatusPane()->OnAppMessage(idle);
    EXPECT_FALSE(Button().isEnabled());
    canOpenSetup = true;
    first->done(QDialog::Rejected);
    EXPECT_TRUE(Button().isEnabled());

    // A click between two ticks asks again: nothing opens while it may not.
    setupDialog.reset();
    canOpenSetup = false;
    // No tick has passed since canOpenSetup changed, so the button is still enabled from before.
    // The handler must therefore ask the service itself, and it disables the button when the
    // answer is no.
    panel->GetStatusPane()->OnButton();
    EXPECT_EQ(setupDialog, nullptr);
    EXPECT_FALSE(Button().isEnabled());

    // Running: Stop is always offered.
    Start();
    // canOpenSetup is still false here, so the button can be enabled only because automation runs.
    panel->GetStatusPane()->OnAppMessage(idle);
    EXPECT_TRUE(Button().isEnabled());
}

// Drives the fake pool through its states and reads text and colours after each timer call. Before
// the start and after the pool's release the label has to be empty and neutral.
TEST_F(ProcessControlPanelTest, DAQStatesHaveTheirTextsAndColours)
{
    mode->AddDeviceUser(inputs);
    // Holds the pool for the length of the test, which keeps the fixture's raw pool pointer usable
    // until Release.
    DAQDevicePoolHolder daq(*mode);
    // Runs the environment's createDAQPool, which fills in pool; hence the check that follows.
    mode->AcquireDAQDevicePool(daq.Ref());
    ASSERT_NE(pool, nullptr);
    ProcessControlStatusDialog& status = MakePanel();
    // Stopped: no DAQ state, and its line is collapsed.
    EXPECT_EQ(Text("803"), QString());
    EXPECT_EQ(Background("803"), SystemFace());
    EXPECT_TRUE(Control<QLabel>("803").isHidden());
    Start();
    EXPECT_TRUE(status.GetCollapser().IsAreaShown(QStringLiteral("daq_status")));
    EXPECT_FALSE(Control<QLabel>("803").isHidden());

    struct Case
    {
        int state;
        const char* text;
        QColor background;
    };
    // States 1 and 2 share one look, as do 3 and 4. State 7 has no text but keeps the blue
    // background, unlike a missing pool, which gives neutral colours. The final 0 shows that the
    // label recovers from such a state.
    const Case cases[] = {
        {0, "DAQ OK", ProcessControlPanel::kGreen},
        {1, "DAQ not ready", ProcessControlPanel::kBlue},
        {2, "DAQ not ready", ProcessControlPanel::kBlue},
        {3, "DAQ recovering", ProcessControlPanel::kRed},
        {4, "DAQ recovering", ProcessControlPanel::kRed},
        {5, "DAQ failed", ProcessControlPanel::kRed},
        {7, "", ProcessControlPanel::kBlue},
        {0, "DAQ OK", ProcessControlPanel::kGreen},
    };
    for (const Case& c : cases) {
        pool->state = c.state;
        // A changed state reaches the label through the timer's handler, so it is called after
        // each assignment.
        status.OnStateTimer();
        EXPECT_EQ(Text("803"), QString::fromUtf8(c.text)) << c.state;
        EXPECT_EQ(Background("803"), c.background) << c.state;
        EXPECT_EQ(Foreground("803"), QColor(255, 255, 255)) << c.state;
    }
    // The pool gone: nothing can be read.
    daq.Release();
    status.OnStateTimer();
    EXPECT_EQ(Text("803"), QString());
    EXPECT_EQ(Background("803"), SystemFace());
    EXPECT_EQ(Foreground("803"), SystemText());
}

// The head is connected before the panel exists, yet its areas appear only with the start. After
// that, the state timer carries changes of the fake head into the labels.
TEST_F(ProcessControlPanelTest, PanTiltStateAndTextFollowTheSharedHead)
{
    PTZDeviceHolder head(*mode);
    mode->ConnectPTZDevice(false, head.Ref());
    auto* fake = static_cast<FakeHead*>(head.Get());
    // Comes back as the second line of the details text, "Position: Gate".
    fake->preset = "Gate";
    ProcessControlStatusDialog& status = MakePanel();
    EXPECT_EQ(Text("804"), QString()) << "stopped: not connected";
    EXPECT_FALSE(status.GetCollapser().IsAreaShown(QStringLiteral("ptz_status")));
    Start();
    EXPECT_TRUE(status.GetCollapser().IsAreaShown(QStringLiteral("ptz_status")));
    EXPECT_TRUE(status.GetCollapser().IsAreaShown(QStringLiteral("ptz_info")));
    status.OnStateTimer();
    EXPECT_EQ(Text("804"), QStringLiteral("P&T OK"));
    EXPECT_EQ(Background("804"), ProcessControlPanel::kGreen);
    EXPECT_EQ(Text("667"), QStringLiteral("P&T Patrol: Disabled\nPosition: Gate"));
    fake->ready = false;
    status.OnStateTimer();
    EXPECT_EQ(Text("804"), QStringLiteral("P&T failed"));
    EXPECT_EQ(Background("804"), ProcessControlPanel::kRed);
    EXPECT_EQ(Foreground("804"), QColor(255, 255, 255));
}

TEST_F(ProcessControlPanelTest, FlagEventsFlipTheLedsAtOnceWithoutTheTimer)
{
    ProcessControlStatusDialog& status = MakePanel();
    EXPECT_EQ(status.GetSystemLed(), ProcessControlStatusDialog::kLedOff);
    EXPECT_EQ(status.GetProcessLed(), ProcessControlStatusDialog::kLedOff);
    // The cache key of a null pixmap is 0, so this makes sure that a picture is set before its key
    // is used for comparison.
    ASSERT_NE(Control<QLabel>("770").pixmap().cacheKey(), 0);
    const qint64 offPicture = Control<QLabel>("770").pixmap().cacheKey();

    mode->SetSystemFailure(true);
    EXPECT_EQ(status.GetSystemLed(), ProcessControlStatusDialog::kLedOff) << "the event is posted";
    RunPosted();
    EXPECT_EQ(status.GetSystemLed(), ProcessControlStatusDialog::kLedOn);
    // Different keys mean different pixmaps, so the LED's picture has changed and not just the
    // value that GetSystemLed returns.
    EXPECT_NE(Control<QLabel>("770").pixmap().cacheKey(), offPicture);
    EXPECT_EQ(status.GetProcessLed(), ProcessControlStatusDialog::kLedOff);

    mode->SetAlarmActive(true);
    RunPosted();
    EXPECT_EQ(status.GetProcessLed(), ProcessControlStatusDialog::kLedOn);
    // Both flags are cleared before the queue runs, so one RunPosted has to bring both LEDs back.
    mode->SetSystemFailure(false);
    mode->SetAlarmActive(false);
    RunPosted();
    EXPECT_EQ(status.GetSystemLed(), ProcessControlStatusDialog::kLedOff);
    EXPECT_EQ(status.GetProcessLed(), ProcessControlStatusDialog::kLedOff);
}

TEST_F(ProcessControlPanelTest, HeaderColourIsRedOnAlarmGreenElsePaledOutsideLiveImages)
{
    MakePanel();
    const CRefcountPtr<IRolloutStyler>& styler = panel->GetStyler();
    ASSERT_NE(dynamic_cast<ProcessControlPanelStyler*>(styler.Get()), nullptr);
    struct Case
    {
        bool alarm;
        bool live;
        QColor colour;
    };
    // The pale colours are the mean of the live colour and a grey of 192, rounded down: (82 + 192)
    // / 2 = 137 for the green's red part, and (64 + 192) / 2 = 128 for the red's other two parts.
    const Case cases[] = {
        {false, true, QColor(82, 125, 117)},
        {true, true, QColor(193, 64, 64)},
        {true, false, QColor(192, 128, 128)},
        {false, false, QColor(137, 158, 154)},
    };
    for (const Case& c : cases) {
        // The styler is not told about the change. It has to ask the services on each GetColor, or
        // the second row would still get the first row's colour.
        alarm = c.alarm;
        live = c.live;
        EXPECT_EQ(styler->GetColor(0), c.colour) << c.alarm << c.live;
    }
    // The other colours and the sizes are the theme's.
    EXPECT_EQ(styler->GetColor(1), GetVisualTheme().GetRolloutStyler()->GetColor(1));
    EXPECT_EQ(styler->GetMetric(96, 0), GetVisualTheme().GetRolloutStyler()->GetMetric(96, 0));
}

// Only a collapse made by the user is remembered. One made by the program is undone when a start
// shows the pane again.
TEST_F(ProcessControlPanelTest, APaneTheUserCollapsedStaysCollapsedWhenShown)
{
    MakePanel();
    // The panel needs a size and a processed layout, because the caption is looked up by its
    // position below.
    panel->resize(300, 400);
    panel->show();
    QApplication::processEvents();
    // The caption of the status pane, clicked as the user does.
    QWidget* pane = panel->GetPaneWidget(ProcessControlPanel::paneStatus);
    // A point 20 pixels from the left and just below the middle of the caption: a height of 20
    // would give y = 20 / 2 + 1 = 11.
    const QPoint onCaption(20, panel->GetCaptionHeight() / 2 + 1);
    QWidget* caption = pane->childAt(onCaption);
    ASSERT_NE(caption, nullptr);
    const auto click = [&] {
        // The point is given in the pane's coordinates and must be converted to those of the child
        // that receives the click.
        QTest::mouseClick(caption, Qt::LeftButton, {}, caption->mapFrom(pane, onCaption));
    };

    struct Case
    {
        const char* what;
        std::function<void()> before;
        bool expanded;
    };
    // The rows share one pane and depend on their order: the first start expands it again, the
    // first click then collapses it, and the second click expands it.
    const Case cases[] = {
        {"collapsed by the program", [&] { panel->ExpandPane(ProcessControlPanel::paneStatus, false); },
         true},
        {"collapsed by the user", click, false},
        {"expanded again by the user", click, true},
    };
    for (const Case& c : cases) {
        c.before();
        // Hidden first, so that the start really has to show the pane and decide whether to expand
        // it.
        panel->ShowPane(ProcessControlPanel::paneStatus, false);
        Start();
        EXPECT_TRUE(panel->IsPaneVisible(ProcessControlPanel::paneStatus)) << c.what;
        EXPECT_EQ(panel->IsPaneExpanded(ProcessControlPanel::paneStatus), c.expanded) << c.what;
        mode->StopAutomationMode();
    }
}

TEST_F(ProcessControlPanelTest, AProcessingFrameBringsTheDockingPaneToViewWhileAPaneIsVisible)
{
    MakePanel();
    auto processing = CThermo::Create(4, 3);
    MarkAsProcessingFrame(*processing);
    struct Case
    {
        bool processingFrame;
        bool paneVisible;
        int shown;
    };
    // Whether a pane is visible is decided when the timer fires, not when it is set: the last row
    // has the timer running, but its handler shows nothing.
    const Case cases[] = {{false, true, 0}, {true, true, 1}, {true, false, 0}};
    for (const Case& c : cases) {
        // Clears what the previous row and the panel's creation left behind, so that the timer
        // found below comes from this row's frame.
        timers.clear();
        dockingPaneShown = 0;
        panel->ShowPane(ProcessControlPanel::paneStatus, c.paneVisible);
        // Opening the frame sends content loaded from its document.
        auto document = test::OpenFrames(
            {test::InMemoryFrame("frame", c.processingFrame ? processing : CThermo::Create(4, 3))},
            WorkflowKindSequence);
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(TimerRuns(*panel, ProcessControlPanel::kShowPaneTimer, 10), c.processingFrame);
        if (c.processingFrame)
            panel->OnShowPaneTimer();
        EXPECT_EQ(dockingPaneShown, c.shown) << c.processingFrame << c.paneVisible;
        // Closed within the row, so that the next one opens a document of its own.
        test::CloseDocument(document);
    }
}

// Follows one supply from its announcement to its removal. The label goes from the text for no
// acquisition to "--" while no rate is known, then to a number, and back.
TEST_F(ProcessControlPanelTest, TheFrameRateFollowsTheLiveSupplyOfTheDocument)
{
    MakePanel();
    EXPECT_EQ(Text("666"), QStringLiteral("Image acquisition is not running."));
    ThermoDoc document;
    // The supply is made for the current document, which announces it on the bus.
    RealtimeSupply* supply =
        RealtimeSupply::Create(test::SupplyParameters(test::ConnectSimulated(160, 120, 25), 25, 5, 20));
    ASSERT_NE(supply, nullptr);
    ASSERT_EQ(GetRealtimeSupply(document), supply);
    EXPECT_EQ(panel->GetStatusPane()->GetSupply(), supply);
    EXPECT_EQ(Text("666"), QStringLiteral("Processing frame rate: --"));

    RealtimeFrameRates rates;
    rates.processingSelection = 5;
    // Notifies the sinks directly, so the test need not wait for the simulated camera to deliver
    // enough frames for statistics.
    supply->NotifySinks(&RealtimeSupplyEventSink::OnFrameStatistics, supply, &rates);
    // Only the beginning is compared, because the other rates are left as constructed and what
    // follows the 5 is not this test's concern.
    EXPECT_TRUE(Text("666").startsWith(QStringLiteral("Processing frame rate: 5")))
        << Text("666").toStdString();

    ASSERT_TRUE(SetRealtimeSupply(document, nullptr));
    // The pane must drop its pointer when the supply is taken from the document, not just change
    // the text.
    EXPECT_EQ(panel->GetStatusPane()->GetSupply(), nullptr);
    EXPECT_EQ(Text("666"), QStringLiteral("Image acquisition is not running."));
}

// ---- In the main frame ------------------------------------------------------------------------

// The frame's panel works on the program's mode, made for the test and destroyed after it, so
// that its modules follow no live supply of later tests.
class ProcessControlPanelInFrameTest : public test::MainFrameFixture
{
protected:
    void TearDown() override
    {
        // The fixture's own teardown comes first, because the frame's panel works on the mode's
        // instance that is destroyed next.
        MainFrameFixture::TearDown();
        ProcessControlMode::DestroyInstance();
    }
};

TEST_F(ProcessControlPanelInFrameTest, TheAutomationPaneHoldsThePanelAndItsShortcutsWork)
{
    DockingPaneManager& panes = m_frame->GetDocking().GetPaneManager();
    QDockWidget* pane = panes.FindPane(MainFrameDocking::paneAutomation);
    ASSERT_NE(pane, nullptr);
    auto* panel = qobject_cast<ProcessControlPanel*>(pane->widget());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetSite(), m_frame.data());
    ASSERT_NE(panel->GetStatusPane(), nullptr);
    EXPECT_TRUE(panes.IsPaneClosed(MainFrameDocking::paneAutomation)) << "closed on every start";

    // The program's services show and lock the frame's docking pane.
    const ProcessControlPanel::Services services = ProcessControlPanel::Services::Program(*m_frame);
    services.showAutomationPane();
    EXPECT_FALSE(panes.IsPaneClosed(MainFrameDocking::paneAutomation));
    services.lockAutomationPane(true);
    // Locking takes away the feature that lets the user close the pane, and unlocking has to give
    // it back.
    EXPECT_FALSE(pane->features().testFlag(QDockWidget::DockWidgetClosable));
    services.lockAutomationPane(false);
    EXPECT_TRUE(pane->features().testFlag(QDockWidget::DockWidgetClosable));

    // The pane is a child of the main window: the program's shortcuts reach it (F4: Messages).
    QApplication::setActiveWindow(m_frame);
    auto* button = panel->GetStatusPane()->findChild<QPushButton*>(QStringLiteral("108"));
    ASSERT_NE(button, nullptr);
    // The test relies on no particular state at the start: it remembers whether Messages is closed
    // and expects the key to toggle that.
    const bool messagesClosed = panes.IsPaneClosed(MainFrameDocking::paneMessages);
    // Sent to a button inside the docked panel, so the key has to find its shortcut from there and
    // not from the main window itself.
    QTest::keyClick(button, Qt::Key_F4);
    EXPECT_NE(panes.IsPaneClosed(MainFrameDocking::paneMessages), messagesClosed);
}

} // namespace
