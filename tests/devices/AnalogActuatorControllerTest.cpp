// The measurement-output controller on the simulated DAQ device: what each processing frame writes
// and attaches, the update status, failing ports, starting without ports, the start and stop
// rules, and the two automatic-start steps.
#include "devices/AnalogActuatorController.h"

#include "acquisition/NorvalyAutomationExtra.h"
#include "acquisition/RealtimeSupplyEventSink.h"
#include "app/SystemLog.h"
#include "app/SystemLogOutput.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CThermo.h"
#include "platform/zentaro/ActionMeasurementSet.h"
#include "platform/zentaro/NorvalyMeasurementWithCacheThermoProbeValueSource.h"
#include "platform/zentaro/SimulatedDAQDevice.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace tessaro::measurement_outputs_controller_test {
namespace {

// Analog outputs: "Valve" 4 to 20 mA, "Fan" 0 to 10 V, "Free" without a range; a digital "Lamp".
constexpr const char* OutputsSection = R"(calvetro-stream 1
Driver s "simulated"
Watchdog b 0
AnalogOutputs i 3
AnalogOutput1 s "Valve"
AnalogOutput1Min d 4
AnalogOutput1Max d 20
AnalogOutput1Unit s "mA"
AnalogOutput2 s "Fan"
AnalogOutput2Min d 0
AnalogOutput2Max d 10
AnalogOutput2Unit s "V"
AnalogOutput3 s "Free"
DigitalOutputs i 1
DigitalOutput1 s "Lamp"
)";

// Entries of the event log while it lives (information and errors).
class LogCapture final : public SystemLogOutput
{
public:
    // Attaches on construction and detaches on destruction, so the log must outlive the capture.
    // The fixture declares log before capture for that reason: members are destroyed in reverse
    // order.
    explicit LogCapture(SystemLog& log) : m_log(log) { m_log.SetOutput(this); }
    ~LogCapture() override { m_log.SetOutput(nullptr); }
    // Keeps the text alone. The level and both times are dropped, so tests can compare whole entry
    // lists without depending on the clock.
    void MessageOutput(int, const CString& text, const CDateTime&, const CDateTime&) override
    {
        entries.push_back(text.str());
    }
    void ShowUp() override {}
    void ClearOutput() override {}
    void SetColor(std::uint32_t, std::uint32_t) override {}

    std::vector<std::string> entries;

private:
    SystemLog& m_log;
};

// Turns the controller's notifications into one ordered list of texts, so a single comparison
// checks their number, order and content. The start text carries the size of the set the
// controller holds at that moment. The stop text records whether the controller still counted as
// running, and the tests expect plain "stopped".
class Listener final : public AnalogActuatorControllerEventSink
{
public:
    void OnControllerStarted(AnalogActuatorController& controller) override
    {
        events.push_back("started " + std::to_string(controller.GetSet()->Count()));
    }
    void OnControllerStopped(AnalogActuatorController& controller) override
    {
        events.push_back(controller.IsRunning() ? "stopped while running" : "stopped");
    }
    std::vector<std::string> events;
};

// The measured range 0 to 100 is mapped linearly onto the range of the port. A value of 50 on
// "Valve" gives 4 + 0.5 * 16 = 12 mA, and 75 on "Fan" gives 7.5 V. The default value 25 would
// scale to 8 mA or 2.5 V, numbers that occur in no expectation, so a default written by mistake
// would show up as a difference.
CRefcountPtr<AnalogActuator> Output(const char* name, const char* port, const char* source,
                                    const char* condition = "", int panel = -1)
{
    CRefcountPtr<AnalogActuator> output(new AnalogActuator);
    output->SetName(name);
    output->SetOutputPort(port);
    output->SetMeasurement(source);
    output->SetRange(0, 100);
    output->SetDefaultValue(25);
    output->SetUpdateCondition(condition);
    output->SetPanelIndex(panel);
    return output;
}

