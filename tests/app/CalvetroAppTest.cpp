// The application object's start-up and shut-down orders, their early ends, the end of the event
// loop, the idle tick on the bus, and the report of crash files at the next start.
#include "app/CalvetroApp.h"
#include "app/AppMessageRouter.h"
#include "app/AppMessageSubscriber.h"
#include "app/AppMessageTypes.h"
#include "app/CPeModule.h"
#include "app/CrashCollector.h"
#include "app/DesktopIntegration.h"
#include "app/ShellOpenChannel.h"
#include "app/SystemLog.h"
#include "common/TestData.h"
#include "platform/dravune/AtomicFile.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/dravune/ProgramMultiInstance.h"
#include "platform/framework/FrameWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSplashScreen>
#include <QTimer>

#include <QElapsedTimer>
#include <QEventLoop>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

using namespace tessaro;
using Step = CalvetroApp::Step;

namespace {

// Replaces the overridable hooks of the application with recorders, so that a test can compare the
// exact order of steps and see what the user would have been shown or asked.
class RecordingApp : public CalvetroApp
{
public:
    using CalvetroApp::CalvetroApp;

    std::vector<Step> steps;
    std::vector<CString> messages;
    std::vector<CString> shellCommands;

    // Records the command before passing it on, so it is listed even if the interpreter cannot
    // carry it out. The files named in these tests do not exist.
    bool OnDDECommand(const CString& command) override
    {
        shellCommands.push_back(command);
        return CalvetroApp::OnDDECommand(command);
    }

protected:
    void OnStep(Step step) override { steps.push_back(step); }
    // Answers as if the user had cancelled. No real message box opens, as it would wait for a
    // click and block the test.
    int ShowMessage(const CString& text, unsigned) override
    {
        messages.push_back(text);
        return PE_IDCANCEL;
    }
};

// Keeps the parameter and the sender of every idle tick and passes over all other message types.
// The two lists grow together, so equal positions belong to the same message.
class IdleRecorder : public AppMessageSubscriber
{
public:
    IdleRecorder() : AppMessageSubscriber(AppMessageList::Normal) { SetEnabled(1); }
    void OnAppMessage(const AppMessage& message) override
    {
        if (message.type == AppMsg::IdleTick) {
            counts.push_back(message.param);
            senders.push_back(message.sender);
        }
    }
    std::vector<int> counts;
    std::vector<const AppMessageSender*> senders;
};

// The steps of an interactive start that runs to its end, with the installation already registered
// and no file on the command line. Register, Unregister and ProcessShellCommand are absent because
// they belong to other kinds of start. Early ends are compared with a front part of this list, cut
// by Prefix().
const std::vector<Step> kFullStartUp = {
    Step::BaseInitialisation,
    Step::CrashCollector,
    Step::DeferredCalls,
    Step::CommandLine,
    Step::InstallationState,
    Step::EventLog,
    Step::ProfileAndNames,
    Step::StartUpPosition,
    Step::FirstStartFolder,
    Step::RegisterClassObjects,
    Step::ImageLibrarySwitches,
    Step::HelpFilePath,
    Step::DocTemplates,
    Step::ProjectStartUpProblem,
    Step::ProblemReport,
    Step::CreateMainFrame,
    Step::InitialiseImageLibrary,
    Step::Splash,
    Step::LoadMainFrame,
    Step::ReportLibrary,
    Step::GpsTracker,
    Step::ShellOpen,
    Step::ActivateMainFrame,
    Step::AutoStart,
    Step::Initialised,
};

// The steps after a completed start-up. The test of a further instance expects this list from its
// fourth entry on, so a step added or removed among the first three changes the offset used there.
const std::vector<Step> kFullShutDown = {
    Step::NormalExitEntry,      Step::DestroyProcessControlMode, Step::FreeRealtimeResources,
    Step::QuitWordAutomation,   Step::RevokeClassObjects,        Step::CloseShellChannel,
    Step::DisposeDeferredCalls, Step::TerminateImageLibrary,     Step::BaseExit,
};

// Searches all top-level widgets, because the application hands out no pointer to its splash here.
// The cast gives null for every other kind of window.
QList<QSplashScreen*> SplashWindows()
{
    QList<QSplashScreen*> splashes;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* splash = qobject_cast<QSplashScreen*>(window))
            splashes.append(splash);
    return splashes;
}

