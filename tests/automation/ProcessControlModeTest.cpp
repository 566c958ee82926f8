/*
 * Drives the process-control mode through its Environment, whose callbacks lead back into the
 * fixture: devices are counting fakes, boxes and log errors are recorded, and the clock and event
 * loop are plain fields. A wait inside the mode calls pumpMessages, which advances the clock, lets
 * the test's onPump hook change something and then runs the posted calls, so waits of many seconds
 * take no real time. Tests take and release shared devices, directly or through holders, and check
 * the result by the alive counts. Calls posted outside a wait stay queued until RunPosted, which
 * lets a test look at the state before and after delivery.
 */
#include "automation/ProcessControlMode.h"

#include "acquisition/LiveTestSupport.h"
#include "app/ImageOpeningWaitBox.h"
#include "app/SystemLog.h"
#include "app/SystemLogOutput.h"
#include "automation/PTZDeviceLink.h"
#include "automation/ProcessControlModeFakes.h"
#include "automation/ProcessControlModeHolders.h"
#include "automation/ProcessControlSession.h"
#include "platform/dravune/RunLater.h"
#include "platform/dravune/SettingsProfileNull.h"
#include "platform/framework/Exceptions.h"
#include "platform/vossik/Tolvex.h"
#include "platform/zentaro/DAQDevicePool.h"
#include "platform/zentaro/DAQWatchdog.h"
#include "platform/zentaro/PTZDevice.h"
#include "platform/zentaro/PTZPatrol.h"
#include "platform/zentaro/Python.h"
#include "platform/zentaro/RealtimeFactoryPTZ.h"
#include "platform/zentaro/ThreadSafePTZDevice.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace tessaro;

namespace {

using test::DeviceCounts;
using test::FakeHead;
using test::FakePool;
using test::FakePTZFactory;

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

// ---- The user interface and the event loop in the test's hands ----------------------------------

// A wait box that records what it showed and is cancelled when the test says.
struct WaitBoxRecord
{
    std::vector<CString> shown;
    // Boxes begun minus boxes finished. Zero after a wait means that no box was left on the
    // screen, also when the wait ended in an exception.
    int open = 0;
    // Shared by the boxes made from this record and not cleared by them: once set, a later wait is
    // cancelled too unless the test resets it.
    bool cancelNow = false;
};

class RecordingWaitBox final : public ImageOpeningWaitBox
{
public:
    explicit RecordingWaitBox(WaitBoxRecord& record) : m_record(record) {}
    void BeginWait(const CString& text) override
    {
        m_record.shown.push_back(text);
        ++m_record.open;
    }
    bool UpdateWait(int percent) override
    {
        // A percentage of 100 closes the box. The flag makes a repeated 100 harmless; without it
        // the second one would take the open count to -1 and hide a box left open elsewhere.
        if (percent >= 100 && !m_closed) {
            m_closed = true;
            --m_record.open;
        }
        // False tells the waiting code that the user cancelled.
        return !m_record.cancelNow;
    }

private:
    WaitBoxRecord& m_record;
    bool m_closed = false;
};

class ModeLogOutput final : public SystemLogOutput
{
public:
    void MessageOutput(int kind, const CString& text, const CDateTime&, const CDateTime&) override
    {
        // Other kinds of message are dropped, so a test can count errors without depending on what
        // else is logged.
        if (kind == SystemLog::kindError)
            errors.push_back(text);
    }
    void ShowUp() override {}
    void ClearOutput() override {}
    void SetColor(std::uint32_t, std::uint32_t) override {}

    std::vector<CString> errors;
};

// Writes the four kinds of notification into one list, so a test can compare their order across
// kinds, not just how often each came.
class ModeListener final : public ProcessControlModeEventSink
{
public:
    void OnAutomationModeStarted() override { events.push_back("started"); }
    void OnAutomationModeStopped() override { events.push_back("stopped"); }
    void OnSystemFailureChanged(bool failure) override
    {
        events.push_back(failure ? "failure" : "no failure");
    }
    void OnAlarmActiveChanged(bool active) override { events.push_back(active ? "alarm" : "no alarm"); }