class AnalogActuatorControllerTest : public ::testing::Test
{
protected:
    // Builds the mode first and the controller on top of it, then the session and its values. The
    // services are lambdas that look up the fixture's members when they are called, so the
    // controller works with whatever these members hold at that time.
    AnalogActuatorControllerTest()
    {
        m_section = CRefcountPtr<SettingsProfile>(
            new SettingsProfileFile(QStringLiteral("daq.pproj"), QByteArray(OutputsSection)));
        ProcessControlMode::Environment env;
        // Hands the mode the section parsed from OutputsSection whatever name is asked for, so the
        // ports come from that text alone.
        env.sharedSection = [this](const CString&) { return m_section; };
        env.createDAQPool = CreateDAQDevicePool;
        // Time stands still and no messages are pumped, so the result of a test does not depend on
        // how long it runs.
        env.tickMs = [] { return std::int64_t(0); };
        env.pumpMessages = [](int) {};
        mode = std::make_unique<ProcessControlMode>(env);

        AnalogActuatorController::Services services;
        services.mode = [this]() -> ProcessControlMode& { return *mode; };
        // Without a live document no frames arrive by themselves; the controller sees just those
        // that Frame() passes to it.
        services.liveDocument = [] { return nullptr; };
        services.log = &log;
        controller = std::make_unique<AnalogActuatorController>(services);
        controller->AddSink(listener);

        session = CRefcountPtr<ProcessControlSession>(new ProcessControlSession());
        session->SetValueSource(&values);
        Measure({{"point 1 val", 50}, {"point 2 val", 75}});
    }
    // The listener leaves first, so nothing the controller does while it is destroyed reaches it.
    // The controller goes before the mode and the session it works with. The session is reference
    // counted and could outlive the fixture, so its plain pointer to values is cleared last.
    ~AnalogActuatorControllerTest() override
    {
        controller->RemoveSink(listener);
        controller.reset();
        session->SetValueSource(nullptr);
    }

    // Sets what the session reports from now on; the outputs change with the next processing
    // frame, not here.
    void Measure(const std::vector<NorvalyMeasurementValue>& measured)
    {
        values.SetActualValues(1.0, measured, false);
    }

    // A processing frame with the condition states, taken through the controller.
    CThermoPtr Frame(std::vector<NorvalyConditionState> states = {}, bool processing = true)
    {
        // The image content plays no part in the results: the frame carries the time and the
        // condition states, while the measured numbers come from values.
        CThermoPtr frame = CThermo::Create(2, 2, CThermo::TypeTemperature);
        frame->SetUTCDateTime(frameTime);
        NorvalyAutomationState state;
        state.processing = processing;
        state.conditionStates = std::move(states);
        // The state has to be on the frame before the controller gets it, because the conditions
        // are decided from what the frame carries.
        frame->SetAutomationState(state);
        ProcessFrameArgs args;
        args.pass = 2;
        args.frame = frame;
        // The controller works within this call, so the caller can read the attached values as
        // soon as Frame() returns. Two tests call Frame() from a worker thread; it only reads
        // frameTime and controller from the fixture, and a test must not change these while such a
        // thread runs.
        controller->OnFrameProcessed(nullptr, &args);
        return frame;
    }

    // Borrows the pool just long enough to take its own reference to the device, then gives it
    // back, so the test itself does not keep the DAQ in use. When the mode has no pool the result
    // is null, but m_device keeps the device of the previous call, which is what lets Writes()
    // read it after a stop.
    SimulatedDAQDevice* Device()
    {
        CRefcountPtr<DAQDevicePool> pool;
        if (!mode->GetDAQDevicePool(pool))
            return nullptr;
        // The reference must be taken before the pool is released, or the device could be gone by
        // the return. A pool of another type would give null here.
        m_device = dynamic_cast<SimulatedDAQDevice*>(pool.Get());
        mode->ReleaseDAQDevicePool(pool);
        return m_device.Get();
    }

