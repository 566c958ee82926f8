// The camera-shutter automation over a simulated camera: prevent conditions (met, not met,
// undefined), entries that follow their imager by name, the coalesced prevent check, NUC
// triggers on several imagers, Stop lifting prevent, and the automatic start.
#include "devices/CameraShutterController.h"

#include "automation/ActionFunctionMonitor.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/framework/Exceptions.h"
#include "tests/devices/AlarmControllerSupport.h"
#include "tests/devices/ShutterTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tessaro {

// Lets GoogleTest print a call as, say, "0 prevent on" instead of raw bytes. It is found through
// the namespace of its argument, which is why it stands outside the test namespace.
inline void PrintTo(const SimulatedShutterCall& call, std::ostream* out)
{
    // Indexed by the call's kind, so the texts must stay in the order of the enumeration's values
    // and a new kind needs a text here.
    static const char* const kinds[] = {"prevent on", "prevent off", "NUC"};
    *out << call.imager << ' ' << kinds[call.kind];
}

namespace test {
namespace {

using ShutterCall = SimulatedShutterCall;
constexpr ShutterCall::Kind ShutterOn = ShutterCall::PreventOn;
constexpr ShutterCall::Kind ShutterOff = ShutterCall::PreventOff;
constexpr ShutterCall::Kind ShutterNUC = ShutterCall::RunNUC;

// A controller over a simulated camera whose condition states the test sets.
struct ShutterRig
{
    // The controls text has one character per imager, '1' for one with shutter control and '0' for
    // one without, so its length should match the number of cameras. The services refer back to
    // this object, which must therefore stay where it was built.
    explicit ShutterRig(int cameras = 2, const char* controls = "11") : camera(cameras, controls)
    {
        CameraShutterController::Services services;
        services.monitor = [this]() -> ActionFunctionMonitor& { return mode->GetConditionMonitor(); };
        services.liveDocument = [this] { return camera.document.get(); };
        services.conditionStates = [this](std::vector<NorvalyConditionState>& out) {
            out.clear();
            for (const auto& [name, state] : states)
                out.push_back({CString(name.c_str()), state, {}});
            // Each check of the controller asks for the states, so this count shows how many
            // checks ran, even those that led to no camera call.
            ++stateReads;
            return true;
        };
        controller = std::make_unique<CameraShutterController>(services);
    }
    // The controller goes first, while the mode, the camera and the states its services reach for
    // still exist.
    ~ShutterRig() { controller.reset(); }

    // A missing shutter object looks like an empty list here, so a test that expects no calls
    // should first make sure the object is there.
    std::vector<ShutterCall> Calls() const
    {
        return camera.Shutters() ? camera.Shutters()->GetCalls() : std::vector<ShutterCall>();
    }
    void ClearCalls() const
    {
        if (camera.Shutters())
            camera.Shutters()->ClearCalls();
    }
    // The monitor reports a state change (worker thread in the program).
    void Change(const char* name, int state)
    {
        // The state is stored before the notification, because the controller is told only which
        // condition changed and reads the states later, when the deferred check runs. The
        // condition passed is a temporary that may be gone by then.
        states[name] = state;
        controller->OnConditionStateChanged(NamedCondition(name).Get());
    }

