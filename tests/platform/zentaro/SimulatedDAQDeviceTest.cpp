// The DAQ device pool over the simulated device, made from a "DAQ" section: the ports it lists,
// the states it reports per use, the error texts of a bad section (a faulty pool lists its good
// ports but refuses every write), every output write read back with its value, label and time,
// and the watchdog resetting the outputs when it is not fed in time (on a fake clock).
#include "platform/zentaro/SimulatedDAQDevice.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/DAQWatchdog.h"
#include "tests/platform/zentaro/SimulatedDAQSection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace tessaro;

namespace {

// Each line holds a key, a type letter and a value: s for a text, i for a whole number, d for a
// floating-point number, b for true or false. A count key comes with numbered keys that start at
// 1. Several optional keys are left out on purpose, and the tests check what then applies: Start
// has no value and reads false, Free has no range and resets to 0, and with no Watchdog key the
// pool still has a watchdog.
constexpr const char* GoodDAQSection = R"(
Driver s "simulated"
DigitalInputs i 2
DigitalInput1 s "Door"
DigitalInput1Value b 1
DigitalInput2 s "Start"
AnalogInputs i 1
AnalogInput1 s "Level"
AnalogInput1Min d 0
AnalogInput1Max d 10
AnalogInput1Unit s "V"
AnalogInput1Value d 2.5
DigitalOutputs i 2
DigitalOutput1 s "Alarm"
DigitalOutput2 s "Health"
AnalogOutputs i 2
AnalogOutput1 s "Valve"
AnalogOutput1Min d 4
AnalogOutput1Max d 20
AnalogOutput1Unit s "mA"
AnalogOutput1Reset d 12
AnalogOutput2 s "Free"
)";

// A clock the test moves by hand.
struct FakeDAQClock
{
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC);
    SimulatedDAQDevice::Clock Get()
    {
        // The lambda keeps a pointer to this object and reads now afresh at each call, so a later
        // Advance is seen by the device. The clock must therefore stay at its address and outlive
        // the device; the tests declare it before the pool, which is destroyed first.
        return [this] { return now; };
    }
    // Whole milliseconds are added and a smaller fraction is cut off: 0.9 becomes 900 ms. Moving
    // the clock does not call the device.
    void Advance(double seconds) { now = now.addMSecs(qint64(seconds * 1000.0)); }
};

// Returns the concrete type rather than DAQDevicePool, because the tests need its simulation
// calls, such as SetState, SetWriteError and GetWrites.
CRefcountPtr<SimulatedDAQDevice> MakeGoodDAQ(FakeDAQClock& clock)
{
    return test::MakeSimulatedDAQ(GoodDAQSection, clock.Get());
}

