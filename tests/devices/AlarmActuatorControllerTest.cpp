// The alarm outputs at run time: the evaluation rules of a set with an injected clock (prolonging,
// inversion, undefined conditions, the update conditions and panels, the update status), and the
// controller on the simulated DAQ device: what each processing frame writes and attaches, the
// alarm flag, failing ports, starting without ports, the start and stop rules, stopping while
// frames flow, and the automatic start.
#include "devices/AlarmActuatorController.h"

#include "acquisition/LiveTestSupport.h"
#include "acquisition/NorvalyAutomationExtra.h"
#include "acquisition/RealtimeSupply.h"
#include "acquisition/RealtimeSupplyEventSink.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "app/SystemLog.h"
#include "automation/OneFrameSource.h"
#include "automation/ProcessControlMode.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/NorvalyProcessingMark.h"
#include "platform/zentaro/SimulatedDAQDevice.h"
#include "platform/zentaro/SimulatedScene.h"
#include "tests/app/LogRecorder.h"
#include "tests/common/ManualTickSource.h"
#include "tests/devices/AlarmControllerSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace tessaro::alarm_outputs_controller_test {
namespace {

using namespace std::chrono_literals;

// The three names are the ports that the tests bind to. "Nowhere", used further down, is left out
// on purpose so that binding to it fails.
constexpr const char* OutputsSection = R"(calvetro-stream 1
Driver s "simulated"
Watchdog b 0
DigitalOutputs i 3
DigitalOutput1 s "Lamp"
DigitalOutput2 s "Horn"
DigitalOutput3 s "Bell"
)";

// A condition absent from the frame's states.
constexpr int Absent = 2;

// Builds an output whose name stays empty, so the condition text also stands in for its name. With
// the default empty port it is evaluated like the others but has nothing to write to.
AlarmActuatorPtr Alarm(const char* condition, const char* port = "", int type = AlarmStateActuator::TypeAlarm)
{
    AlarmActuatorPtr alarm(new AlarmActuator);
    alarm->SetCondition(condition);
    alarm->SetOutputPort(port);
    alarm->SetActuatorType(type);
    return alarm;
}

// Leaves out the entries marked Absent, so the evaluation meets a condition that the frame does
// not list, which is not the same as one listed with state 0. The result counts as a processing
// frame unless the caller resets the flag, as Frame does.
NorvalyAutomationState States(std::vector<std::pair<const char*, int>> states)
{
    NorvalyAutomationState automation;
    automation.processing = true;
    for (const auto& [name, state] : states)
        if (state != Absent)
            automation.conditionStates.push_back({name, state, {}});
    return automation;
}

// ---- Evaluation -----------------------------------------------------------------------------------