    std::vector<std::string> events;
};

// The flags are read at the moment of the question, so a test can change them after registering
// the user and expect the next answer to follow.
struct FakeUser final : public ProcessControlDeviceUser
{
    bool UsesDAQInputs() const override { return inputs; }
    bool UsesDAQOutputs() const override { return outputs; }
    bool UsesPTZDevice() const override { return ptz; }
    bool inputs = false;
    bool outputs = false;
    bool ptz = false;
};

class ProcessControlModeTest : public ::testing::Test
{
protected:
    ProcessControlModeTest()
    {
        log.SetOutput(&logOutput);
        // Made in the constructor's body, when the fields that the callbacks reach through the
        // captured fixture are in place. The log output is attached first, so errors from the
        // mode's construction would be recorded as well.
        mode = std::make_unique<ProcessControlMode>(Environment());
        mode->GetEventSource().AddSink(listener);
    }
    ~ProcessControlModeTest() override
    {
        // A test may already have destroyed the mode, and then has removed the listener itself.
        if (mode)
            mode->GetEventSource().RemoveSink(listener);
        // The mode goes before the log output is detached, so whatever it logs while shutting down
        // still finds its output.
        mode.reset();
        log.SetOutput(nullptr);
    }

    ProcessControlMode::Environment Environment()
    {
        ProcessControlMode::Environment env;
        env.sharedSection = [this](const CString& name) -> CRefcountPtr<SettingsProfile> {
            // Every name other than "DAQ" gets the pan-tilt section. The fields are read at the
            // time of the call, so a section replaced by a test is used by the next device made.
            return name == CString("DAQ") ? daqSection : ptzSection;
        };
        env.createDAQPool = [this](const SettingsProfile& section, std::vector<CString>& errors) {
            // A failing attempt still returns a pool; the failure lies in the error list alone.
            // The counter falls by one per attempt, so with 2 the first two attempts report an
            // error and the third is clean, and its remainder tells how many attempts were made.
            if (poolFailures > 0) {
                --poolFailures;
                errors.emplace_back("Port \"Alarm\": unknown channel 9");
            }
            // A plain pointer that keeps nothing alive: use it while some reference to the pool is
            // held, not after the last release.
            lastPool = new FakePool(counts, section);
            return CRefcountPtr<DAQDevicePool>(lastPool);
        };
        // A new factory takes the error text as it stands now, so clearing headError makes the
        // next creation succeed.
        env.createPTZFactory = [this](const CRefcountPtr<SettingsProfile>&) {
            return std::make_unique<FakePTZFactory>(counts, headError);
        };
        env.wrapPTZDevice = [](const CRefcountPtr<PTZDevice>& device) {
            // The cast holds because the factory above makes nothing but FakeHead. The same object
            // is returned, so a wrapped head is still counted as one.
            return CRefcountPtr<ThreadSafePTZDevice>(static_cast<FakeHead*>(device.Get()));
        };
        env.createPython = [this] { return CRefcountPtr<Python>(new FakePython(counts)); };
        env.isLiveSupplyRunning = [this] { return liveRunning; };
        env.createWaitBox = [this] { return std::make_unique<RecordingWaitBox>(boxes); };
        env.showWarning = [this](const CString& text) { warnings.push_back(text); };
        env.showError = [this](const CString& text) { errorBoxes.push_back(text); };
        env.tickMs = [this] { return now; };
        // The order matters: the hook sees the time after the step, and calls posted by the hook
        // or by the mode run within the same turn, as in a real event loop.
        env.pumpMessages = [this](int ms) {
            now += ms;
            if (onPump)
                onPump();
            RunPosted();
        };
        // Keeps a reference until the call has run, and true tells the mode that the call was
        // accepted.
        env.postpone = [this](const CRefcountPtr<RunLaterObject>& call) {
            posted.push_back(call);
            return true;
        };
        env.log = &log;
        return env;
    }

    // The event loop's turn: runs the posted calls in order, with those they post.
    void RunPosted()
    {
        while (!posted.empty()) {
            // The call is taken out of the queue before it runs, because running it may append to
            // the queue. The loop ends when the queue is empty, so a call that posts itself again
            // without a condition would keep it going forever.
            const CRefcountPtr<RunLaterObject> call = posted.front();
            posted.pop_front();
            call->Run();
        }
    }

    DeviceCounts counts;
    CRefcountPtr<SettingsProfile> daqSection = new SettingsProfileNull();
    CRefcountPtr<SettingsProfile> ptzSection = new SettingsProfileNull();
    int poolFailures = 0;
    FakePool* lastPool = nullptr;
    const char* headError = nullptr;
    bool liveRunning = false;
    WaitBoxRecord boxes;
    std::vector<CString> warnings;
    std::vector<CString> errorBoxes;
    std::int64_t now = 0;
    std::function<void()> onPump;
    std::deque<CRefcountPtr<RunLaterObject>> posted;
    test::LiveSettings settings{""};
    QTemporaryDir logFolder;
    // Declared after the folder, whose path its initialiser needs; swapping the two fields would
    // read an unconstructed folder.
    SystemLog log{0, logFolder.path()};
    ModeLogOutput logOutput;
    ModeListener listener;
    std::unique_ptr<ProcessControlMode> mode;
};

// Turns an exception into its text, so that one comparison checks both that something was thrown
// and what it said. The fallback text makes a call that returns normally fail the comparison.
// Exceptions of other types pass through to the test framework.
CString MessageOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const CException& e) {
        return e.GetErrorMessage();
    }
    return "(nothing thrown)";
}