TEST(SimulatedDAQDevice, ListsThePortsOfTheSectionWithRangesResetValuesAndInputValues)
{
    std::vector<CString> errors;
    // This goes through the general factory, which takes no clock; nothing in this test depends on
    // the time.
    const CRefcountPtr<DAQDevicePool> pool = CreateDAQDevicePool(*test::DAQSection(GoodDAQSection), errors);
    ASSERT_TRUE(pool);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(pool->GetInputPortNames(DAQDevicePool::PortDigital), (std::vector<CString>{"Door", "Start"}));
    EXPECT_EQ(pool->GetInputPortNames(DAQDevicePool::PortAnalog), (std::vector<CString>{"Level"}));
    EXPECT_EQ(pool->GetOutputPortNames(DAQDevicePool::PortDigital),
              (std::vector<CString>{"Alarm", "Health"}));
    EXPECT_EQ(pool->GetOutputPortNames(DAQDevicePool::PortAnalog), (std::vector<CString>{"Valve", "Free"}));
    EXPECT_EQ(pool->GetState(true, true), DAQDevicePool::StateReady);
    int count = 0;
    EXPECT_TRUE(pool->QueryDeviceCount(count));
    EXPECT_EQ(count, 1);
    ASSERT_NE(pool->GetWatchdog(), nullptr);
    EXPECT_EQ(pool->GetWatchdog()->GetState(), DAQWatchdog::StateInactive);

    EXPECT_TRUE(pool->ReadDigitalInput("door")); // names without case
    EXPECT_FALSE(pool->ReadDigitalInput("Start"));
    EXPECT_EQ(pool->ReadAnalogInput("Level"), 2.5);
    double minimum = 0;
    double maximum = 0;
    CString unit;
    EXPECT_TRUE(pool->GetAnalogInputRange("Level", minimum, maximum, unit));
    EXPECT_EQ(minimum, 0.0);
    EXPECT_EQ(maximum, 10.0);
    EXPECT_EQ(unit, CString("V"));
    // A port of the other kind or direction is not found.
    EXPECT_THROW(pool->ReadAnalogInput("Door"), CException);
    EXPECT_THROW(pool->ReadDigitalInput("Alarm"), CException);
    EXPECT_THROW(pool->GetDigitalOutput("Valve"), CException);
    EXPECT_THROW(pool->GetAnalogOutput("Nowhere"), CException);

    const CRefcountPtr<DAQAnalogOutput> valve = pool->GetAnalogOutput("Valve");
    EXPECT_TRUE(valve->GetRange(minimum, maximum, unit));
    EXPECT_EQ(minimum, 4.0);
    EXPECT_EQ(maximum, 20.0);
    EXPECT_EQ(unit, CString("mA"));
    EXPECT_EQ(valve->GetResetValue(), 12.0);
    const CRefcountPtr<DAQAnalogOutput> free = pool->GetAnalogOutput("Free");
    // Without Min and Max keys the port has no range, which GetRange reports by returning false.
    // The three variables were last filled for Valve, so they are not checked again here.
    EXPECT_FALSE(free->GetRange(minimum, maximum, unit));
    EXPECT_EQ(free->GetResetValue(), 0.0);
}

TEST(SimulatedDAQDevice, ReportsTheStateOfEachUseAndRecoversWhatWaitsForIt)
{
    FakeDAQClock clock;
    const CRefcountPtr<SimulatedDAQDevice> pool = MakeGoodDAQ(clock);
    // The expected state covers the uses asked for and no others. Where both are asked, the larger
    // number wins: 3 for inputs and 4 for outputs give 4. Asking for neither gives 0, even with
    // the inputs in state 2.
    struct Case
    {
        int inputState, outputState;
        bool inputs, outputs;
        int expected;
    } cases[] = {
        {1, 0, true, false, 1}, {1, 0, false, true, 0}, {1, 0, true, true, 1},   {0, 5, true, false, 0},
        {0, 5, false, true, 5}, {3, 4, true, true, 4},  {2, 0, false, false, 0},
    };
    for (const Case& c : cases) {
        // The first argument picks the use: true for inputs, false for outputs. Both are set in
        // each round, so nothing is left over from the previous case.
        pool->SetState(true, c.inputState);
        pool->SetState(false, c.outputState);
        EXPECT_EQ(pool->GetState(c.inputs, c.outputs), c.expected)
            << c.inputState << " " << c.outputState << " " << c.inputs << c.outputs;
    }
    // 6 lies just past the largest state that the table sets, 5, and is refused with an exception.
    EXPECT_THROW(pool->SetState(true, 6), CException);

    // Inputs cannot be read while they are not ready.
    pool->SetState(true, DAQDevicePool::StateNotReady);
    EXPECT_THROW(pool->ReadDigitalInput("Door"), CException);

    // Recover brings back the uses in state 4 only; a failing recovery leaves them there.
    pool->SetState(true, DAQDevicePool::StateRecoverable);
    // The outputs get a different state from the inputs, so that the checks below can tell which
    // of the two Recover touched.
    pool->SetState(false, DAQDevicePool::StateRecovering);
    pool->SetRecoverError("card does not answer");
    EXPECT_THROW(pool->Recover(), CException);
    EXPECT_EQ(pool->GetState(true, false), DAQDevicePool::StateRecoverable);
    pool->SetRecoverError("");
    pool->Recover();
    EXPECT_EQ(pool->GetState(true, false), DAQDevicePool::StateReady);
    EXPECT_EQ(pool->GetState(false, true), DAQDevicePool::StateRecovering);

    pool->SetDeviceCount(0);
    // Starting at -1 proves that the query really wrote the 0.
    int count = -1;
    EXPECT_TRUE(pool->QueryDeviceCount(count));
    EXPECT_EQ(count, 0);
    pool->SetDeviceCount(std::nullopt);
    // An unknown count is told by the return value, which keeps it apart from a known count of
    // zero devices.
    EXPECT_FALSE(pool->QueryDeviceCount(count));

    pool->SetStatusFlag(1, true);
    EXPECT_TRUE(pool->GetStatusFlag(1));
    pool->SetStatusFlag(1, false);
    EXPECT_FALSE(pool->GetStatusFlag(1));
}