    // "port=value" of every write so far to the mode's pool (the last one seen once it is gone).
    std::vector<std::string> Writes()
    {
        std::vector<std::string> texts;
        Device();
        if (!m_device)
            return texts;
        // QString::number prints at most six significant digits and no trailing zeros, so 12.0
        // becomes "12" and 7.5 stays "7.5", the forms the expected lists use.
        for (const SimulatedDAQDevice::OutputWrite& write : m_device->GetWrites())
            if (!write.byWatchdog)
                texts.push_back(write.port.str() + "=" + QString::number(write.value).toStdString());
        return texts;
    }

    // Renders the list attached to a frame as "name=value unit", for example "Belt=undef V" for an
    // undefined value and "Oven=50" when there is no unit. A frame without a record gives "no
    // record", which keeps it apart from a record whose list is empty.
    static std::vector<std::string> Attached(const CThermo& frame, int* status = nullptr)
    {
        std::vector<std::string> texts;
        const NorvalyAutomationExtra* extra = NorvalyAutomationExtra::Of(&frame);
        if (!extra)
            return {"no record"};
        // Not reached for a frame without a record, so the caller's variable keeps its initial -1
        // and a comparison with 0, 1 or 2 fails visibly.
        if (status)
            *status = extra->analogState;
        for (const AnalogOutputValue& value : extra->analogOutputValues)
            texts.push_back(value.name.str() + "=" +
                            (value.value == ActionMeasurement::Undef
                                 ? std::string("undef")
                                 : QString::number(value.value).toStdString()) +
                            (value.unit.IsEmpty() ? "" : " " + value.unit.str()));
        return texts;
    }

    // Makes a new set on each call. Starting binds ports to the outputs, so sharing one set
    // between tests or cycles would carry state over. With the fixture's first values the pair
    // gives 12 mA and 7.5 V.
    AnalogActuatorSetPtr TwoOutputs(const char* secondCondition = "")
    {
        AnalogActuatorSetPtr set(new AnalogActuatorSet);
        set->Append(Output("Oven", "Valve", "point 1 val"));
        set->Append(Output("Belt", "Fan", "point 2 val", secondCondition));
        return set;
    }

    // The order of these members matters, since they are destroyed from the last to the first: the
    // log closes before its folder is removed, the controller goes before the mode and the
    // listener, and the session goes before the values it points to.
    QTemporaryDir logFolder;
    SystemLog log{0, logFolder.path()};
    LogCapture capture{log};
    std::unique_ptr<ProcessControlMode> mode;
    Listener listener;
    std::unique_ptr<AnalogActuatorController> controller;
    NorvalyMeasurementWithCacheThermoProbeValueSource values{nullptr};
    CRefcountPtr<ProcessControlSession> session;
    QDateTime frameTime = QDateTime(QDate(2026, 3, 1), QTime(12, 0, 0), Qt::UTC);

private:
    CRefcountPtr<SettingsProfile> m_section;
    // Keeps the last seen device alive after the mode has dropped its pool.
    CRefcountPtr<SimulatedDAQDevice> m_device;
};