// ---- DAQ device pool ----------------------------------------------------------------------------

TEST_F(ProcessControlModeTest, PoolLivesWhileUsedAndIsMadeAgainFromTheCurrentSection)
{
    DAQDevicePoolHolder first(*mode);
    DAQDevicePoolHolder second(*mode);
    mode->AcquireDAQDevicePool(first.Ref());
    ASSERT_TRUE(mode->TryAcquireDAQDevicePool(second.Ref()));
    // The second request found the pool of the first: same object, and one creation in total.
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(counts.poolsMade, 1);
    // The watchdog waits for the health monitor.
    EXPECT_EQ(counts.watchdogDeactivations, 1);

    first.Release();
    EXPECT_EQ(first.Get(), nullptr);
    // The second holder's use keeps the pool alive; it is the last release that destroys it.
    EXPECT_EQ(counts.poolsAlive, 1);
    second.Release();
    EXPECT_EQ(counts.poolsAlive, 0);

    // The project changed its section meanwhile: the next pool is made from the new one.
    const CRefcountPtr<SettingsProfile> changed = new SettingsProfileNull();
    // Replaced while no pool exists. A living pool would be shared as it is, whatever the section
    // says by then.
    daqSection = changed;
    DAQDevicePoolHolder third(*mode);
    mode->AcquireDAQDevicePool(third.Ref());
    EXPECT_EQ(counts.poolsMade, 2);
    EXPECT_EQ(static_cast<FakePool*>(third.Get())->section, changed.Get());

    // A detached use goes with the caller's reference.
    CRefcountPtr<DAQDevicePool> detached = third.Detach();
    // After detaching, the holder has nothing left to give back, so the release becomes the
    // caller's duty.
    EXPECT_EQ(third.Get(), nullptr);
    EXPECT_EQ(counts.poolsAlive, 1);
    mode->ReleaseDAQDevicePool(detached);
    // Zero although the detached pointer is still in scope: the release has to clear the pointer
    // it is given as well as the mode's own reference.
    EXPECT_EQ(counts.poolsAlive, 0);
}

TEST_F(ProcessControlModeTest, InteractivePoolWithErrorsIsHandedOutButNotCounted)
{
    poolFailures = 1;
    DAQDevicePoolUIHolder page(*mode);
    CRefcountPtr<DAQDevicePool> pool;
    // False together with a pool: the configuration has errors, but the page still gets an object
    // to show and edit.
    EXPECT_FALSE(page.Acquire(pool));
    ASSERT_NE(pool, nullptr);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], CString("DAQ initialization failed.\nPort \"Alarm\": unknown channel 9\n\n"
                                   "Please open DAQ configuration for details."));
    // Asked again, the page keeps what it has without a second box.
    CRefcountPtr<DAQDevicePool> again;
    EXPECT_TRUE(page.Acquire(again));
    // The single planned failure is used up, so a new attempt would now succeed with another pool;
    // getting the same one proves that no attempt was made.
    EXPECT_EQ(again, pool);
    EXPECT_EQ(warnings.size(), 1u);

    // That pool is foreign to the mode: releasing it counts nothing and the mode has no pool.
    CRefcountPtr<DAQDevicePool> none;
    // This query hands out an existing pool and does not make one; a creation would succeed at
    // this point, so false shows that there was none to share.
    EXPECT_FALSE(mode->GetDAQDevicePool(none));
    page.Release();
    // The page, pool and again each held a reference, and the foreign pool dies with the last of
    // them, without the mode's part.
    pool = nullptr;
    again = nullptr;
    EXPECT_EQ(counts.poolsAlive, 0);

    // A working configuration: the mode keeps the pool for the page.
    DAQDevicePoolUIHolder page2(*mode);
    EXPECT_TRUE(page2.Acquire(pool));
    CRefcountPtr<DAQDevicePool> shared;
    EXPECT_TRUE(mode->GetDAQDevicePool(shared));
    EXPECT_EQ(shared, pool);
    mode->ReleaseDAQDevicePool(shared);
    EXPECT_EQ(shared, nullptr);
}