// Runs the event loop until `done` answers true or the time is up.
void ServeUntil(const std::function<bool()>& done, int timeoutMs)
{
    // The condition is asked before each pass, so nothing is processed if it already holds.
    // Running out of time is not reported: the caller must check the result itself.
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The given step is included: Prefix(kFullStartUp, Step::EventLog) gives the first six steps. If
// the step does not occur, the whole list comes back.
std::vector<Step> Prefix(const std::vector<Step>& steps, Step last)
{
    std::vector<Step> prefix;
    for (Step step : steps) {
        prefix.push_back(step);
        if (step == last)
            break;
    }
    return prefix;
}

// The log may already hold entries of earlier runs, so only the difference between two calls tells
// something about one run.
int CountNormalExitEntries()
{
    return static_cast<int>(
        test::ReadAll(SystemLog::Instance().GetCurrentFileName()).count("Application normal exit."));
}

class CalvetroAppTest : public ::testing::Test
{
protected:
    // Also called directly by the test of the early ends, to undo the services of the previous
    // case. It does not reset framesCreated or loadSucceeds.
    void SetUp() override
    {
        // The first-start registration is covered by its own test; here the program counts as
        // registered.
        ASSERT_TRUE(DesktopIntegration::SetInstallationFinished(true));
        // The services are static and shared by all application objects of the process, so hooks
        // are cleared both before and after a test. Those hooks capture local variables of the
        // tests.
        CalvetroApp::GetServices() = CalvetroApp::Services();
        CalvetroApp::MainFrameSeam seam;
        // Start-up gets a plain frame window instead of the real one. The lambdas capture the
        // fixture, so a test can set loadSucceeds after this point and still decide the result of
        // loading.
        seam.create = [this] {
            ++framesCreated;
            return std::make_unique<FrameWindow>();
        };
        seam.load = [this](FrameWindow&) { return loadSucceeds; };
        seam.mainWindowCenter = [] { return QPoint(300, 200); };
        CalvetroApp::SetMainFrameSeam(seam);
    }
    void TearDown() override
    {
        CalvetroApp::GetServices() = CalvetroApp::Services();
        CrashCollector::Deactivate();
        // A crash file left behind would be reported by the next interactive start and add a
        // message that its test does not expect.
        for (const QString& file : QDir(CalvetroApp::GetCrashFolder()).entryList({"crash-*"}, QDir::Files))
            QFile::remove(QDir(CalvetroApp::GetCrashFolder()).filePath(file));
        // These tests start and end the application. A quit given while no loop runs, or left
        // pending, would end the loops of the tests after them (every dialog's exec() would
        // return at once): the next loop must still run until it is told to stop.
        QEventLoop next;
        // The exit code 7 tells this loop's own end from a foreign one: a pending quit would end
        // the loop first, with the code 0.
        QTimer::singleShot(0, &next, [&next] { next.exit(7); });
        EXPECT_EQ(next.exec(), 7) << "a quit of this test was left pending";
    }

public:
    int framesCreated = 0;
    bool loadSucceeds = true;
};

} // namespace