TEST(SimulatedDAQDevice, ABadSectionGivesErrorsNamingKeyAndValueAndAPoolThatRefusesWrites)
{
    struct Case
    {
        const char* keys;
        // Searched for as a part of the message, so the message may be longer. Each section has a
        // single fault, since exactly one error is expected.
        const char* error; // the one error text expected
        // The digital outputs still listed despite the fault, in section order. When
        // DigitalOutput2 is missing or repeats the first name in another case, "A" stays; when the
        // first port is the bad one, "B" is still read.
        std::vector<CString> digitalOutputs;
    } cases[] = {
        {"", R"(key "Driver", value none: the key is missing.)", {}},
        {R"(Driver s "usb-6008")", R"(key "Driver", value "usb-6008": the only DAQ driver)", {}},
        {R"(Driver i 3)", R"(key "Driver", value 3: a text is needed.)", {}},
        {"Driver s \"simulated\"\nDigitalOutputs i 65",
         R"(key "DigitalOutputs", value 65: a whole number from 0 to 64)",
         {}},
        {"Driver s \"simulated\"\nDigitalOutputs s \"two\"", R"(key "DigitalOutputs", value "two")", {}},
        {"Driver s \"simulated\"\nDigitalOutputs i 2\nDigitalOutput1 s \"A\"",
         R"(key "DigitalOutput2", value none: the key is missing.)",
         {"A"}},
        {"Driver s \"simulated\"\nDigitalOutputs i 2\nDigitalOutput1 s \"A\"\nDigitalOutput2 s \"a\"",
         R"(key "DigitalOutput2", value "a": another port has that name.)",
         {"A"}},
        {"Driver s \"simulated\"\nDigitalOutputs i 2\nDigitalOutput1 s \"\"\nDigitalOutput2 s \"B\"",
         R"(key "DigitalOutput1", value "": a text of 1 to 64 characters)",
         {"B"}},
        {"Driver s \"simulated\"\nDigitalOutputs i 1\nDigitalOutput1 s \"A\"\nAnalogOutputs i "
         "1\nAnalogOutput1 s "
         "\"V\"\nAnalogOutput1Min d 5\nAnalogOutput1Max d 1",
         R"(key "AnalogOutput1Max", value 1: the maximum must be above the minimum.)",
         {"A"}},
        {"Driver s \"simulated\"\nAnalogOutputs i 1\nAnalogOutput1 s \"V\"\nAnalogOutput1Min d 5",
         R"(key "AnalogOutput1Max", value none: a range needs both)",
         {}},
        {"Driver s \"simulated\"\nAnalogOutputs i 1\nAnalogOutput1 s \"V\"\nAnalogOutput1Min d "
         "0\nAnalogOutput1Max d "
         "10\nAnalogOutput1Reset d 11",
         R"(key "AnalogOutput1Reset", value 11: the value is outside the port's range.)",
         {}},
        {"Driver s \"simulated\"\nAnalogInputs i 1\nAnalogInput1 s \"L\"\nAnalogInput1Value s \"high\"",
         R"(key "AnalogInput1Value", value "high": a finite number is needed.)",
         {}},
        {"Driver s \"simulated\"\nDigitalInputs i 1\nDigitalInput1 s \"D\"\nDigitalInput1Value i 2",
         R"(key "DigitalInput1Value", value 2: true or false is needed.)",
         {}},
        {"Driver s \"simulated\"\nWatchdog s \"yes\"", R"(key "Watchdog", value "yes": true or false)", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        std::vector<CString> errors;
        const CRefcountPtr<DAQDevicePool> pool = CreateDAQDevicePool(*test::DAQSection(c.keys), errors);
        // Even a bad section gives a pool, never null; the caller learns of the fault from the
        // errors and the state.
        ASSERT_TRUE(pool);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(std::string(errors[0].GetString()).find(c.error), std::string::npos)
            << errors[0].GetString();
        EXPECT_EQ(pool->GetOutputPortNames(DAQDevicePool::PortDigital), c.digitalOutputs);
        // Inputs and outputs both fail, wherever the fault lies: a wrong DigitalInput1Value also
        // puts the outputs in this state.
        EXPECT_EQ(pool->GetState(true, false), DAQDevicePool::StateFailed);
        EXPECT_EQ(pool->GetState(false, true), DAQDevicePool::StateFailed);
        for (const CString& port : c.digitalOutputs)
            EXPECT_THROW(pool->GetDigitalOutput(port)->Write(1, QDateTime::currentDateTimeUtc()), CException);
    }
}

TEST(SimulatedDAQDevice, ReadsBackEveryWriteWithItsLabelValueAndTimeAndRefusesBadOnes)
{
    FakeDAQClock clock;
    const CRefcountPtr<SimulatedDAQDevice> pool = MakeGoodDAQ(clock);
    const CRefcountPtr<DAQOutput> alarm = pool->GetDigitalOutput("Alarm");
    // The lower-case name finds the port, but the record checked below carries the section's
    // spelling, "Valve".
    const CRefcountPtr<DAQAnalogOutput> valve = pool->GetAnalogOutput("valve");
    alarm->SetLabel("Oven alarm");
    // This is 1.75 s before the fake clock's 08:00:00, so the checks below show that a write is
    // recorded with the time handed to it and not with the device's clock.
    const QDateTime measured(QDate(2026, 3, 1), QTime(7, 59, 58, 250), Qt::UTC);
    alarm->Write(1, measured);
    valve->Write(15.5, measured.addSecs(1));
    EXPECT_EQ(pool->GetOutputValue("Alarm"), 1.0);
    EXPECT_EQ(pool->GetOutputValue("Valve"), 15.5);

    // Refused writes are not recorded and leave the port as it was.
    EXPECT_THROW(alarm->Write(0.5, measured), CException);  // a digital output takes 0 or 1
    EXPECT_THROW(valve->Write(20.5, measured), CException); // outside 4 to 20
    // NaN compares false with both limits, so a test for below 4 or above 20 would not stop it.
    EXPECT_THROW(valve->Write(std::nan(""), measured), CException);
    pool->SetWriteError("Valve", "line broken");
    try {
        // 5 is within 4 to 20, so the injected error is what stops this write. The try block is
        // there to compare the text, which EXPECT_THROW cannot do.
        valve->Write(5, measured);
        ADD_FAILURE() << "the injected error was not thrown";
    } catch (const CException& e) {
        EXPECT_STREQ(e.what(), "line broken");
    }
    pool->SetWriteError("Valve", "");
    pool->SetState(false, DAQDevicePool::StateNotReadyOther);
    // 0 is a valid digital value, so it is the state of the outputs that refuses it.
    EXPECT_THROW(alarm->Write(0, measured), CException);
    pool->SetState(false, DAQDevicePool::StateReady);
    EXPECT_EQ(pool->GetOutputValue("Valve"), 15.5);

    const std::vector<SimulatedDAQDevice::OutputWrite> writes = pool->GetWrites();
    // Seven writes were tried and five refused. The assertion ends the test before the indexing
    // below if the count is wrong.
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].port, CString("Alarm"));
    EXPECT_EQ(writes[0].label, CString("Oven alarm"));
    EXPECT_EQ(writes[0].value, 1.0);
    EXPECT_EQ(writes[0].utcTime, measured);
    EXPECT_FALSE(writes[0].byWatchdog);
    EXPECT_EQ(writes[1].port, CString("Valve"));
    EXPECT_EQ(writes[1].value, 15.5);
    EXPECT_EQ(writes[1].utcTime, measured.addSecs(1));

    // A device that runs for days keeps only the latest writes.
    for (int i = 0; i < SimulatedDAQDevice::KeptWrites; ++i)
        valve->Write(4 + (i % 16), measured.addMSecs(i));
    // The loop made exactly KeptWrites writes, with values from 4 to 19 that stay within Valve's
    // range, so the two earlier records must have been pushed out.
    const std::vector<SimulatedDAQDevice::OutputWrite> latest = pool->GetWrites();
    ASSERT_EQ(latest.size(), std::size_t(SimulatedDAQDevice::KeptWrites));
    EXPECT_EQ(latest.front().utcTime, measured);
    // The time alone would not prove that the oldest records went, because the first Alarm write
    // has the same time. Its value was 1, while the loop's first is 4.
    EXPECT_EQ(latest.front().value, 4.0);
    EXPECT_EQ(latest.back().utcTime, measured.addMSecs(SimulatedDAQDevice::KeptWrites - 1));
}