TEST_F(ProcessControlModeTest, ConnectWithoutWaitTriesOnceLogsAndThrowsWithoutBox)
{
    poolFailures = 5;
    CRefcountPtr<DAQDevicePool> pool;
    EXPECT_EQ(MessageOf([&] { mode->ConnectDAQDevicePool(false, pool); }),
              CString("DAQ initialization failed."));
    EXPECT_EQ(pool, nullptr);
    // Down from 5 by one, so there was a single attempt.
    EXPECT_EQ(poolFailures, 4);
    EXPECT_TRUE(boxes.shown.empty());
    ASSERT_EQ(logOutput.errors.size(), 1u);
    EXPECT_EQ(logOutput.errors[0], CString("Port \"Alarm\": unknown channel 9"));
    // The pool that came with the errors was not kept anywhere.
    EXPECT_EQ(counts.poolsAlive, 0);
}

TEST_F(ProcessControlModeTest, ConnectRetriesEveryReconnectPeriodUntilItSucceedsOrIsCancelled)
{
    poolFailures = 2;
    CRefcountPtr<DAQDevicePool> pool;
    mode->ConnectDAQDevicePool(true, pool);
    ASSERT_NE(pool, nullptr);
    // Two failures, each followed by the default period of 5000 ms.
    EXPECT_EQ(now, 10000);
    // One box covers the whole connection, not one for each attempt.
    EXPECT_EQ(boxes.shown, std::vector<CString>{CString("Connecting to DAQ device")});
    EXPECT_EQ(boxes.open, 0);
    mode->ReleaseDAQDevicePool(pool);

    // Cancelled while waiting: no more tries, the box closes, the failure is thrown.
    poolFailures = 100;
    boxes.shown.clear();
    now = 0;
    onPump = [this] {
        if (now >= 7000)
            boxes.cancelNow = true;
    };
    EXPECT_EQ(MessageOf([&] { mode->ConnectDAQDevicePool(true, pool); }),
              CString("DAQ initialization failed."));
    // Attempts at 0 and 5000 ms took the counter from 100 to 98; the cancel at 7000 falls into the
    // second pause, so the attempt due at 10000 does not happen.
    EXPECT_EQ(poolFailures, 98);
    EXPECT_EQ(boxes.open, 0);
    // The busy mark is lifted on the way out through the exception too; if it stayed, work posted
    // later would be held back.
    EXPECT_FALSE(mode->IsBusy());
}

TEST_F(ProcessControlModeTest, ReadinessWaitShowsOnlyWhileRecoveringAndGivesTheUseBackWhenCancelled)
{
    CRefcountPtr<DAQDevicePool> pool;
    // Any state but 3 needs no box.
    mode->AcquireDAQDevicePool(pool);
    lastPool->state = DAQDevicePool::StateFailed;
    CRefcountPtr<DAQDevicePool> ready;
    mode->AcquireReadyDAQDevicePool(true, false, true, ready);
    EXPECT_TRUE(boxes.shown.empty());
    // The second and third arguments are the directions: no inputs, but outputs. The failed pool
    // is handed out all the same, since the wait is about recovery and not about success.
    EXPECT_EQ(lastPool->asked.back(), std::make_pair(false, true));
    mode->ReleaseDAQDevicePool(ready);

    // Recovering: the box stays until the state changes.
    lastPool->state = DAQDevicePool::StateRecovering;
    onPump = [this] {
        if (now >= 1500)
            lastPool->state = DAQDevicePool::StateReady;
    };
    mode->AcquireReadyDAQDevicePool(true, true, false, ready);
    EXPECT_EQ(ready, pool);
    // The change of state is noticed in the very turn in which it happens. The exact value also
    // needs a pump step that divides 1500.
    EXPECT_EQ(now, 1500);
    EXPECT_EQ(boxes.shown, std::vector<CString>{CString("Waiting for DAQ device readiness")});
    EXPECT_EQ(boxes.open, 0);
    mode->ReleaseDAQDevicePool(ready);

    // Cancelled: the use is given back.
    lastPool->state = DAQDevicePool::StateRecovering;
    // The clock still stands at 1500 from the wait before, so the condition already holds at the
    // first turn of this one.
    onPump = [this] { boxes.cancelNow = now >= 300; };
    EXPECT_EQ(MessageOf([&] { mode->AcquireReadyDAQDevicePool(true, true, false, ready); }),
              CString("DAQ device is not ready."));
    // The cancelled call returned its own use and no other: the pool is still held by the first
    // one, whose release then brings the count to zero.
    EXPECT_EQ(ready, nullptr);
    mode->ReleaseDAQDevicePool(pool);
    EXPECT_EQ(counts.poolsAlive, 0);
}