TEST_F(AnalogActuatorControllerTest, WritesScaledValuesStampedWithTheMeasurementTime)
{
    AnalogActuatorSetPtr set = TwoOutputs();
    // Gives the two outputs different fates in the same frame: Oven reads the current value, Belt
    // an earlier one.
    set->GetAnalog(1)->SetMeasurementTime(2);
    values.SetActualValues(1.0, {{"point 1 val", 50}, {"point 2 val", 75}}, false);
    controller->Start(false, *session, set);
    EXPECT_EQ(listener.events, std::vector<std::string>{"started 2"});
    // Right after the start: the names, no values, the ports' units.
    EXPECT_EQ(controller->GetValues().size(), 2u);
    // A start alone computes nothing; values appear with the first processing frame.
    EXPECT_EQ(controller->GetValues()[0].value, ActionMeasurement::Undef);
    EXPECT_EQ(controller->GetValues()[1].unit, "V");

    int status = -1;
    const CThermoPtr frame = Frame();
    // Belt looks 2 s back, which no history answers: its value is undefined and nothing is written.
    EXPECT_EQ(Attached(*frame, &status), (std::vector<std::string>{"Oven=12 mA", "Belt=undef V"}));
    // The status is about conditions, not values. Nothing blocked Belt, so the frame counts as
    // fully updated although Belt had no value to write.
    EXPECT_EQ(status, 1);
    EXPECT_EQ(Writes(), std::vector<std::string>{"Valve=12"});
    const std::vector<SimulatedDAQDevice::OutputWrite> writes = Device()->GetWrites();
    ASSERT_FALSE(writes.empty());
    // The write carries the UTC time of the frame, not the time at which it was made, and its
    // label is the output's name rather than the port's.
    EXPECT_EQ(writes.back().utcTime, frameTime);
    EXPECT_EQ(writes.back().label, "Oven");

    controller->Stop();
    EXPECT_FALSE(controller->IsRunning());
    // Stopping unbinds the ports and returns the pool, but the set survives because the test holds
    // its own reference.
    EXPECT_EQ(set->GetAnalog(0)->GetPortObject(), nullptr);
    EXPECT_FALSE(mode->IsDAQInUse(false, true));
    EXPECT_EQ(listener.events, (std::vector<std::string>{"started 2", "stopped"}));
    // The comparison is exact, so it also shows that the undefined value of Belt added no entry to
    // the log.
    EXPECT_EQ(capture.entries, (std::vector<std::string>{"Analog actuator controller started.",
                                                         "Analog actuator controller stopped."}));
}