// Timeline in seconds after arming: fed at 1.5, which moves the deadline from 2.0 to 3.5; Valve
// written at 2.5; still active at 3.4; due at 3.5; looked at again at 8.5.
TEST(SimulatedDAQDevice, TheWatchdogResetsEveryOutputWhenNotFedInTimeAndWritesDoNotFeedIt)
{
    FakeDAQClock clock;
    const CRefcountPtr<SimulatedDAQDevice> pool = MakeGoodDAQ(clock);
    DAQWatchdog* watchdog = pool->GetWatchdog();
    ASSERT_NE(watchdog, nullptr);
    // A timeout of zero is refused and leaves no event: the first one expected at the end is the
    // activation with 2.0.
    EXPECT_THROW(watchdog->Activate(0), CException);
    const QDateTime armed = clock.now;
    watchdog->Activate(2.0);
    EXPECT_EQ(watchdog->GetState(), DAQWatchdog::StateActive);
    pool->GetDigitalOutput("Alarm")->Write(1, clock.now);
    pool->GetAnalogOutput("Valve")->Write(18, clock.now);

    clock.Advance(1.5);
    watchdog->Feed();
    clock.Advance(1.0);
    // Had this write counted as a feed, the deadline would have moved to 4.5 and the reset times
    // checked below would differ.
    pool->GetAnalogOutput("Valve")->Write(19, clock.now); // a write is no feed
    clock.Advance(0.9);
    EXPECT_EQ(watchdog->GetState(), DAQWatchdog::StateActive);
    EXPECT_EQ(pool->GetWrites().size(), 3u);
    clock.Advance(0.1); // 2 s after the feed
    const QDateTime expiry = armed.addMSecs(3500);
    // Checks the test's own steps: 1500 + 1000 + 900 + 100 ms make 3500 ms.
    EXPECT_EQ(clock.now, expiry);
    clock.Advance(5.0); // the reset is stamped with the moment of expiry, however late it is seen

    // The test makes no device call between the expiry and this one, so the overdue resets must
    // already be in what it returns.
    const std::vector<SimulatedDAQDevice::OutputWrite> writes = pool->GetWrites();
    ASSERT_EQ(writes.size(), 7u);
    // Digital outputs come first, then analog ones, both in section order. Valve goes to its Reset
    // value, 12, and the others to 0; Health and Free are recorded too, although nothing had
    // written to them.
    const std::pair<const char*, double> resets[] = {{"Alarm", 0}, {"Health", 0}, {"Valve", 12}, {"Free", 0}};
    for (std::size_t i = 0; i < 4; ++i) {
        // The first three records are the test's own writes, so the resets start at index 3.
        EXPECT_EQ(writes[3 + i].port, CString(resets[i].first));
        EXPECT_EQ(writes[3 + i].value, resets[i].second);
        EXPECT_EQ(writes[3 + i].utcTime, expiry);
        EXPECT_TRUE(writes[3 + i].byWatchdog);
    }
    EXPECT_EQ(pool->GetOutputValue("Valve"), 12.0);
    EXPECT_EQ(watchdog->GetState(), DAQWatchdog::StateExpired);
    // Expired, it resets nothing more until armed again.
    clock.Advance(10);
    EXPECT_EQ(pool->GetWrites().size(), 7u);

    // Disarmed in time, it never expires.
    watchdog->Activate(1.0);
    clock.Advance(0.5);
    watchdog->Deactivate();
    clock.Advance(10);
    EXPECT_EQ(pool->GetWrites().size(), 7u);
    EXPECT_EQ(watchdog->GetState(), DAQWatchdog::StateInactive);

    const std::vector<SimulatedDAQDevice::WatchdogEvent> events = pool->GetWatchdogEvents();
    // The feed is not recorded as an event, so two activations, one expiry and one deactivation
    // make four.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, SimulatedDAQDevice::WatchdogEvent::Activated);
    EXPECT_EQ(events[0].timeoutSeconds, 2.0);
    EXPECT_EQ(events[0].utcTime, armed);
    EXPECT_EQ(events[1].kind, SimulatedDAQDevice::WatchdogEvent::Expired);
    EXPECT_EQ(events[1].utcTime, expiry);
    EXPECT_EQ(events[2].kind, SimulatedDAQDevice::WatchdogEvent::Activated);
    EXPECT_EQ(events[3].kind, SimulatedDAQDevice::WatchdogEvent::Deactivated);
}