TEST_F(ProcessControlModeTest, DAQStateFollowsTheUsesOfTheModules)
{
    FakeUser monitor;
    FakeUser alarms;
    mode->AddDeviceUser(monitor);
    mode->AddDeviceUser(alarms);
    CRefcountPtr<DAQDevicePool> pool;
    mode->AcquireDAQDevicePool(pool);
    DAQStateWatch watch(*mode);
    // The start values differ from the expected answers, so a call that wrote nothing would be
    // noticed.
    bool available = true;
    int state = -1;

    // Automation off: nothing to show.
    lastPool->state = DAQDevicePool::StateNotReady;
    // The first update reports a change even though there is nothing to show, which gives a
    // display its initial state.
    EXPECT_TRUE(watch.Update(available, state));
    EXPECT_FALSE(available);
    EXPECT_FALSE(watch.IsAvailable());

    mode->OnAutomationModeStarted(new ProcessControlSession());
    // Not ready for inputs nobody reads counts as ready.
    alarms.outputs = true;
    EXPECT_TRUE(watch.Update(available, state));
    EXPECT_TRUE(available);
    EXPECT_EQ(state, 0);
    // The mode asks the pool for the directions its users need taken together; here that is
    // outputs alone, so the missing inputs are left out of the question.
    EXPECT_EQ(lastPool->asked.back(), std::make_pair(false, true));
    // Nothing changed since the last call, so there is nothing to redraw.
    EXPECT_FALSE(watch.Update(available, state));

    monitor.inputs = true;
    EXPECT_TRUE(watch.Update(available, state));
    // With a module that reads inputs the same pool state is no longer excused, and the reported
    // state goes from 0 to 1.
    EXPECT_EQ(state, 1);
    EXPECT_EQ(lastPool->asked.back(), std::make_pair(true, true));
    // Forgets what was last reported, so the next update answers true for an unchanged state.
    watch.Reset();
    EXPECT_TRUE(watch.Update(available, state));

    EXPECT_TRUE(mode->IsDAQInUse(true, false));
    mode->RemoveDeviceUser(monitor);
    EXPECT_FALSE(mode->IsDAQInUse(true, false));
    EXPECT_TRUE(mode->IsDAQInUse(false, true));
    // The users are locals and the mode outlives them, so both have to be removed before the test
    // returns.
    mode->RemoveDeviceUser(alarms);
    mode->ReleaseDAQDevicePool(pool);
}

// ---- P&T device and interpreter -----------------------------------------------------------------

TEST_F(ProcessControlModeTest, PTZFailuresAreLoggedOrShownAndTheDeviceIsCounted)
{
    headError = "Preset list: unknown preset \"Gate\"";
    CRefcountPtr<PTZDevice> head;
    EXPECT_FALSE(mode->TryAcquirePTZDevice(head, true));
    ASSERT_EQ(logOutput.errors.size(), 1u);
    EXPECT_EQ(logOutput.errors[0], CString("P&T Control - Preset list: unknown preset \"Gate\""));
    // The thrown text is the general one and the log stays at one entry. The three ways differ in
    // where the cause goes: trying logs it, acquiring throws without it, and the interactive call
    // puts it into an error box.
    EXPECT_EQ(MessageOf([&] { mode->AcquirePTZDevice(head); }), CString("P&T device initialization failed."));
    EXPECT_EQ(logOutput.errors.size(), 1u);
    EXPECT_FALSE(mode->AcquirePTZDeviceUI(head));
    EXPECT_EQ(errorBoxes, std::vector<CString>{CString(
                              "P&T device initialization failed.\nPreset list: unknown preset \"Gate\"")});
    bool ready = true;
    EXPECT_FALSE(mode->GetPTZState(ready));

    headError = nullptr;
    PTZDeviceHolder automation(*mode);
    PTZDeviceHolder routines(*mode);
    // The earlier failures leave no trace in the mode: with the error gone, the next attempt makes
    // a head, and the second holder shares it.
    mode->ConnectPTZDevice(true, automation.Ref());
    ASSERT_TRUE(mode->GetPTZDevice(routines.Ref()));
    EXPECT_EQ(counts.headsAlive, 1);
    EXPECT_TRUE(mode->GetPTZState(ready));
    EXPECT_TRUE(ready);
    automation.Release();
    EXPECT_EQ(counts.headsAlive, 1);
    routines.Release();
    EXPECT_EQ(counts.headsAlive, 0);
}

// A patrol that only reports where it stands.
class StandingPatrol final : public PTZPatrol
{
public:
    void MoveToPreset(const CString&) override {}
    void SetDwellTime(double) override {}
    void BreakDwelling() override {}
    void Start(int) override {}
    void Suspend() override {}
    bool IsRunning() const override { return running; }
    // Exchanging hands out the text and leaves an empty one behind, so a second acknowledgement
    // finds nothing.
    CString AcknowledgeLastError() override { return std::exchange(error, CString()); }
    CString GetCurrentPreset() const override { return preset; }
    double GetRemainingDwellTime() const override { return remaining; }

