// The action-routine controller: condition events make executions of the routines that name the
// condition, in set order; executions get the passes of their frame, the ready ones ride on the
// frame and run at delivery, the others are released at pass 2; Stop releases what is pending;
// Start takes only the shared devices the routines need and undoes what it did when it fails.
#include "automation/ActionRoutineController.h"

#include "acquisition/NorvalyAutomationExtra.h"
#include "app/SystemLog.h"
#include "app/SystemLogOutput.h"
#include "automation/ActionFunctionMonitor.h"
#include "automation/CalvetroActionRoutine.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlModeHolders.h"
#include "automation/ProcessControlSession.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/NorvalyProcessingMark.h"
#include "platform/zentaro/ActionCondition.h"
#include "platform/zentaro/ActionRoutineSet.h"
#include "platform/zentaro/Python.h"
#include "platform/zentaro/RealtimeFactory.h"
#include "platform/zentaro/RealtimeFactoryPTZ.h"
#include "platform/zentaro/ThreadSafePTZDevice.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace tessaro::action_controller_test {
namespace {

using Log = std::vector<std::string>;

// ---- Routines and executions that write what happens to them into one log -----------------------

class LoggingExe final : public CalvetroActionRoutineExe
{
public:
    // The log is held by reference, so it must outlive the execution. An execution that rides on a
    // frame can live on after its routine was deactivated, and it still writes here when it is run
    // and released.
    LoggingExe(Log& log, std::string name, bool ready) : m_log(log), m_name(std::move(name)), m_ready(ready)
    {}
    // The release shows through the destructor, so the entry appears when the last reference goes.
    // An execution that something still holds leaves no entry, which lets the expected logs check
    // when the controller or the frame lets go.
    ~LoggingExe() override { m_log.push_back(m_name + " released"); }

    // True for mode 1 alone, so a case that expects a run also requires the controller to ask with
    // that mode.
    bool IsReady(int mode) const override { return m_ready && mode == 1; }
    void OnProcessFramePass(int pass, RealtimeSupply*, CThermo* frame) override
    {
        m_log.push_back(m_name + " pass " + std::to_string(pass) + " " + frame->GetFileName().str());
    }
    void Run(RealtimeSupply*, ThermoDoc*, CThermo* frame) override
    {
        m_log.push_back(m_name + " run " + frame->GetFileName().str());
    }

private:
    Log& m_log;
    std::string m_name;
    bool m_ready;
};

// An aggregate with defaults at the end, so a case writes just what differs: {"A", "Hot", false}
// makes executions that are not ready, {"A", "Hot", true, false} makes none. The cases rely on the
// order of these members.
struct RoutineRecipe
{
    const char* name;
    const char* trigger;
    bool ready = true;    // its executions are ready at pass 2
    bool makes = true;    // it makes executions
    int traits = 0;       // ActionRoutine::Trait bits
    bool refuses = false; // its activation throws
};

class LoggingRoutine final : public CalvetroActionRoutine
{
public:
    LoggingRoutine(Log& log, const RoutineRecipe& recipe) : m_log(log), m_recipe(recipe)
    {
        // The name is matched without regard to case: a routine with the trigger "hot" answers the
        // event "Hot" in the first frame case.
        SetTriggerCondition(recipe.trigger);
    }

    CString GetTypeId() const override { return "logging"; }
    CString GetTypeDisplayName() const override { return "Logging"; }
    int GetTraits() const override { return m_recipe.traits; }
    CString GetDescription() const override { return m_recipe.name; }
    QWidget* CreateOptionsDialog(QWidget*, const ActionConstIO&) override { return nullptr; }
    bool ValidateOptions(QWidget*) override { return true; }