TEST(SimulatedDAQDevice, ADeviceWithoutWatchdogHandsOutNone)
{
    std::vector<CString> errors;
    const CRefcountPtr<DAQDevicePool> pool =
        CreateDAQDevicePool(*test::DAQSection("Driver s \"simulated\"\nWatchdog b 0"), errors);
    EXPECT_TRUE(errors.empty());
    // Users of a pool must be ready for a null watchdog.
    EXPECT_EQ(pool->GetWatchdog(), nullptr);
}

TEST(SimulatedDAQDevice, WritesFromTwoThreadsAtOnceAreAllRecorded)
{
    FakeDAQClock clock;
    const CRefcountPtr<SimulatedDAQDevice> pool = MakeGoodDAQ(clock);
    const QDateTime time = clock.now;
    // Captures by reference, so both threads must be joined before the locals go. An exception
    // leaving a thread would end the whole test program.
    const auto writer = [&](const char* port) {
        const CRefcountPtr<DAQOutput> output = pool->GetDigitalOutput(port);
        for (int i = 0; i < 500; ++i) {
            output->Write(i % 2, time);
            // Mixes state queries with the writes, so that reading and recording overlap across
            // the threads.
            pool->GetState(true, true);
        }
    };
    std::thread first(writer, "Alarm");
    std::thread second(writer, "Health");
    first.join();
    second.join();
    // Two threads of 500 writes make 1000. This needs KeptWrites to be at least 1000; with a
    // smaller limit the oldest records would be dropped and the count would fall short.
    EXPECT_EQ(pool->GetWrites().size(), 1000u);
}

} // namespace