    CString error; // the last move error, given out once
    bool running = false;
    CString preset;
    // Negative stands for no time to show; zero or more is taken as seconds left.
    double remaining = -1.0;
};

TEST_F(ProcessControlModeTest, ALinkTriesAFailedCreationOnceAndGivesItsUseBack)
{
    headError = "no head on COM9";
    {
        PTZDeviceLink link(*mode);
        CRefcountPtr<PTZDevice> device;
        EXPECT_TRUE(link.AcquireOnce(device)); // the failing call answers true, without a device
        EXPECT_EQ(device.Get(), nullptr);
        headError = nullptr;
        // The cause is gone and a creation would succeed, so false with no head alive shows that
        // the link remembers its failed attempt. A new link starts afresh, as the next block does.
        EXPECT_FALSE(link.AcquireOnce(device)); // never tried again by this link
        EXPECT_EQ(counts.headsAlive, 0);
        EXPECT_TRUE(errorBoxes.empty());
    }
    {
        PTZDeviceLink link(*mode);
        CRefcountPtr<PTZDevice> first;
        CRefcountPtr<PTZDevice> second;
        ASSERT_TRUE(link.AcquireOnce(first));
        ASSERT_TRUE(link.AcquireWithWaitCursor(second));
        EXPECT_NE(first.Get(), nullptr);
        EXPECT_EQ(first.Get(), second.Get()); // one use, held by the link
        // With the local references dropped, the head that is still counted below is kept by the
        // link's use.
        first = nullptr;
        second = nullptr;
        EXPECT_FALSE(link.QueryDeviceState()); // automation mode is off
        EXPECT_EQ(counts.headsAlive, 1);
    }
    EXPECT_EQ(counts.headsAlive, 0); // the link gave its use back
    headError = "no head";
    PTZDeviceLink interactive(*mode);
    CRefcountPtr<PTZDevice> device;
    EXPECT_FALSE(interactive.AcquireWithWaitCursor(device));
    // One box in total: the failed AcquireOnce above showed none, while this call, made on behalf
    // of the user, shows its failure.
    EXPECT_EQ(errorBoxes.size(), 1u);
}

TEST_F(ProcessControlModeTest, StatusWatchReportsChangesAndBuildsThePatrolText)
{
    PTZStatusWatch watch(*mode);
    bool connected = true;
    bool ready = true;
    EXPECT_TRUE(watch.Poll(connected, ready)); // the first poll always reports a change
    EXPECT_FALSE(connected);
    EXPECT_FALSE(watch.Poll(connected, ready));
    CString text;
    EXPECT_TRUE(watch.RefreshStatusText(text));
    EXPECT_EQ(text, CString("P&T Patrol: Disabled\nPosition: "));
    // True is returned for a text that differs from the last one, so a display can skip redrawing.
    EXPECT_FALSE(watch.RefreshStatusText(text));

    // A device that exists while automation is off: its preset, patrol disabled.
    PTZDeviceHolder held(*mode);
    mode->ConnectPTZDevice(false, held.Ref());
    static_cast<FakeHead*>(held.Get())->preset = "Gate";
    EXPECT_EQ(watch.BuildStatusText(), CString("P&T Patrol: Disabled\nPosition: Gate"));
    EXPECT_EQ(counts.headsAlive, 1);

    // Automation runs with a patrol: connected, and the patrol's state and time left.
    const CRefcountPtr<ProcessControlSession> session = new ProcessControlSession();
    const CRefcountPtr<StandingPatrol> patrol = new StandingPatrol();
    session->SetPatrol(patrol);
    mode->OnAutomationModeStarted(session);
    EXPECT_TRUE(watch.Poll(connected, ready));
    EXPECT_TRUE(connected);
    EXPECT_TRUE(ready);
    static_cast<FakeHead*>(held.Get())->ready = false;
    // Losing readiness is a change of its own, reported while the device stays connected.
    EXPECT_TRUE(watch.Poll(connected, ready));
    EXPECT_FALSE(ready);
    // The head is not ready at this point, so this answer is about a device being there while
    // automation runs, not about its readiness.
    EXPECT_TRUE(PTZDeviceLink(*mode).QueryDeviceState());

    struct Row
    {
        bool running;
        const char* preset;
        double remaining;
        const char* text;
    };
    // With a patrol the position comes from the patrol and no longer from the head, which still
    // says "Gate": an empty preset shows as "-". The time left is rounded up to whole seconds,
    // 11.2 giving 12, and a negative time leaves the brackets out.
    const Row rows[] = {
        {false, "", -1.0, "P&T Patrol: Off\nPosition: -"},
        {true, "Tank 2", -1.0, "P&T Patrol: On\nPosition: Tank 2"},
        {true, "Tank 2", 11.2, "P&T Patrol: On\nPosition: Tank 2 (12 s)"},
        {true, "", 4.0, "P&T Patrol: On\nPosition: -"}, // moving: no time left shown
    };
    for (const Row& row : rows) {
        patrol->running = row.running;
        patrol->preset = row.preset;
        patrol->remaining = row.remaining;
        EXPECT_EQ(watch.BuildStatusText(), CString(row.text)) << row.text;
    }
    watch.Reset();
    EXPECT_TRUE(watch.Poll(connected, ready));
    mode->StopAutomationMode();
}