    // Records which shared devices came in through io, then throws if the recipe refuses. Because
    // the entry is written before the throw, a refused activation still shows as "B activated",
    // and the expected log can tell that no "B deactivated" follows it.
    void Activate(const ActionIO& io) override
    {
        std::string text = std::string(m_recipe.name) + " activated";
        if (io.panTilt)
            text += " with P&T";
        if (io.python)
            text += " with Python";
        m_log.push_back(text);
        if (m_recipe.refuses)
            throw CCustomException("The script does not compile.");
    }
    void Deactivate() override { m_log.push_back(std::string(m_recipe.name) + " deactivated"); }

protected:
    // Numbers the executions of a routine from 1, so A's second one logs as "A2" and a log line
    // names the event it came from. When the recipe makes none it returns false, leaves the output
    // reference alone and does not use up a number.
    bool CreateExecutionObject(ProcessControlSession* session,
                               CRefcountPtr<ActionRoutineExe>& execution) const override
    {
        EXPECT_NE(session, nullptr);
        if (!m_recipe.makes)
            return false;
        execution = new LoggingExe(m_log, m_recipe.name + std::to_string(++m_made), m_recipe.ready);
        return true;
    }

private:
    Log& m_log;
    RoutineRecipe m_recipe;
    // Mutable because the creation method is const, yet the numbering has to go on from call to
    // call.
    mutable int m_made = 0;
};

// ---- The shared devices of the mode, counted ------------------------------------------------------

struct DeviceCounts
{
    // Set back to 0 for each start case, while headsAlive and interpretersAlive are not: a head
    // left over from one case would still be counted in the next.
    int headsMade = 0;
    int headsAlive = 0;
    int interpretersAlive = 0;
    bool headFails = false;
};

class FakeHead final : public ThreadSafePTZDevice
{
public:
    explicit FakeHead(DeviceCounts& counts) : m_counts(counts)
    {
        ++m_counts.headsMade;
        ++m_counts.headsAlive;
    }
    ~FakeHead() override { --m_counts.headsAlive; }
    bool IsReady() const override { return true; }
    std::vector<CString> Presets() const override { return {}; }
    void MoveToPreset(const CString&) override {}
    CString GetCurrentPreset() const override { return {}; }
    void Reconnect() override {}
    // The fake stands for both the raw device and its thread-safe wrapper, so there is no inner
    // device to return.
    PTZDevice* GetDevice() const override { return nullptr; }

private:
    DeviceCounts& m_counts;
};

class FakeHeadFactory final : public RealtimeFactoryPTZ
{
public:
    explicit FakeHeadFactory(DeviceCounts& counts) : m_counts(counts) {}
    CRefcountPtr<PTZDevice> CreateDevice() override
    {
        // Thrown before a head is constructed, so headsMade stays 0 in the failing case. This text
        // is not the one the test expects: the start reports "P&T device initialization failed."
        // in its place.
        if (m_counts.headFails)
            throw CCustomException("No P&T head answers.");
        return new FakeHead(m_counts);
    }

private:
    DeviceCounts& m_counts;
};

class FakePython final : public Python
{
public:
    explicit FakePython(DeviceCounts& counts) : m_counts(counts) { ++m_counts.interpretersAlive; }
    ~FakePython() override { --m_counts.interpretersAlive; }
    bool RunAsync(const QByteArray&) override { return true; }
    bool WaitAsyncOperationsOver(int) override { return true; }

private:
    DeviceCounts& m_counts;
};

// The information and errors of the program's event log while it lives.
class EventLogCapture final : public SystemLogOutput
{
public:
    EventLogCapture() { SystemLog::Instance().SetOutput(this); }
    // The event log is process-wide, so the pointer must be taken out before this object dies;
    // otherwise a later entry would be sent to a destroyed capture.
    ~EventLogCapture() override { SystemLog::Instance().SetOutput(nullptr); }
    void MessageOutput(int kind, const CString& text, const CDateTime&, const CDateTime&) override
    {
        // Warnings are dropped because the tests compare the entries exactly and are about the
        // start and stop messages.
        if (kind != SystemLog::kindWarning)
            entries.push_back(text.str());
    }
    void ShowUp() override {}
    void ClearOutput() override {}
    void SetColor(std::uint32_t, std::uint32_t) override {}