TEST_F(CalvetroAppTest, StartsUpAndShutsDownInTheirOrders)
{
    std::vector<std::string> hooks;
    auto& services = CalvetroApp::GetServices();
    // True lets start-up go on; false would end it at this step, as the test of the early ends
    // shows.
    services.reportProjectStartupProblem = [&] {
        hooks.push_back("project");
        return true;
    };
    services.initReportLibrary = [&] { hooks.push_back("reports"); };
    services.createAutoStart = [&] { hooks.push_back("autostart"); };
    services.destroyProcessControlMode = [&] { hooks.push_back("pcm"); };
    services.freeRealtimeResources = [&] { hooks.push_back("realtime"); };
    services.quitWordAutomation = [&] { hooks.push_back("word"); };

    // Taken before the start, so that the run can be shown to add nothing at start-up and exactly
    // one entry at shut-down.
    const int exitsBefore = CountNormalExitEntries();
    RecordingApp app(QStringList{});
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(app.steps, kFullStartUp);
    EXPECT_TRUE(app.IsInitialised());
    EXPECT_EQ(framesCreated, 1);
    ASSERT_NE(app.GetMainWnd(), nullptr);
    EXPECT_EQ(app.GetMainWnd()->windowTitle(), app.GetAppName().toQString());
    // The position comes from the centre that the fixture's seam gives for the main window.
    EXPECT_EQ(app.GetStartUpPosition(), QPoint(300, 200));
    EXPECT_TRUE(app.GetShellOpenChannel() && app.GetShellOpenChannel()->IsListening());
    EXPECT_EQ(CountNormalExitEntries(), exitsBefore);

    // Start-up and shut-down report to the same list, so it is emptied for the shut-down order to
    // be compared alone.
    app.steps.clear();
    app.ExitInstance();
    EXPECT_EQ(app.steps, kFullShutDown);
    // One list for all hooks also proves their order across both phases: the first three are
    // called by start-up, the last three by shut-down.
    EXPECT_EQ(hooks, (std::vector<std::string>{"project", "reports", "autostart", "pcm", "realtime",
                                               "word"}));
    EXPECT_EQ(CountNormalExitEntries(), exitsBefore + 1);
}

TEST_F(CalvetroAppTest, ARestartStartsTheNewProcessOnlyOnceThisRunHasFreedItsInstance)
{
    RecordingApp app(QStringList{});
    ASSERT_TRUE(app.InitInstance());
    // The test needs this run to hold index 0; otherwise index 0 would be free all along and prove
    // nothing about the moment of the start.
    ASSERT_EQ(app.GetInstanceIndex(), 0);
    CModuleReloader& reloader = app.GetModuleReloader();
    reloader.SetQuestionForTesting([](const CString&) { return true; });
    // At each start: the instance index the new process would take then (0: it is the program).
    std::vector<int> indexAtStart;
    reloader.SetProcessStarterForTesting([&](const QString& program, const QStringList&) {
        EXPECT_EQ(program, QCoreApplication::applicationFilePath());
        // The temporary object takes a free index as a new process would and gives it up at the
        // end of the statement. It gets 0 only if this run has already let go of its own.
        indexAtStart.push_back(ProgramMultiInstance(10).GetInstanceIndex());
        return true;
    });
    // Agreeing to the restart only notes it and asks the event loop to end. The process starter
    // must not be called before ExitInstance() has freed the instance.
    ASSERT_TRUE(reloader.RestartWithQuestion(0, CString()));
    EXPECT_TRUE(indexAtStart.empty()) << "nothing starts while this run goes on";
    // The run ends its event loop and shuts down as the program's does: the restart's own quit
    // ends it, and the stand-by quit goes with this test instead of ending a later test's loop.
    QObject standByGuard;
    QTimer::singleShot(0, &standByGuard, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    EXPECT_TRUE(indexAtStart.empty()) << "the instance is still held when the event loop ends";
    app.ExitInstance();
    EXPECT_EQ(indexAtStart, std::vector<int>{0});
    // Started once only.
    reloader.StartPendingRestart();
    EXPECT_EQ(indexAtStart.size(), 1u);
}

TEST_F(CalvetroAppTest, AFurtherInstanceWritesItsStandardOutputLogAndEndsBeforeAnyWindow)
{
    // Holds index 0 for the whole test, so the application object created below becomes the second
    // instance with index 1.
    ProgramMultiInstance first(10);
    ASSERT_EQ(first.GetInstanceIndex(), 0);
    const int exitsBefore = CountNormalExitEntries();
    RecordingApp app(QStringList{});
    ASSERT_EQ(app.GetInstanceIndex(), 1);
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.steps, Prefix(kFullStartUp, Step::EventLog));
    EXPECT_EQ(framesCreated, 0);
    EXPECT_EQ(app.GetMainWnd(), nullptr);
    // The number in the file name is the index plus one: index 1 writes stdout_i2.txt.
    EXPECT_TRUE(QFileInfo(SystemLog::GetProgramLogsFolder() + "/stdout_i2.txt").isFile());

    app.steps.clear();
    app.ExitInstance();
    // Leaves out the normal exit entry, the process control mode and the realtime resources, so
    // the expected list begins with QuitWordAutomation.
    EXPECT_EQ(app.steps, (std::vector<Step>(kFullShutDown.begin() + 3, kFullShutDown.end())));
    EXPECT_EQ(CountNormalExitEntries(), exitsBefore);
}