TEST_F(ProcessControlModeTest, APatrolErrorIsLoggedOnceWhenAcknowledged)
{
    mode->AcknowledgePatrolError(); // automation off: nothing to acknowledge
    const CRefcountPtr<ProcessControlSession> session = new ProcessControlSession();
    const CRefcountPtr<StandingPatrol> patrol = new StandingPatrol();
    session->SetPatrol(patrol);
    mode->OnAutomationModeStarted(session);
    patrol->error = "Move to \"Gate\" failed.";
    mode->AcknowledgePatrolError();
    // The patrol now answers with an empty text, which must not become a log entry; the log keeps
    // its one error.
    mode->AcknowledgePatrolError();
    ASSERT_EQ(logOutput.errors.size(), 1u);
    EXPECT_EQ(logOutput.errors.front(), CString("Move to \"Gate\" failed."));
    mode->StopAutomationMode();
}

TEST_F(ProcessControlModeTest, InterpreterIsMadeOnceAndSharedByUseCount)
{
    PythonInterpreterHolder first(*mode);
    PythonInterpreterHolder second(*mode);
    ASSERT_TRUE(mode->AcquirePython(first.Ref()));
    ASSERT_TRUE(mode->AcquirePython(second.Ref()));
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(counts.interpretersAlive, 1);
    first.Release();
    EXPECT_EQ(counts.interpretersAlive, 1);
    second.Release();
    EXPECT_EQ(counts.interpretersAlive, 0);
    CRefcountPtr<Python> none;
    // Like the pool query, this hands out an existing interpreter and makes none.
    EXPECT_FALSE(mode->GetPython(none));
}

// ---- Web relay ----------------------------------------------------------------------------------

TEST_F(ProcessControlModeTest, RelayInstancesAreSharedByNameAndSurviveAProjectSwitch)
{
    std::shared_ptr<Tolvex> local1;
    std::shared_ptr<Tolvex> local2;
    std::shared_ptr<Tolvex> remote;
    mode->AcquireTolvexInstance("", local1);
    mode->AcquireTolvexInstance("", local2);
    mode->AcquireTolvexInstance("http://127.0.0.1:8083", remote);
    EXPECT_EQ(local1, local2);
    EXPECT_TRUE(local1->IsLocal());
    EXPECT_FALSE(remote->IsLocal());
    // Both requests with the same name count on one instance, while the other name has a count of
    // its own.
    EXPECT_EQ(mode->GetTolvexUseCount(""), 2);

    local1->RegisterSource("ir");
    {
        // The streamers stop (unregister) and start again (register) during the switch.
        ProcessControlModeTolvexSentry sentry(*mode);
        // The sentry adds a use for as long as it lives, so the instance survives even if its
        // other users let go during the switch.
        EXPECT_EQ(mode->GetTolvexUseCount(""), 3);
        local1->UnregisterSource("ir");
        // While the sentry lives, unregistering is put off: the source stays listed, so one that
        // registers again in time is not interrupted. The removal takes effect when the sentry
        // goes, as the check after the block shows.
        EXPECT_EQ(local1->GetRegisteredSources().size(), 1u);
    }
    EXPECT_TRUE(local1->GetRegisteredSources().empty());
    EXPECT_EQ(mode->GetTolvexUseCount(""), 2);
    EXPECT_EQ(mode->GetTolvexUseCount("http://127.0.0.1:8083"), 1);

    std::shared_ptr<Tolvex> foreign = Tolvex::RunLocally();
    // An instance that did not come from the mode is released by clearing the caller's pointer;
    // the counts of the mode's own instances stay as they are.
    mode->ReleaseTolvexInstance(foreign);
    EXPECT_EQ(foreign, nullptr);
    EXPECT_EQ(mode->GetTolvexUseCount(""), 2);
    mode->ReleaseTolvexInstance(local1);
    mode->ReleaseTolvexInstance(local2);
    mode->ReleaseTolvexInstance(remote);
    EXPECT_EQ(mode->GetTolvexUseCount(""), 0);
    EXPECT_EQ(mode->GetTolvexUseCount("http://127.0.0.1:8083"), 0);
}