TEST_F(AnalogActuatorControllerTest, StatusFollowsTheUpdateConditions)
{
    // The general condition applies to the whole set, the personal one to Belt alone. The states
    // are what the frame carries.
    struct Case
    {
        const char* what;
        const char* general;
        const char* personal;
        std::vector<NorvalyConditionState> states;
        int status;
        std::vector<std::string> writes;
        std::vector<std::string> attached;
    };
    // Status 1 means that no condition held anything back, 2 that some outputs were blocked by
    // their own condition, and 0 that the general condition stopped the whole update. "#true" is
    // met although the frame lists no state for it, while another name missing from the frame
    // counts as not met.
    const Case cases[] = {
        {"all updated", "#true", "", {}, 1, {"Valve=12", "Fan=7.5"}, {"Oven=12 mA", "Belt=7.5 V"}},
        {"one blocked by its own condition",
         "#true",
         "Hot",
         {{"Hot", 0, {}}},
         2,
         {"Valve=12"},
         {"Oven=12 mA", "Belt=undef V"}},
        {"own condition met",
         "#true",
         "Hot",
         {{"Hot", 1, {}}},
         1,
         {"Valve=12", "Fan=7.5"},
         {"Oven=12 mA", "Belt=7.5 V"}},
        {"general condition not met",
         "Running",
         "",
         {{"Running", 0, {}}},
         0,
         {},
         {"Oven=undef mA", "Belt=undef V"}},
        {"general condition unknown to the frame",
         "Running",
         "",
         {},
         0,
         {},
         {"Oven=undef mA", "Belt=undef V"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new set for each row, so no value of the previous row is left over: a blocked output
        // has to show as undefined.
        AnalogActuatorSetPtr set = TwoOutputs(c.personal);
        set->SetAlterOutputsCondition(c.general);
        controller->Start(false, *session, set);
        EXPECT_TRUE(mode->IsDAQInUse(false, true));
        int status = -1;
        const CThermoPtr frame = Frame(c.states);
        EXPECT_EQ(Attached(*frame, &status), c.attached);
        EXPECT_EQ(status, c.status);
        // Each start takes a new pool: the writes are this case's.
        EXPECT_EQ(Writes(), c.writes);
        // Needed before the next row, because starting a running controller throws.
        controller->Stop();
    }
}

TEST_F(AnalogActuatorControllerTest, ABlockedFrameAttachesTheValuesOfTheLastUpdate)
{
    AnalogActuatorSetPtr set = TwoOutputs();
    set->SetAlterOutputsCondition("Running");
    controller->Start(false, *session, set);
    Frame({{"Running", 1, {}}});
    // These values would give 20 mA and 0 V. The next frame still has to show 12 mA and 7.5 V,
    // which proves that its list comes from the earlier update and not from a new calculation.
    Measure({{"point 1 val", 100}, {"point 2 val", 0}});
    int status = -1;
    const CThermoPtr blocked = Frame({{"Running", 0, {}}});
    EXPECT_EQ(Attached(*blocked, &status), (std::vector<std::string>{"Oven=12 mA", "Belt=7.5 V"}));
    EXPECT_EQ(status, 0);
    // Both writes are from the first frame; the blocked one added none.
    EXPECT_EQ(Writes().size(), 2u);
    // Display-only frames change nothing and carry nothing.
    const CThermoPtr shown = Frame({{"Running", 1, {}}}, false);
    EXPECT_EQ(Writes().size(), 2u);
    // Here the whole record is missing, not just its values, although the condition was met:
    // processing being false decides before the conditions do.
    EXPECT_EQ(NorvalyAutomationExtra::Of(shown.Get()), nullptr);
}

TEST_F(AnalogActuatorControllerTest, AFailingPortIsLoggedOnceAndTheOthersAreWritten)
{
    controller->Start(false, *session, TwoOutputs());
    // Can only be set after the start, which is what creates the pool and its device.
    Device()->SetWriteError("Valve", "Valve driver gone.");
    for (int i = 0; i < 3; ++i)
        Frame();
    // The failed writes to "Valve" are not recorded, and "Fan" follows in each of the three
    // frames, so one bad port does not end the loop over the outputs.
    EXPECT_EQ(Writes(), (std::vector<std::string>{"Fan=7.5", "Fan=7.5", "Fan=7.5"}));
    // Aggregated under one id: one entry however often it fails.
    EXPECT_EQ(log.GetRepeatedErrorCount(), 1u);
    int status = -1;
    // A fourth frame, attached just for its status: a failed write does not lower it, as no
    // condition blocked an output.
    Attached(*Frame(), &status);
    EXPECT_EQ(status, 1);
}

TEST_F(AnalogActuatorControllerTest, OutputsWithoutPortsTakeNoPoolAndShowUnscaledValues)
{
    AnalogActuatorSetPtr set(new AnalogActuatorSet);
    set->Append(Output("Oven", "", "point 1 val"));
    set->Append(Output("Free", "Free", "point 2 val"));
    // A port cleared before the start counts the same as one that was not set, so neither output
    // needs the DAQ.
    set->GetAnalog(1)->SetOutputPort("");
    controller->Start(false, *session, set);
    EXPECT_FALSE(mode->IsDAQInUse(false, true));
    EXPECT_EQ(Device(), nullptr);
    // Scaling and units belong to the port. Without one, the measured 50 and 75 pass through
    // unchanged and without a unit.
    EXPECT_EQ(Attached(*Frame()), (std::vector<std::string>{"Oven=50", "Free=75"}));
}

// "Free" has no limits in the section, so there is nothing to map the range 0 to 100 onto: 50 goes
// out as 50. Unlike an output without a port, this one takes the pool and is written.
TEST_F(AnalogActuatorControllerTest, APortWithoutRangeShowsTheMeasuredValueAndWritesIt)
{
    AnalogActuatorSetPtr set(new AnalogActuatorSet);
    set->Append(Output("Oven", "Free", "point 1 val"));
    controller->Start(false, *session, set);
    EXPECT_EQ(Attached(*Frame()), std::vector<std::string>{"Oven=50"});
    EXPECT_EQ(Writes(), std::vector<std::string>{"Free=50"});
}

TEST_F(AnalogActuatorControllerTest, StartRules)
{
    AnalogActuatorSetPtr set = TwoOutputs();
    controller->Start(false, *session, set);
    try {
        // Passes a different set on purpose, so that the check after the exception can tell
        // whether the refused start replaced the running one.
        controller->Start(false, *session, TwoOutputs());
        FAIL() << "a second start must throw";
    } catch (const CException& e) {
        EXPECT_EQ(e.GetErrorMessage(), "Analog actuators are already running.");
    }
    EXPECT_EQ(controller->GetSet(), set);
    controller->Stop();
    controller->Stop();
    // One pair of events after two starts and two stops: neither the refused start nor the second
    // stop notifies the sinks.
    EXPECT_EQ(listener.events, (std::vector<std::string>{"started 2", "stopped"}));

    // An unknown port undoes every binding and starts nothing.
    AnalogActuatorSetPtr broken = TwoOutputs();
    // The bad output comes last, so the two valid ones stand before it and their ports must be
    // unbound again too.
    broken->Append(Output("Ghost", "Nowhere", "point 1 val"));
    EXPECT_THROW(controller->Start(false, *session, broken), CException);
    EXPECT_FALSE(controller->IsRunning());
    for (int i = 0; i < broken->Count(); ++i)
        EXPECT_EQ(broken->GetAnalog(i)->GetPortObject(), nullptr);
    EXPECT_FALSE(mode->IsDAQInUse(false, true));
    // Still the two earlier events: a failed start reports neither a start nor a stop.
    EXPECT_EQ(listener.events.size(), 2u);
}

TEST_F(AnalogActuatorControllerTest, StoppingWhileFramesFlowNeverTearsTheAttachedValues)
{
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    // Frames run here while the test's own thread starts and stops. The worker keeps to Frame()
    // and leaves Device() and Writes() alone, because these change m_device without a lock.
    std::thread worker([&] {
        while (!done) {
            const CThermoPtr frame = Frame();
            const NorvalyAutomationExtra* extra = NorvalyAutomationExtra::Of(frame.Get());
            // Either the whole list of a running controller or nothing at all.
            if (extra && !extra->analogOutputValues.empty() && extra->analogOutputValues.size() != 2)
                ++torn;
        }
    });
    // These cycles do not wait for a frame, so stops fall at arbitrary points of the processing,
    // or between frames.
    for (int i = 0; i < 200; ++i) {
        controller->Start(false, *session, TwoOutputs());
        controller->Stop();
    }
    // The worker has to be told to end and be joined before the locals it refers to go out of
    // scope. Destroying a thread that is still joinable would also terminate the program.
    done = true;
    worker.join();
    EXPECT_EQ(torn, 0);
}

// The frames' thread logs a failing port's error while the user-interface thread starts, reads,
// stops and logs. Each start waits until a frame has met the failing port of the new pool's
// device, so every cycle stops with frames in flight.
TEST_F(AnalogActuatorControllerTest, StoppingWhileFramesWriteToAFailingPort)
{
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread worker([&] {
        while (!done) {
            // Attached() turns a missing record into "no record", which is not empty and so counts
            // as torn. This test therefore accepts an empty list from a stopped controller, or
            // both values. Oven shows 12 mA even when its write fails.
            const std::vector<std::string> attached = Attached(*Frame());
            if (!attached.empty() && attached != std::vector<std::string>{"Oven=12 mA", "Belt=7.5 V"})
                ++torn;
        }
    });
    for (int i = 0; i < 200; ++i) {
        controller->Start(false, *session, TwoOutputs());
        // Set again in each cycle, since every start brings a new device without the error. Frames
        // that arrive before this line still write "Valve" normally.
        Device()->SetWriteError("Valve", "Valve driver gone.");
        // A frame writes "Valve" before "Fan": two "Fan" writes in a row end with a frame whose
        // "Valve" write failed (this holds however few writes the device keeps).
        for (;;) {
            // While "Valve" works the list alternates, Valve=12, Fan=7.5, Valve=12, and so on. The
            // wait ends because the worker goes on sending frames until done is set after the last
            // cycle.
            const std::vector<std::string> writes = Writes();
            if (writes.size() >= 2 && writes[writes.size() - 1] == "Fan=7.5" &&
                writes[writes.size() - 2] == "Fan=7.5")
                break;
            std::this_thread::yield();
        }
        // Reads the values on this thread while the worker's frames are updating them.
        EXPECT_EQ(controller->GetValues().size(), 2u);
        controller->Stop();
    }
    done = true;
    worker.join();
    EXPECT_EQ(torn, 0);
    // The same error from every cycle is one aggregated entry.
    EXPECT_EQ(log.GetRepeatedErrorCount(), 1u);
}

TEST_F(AnalogActuatorControllerTest, AutomaticStartSteps)
{
    // A stored set with one output: loaded with its measurement, started.
    AnalogActuatorSet stored;
    stored.Append(Output("Oven", "Valve", "point 1 val"));
    CRefcountPtr<SettingsProfile> section(
        new SettingsProfileFile(QStringLiteral("p.pproj"), QByteArray("calvetro-stream 1\n")));
    // The set is stored as text under the key the loader reads, so the test covers saving and
    // loading together.
    section->SetString(ActuatorSet::ListKey, stored.SaveToText());
    AnalogActuatorSetPtr set;
    ASSERT_TRUE(AnalogActuatorsLoad(*session, section.Get(), &log, set));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->Count(), 1);
    // Loading also gave the session the measurement the output refers to; the session's set was
    // not filled by the test.
    EXPECT_EQ(session->GetMeasurementSet()->Count(), 1);
    EXPECT_TRUE(AnalogActuatorsAutoStart(*controller, *session, set, &log));
    EXPECT_TRUE(controller->IsRunning());
    controller->Stop();

    // An empty set succeeds without starting.
    section->SetString(ActuatorSet::ListKey, "");
    ASSERT_TRUE(AnalogActuatorsLoad(*session, section.Get(), &log, set));
    EXPECT_TRUE(AnalogActuatorsAutoStart(*controller, *session, set, &log));
    EXPECT_FALSE(controller->IsRunning());

    // A broken set fails the load with the event-log error; a failing start is logged too.
    capture.entries.clear();
    section->SetString(ActuatorSet::ListKey,
                       "calvetro-stream 1 ActuatorsList { AnalogActuator { measurement_unit s "
                       "\"furlongs\" } }");
    EXPECT_FALSE(AnalogActuatorsLoad(*session, section.Get(), &log, set));
    // After a failed load the caller gets no set, so it cannot go on with one from an earlier
    // load.
    EXPECT_EQ(set, nullptr);
    AnalogActuatorSetPtr ghost(new AnalogActuatorSet);
    ghost->Append(Output("Ghost", "Nowhere", "point 1 val"));
    // The same unknown port makes Start() throw; the automatic start turns that into false and a
    // log entry.
    EXPECT_FALSE(AnalogActuatorsAutoStart(*controller, *session, ghost, &log));
    ASSERT_EQ(capture.entries.size(), 2u);
    // rfind with position 0 tests whether the text starts with the prefix, leaving the wording of
    // the detail after it open.
    EXPECT_EQ(capture.entries[0].rfind("Loading measurement outputs settings failed. Error:\n'", 0), 0u);
    EXPECT_EQ(capture.entries[1].rfind("Measurement outputs: auto-start failed. Error:\n'", 0), 0u);
}

} // namespace
} // namespace tessaro::measurement_outputs_controller_test