    Log entries;
};

// Derives from the common base but is not a NorvalyAutomationExtra, so a frame that carries it has
// its place for extra data taken by something the controller cannot put executions into.
struct ForeignExtra final : NorvalyAutomationExtraData
{};

class ActionRoutineControllerTest : public ::testing::Test
{
protected:
    ActionRoutineControllerTest()
    {
        ProcessControlMode::Environment env;
        // The factories capture the fixture and count into its counts member, so the mode must be
        // gone before counts is destroyed. The member order below gives that.
        env.createPTZFactory = [this](const CRefcountPtr<SettingsProfile>&) {
            return std::make_unique<FakeHeadFactory>(counts);
        };
        // The cast holds because the devices of this mode come from FakeHeadFactory, which makes
        // nothing but FakeHead. The wrapper is thus the same object as the device, and one head
        // counts once.
        env.wrapPTZDevice = [](const CRefcountPtr<PTZDevice>& device) {
            return CRefcountPtr<ThreadSafePTZDevice>(static_cast<FakeHead*>(device.Get()));
        };
        env.createPython = [this] { return CRefcountPtr<Python>(new FakePython(counts)); };
        mode = std::make_unique<ProcessControlMode>(env);
    }
    ~ActionRoutineControllerTest() override
    {
        // Stopping deactivates the routines, and they write into log. The log member is declared
        // after mode and so would be destroyed before it, which is why the controller is stopped
        // and the mode reset here, while the log still exists.
        Controller().Stop();
        mode.reset();
    }

    ActionRoutineController& Controller() { return mode->GetActionRoutineController(); }

    // The order of the recipes becomes the order of the set, on which the expected logs depend. A
    // failed ASSERT leaves this helper and not the test that called it.
    void AddRoutines(const std::vector<RoutineRecipe>& routines)
    {
        for (const RoutineRecipe& recipe : routines)
            ASSERT_TRUE(
                session->GetRoutineSet()->Add(CRefcountPtr<ActionRoutine>(new LoggingRoutine(log, recipe))));
    }

    // A processing frame named "f<number>".
    CThermoPtr& Frame(int number)
    {
        // Looking up a new number inserts a null pointer, which is then filled, so one number
        // gives the same frame until frames is cleared. References into a std::map survive later
        // insertions, so a test may keep the result while other frames are added.
        CThermoPtr& frame = frames[number];
        if (!frame) {
            frame = CThermo::Create(4, 4);
            frame->SetFileName(CString(("f" + std::to_string(number)).c_str()));
            // Without the mark the controller would give the frame no passes. The mark also
            // supplies the automation state that the tests read from the frame.
            MarkAsProcessingFrame(*frame);
        }
        return frame;
    }

    // What the monitor and the supply do. Steps: "event <condition>" (the monitor reports the
    // condition), "<frame> pass <n>", "<frame> deliver", "stop".
    static CRefcountPtr<ActionCondition> Condition(const std::string& name)
    {
        // Made anew for each event with nothing but its name set, so an execution can come about
        // through the name alone and not through the identity of the condition object.
        CRefcountPtr<ActionCondition> condition =
            RealtimeFactory::Instance().GetActionConditionFactory().Create("time_pulse");
        condition->SetName(name.c_str());
        return condition;
    }

    // Plays the steps in order. "f2 pass 1" becomes frame 2 and a call of OnProcessFrame with pass
    // 1; a verb other than "pass" after a frame counts as a delivery, so a misspelt one is not
    // reported.
    void Run(const std::vector<std::string>& steps)
    {
        for (const std::string& step : steps) {
            std::istringstream words(step);
            std::string first, verb;
            words >> first;
            if (first == "event") {
                std::string name;
                // Takes the rest of the line after skipping blanks, so a condition name may
                // contain spaces.
                std::getline(words >> std::ws, name);
                // Goes through the monitor and not straight to the controller, so an event arrives
                // only while the controller is subscribed.
                mode->GetConditionMonitor().OnConditionTriggered(Condition(name));
            } else if (first == "stop") {
                Controller().Stop();
            } else {
                words >> verb;
                const CThermoPtr& frame = Frame(std::stoi(first.substr(1)));
                if (verb == "pass") {
                    ProcessFrameArgs args;
                    words >> args.pass;
                    args.frame = frame;
                    Controller().OnProcessFrame(nullptr, &args);
                } else {
                    DeliveredFrame delivered;
                    delivered.frame = frame;
                    Controller().OnFrameDelivered(nullptr, &delivered);
                }
            }
        }
    }