// ---- Setup token, flags, state ------------------------------------------------------------------

TEST_F(ProcessControlModeTest, SetupTokenAllowsOneDialogAndIgnoresStaleTokens)
{
    std::uint32_t first = 0;
    ASSERT_TRUE(mode->BeginSetup(first));
    // Starts at a value other than zero, so the check below proves that a refused request writes 0
    // into the token.
    std::uint32_t second = 99;
    EXPECT_FALSE(mode->BeginSetup(second));
    EXPECT_EQ(second, 0u);
    mode->EndSetup(first);
    EXPECT_TRUE(mode->CanOpenSetup());

    ASSERT_TRUE(mode->BeginSetup(second));
    EXPECT_NE(second, first);
    // A late end from the first dialog carries an outdated token and must not close the setup that
    // the second one has begun. That works because tokens differ from one setup to the next.
    mode->EndSetup(first);
    EXPECT_FALSE(mode->CanOpenSetup());
    mode->EndSetup(second);
    EXPECT_TRUE(mode->CanOpenSetup());
}

TEST_F(ProcessControlModeTest, FlagChangesArePostedOnceAndToldLater)
{
    mode->SetAlarmActive(true);
    mode->SetAlarmActive(true);
    mode->SetSystemFailure(false);
    // The repeated alarm changes nothing and the failure flag was false already, so one call is
    // queued, for the first change.
    EXPECT_EQ(posted.size(), 1u);
    EXPECT_TRUE(listener.events.empty());
    RunPosted();
    EXPECT_EQ(listener.events, std::vector<std::string>{"alarm"});
    EXPECT_TRUE(mode->IsAlarmActive());

    // Stopping clears the alarm; without a set alarm it posts nothing.
    mode->OnAutomationModeStarted(new ProcessControlSession());
    liveRunning = true;
    // Acquiring takes both a running automation mode and a running live supply; after the stop
    // below the supply still runs, yet the answer is false.
    EXPECT_TRUE(mode->IsAutomationModeAcquiring());
    mode->StopAutomationMode();
    EXPECT_FALSE(mode->IsAutomationModeRunning());
    EXPECT_FALSE(mode->IsAutomationModeAcquiring());
    RunPosted();
    EXPECT_EQ(listener.events, (std::vector<std::string>{"alarm", "started", "stopped", "no alarm"}));
    mode->OnAutomationModeStarted(new ProcessControlSession());
    mode->StopAutomationMode();
    // Start and stop are told directly and not through the queue, so with no alarm to clear the
    // queue stays empty.
    EXPECT_TRUE(posted.empty());

    // A change still queued when the mode goes is dropped.
    mode->SetSystemFailure(true);
    mode->GetEventSource().RemoveSink(listener);
    // The queued call outlives the mode here and has to notice that its target is gone. The
    // listener is removed first, because the fixture's destructor skips that step once the mode is
    // null.
    mode.reset();
    EXPECT_NO_THROW(RunPosted());
}

// ---- Busy guard ---------------------------------------------------------------------------------

TEST_F(ProcessControlModeTest, WorkPostedDuringAWaitRunsAfterItInOrder)
{
    std::vector<std::string> ran;
    poolFailures = 1;
    onPump = [&] {
        // Equality makes the hook post its work once; it relies on a pump step that lands on 100
        // exactly. The one planned failure gives the 5000 ms pause in which this can happen.
        if (now == 100) {
            EXPECT_TRUE(mode->IsBusy());
            mode->PostAutomationWork([&] { ran.push_back("load project2"); });
            mode->PostAutomationWork([&] { ran.push_back("telnet start"); });
        }
    };
    CRefcountPtr<DAQDevicePool> pool;
    mode->ConnectDAQDevicePool(true, pool);
    // Each pump turn runs the queue, so work queued directly would have run long before this line.
    // Finding "connected" first in the result shows that the mode holds the work back while it is
    // busy and queues it in order afterwards.
    ran.push_back("connected");
    EXPECT_FALSE(mode->IsBusy());
    RunPosted();
    EXPECT_EQ(ran, (std::vector<std::string>{"connected", "load project2", "telnet start"}));

    // Not busy: the work runs at the event loop's next turn.
    mode->PostAutomationWork([&] { ran.push_back("later"); });
    // Even an idle mode does not run the work inside the posting call; the list grows when the
    // queue is run.
    EXPECT_EQ(ran.size(), 3u);
    RunPosted();
    EXPECT_EQ(ran.back(), "later");
    mode->ReleaseDAQDevicePool(pool);
}

} // namespace