    std::unique_ptr<ProcessControlMode> mode = MakeDAQMode();
    ShutterCameraRig camera;
    std::map<std::string, int> states;
    int stateReads = 0;
    std::unique_ptr<CameraShutterController> controller;
};

TEST(CameraShutterEntries, AnEntryIsFoundByIndexAndNameElseByNameAlone)
{
    // "A" stands at 0 and 2, so the search for index 2 can tell an exact match from a match by
    // name, which would give 0.
    const CameraShutterConditionsList list = {
        ShutterEntry(0, "A", "", false), ShutterEntry(1, "B", "", false), ShutterEntry(2, "A", "", false)};
    struct Case
    {
        int index;
        const char* name;
        int found;
    };
    // Index 7 does not exist, so "A" falls back to the first entry of that name. Index 0 with "B"
    // finds entry 1, because the name outweighs the index. Lower-case "a" finds nothing: imager
    // names are compared by case.
    for (const Case& c : {Case{2, "A", 2}, Case{0, "A", 0}, Case{7, "A", 0}, Case{0, "B", 1},
                          Case{1, "C", -1}, Case{1, "a", -1}}) {
        SCOPED_TRACE(std::to_string(c.index) + c.name);
        EXPECT_EQ(FindShutterConditions(list, ShutterImagerKey{c.index, c.name}), c.found);
    }
}

TEST(CameraShutterController, PreventFollowsMetAndNotMetAndKeepsItsSettingWhenUndefined)
{
    ShutterRig rig;
    ASSERT_NE(rig.camera.Shutters(), nullptr);
    rig.states["Hot"] = -1;
    rig.controller->Start({ShutterEntry(0, "Simulated camera 1", "Hot", true)});
    // Attached at start with an undefined state: nothing is asked of the camera.
    EXPECT_EQ(rig.Calls(), std::vector<ShutterCall>());
    struct Step
    {
        int state;
        std::vector<ShutterCall> calls; // all calls so far
    };
    // The lists are cumulative. An undefined state (-1) adds no call after either setting, so the
    // camera keeps what it had; only 1 and 0 switch.
    const Step steps[] = {
        {1, {{0, ShutterOn}}},
        {-1, {{0, ShutterOn}}},
        {0, {{0, ShutterOn}, {0, ShutterOff}}},
        {-1, {{0, ShutterOn}, {0, ShutterOff}}},
        {1, {{0, ShutterOn}, {0, ShutterOff}, {0, ShutterOn}}},
    };
    for (const Step& step : steps) {
        rig.Change("Hot", step.state);
        // Run after each change, or several changes would merge into one check and the steps in
        // between would be lost.
        RunDeferredCalls();
        EXPECT_EQ(rig.Calls(), step.calls) << step.state;
    }
    EXPECT_TRUE(rig.camera.Shutters()->IsAutomaticNUCPrevented(0));
    EXPECT_FALSE(rig.camera.Shutters()->IsAutomaticNUCPrevented(1));
}

TEST(CameraShutterController, AStoredEntryFollowsItsImagerToAnotherIndexByName)
{
    struct Case
    {
        const char* what;
        CameraShutterConditions entry;
        std::vector<ShutterCall> calls;
    };
    // The rig has two cameras, so index 5 is out of range and only the name can lead the first
    // entry to imager 1. In the second row the index fits but the name does not, and nothing is
    // applied.
    const Case cases[] = {
        {"stored at index 5, now imager 1",
         ShutterEntry(5, "Simulated camera 2", "Hot", true),
         {{1, ShutterOn}}},
        {"index 0 under another name", ShutterEntry(0, "Other camera", "Hot", true), {}},
        {"option switched off", ShutterEntry(1, "Simulated camera 2", "Hot", false), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShutterRig rig;
        rig.states["Hot"] = 1;
        // Applied when the controller starts with the live source attached.
        rig.controller->Start({c.entry});
        // No deferred calls are run before this check: Start() itself applies the conditions that
        // are already met.
        EXPECT_EQ(rig.Calls(), c.calls);
    }
}

TEST(CameraShutterController, OneChangeOfASharedPreventConditionPostsOneCheckForBothImagers)
{
    ShutterRig rig;
    rig.states["Hot"] = 0;
    // The second entry spells the condition "hot" and still has to follow "Hot": condition names
    // are matched without regard to case, unlike imager names.
    rig.controller->Start({ShutterEntry(0, "Simulated camera 1", "Hot", true),
                           ShutterEntry(1, "Simulated camera 2", "hot", true)});
    rig.ClearCalls();
    // Starting reads the states as well, so the checks are counted from here.
    const int readsAtStart = rig.stateReads;
    // A burst of changes before the user-interface thread runs: one check, which reads the
    // states once and applies every imager.
    rig.Change("Hot", 1);
    rig.Change("Hot", 1);
    rig.Change("Hot", 1);
    RunDeferredCalls();
    // Three changes, one read: while a check is waiting, further changes do not post another.
    EXPECT_EQ(rig.stateReads - readsAtStart, 1);
    EXPECT_EQ(rig.Calls(), (std::vector<ShutterCall>{{0, ShutterOn}, {1, ShutterOn}}));
    // After the check ran, the next change posts again; a condition no entry uses posts nothing.
    rig.Change("Hot", 0);
    rig.Change("Cold", 1);
    RunDeferredCalls();
    EXPECT_EQ(rig.stateReads - readsAtStart, 2);
    EXPECT_EQ(rig.Calls(),
              (std::vector<ShutterCall>{{0, ShutterOn}, {1, ShutterOn}, {0, ShutterOff}, {1, ShutterOff}}));
}

TEST(CameraShutterController, EveryTriggerRunsANUCOnEachImagerWhoseEnabledTriggerItIs)
{
    ShutterRig rig(3, "111");
    rig.controller->Start({ShutterEntry(0, "Simulated camera 1", "", false, "Pulse", true),
                           ShutterEntry(1, "Simulated camera 2", "", false, "Pulse", true),
                           ShutterEntry(2, "Simulated camera 3", "", false, "Pulse", false)});
    // Held in a variable because the same condition is triggered several times below.
    const CRefcountPtr<ActionCondition> pulse = NamedCondition("Pulse");
    rig.controller->OnConditionTriggered(pulse.Get());
    rig.controller->OnConditionTriggered(NamedCondition("Other").Get());
    RunDeferredCalls();
    EXPECT_EQ(rig.Calls(), (std::vector<ShutterCall>{{0, ShutterNUC}, {1, ShutterNUC}}));
    // Two triggers before the calls run: two NUCs each.
    rig.controller->OnConditionTriggered(pulse.Get());
    // Triggers are counted, not merged as the prevent checks are. With the one before, imagers 0
    // and 1 reach 1 + 2 = 3 runs, while imager 2, whose trigger is switched off, stays at 0.
    rig.controller->OnConditionTriggered(pulse.Get());
    RunDeferredCalls();
    EXPECT_EQ(rig.camera.Shutters()->GetNUCCount(0), 3);
    EXPECT_EQ(rig.camera.Shutters()->GetNUCCount(1), 3);
    EXPECT_EQ(rig.camera.Shutters()->GetNUCCount(2), 0);
}

TEST(CameraShutterController, StopLiftsPreventOnEveryControllableImagerAndDropsWaitingCalls)
{
    // Imager 2 has no shutter control; imager 3 has no entry.
    ShutterRig rig(3, "101");
    rig.states["Hot"] = 1;
    rig.controller->Start({ShutterEntry(0, "Simulated camera 1", "Hot", true, "Pulse", true),
                           ShutterEntry(1, "Simulated camera 2", "Hot", true)});
    // The second imager has an entry with a met condition but no shutter control, so it is not
    // asked for anything.
    EXPECT_EQ(rig.Calls(), (std::vector<ShutterCall>{{0, ShutterOn}}));
    rig.ClearCalls();
    // Calls still waiting when the controller stops find it stopped.
    rig.controller->OnConditionTriggered(NamedCondition("Pulse").Get());
    // Now a NUC and a prevent check are both waiting when the controller stops.
    rig.Change("Hot", 0);
    rig.controller->Stop();
    // Stop() lifts prevent directly, without waiting for deferred calls. It goes by shutter
    // control and not by entries, so index 2 gets a call although it has no entry, and index 1
    // gets none.
    EXPECT_EQ(rig.Calls(), (std::vector<ShutterCall>{{0, ShutterOff}, {2, ShutterOff}}));
    RunDeferredCalls();
    EXPECT_EQ(rig.Calls(), (std::vector<ShutterCall>{{0, ShutterOff}, {2, ShutterOff}}));
    EXPECT_FALSE(rig.controller->IsRunning());
    // Stopped, the monitor's events are not followed and a second Stop does nothing.
    rig.Change("Hot", 1);
    rig.controller->Stop();
    RunDeferredCalls();
    EXPECT_EQ(rig.Calls().size(), 2u);
}

TEST(CameraShutterController, StartingTwiceIsRefusedAndKeepsTheRunningEntries)
{
    ShutterRig rig;
    rig.controller->Start({ShutterEntry(0, "Simulated camera 1", "Hot", true)});
    try {
        // An empty list, so a start that was wrongly accepted would also lose the entry looked up
        // below.
        rig.controller->Start({});
        FAIL() << "a second start was taken";
    } catch (const CCustomException& e) {
        EXPECT_EQ(e.GetErrorMessage(), CString("Camera shutter controller is already running."));
    }
    // Finding the entry with its condition shows that the refused start left the running list as
    // it was.
    CameraShutterConditions entry;
    EXPECT_TRUE(rig.controller->FindShutterConditions({0, "Simulated camera 1"}, entry));
    EXPECT_EQ(entry.preventCondition, CString("Hot"));
}

TEST(CameraShutterController, TheAutomaticStartStartsOnlyWithStoredEntries)
{
    CameraShutterConditionsList stored = {ShutterEntry(0, "Simulated camera 1", "Hot", true)};
    const CRefcountPtr<SettingsProfile> withEntries(
        new SettingsProfileFile(QStringLiteral("s.pproj"), QByteArray("calvetro-stream 1\n")));
    SaveShutterConditions(*withEntries, stored);
    const CRefcountPtr<SettingsProfile> empty(
        new SettingsProfileFile(QStringLiteral("e.pproj"), QByteArray("calvetro-stream 1\n")));
    struct Case
    {
        const char* what;
        const SettingsProfile* section;
        bool alreadyRunning;
        bool result;
        bool running;
    };
    // Having nothing to start counts as success: the first two rows return true with the
    // controller stopped. The result is false only in the last row, where the start is refused,
    // and the controller that was running goes on.
    const Case cases[] = {
        {"no section", nullptr, false, true, false},
        {"an empty section", empty.Get(), false, true, false},
        {"stored entries", withEntries.Get(), false, true, true},
        {"stored entries while running", withEntries.Get(), true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShutterRig rig;
        // A direct start accepts an empty list; it is the automatic start that requires stored
        // entries.
        if (c.alreadyRunning)
            rig.controller->Start({});
        // No log is passed, so in the refused row the failure shows in the result alone.
        EXPECT_EQ(ShutterAutomationAutoStart(*rig.controller, c.section, nullptr), c.result);
        EXPECT_EQ(rig.controller->IsRunning(), c.running);
    }
}

} // namespace
} // namespace test
} // namespace tessaro
