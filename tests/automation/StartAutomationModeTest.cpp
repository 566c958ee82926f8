// The start and stop of automation mode over modules that write one shared call log: the fixed
// orders of the start, the announcement and the stop; what a failing or throwing step leaves
// started and logged; a stop while automation mode is off; and the condition states and setup
// check around the start.
#include "automation/StartAutomationMode.h"

#include "acquisition/CameraLinkTestSupport.h"
#include "acquisition/LiveTestSupport.h"
#include "acquisition/RealtimeSupply.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "app/ImageOpeningWaitBox.h"
#include "app/OutputWindow.h"
#include "app/SystemLog.h"
#include "app/SystemLogOutput.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlModeEventSink.h"
#include "automation/ProcessControlModules.h"
#include "automation/ProcessControlModulesTestSupport.h"
#include "automation/ProcessControlSession.h"
#include "automation/ProcessControlSetupDialog.h"
#include "automation/RealtimeAutoStart.h"
#include "corrections/AutomationConditionStates.h"
#include "platform/dravune/RunLater.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/NorvalyAutomationState.h"
#include "platform/zentaro/ActionConditionFactory.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/RealtimeFactory.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace tessaro::start_automation_test {
namespace {

using automation_test::Calls;
using automation_test::Concat;
using automation_test::kStopSteps;
using automation_test::LoggingListener;
using automation_test::LoggingLogOutput;
using automation_test::LoggingModules;
using automation_test::StepScript;

// The steps of the start as the modules see them, in start order (the loading steps first).
const Calls kStartSteps = {
    "LoadConditions",
    "AnalogActuatorsLoad",
    "ProjectLoadingMonitorAutoStart",
    "RecomposerMonitorAutoStart",
    "PythonAutomationAutoStart",
    "AutoStartConditionMonitor",
    "UnattendedImageRecorderAutoStart",
    "UnattendedTrendRecorderAutoStart",
    "ImageStreamersAutoStart",
    "AlarmActuatorsLoadAndAutoStart",
    "AnalogActuatorsAutoStart",
    "LoadAndStartActions",
    "ShutterAutomationAutoStart",
    "PTZAutomationAutoStart",
    "SystemHealthMonitorAutoStart",
};
// Counts the leading entries of kStartSteps that only load. A start that ends within them is
// expected to leave no stop steps in the log: "ProjectLoadingMonitorAutoStart" is entry 3 and
// still belongs here, "RecomposerMonitorAutoStart" is entry 4 and does not. Moving a step across
// this border in kStartSteps means changing this number too.
constexpr std::size_t kLoadingSteps = 3;

// Writes into the same call log as the modules, so an exact comparison also shows that the box
// opens before the first step and closes after the last one.
class LoggingWaitBox final : public ImageOpeningWaitBox
{
public:
    explicit LoggingWaitBox(Calls& calls) : m_calls(calls) {}
    void BeginWait(const CString& text) override { m_calls.push_back("wait box: " + text.str() + "..."); }
    bool UpdateWait(int percent) override
    {
        // Progress below 100 percent stays out of the log, so the expected sequences don't depend
        // on how often the start reports progress.
        if (percent >= 100)
            m_calls.push_back("wait box closed");
        return true;
    }

private:
    Calls& m_calls;
};

// An error bit that a module set during an earlier run.
constexpr std::uint32_t kEarlierErrorBit = 4;

// The modules, the log output, the listener and the wait box append to one vector, so a single
// comparison checks their order relative to each other. Deferred calls wait in a queue until a
// test runs them, which keeps their moment under the test's control.
class StartAutomationModeTest : public ::testing::Test
{
protected:
    StartAutomationModeTest()
    {
        log.SetOutput(&logOutput);
        ProcessControlMode::Environment env;
        env.createStartWaitBox = [this] { return std::make_unique<LoggingWaitBox>(calls); };
        env.createModules = [this](ProcessControlMode& owner) {
            return std::make_unique<LoggingModules>(calls, script, owner);
        };
        env.notifyModeChanged = [this] { calls.push_back("mode changed"); };
        // Takes the place of the event loop: the call is kept alive by its reference in the queue
        // and runs when RunPosted gets to it.
        env.postpone = [this](const CRefcountPtr<RunLaterObject>& call) {
            posted.push_back(call);
            return true;
        };
        env.log = &log;
        mode = std::make_unique<ProcessControlMode>(env);
        mode->GetEventSource().AddSink(listener);
        // Gives each test an error bit that was there before it began, so that EarlierErrorKept
        // can tell whether a start or stop reset the error state.
        log.SetErrorState(kEarlierErrorBit);
    }
    // The listener leaves while the mode still exists, and the mode goes while its log can still
    // write. The output is detached last because logOutput is declared after log and so is
    // destroyed before it; log would otherwise keep a pointer to a dead object.
    ~StartAutomationModeTest() override
    {
        mode->GetEventSource().RemoveSink(listener);
        mode.reset();
        log.SetOutput(nullptr);
    }