TEST(AlarmActuatorEvaluation, ProlongInvertAndUndefinedConditions)
{
    struct Step
    {
        // Time since the start of the case, not since the previous step.
        std::chrono::milliseconds at;
        int state; // of "Hot"; Absent: not in the frame
        // The level for the port, with inversion and the undefined default applied; `on` is the
        // logical state before them. The two differ when the output is inverted or the condition
        // is undefined.
        bool value;
        bool on;
    };
    struct Case
    {
        const char* what;
        double prolong;
        bool alarmValue;
        bool undefinedValue;
        std::vector<Step> steps;
    };
    // The period runs from the rising edge and excludes its end: met at 0 with 5 s, the output is
    // still on at 4999 ms and off at 5000 ms. A condition met until 8000 ms has used up its
    // period, so the output drops at once. A new edge at 7000 ms holds until 12000 ms. A running
    // period also outranks an undefined condition: with the edge at 2000 ms the output is on at
    // 3000 ms, and only at 8000 ms does the default value apply. State -1 acts like a missing
    // condition, and state 3 like one that is not met.
    const Case cases[] = {
        {"met for one frame, prolonged 5 s",
         5,
         true,
         false,
         {{0ms, 1, true, true}, {1000ms, 0, true, true}, {4999ms, 0, true, true}, {5000ms, 0, false, false}}},
        {"met 8 s, prolonged 5 s: no second period",
         5,
         true,
         false,
         {{0ms, 1, true, true}, {5000ms, 1, true, true}, {8000ms, 0, false, false}}},
        {"a new rising edge starts a new period",
         5,
         true,
         false,
         {{0ms, 1, true, true},
          {6000ms, 0, false, false},
          {7000ms, 1, true, true},
          {9000ms, 0, true, true},
          {12000ms, 0, false, false}}},
        {"undefined takes the default unless prolonging",
         5,
         true,
         true,
         {{0ms, Absent, true, false},
          {1000ms, 0, false, false},
          {2000ms, 1, true, true},
          {3000ms, Absent, true, true},
          {8000ms, Absent, true, false},
          {9000ms, -1, true, false}}},
        {"inverted",
         0,
         false,
         false,
         {{0ms, 1, false, true},
          {1000ms, 0, true, false},
          {2000ms, 3, true, false},
          {3000ms, Absent, false, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh clock for each case, so no period started by an earlier case can reach into this
        // one.
        test::ManualTickSource clock;
        AlarmActuatorSet set;
        AlarmActuatorPtr alarm = Alarm("Hot");
        alarm->SetProlongAlarmSeconds(c.prolong);
        alarm->SetAlarmValue(c.alarmValue);
        alarm->SetValueWhenConditionUndefined(c.undefinedValue);
        set.Append(alarm);
        // Declared outside the step loop because the evaluation builds on what the previous frame
        // left; with a new list per step, nothing from an earlier frame would be carried over in
        // it.
        std::vector<AlarmActuatorState> states;
        const CThermoPtr frame = CThermo::Create(2, 2, CThermo::TypeTemperature);
        std::chrono::milliseconds now{0};
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.at.count());
            // The clock takes a difference while the steps give absolute times: going from 1000 ms
            // to 4999 ms advances it by 3999 ms.
            clock.Advance(step.at - now);
            now = step.at;
            const NorvalyAutomationState automation = States({{"Hot", step.state}});
            // Starts at a value that no evaluation here reports, so a call that leaves the status
            // unset is noticed.
            int status = -1;
            set.UpdateStates(frame.Get(), &automation, status, states, clock);
            ASSERT_EQ(states.size(), 1u);
            EXPECT_EQ(status, 1);
            EXPECT_EQ(states[0].GetOutputValue(), step.value);
            EXPECT_EQ(states[0].IsOn(), step.on);
            // The output has the Alarm type, so being on and being an alarm coincide; for the
            // other types they do not, as the controller tests show.
            EXPECT_EQ(states[0].IsAlarm(), step.on);
        }
    }
}

// Each case runs two frames through one state list: the first with both conditions met, the second
// with both not met. A condition state of 1 after the second frame can therefore only have been
// kept from the first. The status is 1 when all outputs were evaluated, 0 when none was and 2 when
// only some were.
TEST(AlarmActuatorEvaluation, UpdateConditionsPanelsAndStatus)
{
    struct Case
    {
        const char* what;
        const char* general;
        bool firstIgnoresGeneral;
        int secondPanel;
        std::vector<std::pair<const char*, int>> states;
        int status;
        std::vector<bool> updated;
        std::vector<int> kept; // the states after the case's frame
    };
    // In the second case "Running" is 0, so the first output, which ignores the general condition,
    // is evaluated and falls to 0, while the second keeps its 1 and the status is 2. A general
    // condition that the frame does not list blocks the outputs just like one that is not met. In
    // the panel case the second output is skipped on the first frame too, so it has no state to
    // keep and stays at -1.
    const Case cases[] = {
        {"all evaluated", "#true", false, -1, {{"Running", 1}}, 1, {true, true}, {0, 0}},
        {"general not met: only the ignoring output",
         "Running",
         true,
         -1,
         {{"Running", 0}},
         2,
         {true, false},
         {0, 1}},
        {"general not met: none", "Running", false, -1, {{"Running", 0}}, 0, {false, false}, {1, 1}},
        {"general unknown to the frame", "Running", false, -1, {}, 0, {false, false}, {1, 1}},
        // Never evaluated: the second output's state stays undefined.
        {"a panel that is not live", "#true", false, 3, {}, 2, {true, false}, {0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AlarmActuatorSet set;
        set.SetAlterOutputsCondition(c.general);
        set.Append(Alarm("Hot"));
        set.Append(Alarm("Cold"));
        // Changed through the set after appending; the evaluation reads these settings from the
        // same objects.
        set.GetAlarm(0)->SetIgnoreUpdateCondition(c.firstIgnoresGeneral);
        set.GetAlarm(1)->SetPanelIndex(c.secondPanel);
        std::vector<AlarmActuatorState> states;
        const CThermoPtr frame = CThermo::Create(2, 2, CThermo::TypeTemperature);
        // A first frame with both conditions met, evaluated in full.
        NorvalyAutomationState all = States({{"Hot", 1}, {"Cold", 1}, {"Running", 1}});
        int status = -1;
        // The case's settings are already in force here, so this frame evaluates an output only if
        // its panel allows it. "Running" is 1, which lets the general condition pass.
        set.UpdateStates(frame.Get(), &all, status, states);
        // Then the case's frame, on which both conditions are no longer met.
        std::vector<std::pair<const char*, int>> caseStates = c.states;
        // Added after the case's own states, so that every case turns both conditions off without
        // having to list them.
        caseStates.push_back({"Hot", 0});
        caseStates.push_back({"Cold", 0});
        const NorvalyAutomationState automation = States(caseStates);
        set.UpdateStates(frame.Get(), &automation, status, states);
        EXPECT_EQ(status, c.status);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(states[i].updated, c.updated[i]) << i;
            // Not evaluated: the state of the first frame is kept.
            EXPECT_EQ(states[i].conditionState, c.kept[i]) << i;
        }
    }
    // Without a frame: the set's entries, none evaluated, conditions undefined.
    AlarmActuatorSet set;
    set.Append(Alarm("Hot"));
    std::vector<AlarmActuatorState> states;
    int status = -1;
    // With neither frame nor states the list still gets one entry per output, so readers of the
    // list can rely on its size matching the set.
    set.UpdateStates(nullptr, nullptr, status, states);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(states[0].updated);
    EXPECT_EQ(states[0].conditionState, -1);
    // The entry refers to the set's own actuator object, not to a copy.
    EXPECT_EQ(states[0].actuator.Get(), set.GetAlarm(0));
}

// ---- Controller -----------------------------------------------------------------------------------

class Listener final : public AlarmActuatorControllerEventSink
{
public:
    void OnControllerStarted(AlarmActuatorController& controller) override
    {
        // Reads the set through the controller, so the set must already be in place when the sinks
        // are told of the start.
        events.push_back("started " + std::to_string(controller.GetSet()->Count()));
    }
    void OnControllerStopped(AlarmActuatorController& controller) override
    {
        // The controller must count as stopped before it notifies. If it still reported running,
        // the other text would be recorded and the comparisons of the event list would fail.
        events.push_back(controller.IsRunning() ? "stopped while running" : "stopped");
    }
    std::vector<std::string> events;
};

// Runs a controller over a simulated device and hands it frames directly, without a supply or a
// live document. Frame drives one evaluation, Writes shows what reached the ports and Attached
// shows what was recorded in the frame.
class AlarmActuatorControllerTest : public ::testing::Test
{
protected:
    AlarmActuatorControllerTest()
    {
        mode = test::MakeDAQMode(OutputsSection);
        // The controller gets the mode by reference and the log and clock as pointers, so all
        // three have to outlive it.
        controller = test::MakeAlarmController(*mode, &log, &clock);
        controller->AddSink(listener);
    }
    ~AlarmActuatorControllerTest() override
    {
        // The sink is taken out before the controller goes, and the controller goes while the
        // mode, log, clock and listener still exist.
        controller->RemoveSink(listener);
        controller.reset();
    }

    // A frame with the condition states, taken through the controller.
    CThermoPtr Frame(std::vector<std::pair<const char*, int>> states, bool processing = true)
    {
        CThermoPtr frame = CThermo::Create(2, 2, CThermo::TypeTemperature);
        frame->SetUTCDateTime(frameTime);
        NorvalyAutomationState automation = States(std::move(states));
        // Overrides the flag that States sets, which is how a test makes a display-only frame.
        automation.processing = processing;
        frame->SetAutomationState(automation);
        ProcessFrameArgs args;
        args.pass = 2;
        args.frame = frame;
        // Called on the caller's own thread, so writes and records are complete when Frame
        // returns. The test that stops during the frame flow relies on this to evaluate frames on
        // a second thread.
        controller->OnFrameProcessed(nullptr, &args);
        return frame;
    }

    // Borrows the pool just long enough to find the device, and pairs each successful get with a
    // release so that the helper itself does not keep the DAQ in use. Without a pool it returns
    // null but leaves m_device as it was, which lets Writes still read the last device.
    SimulatedDAQDevice* Device()
    {
        CRefcountPtr<DAQDevicePool> pool;
        if (!mode->GetDAQDevicePool(pool))
            return nullptr;
        m_device = dynamic_cast<SimulatedDAQDevice*>(pool.Get());
        mode->ReleaseDAQDevicePool(pool);
        return m_device.Get();
    }

    // "port=value" of every write so far (the last device seen once it is gone).
    std::vector<std::string> Writes()
    {
        std::vector<std::string> texts;
        // Called for its side effect of refreshing m_device; the result is not needed, because the
        // member may hold an earlier device even when this returns null.
        Device();
        if (m_device)
            for (const SimulatedDAQDevice::OutputWrite& write : m_device->GetWrites())
                texts.push_back(write.port.str() + "=" + std::to_string(int(write.value)));
        return texts;
    }

    // "condition:on/alarm/value" of the frame's records, and the status.
    static std::vector<std::string> Attached(const CThermo& frame, int* status = nullptr)
    {
        // A frame that the controller did not record in has no extra at all, which is reported
        // differently from an extra with an empty list.
        const NorvalyAutomationExtra* extra = NorvalyAutomationExtra::Of(&frame);
        if (!extra)
            return {"no record"};
        if (status)
            *status = extra->alarmState;
        std::vector<std::string> texts;
        // The three digits are on, alarm and output value. "Cold:101" is a signal that is on and
        // drives its port without being an alarm.
        for (const AlarmActuatorStateRecord& record : extra->alarmActuatorStates)
            texts.push_back(record.actuator->GetCondition().str() + ":" + std::to_string(record.on) +
                            std::to_string(record.alarm) + std::to_string(record.outputValue));
        return texts;
    }

    // Alarm "Hot" on Lamp, Signal "Cold" on Horn, Invisible "Wet" on Bell.
    static AlarmActuatorSetPtr ThreeKinds()
    {
        // Makes a new set on each call, because a start binds channels to the actuators in it. The
        // order of appending is also the order expected in the attached records and in the writes.
        AlarmActuatorSetPtr set(new AlarmActuatorSet);
        set->Append(Alarm("Hot", "Lamp"));
        set->Append(Alarm("Cold", "Horn", AlarmStateActuator::TypeSignal));
        set->Append(Alarm("Wet", "Bell", AlarmStateActuator::TypeInvisible));
        return set;
    }

    // Declared before the log, which takes its path on construction and is destroyed first.
    QTemporaryDir logFolder;
    SystemLog log{0, logFolder.path()};
    test::ManualTickSource clock;
    std::unique_ptr<ProcessControlMode> mode;
    Listener listener;
    std::unique_ptr<AlarmActuatorController> controller;
    // A fixed time, so that a test can check that a write carries the frame's time and not the
    // current one.
    QDateTime frameTime = QDateTime(QDate(2026, 3, 1), QTime(12, 0, 0), Qt::UTC);

private:
    // Keeps the device alive after the pool is released, so its list of writes stays readable.
    CRefcountPtr<SimulatedDAQDevice> m_device;
};

TEST_F(AlarmActuatorControllerTest, WritesEveryOutputAndRaisesTheAlarmFlagForAlarmsOnly)
{
    AlarmActuatorSetPtr set = ThreeKinds();
    set->GetAlarm(0)->SetProlongAlarmSeconds(5);
    controller->Start(false, set);
    EXPECT_EQ(listener.events, std::vector<std::string>{"started 3"});
    // The ports of the set are what make the controller take the pool; the same check is false for
    // a set without ports.
    EXPECT_TRUE(mode->IsDAQInUse(false, true));

    struct Step
    {
        const char* what;
        std::vector<std::pair<const char*, int>> states;
        std::chrono::milliseconds advance;
        std::vector<std::string> attached;
        std::vector<std::string> writes;
        bool alarm;
    };
    // The clock stands at 0, 1000, 2000 and 6000 ms. "Hot" rises at 1000 ms with 5 s to prolong,
    // so it is still held at 2000 ms and ends exactly at 6000 ms. In the first step two outputs
    // are on, but as neither has the Alarm type the mode's alarm flag stays down.
    const Step steps[] = {
        {"signal and invisible on",
         {{"Hot", 0}, {"Cold", 1}, {"Wet", 1}},
         0ms,
         {"Hot:000", "Cold:101", "Wet:101"},
         {"Lamp=0", "Horn=1", "Bell=1"},
         false},
        {"alarm on",
         {{"Hot", 1}, {"Cold", 0}, {"Wet", 0}},
         1000ms,
         {"Hot:111", "Cold:000", "Wet:000"},
         {"Lamp=1", "Horn=0", "Bell=0"},
         true},
        {"alarm held by prolonging",
         {{"Hot", 0}, {"Cold", 0}, {"Wet", 0}},
         1000ms,
         {"Hot:111", "Cold:000", "Wet:000"},
         {"Lamp=1", "Horn=0", "Bell=0"},
         true},
        {"prolong time over",
         {{"Hot", 0}, {"Cold", 0}, {"Wet", 0}},
         4000ms,
         {"Hot:000", "Cold:000", "Wet:000"},
         {"Lamp=0", "Horn=0", "Bell=0"},
         false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        clock.Advance(step.advance);
        // The device collects writes over the whole test, so only those added after this point
        // belong to the step.
        const std::size_t before = Writes().size();
        int status = -1;
        const CThermoPtr frame = Frame(step.states);
        EXPECT_EQ(Attached(*frame, &status), step.attached);
        EXPECT_EQ(status, 1);
        const std::vector<std::string> writes = Writes();
        EXPECT_EQ(std::vector<std::string>(writes.begin() + std::ptrdiff_t(before), writes.end()),
                  step.writes);
        EXPECT_EQ(mode->IsAlarmActive(), step.alarm);
    }
    const std::vector<SimulatedDAQDevice::OutputWrite> writes = Device()->GetWrites();
    EXPECT_EQ(writes.back().utcTime, frameTime);
    // The last write is the one for "Bell". Its label is the condition, since the output has no
    // name of its own.
    EXPECT_EQ(writes.back().label, "Wet");

    // A display-only frame changes nothing and carries nothing.
    const std::size_t count = Writes().size();
    // "Hot" is met here, so an evaluation would have raised the flag; only the missing processing
    // mark keeps this frame from having an effect.
    const CThermoPtr shown = Frame({{"Hot", 1}}, false);
    EXPECT_EQ(Writes().size(), count);
    EXPECT_EQ(NorvalyAutomationExtra::Of(shown.Get()), nullptr);
    EXPECT_FALSE(mode->IsAlarmActive());

    controller->Stop();
    EXPECT_FALSE(controller->IsRunning());
    // The set outlives the run in the test's hands, so the stop has to take the channels off its
    // actuators and give the pool back.
    EXPECT_EQ(set->GetAlarm(0)->GetOutputChannel(), nullptr);
    EXPECT_FALSE(mode->IsDAQInUse(false, true));
    EXPECT_EQ(listener.events, (std::vector<std::string>{"started 3", "stopped"}));
}

// On the second frame "Running" is 0. "Cold" ignores that and falls to 0, while "Hot" and "Wet"
// keep their on state although their conditions are 0 as well. All three ports are still written,
// so an output that was skipped has its kept value refreshed on the device.
TEST_F(AlarmActuatorControllerTest, OutputsNotEvaluatedAreWrittenAgainWithTheirKeptValue)
{
    AlarmActuatorSetPtr set = ThreeKinds();
    set->SetAlterOutputsCondition("Running");
    set->GetAlarm(1)->SetIgnoreUpdateCondition(true);
    controller->Start(false, set);
    Frame({{"Running", 1}, {"Hot", 1}, {"Cold", 1}, {"Wet", 1}});
    const std::size_t before = Writes().size();
    int status = -1;
    const CThermoPtr frame = Frame({{"Running", 0}, {"Hot", 0}, {"Cold", 0}, {"Wet", 0}});
    EXPECT_EQ(Attached(*frame, &status), (std::vector<std::string>{"Hot:111", "Cold:000", "Wet:101"}));
    EXPECT_EQ(status, 2);
    const std::vector<std::string> writes = Writes();
    EXPECT_EQ(std::vector<std::string>(writes.begin() + std::ptrdiff_t(before), writes.end()),
              (std::vector<std::string>{"Lamp=1", "Horn=0", "Bell=1"}));
    // The flag follows the kept state too: "Hot" was not evaluated but still counts as an active
    // alarm.
    EXPECT_TRUE(mode->IsAlarmActive());
}

TEST_F(AlarmActuatorControllerTest, AFailingPortIsLoggedOnceAndTheOthersAreWritten)
{
    controller->Start(false, ThreeKinds());
    // Set after the start, because the device can be reached only once the controller has taken
    // the pool.
    Device()->SetWriteError("Lamp", "Lamp driver gone.");
    for (int i = 0; i < 3; ++i)
        Frame({{"Hot", 1}, {"Cold", 0}, {"Wet", 0}});
    // Lamp comes first in the set and fails on each of the three frames, yet Horn and Bell are
    // written each time, which gives six writes.
    EXPECT_EQ(Writes(),
              (std::vector<std::string>{"Horn=0", "Bell=0", "Horn=0", "Bell=0", "Horn=0", "Bell=0"}));
    EXPECT_EQ(log.GetRepeatedErrorCount(), 1u);
    // The flag comes from the evaluation and not from a successful write, so a failing port does
    // not hide the alarm.
    EXPECT_TRUE(mode->IsAlarmActive());
    // Aggregated under the DAQ device's id 64: it stays while that error bit stays.
    log.SetErrorState(64 | 2);
    log.ClearErrorState(2);
    EXPECT_EQ(log.GetRepeatedErrorCount(), 1u);
    log.ClearErrorState(64);
    EXPECT_EQ(log.GetRepeatedErrorCount(), 0u);
}

// An empty port is a valid setting: the start succeeds without touching the DAQ, and the record
// and the alarm flag work as usual.
TEST_F(AlarmActuatorControllerTest, OutputsWithoutPortsTakeNoPoolAndStillRaiseTheFlag)
{
    AlarmActuatorSetPtr set(new AlarmActuatorSet);
    set->Append(Alarm("Hot"));
    controller->Start(false, set);
    EXPECT_FALSE(mode->IsDAQInUse(false, true));
    EXPECT_EQ(Device(), nullptr);
    EXPECT_EQ(Attached(*Frame({{"Hot", 1}})), std::vector<std::string>{"Hot:111"});
    EXPECT_TRUE(mode->IsAlarmActive());
}

TEST_F(AlarmActuatorControllerTest, StartRules)
{
    AlarmActuatorSetPtr set = ThreeKinds();
    controller->Start(false, set);
    try {
        // The refused start is given a different set, so the check after it can tell that the
        // running one was not replaced.
        controller->Start(false, ThreeKinds());
        FAIL() << "a second start must throw";
    } catch (const CException& e) {
        EXPECT_EQ(e.GetErrorMessage(), "Alarm actuators are already running.");
    }
    EXPECT_EQ(controller->GetSet(), set);
    controller->Stop();
    // Stopping a stopped controller does nothing and, as the event list shows, does not notify a
    // second time.
    controller->Stop();
    EXPECT_EQ(listener.events, (std::vector<std::string>{"started 3", "stopped"}));

    // An unknown port undoes every binding and starts nothing.
    AlarmActuatorSetPtr broken = ThreeKinds();
    // Appended behind three outputs with valid ports, so the check below covers actuators that
    // could be bound as well as the one that could not.
    broken->Append(Alarm("Ghost", "Nowhere"));
    EXPECT_THROW(controller->Start(false, broken), CException);
    EXPECT_FALSE(controller->IsRunning());
    for (int i = 0; i < broken->Count(); ++i)
        EXPECT_EQ(broken->GetAlarm(i)->GetOutputChannel(), nullptr);
    EXPECT_FALSE(mode->IsDAQInUse(false, true));
    // Still the two events from before: a start that fails tells the sinks neither of a start nor
    // of a stop.
    EXPECT_EQ(listener.events.size(), 2u);
}

// Frames are evaluated on a second thread while this one starts and stops the controller. A frame
// that falls into a stop may carry no states, but it must not carry part of the list.
TEST_F(AlarmActuatorControllerTest, StoppingWhileFramesFlowNeverTearsTheAttachedStates)
{
    std::atomic<bool> done{false};
    // The worker only counts, and the check is made after it has ended, so the loop is not cut
    // short by a failure.
    std::atomic<int> torn{0};
    std::thread worker([&] {
        while (!done) {
            const CThermoPtr frame = Frame({{"Hot", 1}, {"Cold", 1}, {"Wet", 0}});
            const NorvalyAutomationExtra* extra = NorvalyAutomationExtra::Of(frame.Get());
            // Either the whole list of a running controller or nothing at all.
            if (extra && !extra->alarmActuatorStates.empty() && extra->alarmActuatorStates.size() != 3)
                ++torn;
        }
    });
    for (int i = 0; i < 200; ++i) {
        // A new set for each round, so the worker may meet a different set from one frame to the
        // next.
        controller->Start(false, ThreeKinds());
        controller->Stop();
    }
    done = true;
    // The worker uses the fixture's controller through Frame, so it has to end before the fixture
    // is torn down.
    worker.join();
    EXPECT_EQ(torn, 0);
}

// While it runs the controller follows the live document's supply: a processing frame that the
// supply's worker hands on is evaluated, written and recorded; the stop leaves the supply's
// listeners as they were.
TEST(AlarmActuatorLiveLink, FollowsTheLiveSupplyWhileRunning)
{
    const std::unique_ptr<ProcessControlMode> mode = test::MakeDAQMode(OutputsSection);
    auto document = std::make_unique<ThermoDoc>();
    const SimulatedScene scene(SimulatedSceneSettings{64, 48, 3, 10.0, 0.0});
    ThermoImageSourcePtr source = std::make_unique<test::OneFrameSource>(scene);
    ASSERT_TRUE(source->Connect({}, 0));
    RealtimeSupply* supply = RealtimeSupply::Create(test::SupplyParameters(std::move(source), 50, 50, 10));
    ASSERT_NE(supply, nullptr);
    ASSERT_EQ(GetRealtimeSupply(*document), supply);
    const std::unique_ptr<AlarmActuatorController> controller =
        test::MakeAlarmController(*mode, nullptr, nullptr, [&] { return document.get(); });
    // Taken before the start as the baseline, since the supply may have listeners of its own.
    const std::size_t listeners = supply->GetSinkCount();

    AlarmActuatorSetPtr set(new AlarmActuatorSet);
    // The condition "#true" is met without any state in the frame, so the rendered image needs no
    // condition list.
    set->Append(Alarm("#true", "Lamp"));
    controller->Start(false, set);
    EXPECT_EQ(supply->GetSinkCount(), listeners + 1);
    ProcessFrameArgs args;
    args.pass = 2;
    args.frame = scene.Render(1);
    // The controller skips frames that are only displayed, so the rendered frame has to be marked
    // before it is handed on.
    MarkAsProcessingFrame(*args.frame);
    // Sends the frame to the worker listeners from the test's thread, so the results can be
    // checked right after the call without waiting.
    supply->NotifyWorkerSinks(&RealtimeSupplyEventSink::OnFrameProcessed, args);
    const NorvalyAutomationExtra* extra = NorvalyAutomationExtra::Of(args.frame.Get());
    ASSERT_NE(extra, nullptr);
    ASSERT_EQ(extra->alarmActuatorStates.size(), 1u);
    EXPECT_EQ(extra->alarmActuatorStates[0].alarm, 1);
    EXPECT_TRUE(mode->IsAlarmActive());
    CRefcountPtr<DAQDevicePool> pool;
    ASSERT_TRUE(mode->GetDAQDevicePool(pool));
    EXPECT_EQ(dynamic_cast<SimulatedDAQDevice&>(*pool).GetOutputValue("Lamp"), 1.0);
    mode->ReleaseDAQDevicePool(pool);

    controller->Stop();
    // Back to the baseline: the controller removed its own listener and no other.
    EXPECT_EQ(supply->GetSinkCount(), listeners);
    // The supply is taken off the document after the controller has stopped following it.
    SetRealtimeSupply(*document, nullptr);
}

TEST_F(AlarmActuatorControllerTest, AutomaticStart)
{
    // Created before anything is logged, as it collects the errors that the checks at the end
    // count. These go to the program's log and not to the fixture's.
    test::LogRecorder recorded;
    SystemLog* programLog = &SystemLog::Instance();
    AlarmActuatorSet stored;
    stored.Append(Alarm("Hot", "Lamp"));
    CRefcountPtr<SettingsProfile> section(
        new SettingsProfileFile(QStringLiteral("p.pproj"), QByteArray("calvetro-stream 1\n")));
    // Stores the set in the same text form that SaveToText gives, under the key that the automatic
    // start reads.
    section->SetString(ActuatorSet::ListKey, stored.SaveToText());
    EXPECT_TRUE(AlarmActuatorsLoadAndAutoStart(*controller, section.Get(), programLog));
    ASSERT_TRUE(controller->IsRunning());
    EXPECT_EQ(controller->GetSet()->GetAlarm(0)->GetOutputPort(), "Lamp");
    controller->Stop();

    // Nothing stored: nothing started, and that succeeds.
    section->SetString(ActuatorSet::ListKey, "");
    EXPECT_TRUE(AlarmActuatorsLoadAndAutoStart(*controller, section.Get(), programLog));
    // A missing section counts the same as an empty entry: nothing to start, and no failure.
    EXPECT_TRUE(AlarmActuatorsLoadAndAutoStart(*controller, nullptr, programLog));
    EXPECT_FALSE(controller->IsRunning());
    EXPECT_TRUE(recorded.errors.empty());

    // A broken set and a failing start are logged.
    AlarmActuatorSet ghost;
    ghost.Append(Alarm("Ghost", "Nowhere"));
    // The two texts fail at different stages. The negative prolong time is refused while reading,
    // whereas the second set reads well but names a port that the device lacks, so only its start
    // fails. Each stage has its own message.
    for (const CString& text :
         {CString("calvetro-stream 1 ActuatorsList { Actuator { prolong_alarm_seconds d -3 } }"),
          ghost.SaveToText()}) {
        section->SetString(ActuatorSet::ListKey, text);
        EXPECT_FALSE(AlarmActuatorsLoadAndAutoStart(*controller, section.Get(), programLog));
        EXPECT_FALSE(controller->IsRunning());
    }
    ASSERT_EQ(recorded.errors.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this compares the prefix
    // and leaves the detail of the error open.
    EXPECT_EQ(recorded.errors[0].str().rfind("Loading alarm settings failed. Error:\n'", 0), 0u);
    EXPECT_EQ(recorded.errors[1].str().rfind("Alarm monitoring auto-start failed. Error:\n'", 0), 0u);
}

} // namespace
} // namespace tessaro::alarm_outputs_controller_test