TEST_F(CalvetroAppTest, EarlyEndsSkipTheRestAndTheNormalExitEntry)
{
    struct Case
    {
        const char* name;
        std::function<void(CalvetroAppTest&)> arrange;
        // The step at which start-up gives up. It is still recorded, because a step is reported
        // before its outcome is known.
        Step last;
        // Counted over the whole test and not per case, as framesCreated is never set back: 0
        // after the first case, 1 after the second.
        int frames;
    };
    const std::vector<Case> cases = {
        {"project start-up error",
         [](CalvetroAppTest&) {
             CalvetroApp::GetServices().reportProjectStartupProblem = [] { return false; };
         },
         Step::ProjectStartUpProblem, 0},
        {"main frame not loaded", [](CalvetroAppTest& test) { test.loadSucceeds = false; },
         Step::LoadMainFrame, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the failing service that the first case installed; without this the second case
        // would end at the project check and never reach the loading of the main frame. The order
        // matters too, since loadSucceeds stays false once it is changed.
        SetUp();
        c.arrange(*this);
        const int exitsBefore = CountNormalExitEntries();
        {
            RecordingApp app(QStringList{});
            EXPECT_FALSE(app.InitInstance());
            EXPECT_EQ(app.steps, Prefix(kFullStartUp, c.last));
            EXPECT_EQ(framesCreated, c.frames);
            EXPECT_EQ(app.GetMainWnd(), nullptr);
            app.ExitInstance();
        }
        // Counted after the application object is gone, so an entry written by its destructor
        // would be noticed as well.
        EXPECT_EQ(CountNormalExitEntries(), exitsBefore);
    }
}

TEST_F(CalvetroAppTest, AStartWithoutUserControlSkipsTheProjectCheckAndTheAutoStart)
{
    bool projectAsked = false;
    CalvetroApp::GetServices().reportProjectStartupProblem = [&] {
        projectAsked = true;
        // If the check were asked after all, this answer would also end start-up, and the ASSERT
        // on InitInstance() below would fail.
        return false;
    };
    RecordingApp app(QStringList{"-Automation"});
    ASSERT_TRUE(app.InitInstance());
    EXPECT_FALSE(projectAsked);
    for (Step skipped : {Step::ProjectStartUpProblem, Step::ProblemReport, Step::Splash,
                         Step::ActivateMainFrame, Step::AutoStart, Step::ProcessShellCommand})
        EXPECT_EQ(std::count(app.steps.begin(), app.steps.end(), skipped), 0) << static_cast<int>(skipped);
    app.ExitInstance();
}

TEST_F(CalvetroAppTest, AFileOnTheCommandLineRunsTheShellCommandInsteadOfTheAutoStart)
{
    bool autoStarted = false;
    CalvetroApp::GetServices().createAutoStart = [&] { autoStarted = true; };
    // The file does not exist. Start-up must succeed all the same: only the choice between shell
    // command and auto-start is tested.
    RecordingApp app(QStringList{"/no/such/picture.irt"});
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(std::count(app.steps.begin(), app.steps.end(), Step::ProcessShellCommand), 1);
    EXPECT_FALSE(autoStarted);
    app.ExitInstance();
}

TEST_F(CalvetroAppTest, ClosingTheMainWindowEndsTheLoopOnlyAfterACompletedStartUp)
{
    {
        // InitInstance() is not called here, so closing the main window must not quit. The loop
        // has to last until the timer ends it with 42; an early quit would return 0.
        RecordingApp app(QStringList{});
        auto window = std::make_unique<QWidget>();
        app.SetMainWnd(window.get());
        window.reset();
        QTimer::singleShot(300, [] { QCoreApplication::exit(42); });
        EXPECT_EQ(QCoreApplication::exec(), 42) << "the loop must go on before start-up completed";
    }
    {
        RecordingApp app(QStringList{});
        ASSERT_TRUE(app.InitInstance());
        ASSERT_NE(app.GetMainWnd(), nullptr);
        // Deletes the window from inside the running loop, as a user's closing would. The loop
        // must then end with 0; 42 would mean that only the safety stop ended it.
        QTimer::singleShot(0, [&app] { delete app.GetMainWnd(); });
        // The safety stop goes with this block: left pending, it would end the event loops of
        // whatever test runs five seconds later (a dialog's exec() would return at once).
        QObject stopGuard;
        QTimer::singleShot(5000, &stopGuard, [] { QCoreApplication::exit(42); });
        EXPECT_EQ(QCoreApplication::exec(), 0);
        app.ExitInstance();
    }
}

TEST_F(CalvetroAppTest, EveryIdlePassSendsTheIdleTickWithItsCount)
{
    RecordingApp app(QStringList{});
    IdleRecorder recorder;
    // The loop goes idle first, and this timer wakes it once, after which it goes idle again and
    // the count starts anew at 0.
    QTimer::singleShot(100, [] {}); // a second idle period
    QTimer::singleShot(300, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();

    ASSERT_GE(recorder.counts.size(), 4u);
    EXPECT_EQ(recorder.counts.front(), 0);
    int periods = 0;
    for (std::size_t i = 0; i < recorder.counts.size(); ++i) {
        EXPECT_EQ(recorder.senders[i], static_cast<const AppMessageSender*>(&app));
        // Each tick either opens a new idle period with 0 or is one higher than the tick before.
        // The counts 0, 1, 0, 1 would thus make two periods.
        if (recorder.counts[i] == 0)
            ++periods;
        else
            EXPECT_EQ(recorder.counts[i], recorder.counts[i - 1] + 1) << "at " << i;
    }
    EXPECT_GE(periods, 2);
}

TEST_F(CalvetroAppTest, ACrashFileIsReportedOnceAtTheNextInteractiveStart)
{
    const QString crashFile = CalvetroApp::GetCrashFolder() + "/crash-1700000000-4242.txt";
    ASSERT_TRUE(AtomicFile::TryWriteAll(crashFile, "call stack:\n"));
    // The same file lies in the folder at both starts. The first must show one message and mark
    // the file as reported, so the second shows none.
    for (int start = 0; start < 2; ++start) {
        RecordingApp app(QStringList{});
        ASSERT_TRUE(app.InitInstance());
        ASSERT_EQ(app.messages.size(), start == 0 ? 1u : 0u) << "start " << start;
        if (start == 0) {
            EXPECT_TRUE(app.messages.front().toQString().contains(
                QDir::toNativeSeparators(CalvetroApp::GetCrashFolder())));
        }
        app.ExitInstance();
    }
    EXPECT_TRUE(CrashCollector::FindNewCrashFiles(CalvetroApp::GetCrashFolder()).isEmpty());
}

TEST_F(CalvetroAppTest, TheShellChannelHandsRequestsToTheInterpreter)
{
    RecordingApp app(QStringList{});
    ASSERT_TRUE(app.InitInstance());
    const QString longName(600, QLatin1Char('x'));
    std::atomic<bool> shortTaken = false;
    // Starts as the opposite of the expected result, so that the refusal can come only from the
    // call itself.
    std::atomic<bool> longTaken = true;
    std::atomic<bool> done = false;
    // SendRequest() waits for an answer that this thread's event loop has to give, so it must run
    // on another thread; called here it would only wait for its own time limit.
    std::thread client([&] {
        shortTaken =
            ShellOpenChannel::SendRequest(app.GetInstanceIndex(), "[open(\"/no/such/file.irt\")]", 5000);
        // The name of 600 characters makes the request too long. It must be refused as a whole and
        // not arrive cut off, which is why only one command is recorded below.
        longTaken = ShellOpenChannel::SendRequest(app.GetInstanceIndex(),
                                                  CString("[open(\"" + longName + "\")]"), 2000);
        done = true;
    });
    // The loop needs no limit of its own: both requests have one, and `done` is set after the
    // second whatever their results are.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    client.join();
    EXPECT_TRUE(shortTaken);
    EXPECT_FALSE(longTaken);
    ASSERT_EQ(app.shellCommands.size(), 1u);
    EXPECT_EQ(app.shellCommands.front(), "[open(\"/no/such/file.irt\")]");
    app.ExitInstance();
}

TEST_F(CalvetroAppTest, TheUnregisterSwitchRemovesTheDesktopFilesAndEnds)
{
    // Puts the files in place first, since their absence at the end would otherwise prove nothing.
    ASSERT_TRUE(DesktopIntegration::Install("/opt/calvetro/bin/calvetro", "Calvetro"));
    ASSERT_TRUE(CPeModule::RegisterServer("/opt/calvetro/bin/calvetro"));
    RecordingApp app(QStringList{"-Unregister"});
    EXPECT_FALSE(app.InitInstance());
    // As the last recorded step it shows that start-up stopped right there, before any window was
    // created.
    EXPECT_EQ(app.steps.back(), Step::Unregister);
    EXPECT_FALSE(QFileInfo::exists(DesktopIntegration::GetDesktopFilePath()));
    EXPECT_FALSE(QFileInfo::exists(DesktopIntegration::GetMimePackagePath()));
    EXPECT_FALSE(QFileInfo::exists(CPeModule::GetServiceFilePath()));
    EXPECT_EQ(framesCreated, 0);
    app.ExitInstance();
}

TEST_F(CalvetroAppTest, TheFirstInteractiveStartRegistersAndMarksTheInstallationFinished)
{
    ASSERT_TRUE(DesktopIntegration::Uninstall());
    // Undoes the mark set by the fixture, without which this start would count as already
    // registered.
    ASSERT_TRUE(DesktopIntegration::SetInstallationFinished(false));
    {
        RecordingApp app(QStringList{});
        ASSERT_TRUE(app.InitInstance());
        EXPECT_EQ(std::count(app.steps.begin(), app.steps.end(), Step::Register), 1);
        EXPECT_TRUE(DesktopIntegration::IsInstalled());
        // The service file must name the running program, quoted, and add the automation switch,
        // so that a start through the bus does not behave as one by the user.
        EXPECT_TRUE(test::ReadAll(CPeModule::GetServiceFilePath())
                        .contains("Exec='" + QCoreApplication::applicationFilePath() + "' --Automation"));
        EXPECT_TRUE(DesktopIntegration::IsInstallationFinished());
        app.ExitInstance();
    }
    // Removes the files but leaves the finished mark. The second start must go by the mark and not
    // by the files, so a registration that was removed on purpose does not come back.
    ASSERT_TRUE(DesktopIntegration::Uninstall());
    RecordingApp app(QStringList{});
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(std::count(app.steps.begin(), app.steps.end(), Step::Register), 0);
    EXPECT_FALSE(DesktopIntegration::IsInstalled());
    app.ExitInstance();
}

TEST_F(CalvetroAppTest, WithoutASessionBusTheMissingAutomationObjectsAreLoggedAndStartUpGoesOn)
{
    // Each test runs in a process of its own: the session bus is not reached before this.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/calvetro-test-bus");
    RecordingApp app(QStringList{});
    ASSERT_TRUE(app.InitInstance());
    ASSERT_NE(app.GetModule(), nullptr);
    EXPECT_FALSE(app.GetModule()->IsRegistered());
    EXPECT_TRUE(test::ReadAll(SystemLog::Instance().GetCurrentFileName())
                    .contains("The automation objects cannot be offered: the session bus cannot be reached"));
    // A missing bus costs only the automation objects: the list of steps is the same as with one.
    EXPECT_EQ(app.steps, kFullStartUp);
    app.ExitInstance();
}

TEST_F(CalvetroAppTest, TheSplashGoesWithTheProgramWhenStartUpEndsEarly)
{
    loadSucceeds = false;
    ASSERT_TRUE(SplashWindows().isEmpty());
    {
        RecordingApp app(QStringList{});
        EXPECT_FALSE(app.InitInstance());
        // The splash exists even though loading failed, which shows that it was put up earlier.
        // The check after the block would be empty of meaning without it.
        ASSERT_EQ(SplashWindows().size(), 1) << "the splash is shown before the main frame loads";
        app.ExitInstance();
    }
    // Objects given to deleteLater() are deleted when their DeferredDelete event is handled. No
    // event loop runs here, so these events are delivered by hand before the windows are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(SplashWindows().isEmpty());
}

TEST_F(CalvetroAppTest, AnOpenRequestWaitsWhileAModalDialogIsOpen)
{
    RecordingApp app(QStringList{});
    ASSERT_TRUE(app.InitInstance());
    std::atomic<bool> taken = false;
    std::atomic<bool> done = false;
    // These three start with values that differ from the expected ones, so the checks after the
    // dialog fail if the timer function never got as far as filling them.
    std::size_t runWhileModal = 99;
    int waitingWhileModal = 0;
    bool gateOpenWhileModal = true;
    QString error;
    QDialog dialog(app.GetMainWnd());
    QTimer poll;
    poll.setInterval(20);
    // Runs inside the dialog's own event loop, the only place where the state during a modal
    // dialog can be seen. It does nothing until the client thread has its answer.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!done)
            return;
        // Stopped before events are processed, because another timeout could otherwise call this
        // function again from within itself.
        poll.stop();
        // The request was taken; it waits behind the closed gate, also after a pass of the loop.
        QCoreApplication::processEvents();
        runWhileModal = app.shellCommands.size();
        waitingWhileModal = app.GetShellOpenChannel()->GetWaitingCount();
        gateOpenWhileModal = app.IsReadyForShellRequests();
        // Ends dialog.exec() below. The values are read before this, while the dialog is still
        // open.
        dialog.accept();
    });
    std::thread client([&] {
        // Being taken means only that the request was accepted. The client gets its answer while
        // the command still waits, so it is not held up by the dialog.
        taken = ShellOpenChannel::SendRequest(app.GetInstanceIndex(), "[open(\"/no/such/file.irt\")]", 5000,
                                              &error);
        done = true;
    });
    poll.start();
    dialog.exec();
    poll.stop();
    client.join();
    EXPECT_TRUE(taken) << error.toStdString();
    EXPECT_EQ(runWhileModal, 0u);
    EXPECT_EQ(waitingWhileModal, 1);
    EXPECT_FALSE(gateOpenWhileModal);
    // The waiting command is run by a later pass of the event loop and not by the end of the
    // dialog itself, so the loop is served until it shows up.
    ServeUntil([&app] { return !app.shellCommands.empty(); }, 3000);
    ASSERT_EQ(app.shellCommands.size(), 1u) << "the request runs once the dialog has ended";
    EXPECT_EQ(app.shellCommands.front(), "[open(\"/no/such/file.irt\")]");
    app.ExitInstance();
}