    // Declared first and so destroyed last: the fake devices write into it from their destructors.
    DeviceCounts counts;
    std::unique_ptr<ProcessControlMode> mode;
    Log log;
    const CRefcountPtr<ProcessControlSession> session{new ProcessControlSession()};
    // Declared after the log, so that frames which still carry executions are destroyed first and
    // their "released" entries find the log alive.
    std::map<int, CThermoPtr> frames;
};

// ---- Frames --------------------------------------------------------------------------------------

TEST_F(ActionRoutineControllerTest, ExecutionsLiveThroughTheirFramesPassesAndRunAtDelivery)
{
    // The expected log is the complete and ordered trace, with releases. In the first case pass 0
    // comes before the event and logs nothing, B waits for another condition, and the second
    // delivery adds nothing because the first one took the executions off the frame.
    struct Case
    {
        const char* what;
        std::vector<RoutineRecipe> routines;
        const char* frameExtra; // "" nothing, "foreign": extra data of another kind
        std::vector<std::string> steps;
        Log expected;
    };
    // In the stop case A1 already rides on f1 when the stop comes, while A2 has had just pass 1 of
    // f2. A2 is released before its routine is deactivated, the later event makes nothing, and A1
    // still runs when f1 is delivered at the end.
    const std::vector<Case> cases = {
        {"two routines on one condition run in set order",
         {{"A", "Hot"}, {"B", "Cold"}, {"C", "hot"}},
         "",
         {"f1 pass 0", "event Hot", "f1 pass 1", "f1 pass 2", "f1 deliver", "f1 deliver"},
         {"A1 pass 1 f1", "C1 pass 1 f1", "A1 pass 2 f1", "C1 pass 2 f1", "A1 run f1", "C1 run f1",
          "A1 released", "C1 released"}},
        {"not ready at pass 2: released without running",
         {{"A", "Hot", false}},
         "",
         {"event Hot", "f1 pass 1", "f1 pass 2", "f1 deliver"},
         {"A1 pass 1 f1", "A1 pass 2 f1", "A1 released"}},
        {"a frame whose extra data is of another kind takes none",
         {{"A", "Hot"}},
         "foreign",
         {"event Hot", "f1 pass 1", "f1 pass 2", "f1 deliver"},
         {"A1 pass 1 f1", "A1 pass 2 f1", "A1 released"}},
        {"a routine that makes no execution this time",
         {{"A", "Hot", true, false}, {"B", "Hot"}},
         "",
         {"event Hot", "f1 pass 1", "f1 pass 2", "f1 deliver"},
         {"B1 pass 1 f1", "B1 pass 2 f1", "B1 run f1", "B1 released"}},
        {"stop between passes releases the pending, the attached ones still run",
         {{"A", "Hot"}},
         "",
         {"event Hot", "f1 pass 1", "f1 pass 2", "event Hot", "f2 pass 1", "stop", "f2 pass 2", "f2 deliver",
          "event Hot", "f3 pass 1", "f1 deliver"},
         {"A1 pass 1 f1", "A1 pass 2 f1", "A2 pass 1 f2", "A2 released", "A deactivated", "A1 run f1",
          "A1 released"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Frames go before the log is cleared, because dropping them can release executions of the
        // previous case, whose entries would otherwise open the log of this one.
        frames.clear();
        log.clear();
        session->GetRoutineSet()->Clear();
        AddRoutines(c.routines);
        if (std::string(c.frameExtra) == "foreign") {
            // The state is copied, changed and set back as a whole. This creates frame 1 before
            // the steps run, and the steps then find the same frame by its number.
            NorvalyAutomationState state = *Frame(1)->GetAutomationState();
            state.extra = std::make_shared<ForeignExtra>();
            Frame(1)->SetAutomationState(state);
        }
        Controller().Start(false, *session);
        // Removes the "activated" entries of the start, so that the expected logs begin with the
        // steps.
        log.clear();
        Run(c.steps);
        // Compared before the stop below, which would add a "deactivated" entry for each routine
        // still running.
        EXPECT_EQ(log, c.expected);
        Controller().Stop();
        if (std::string(c.frameExtra) == "foreign") {
            // The controller must leave the other kind of data in place and not replace it with
            // its own record.
            EXPECT_NE(dynamic_cast<ForeignExtra*>(Frame(1)->GetAutomationState()->extra.get()), nullptr);
        }
    }
}

TEST_F(ActionRoutineControllerTest, ReadyExecutionsRideOnTheFrameAndMakeItsRecordWhenNeeded)
{
    AddRoutines({{"A", "Hot"}, {"B", "Hot", false}});
    Controller().Start(false, *session);
    const CThermoPtr& frame = Frame(1);
    // Being marked for processing does not yet give a frame the record, so the one found after
    // pass 2 was made for the ready execution.
    ASSERT_EQ(frame->GetAutomationState()->extra, nullptr);
    Run({"event Hot", "f1 pass 1", "f1 pass 2"});
    const NorvalyAutomationExtra* extra = NorvalyAutomationExtra::Of(frame.Get());
    ASSERT_NE(extra, nullptr) << "the frame got a record";
    // A alone: B was not ready at pass 2 and was released.
    EXPECT_EQ(extra->executions.size(), 1u);
    EXPECT_TRUE(frame->IsProcessingFrame());
    EXPECT_TRUE(HasPendingActions(frame.Get()));
    Run({"f1 deliver"});
    EXPECT_FALSE(HasPendingActions(frame.Get()));

    // A frame that is not a processing frame gives no pass to the pending executions.
    log.clear();
    const CThermoPtr plain = CThermo::Create(4, 4);
    Run({"event Hot"});
    for (int pass : {1, 2}) {
        // Built by hand, because Run would fetch a frame from Frame(), which marks it for
        // processing.
        ProcessFrameArgs args;
        args.pass = pass;
        args.frame = plain;
        Controller().OnProcessFrame(nullptr, &args);
    }
    EXPECT_EQ(log, Log{}) << "nothing for a plain frame";
    EXPECT_FALSE(plain->GetAutomationState());
    // The executions of the event skipped the plain frame and were still waiting. They take the
    // passes of the next processing frame: A2 then stays attached to f2, so B2 alone is released.
    Run({"f2 pass 1", "f2 pass 2"});
    EXPECT_EQ(log, (Log{"A2 pass 1 f2", "B2 pass 1 f2", "A2 pass 2 f2", "B2 pass 2 f2", "B2 released"}));
}

TEST_F(ActionRoutineControllerTest, AConditionEventWhileStoppedCreatesNothing)
{
    // The mode's other modules that listen to the monitor all the time (the RTP streamer).
    const std::size_t others = mode->GetConditionMonitor().GetEventSource().GetSinkCount();
    AddRoutines({{"A", "Hot"}});
    Run({"event Hot", "f1 pass 1", "f1 pass 2", "f1 deliver"});
    Controller().Start(false, *session);
    Controller().Stop();
    // Drops "A activated" and "A deactivated", so the empty log expected below speaks of the
    // events and passes that follow the stop.
    log.clear();
    Run({"event Hot", "f2 pass 1", "f2 pass 2", "f2 deliver"});
    // Stopped, the controller does not listen to the monitor either; told directly, it makes none.
    Controller().OnConditionTriggered(Condition("Hot"));
    Run({"f3 pass 1", "f3 pass 2"});
    EXPECT_EQ(log, Log{});
    EXPECT_EQ(mode->GetConditionMonitor().GetEventSource().GetSinkCount(), others);
}

// ---- Start and stop ------------------------------------------------------------------------------

TEST_F(ActionRoutineControllerTest, StartTakesWhatTheRoutinesNeedAndUndoesItWhenItFails)
{
    struct Case
    {
        const char* what;
        std::vector<RoutineRecipe> routines;
        bool interpreter; // an interpreter exists (someone else uses it)
        bool headFails;
        const char* error; // "" when the start succeeds
        Log expected;      // the routines' log of the start
        int headsMade;
    };
    // The devices are taken before the first activation: with A needing P&T and B needing a
    // missing interpreter, one head is made and no routine logs anything. When B refuses, A is
    // deactivated and C is never reached. B logs "with P&T" without having the trait, since the
    // routines share what was taken for the set.
    const std::vector<Case> cases = {
        {"neither device needed", {{"A", "Hot"}}, false, false, "", {"A activated"}, 0},
        {"pan-tilt",
         {{"A", "Hot", true, true, ActionRoutine::TraitPanTilt}},
         false,
         false,
         "",
         {"A activated with P&T"},
         1},
        {"Python",
         {{"A", "Hot", true, true, ActionRoutine::TraitPython}},
         true,
         false,
         "",
         {"A activated with Python"},
         0},
        {"Python without an interpreter",
         {{"A", "Hot", true, true, ActionRoutine::TraitPanTilt},
          {"B", "Hot", true, true, ActionRoutine::TraitPython}},
         false,
         false,
         "Python interpreter is not available.",
         {},
         1},
        {"pan-tilt head does not answer",
         {{"A", "Hot", true, true, ActionRoutine::TraitPanTilt}},
         false,
         true,
         "P&T device initialization failed.",
         {},
         0},
        {"a routine refuses: the ones before it are deactivated",
         {{"A", "Hot", true, true, ActionRoutine::TraitPanTilt},
          {"B", "Hot", true, true, 0, true},
          {"C", "Hot"}},
         false,
         false,
         "The script does not compile.",
         {"A activated with P&T", "B activated with P&T", "A deactivated"},
         1},
    };
    // The mode's other modules that listen to the monitor all the time (the RTP streamer).
    const std::size_t others = mode->GetConditionMonitor().GetEventSource().GetSinkCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        counts.headsMade = 0;
        counts.headFails = c.headFails;
        session->GetRoutineSet()->Clear();
        AddRoutines(c.routines);
        // Plays another user of the interpreter. The controller joins an interpreter that exists
        // and does not make one, so in the successful Python case this holder has to acquire it
        // before the start.
        PythonInterpreterHolder someoneElse(*mode);
        if (c.interpreter) {
            ASSERT_TRUE(mode->AcquirePython(someoneElse.Ref()));
        }

        const EventLogCapture events;
        CString error;
        try {
            Controller().Start(false, *session);
        } catch (const CException& e) {
            error = e.GetErrorMessage();
        }
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(counts.headsMade, c.headsMade);
        EXPECT_EQ(Controller().IsRunning(), error.IsEmpty());
        if (error.IsEmpty()) {
            EXPECT_EQ(events.entries, Log{"Action controller started."});
            // A running controller adds exactly one listener to the monitor; a failed start,
            // checked below, must leave the number as it was.
            EXPECT_EQ(mode->GetConditionMonitor().GetEventSource().GetSinkCount(), others + 1);
            EXPECT_EQ(counts.headsAlive, c.headsMade) << "the controller keeps its P&T share";
            log.clear();
            Controller().Stop();
            // The second stop must do nothing: no further event log entry and no second
            // deactivation, which the two checks below would show.
            Controller().Stop();
            EXPECT_EQ(events.entries, (Log{"Action controller started.", "Action controller stopped."}));
            EXPECT_EQ(log.size(), c.routines.size()) << "every routine deactivated once";
        } else {
            EXPECT_EQ(events.entries, Log{}) << "a failed start logs nothing of its own";
            EXPECT_EQ(mode->GetConditionMonitor().GetEventSource().GetSinkCount(), others);
        }
        EXPECT_EQ(counts.headsAlive, 0) << "the P&T share is given back";
        // This holder's own share keeps the interpreter alive, so it has to go before the count is
        // read. A count above 0 after that means the controller kept a share.
        someoneElse.Release();
        EXPECT_EQ(counts.interpretersAlive, 0) << "the Python share is given back";
    }
}

TEST_F(ActionRoutineControllerTest, StartingTwiceIsRefusedAndKeepsTheRunningSet)
{
    AddRoutines({{"A", "Hot"}});
    Controller().Start(false, *session);
    // Its routine set is empty. Had the refused start replaced the running set, the event below
    // would make no execution and the log would stay empty.
    const CRefcountPtr<ProcessControlSession> other(new ProcessControlSession());
    CString error;
    try {
        Controller().Start(false, *other);
    } catch (const CException& e) {
        error = e.GetErrorMessage();
    }
    EXPECT_EQ(error, "Action routines are already running.");
    log.clear();
    Run({"event Hot", "f1 pass 1"});
    EXPECT_EQ(log, Log{"A1 pass 1 f1"});
}

} // namespace
} // namespace tessaro::action_controller_test