    void RunPosted()
    {
        // The call is taken off the queue before it runs, and the local reference keeps it alive
        // meanwhile. A call that posts another one therefore can't disturb the entry being run,
        // and the new one is handled in the same loop.
        while (!posted.empty()) {
            const CRefcountPtr<RunLaterObject> call = posted.front();
            posted.pop_front();
            call->Run();
        }
    }

    bool EarlierErrorKept() const { return (log.GetErrorState() & kEarlierErrorBit) != 0; }

    // Declared first so that it is destroyed last: the log output and the listener below refer to
    // it.
    Calls calls;
    StepScript script;
    std::deque<CRefcountPtr<RunLaterObject>> posted;
    QTemporaryDir logFolder;
    SystemLog log{0, logFolder.path()};
    LoggingLogOutput logOutput{calls};
    LoggingListener listener{calls};
    std::unique_ptr<ProcessControlMode> mode;
};

TEST_F(StartAutomationModeTest, StartRunsEveryStepInOrderThenAnnouncesUnderTheWaitBox)
{
    EXPECT_TRUE(StartAutomationMode(*mode));
    // RunPosted is not called here, so the whole sequence, including the mode announcement, has to
    // happen before StartAutomationMode returns.
    EXPECT_EQ(calls, Concat({{"wait box: Starting automation mode ..."},
                             kStartSteps,
                             {"info: Automation mode started.", "EnableConditionProcessing",
                              "RunPythonStartScript", "started", "mode changed", "wait box closed"}}));
    EXPECT_TRUE(mode->IsAutomationModeRunning());
    EXPECT_FALSE(mode->IsBusy());
    // A successful start resets the error state, so a bit from an earlier run does not survive it.
    EXPECT_FALSE(EarlierErrorKept());
}

TEST_F(StartAutomationModeTest, StopEndsEveryModuleInOrderThenClearsAndDropsTheSession)
{
    ASSERT_TRUE(StartAutomationMode(*mode));
    // This reference keeps the session alive after the mode lets go of it, so the emptied
    // condition set can still be examined after the stop.
    const CRefcountPtr<ProcessControlSession> session = mode->GetSession();
    CRefcountPtr<ActionCondition> condition =
        RealtimeFactory::Instance().GetActionConditionFactory().Create("time_pulse");
    ASSERT_TRUE(condition);
    condition->SetName("Oven hot");
    session->GetConditionSet()->Add(condition);
    mode->SetAlarmActive(true);
    // Runs what raising the alarm may have deferred, so that it can't turn up among the calls of
    // the stop after the log is cleared.
    RunPosted();
    // The start has already reset the error state; the bit is set again so that the check at the
    // end speaks for the stop.
    log.SetErrorState(kEarlierErrorBit);
    calls.clear();

    mode->StopAutomationMode();
    RunPosted();
    EXPECT_EQ(calls, Concat({kStopSteps,
                             {"info: Automation mode stopped.", "stopped", "mode changed", "alarm off"}}));
    EXPECT_FALSE(mode->IsAutomationModeRunning());
    EXPECT_EQ(session->GetConditionSet()->Count(), 0);
    EXPECT_FALSE(mode->IsAlarmActive());
    EXPECT_FALSE(EarlierErrorKept());
    EXPECT_FALSE(mode->IsBusy());
}

// Nothing was started, yet the full list of stop steps is expected: the stop does not skip modules
// because the mode is off.
TEST_F(StartAutomationModeTest, StopWhileOffStopsEveryModuleAndClearsTheAlarmOnly)
{
    mode->SetAlarmActive(true);
    RunPosted();
    calls.clear();

    mode->StopAutomationMode();
    RunPosted();
    // No log entry, no stopped event, no mode announcement; the earlier error stays.
    EXPECT_EQ(calls, Concat({kStopSteps, {"alarm off"}}));
    EXPECT_FALSE(mode->IsAlarmActive());
    EXPECT_TRUE(EarlierErrorKept());
}

TEST_F(StartAutomationModeTest, AFailingStepEndsTheStartAndStopsWhatAnAutoStartStepLeftRunning)
{
    struct Case
    {
        std::string failing;
        bool loadPosted;
        std::size_t stepsRun; // of kStartSteps
    };
    // The first case has no failing step. The posted project load alone ends the start, after the
    // three loading steps and before the first auto-start step.
    std::vector<Case> cases = {{"", true, kLoadingSteps}};
    // The failing step logs its own call too, hence i + 1. For i = 3, "RecomposerMonitorAutoStart"
    // fails with 4 steps logged; 4 is above kLoadingSteps, so the stop steps must follow.
    for (std::size_t i = 0; i < kStartSteps.size(); ++i)
        cases.push_back({kStartSteps[i], false, i + 1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing.empty() ? "a project load was posted" : c.failing);
        calls.clear();
        // Set again in each round, because a round that reached the auto-start steps has reset the
        // error state.
        log.SetErrorState(kEarlierErrorBit);
        script = StepScript{c.failing, "", c.loadPosted};

        EXPECT_FALSE(StartAutomationMode(*mode));

        const bool loading = c.stepsRun <= kLoadingSteps;
        // A loading step ends the start at once: nothing ran, the error state is as it was. From
        // the first auto-start step on, the stop ends what ran; no session was kept, so nothing is
        // logged and no listener hears of it.
        const Calls ran(kStartSteps.begin(), kStartSteps.begin() + std::ptrdiff_t(c.stepsRun));
        EXPECT_EQ(calls, Concat({{"wait box: Starting automation mode ..."},
                                 ran,
                                 loading ? Calls() : kStopSteps,
                                 {"wait box closed"}}));
        // The bit survives just in the rounds where no stop ran.
        EXPECT_EQ(EarlierErrorKept(), loading);
        EXPECT_FALSE(mode->IsAutomationModeRunning());
        EXPECT_FALSE(mode->IsBusy());
    }
}

TEST_F(StartAutomationModeTest, AnExceptionPassesOnAfterTheStopOnlyFromTheAutoStartSteps)
{
    struct Case
    {
        const char* throwing;
        std::size_t stepsRun;
        // Whether the stop steps are expected before the exception reaches the caller.
        // "LoadConditions" is step 1, a loading step, so nothing is stopped;
        // "PythonAutomationAutoStart" is step 5, past the three loading steps, so the stop runs
        // first. In both cases the wait box still closes.
        bool stops;
    };
    const Case cases[] = {
        {"LoadConditions", 1, false},
        {"PythonAutomationAutoStart", 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.throwing);
        calls.clear();
        script = StepScript{"", c.throwing, false};

        EXPECT_THROW(StartAutomationMode(*mode), CCustomException);

        const Calls ran(kStartSteps.begin(), kStartSteps.begin() + std::ptrdiff_t(c.stepsRun));
        EXPECT_EQ(calls, Concat({{"wait box: Starting automation mode ..."},
                                 ran,
                                 c.stops ? kStopSteps : Calls(),
                                 {"wait box closed"}}));
        EXPECT_FALSE(mode->IsAutomationModeRunning());
        EXPECT_FALSE(mode->IsBusy());
    }
}

// ---- Around the start ---------------------------------------------------------------------------

CRefcountPtr<ActionCondition> NamedCondition(const char* name)
{
    // Gives null when the factory creates nothing; the name is then left out.
    CRefcountPtr<ActionCondition> condition =
        RealtimeFactory::Instance().GetActionConditionFactory().Create("time_pulse");
    if (condition)
        condition->SetName(name);
    return condition;
}

std::vector<std::string> StateNames(const std::vector<NorvalyConditionState>& states)
{
    std::vector<std::string> names;
    for (const NorvalyConditionState& state : states)
        names.push_back(state.name.str());
    return names;
}

TEST(ProcessControlSetupAccess, TheOpenSetupDialogsConditionsAreTheProbedOnesAndItBlocksASecond)
{
    ProcessControlMode mode{ProcessControlMode::Environment()};
    // The provider holds a reference to the local mode, so it has to be removed before this test
    // returns.
    SetConditionStatesProvider(
        [&mode](std::vector<NorvalyConditionState>& states) { GetConditionStates(mode, states); });
    NorvalyAutomationState state;
    // A leftover entry: the list can be empty afterwards only if the query replaces the old
    // contents and does not append to them.
    state.conditionStates.resize(1);
    // Without a dialog the saved project's conditions answer: this project has none.
    GetConditionStates(state);
    EXPECT_TRUE(state.conditionStates.empty());
    EXPECT_TRUE(CanOpenProcessControlSetup(mode));
    {
        const CRefcountPtr<ProcessControlSession> edited(new ProcessControlSession());
        for (const char* name : {"Oven hot", "Door open"})
            edited->GetConditionSet()->Add(NamedCondition(name));
        // The dialog's lifetime is what counts here: while it exists its edited session answers
        // the query and a second setup is refused. The end of this block destroys it and ends
        // both.
        const ProcessControlSetupDialog dialog(mode, edited);
        GetConditionStates(state);
        EXPECT_EQ(StateNames(state.conditionStates), (std::vector<std::string>{"Oven hot", "Door open"}));
        EXPECT_FALSE(CanOpenProcessControlSetup(mode));
    }
    // The state still holds the two names from the dialog, so an empty result again shows that
    // they were replaced.
    GetConditionStates(state);
    EXPECT_TRUE(state.conditionStates.empty());
    EXPECT_TRUE(CanOpenProcessControlSetup(mode));
    SetConditionStatesProvider(nullptr);
}

// ---- In the program's run ------------------------------------------------------------------------

class ContinuingWaitBox final : public ImageOpeningWaitBox
{
public:
    void BeginWait(const CString&) override {}
    bool UpdateWait(int) override { return true; }
};

// The automatic start of a project whose settings ask for automation mode, with the program's
// modules and the simulated camera: the Messages pane shows the start, then the stop.
TEST(AutomationModeScenario, AProjectAskingForAutomationStartsItAndTheMessagesPaneShowsStartAndStop)
{
    const test::LiveSettings settings{"[Health]\nCameraReconnectPeriodMs=0\n"};
    const test::ProjectFolder folder;
    ASSERT_TRUE(folder.Write("site",
                             "CameraLinkSettings {\n  DriverId s \"Simulated\"\n  LastConnectParameters {\n"
                             "    Simulated s \"Height=48;Width=64\"\n  }\n}\n"
                             "AutoStart {\n  StartProcessControlMode i 1\n}\n"));
    const std::unique_ptr<Project> project = folder.Open("site");
    const RealtimeAutoStart autoStart(*project);
    ASSERT_TRUE(autoStart.IsStartProcessControlMode());
    test::ClosingDocument document(false);

    QTemporaryDir logFolder;
    SystemLog log(0, logFolder.path());
    OutputWindow messages;
    log.SetOutput(&messages);
    ProcessControlMode::Environment env;
    // Refers to the local project, which is declared before the mode and so outlives it.
    env.sharedSection = [&project](const CString& name) { return project->GetSharedSection(name); };
    env.log = &log;
    auto mode = std::make_unique<ProcessControlMode>(env);
    ContinuingWaitBox box;

    RunProjectAutoStart("site", ProjectAutoStartContext{*project, *mode, box, 0});
    EXPECT_TRUE(mode->IsAutomationModeRunning());
    const ThermoDoc* live = GetThermoDocInstance();
    ASSERT_NE(live, nullptr);
    const RealtimeSupply* supply = GetRealtimeSupply(*live);
    ASSERT_NE(supply, nullptr);
    EXPECT_TRUE(supply->IsRunning());
    StopAutomationAndAcquisition(*mode);
    EXPECT_FALSE(mode->IsAutomationModeRunning());

    std::vector<std::string> shown;
    for (int line = 0; line < messages.GetLineCount(); ++line) {
        const QString text = messages.GetLineText(line);
        // Cuts the prefix up to the first closing parenthesis and the character after it. In "(x)
        // Automation" the parenthesis is at index 2, so the text is taken from index 4,
        // "Automation".
        shown.push_back(text.mid(text.indexOf(QLatin1Char(')')) + 2).toStdString());
    }
    // The exact comparison also rules out further messages between, before or after the two.
    EXPECT_EQ(shown, (std::vector<std::string>{"Automation mode started.", "Automation mode stopped."}));
    // The mode holds a pointer to the log, so it goes first. The pane is then detached, since it
    // is declared after the log and is destroyed before it.
    mode.reset();
    log.SetOutput(nullptr);
}

} // namespace
} // namespace tessaro::start_automation_test