TEST_F(CalvetroAppTest, AStartForShellRequestsGivesTheUserControlOfTheProblemReport)
{
    const QString crashFile = CalvetroApp::GetCrashFolder() + "/crash-1700000001-4243.txt";
    ASSERT_TRUE(AtomicFile::TryWriteAll(crashFile, "call stack:\n"));
    {
        RecordingApp app(QStringList{"-dde"});
        ASSERT_TRUE(app.InitInstance());
        EXPECT_TRUE(app.messages.empty()) << "no report at a start without a user";
        // A start for shell requests shows nothing by itself, yet it counts as controlled by the
        // user afterwards. That is what lets the explicit call below show the report.
        EXPECT_TRUE(app.GetUserControl());
        app.ShowProblemReport(false, QPoint());
        ASSERT_EQ(app.messages.size(), 1u) << "Help, Problem Report shows the report";
        // The start itself must not have used up the crash file, so the report still counts it.
        EXPECT_TRUE(app.messages.front().toQString().contains(QStringLiteral("1 time")));
        app.ExitInstance();
    }
    RecordingApp automated(QStringList{"-Automation"});
    ASSERT_TRUE(automated.InitInstance());
    automated.ShowProblemReport(false, QPoint());
    EXPECT_TRUE(automated.messages.empty()) << "no user at the controls";
    automated.ExitInstance();
}

TEST_F(CalvetroAppTest, TheProgramAndItsMainWindowCarryTheProgramIcon)
{
    RecordingApp app(QStringList{});
    ASSERT_TRUE(app.InitInstance());
    const QIcon icon = QApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    // An icon can be non-null and still yield no image, so one size is actually rendered.
    EXPECT_FALSE(icon.pixmap(32, 32).isNull());
    ASSERT_NE(app.GetMainWnd(), nullptr);
    // Equal cache keys mean that the window uses the very same icon, not merely one that looks
    // alike.
    EXPECT_EQ(app.GetMainWnd()->windowIcon().cacheKey(), icon.cacheKey());
    app.ExitInstance();
}
