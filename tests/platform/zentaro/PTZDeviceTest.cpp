// The pan-tilt head of the "simulated" driver made from the section "PTZ", and the thread-safe
// wrapper that queues its commands on a thread of its own.
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/dravune/SettingsProfileSection.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/RealtimeFactory.h"
#include "platform/zentaro/RealtimeFactoryPTZSection.h"
#include "platform/zentaro/SimulatedPTZDevice.h"
#include "platform/zentaro/ThreadSafePTZDeviceImpl.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <string>
#include <thread>

using namespace tessaro;

namespace {

// The section "PTZ" of a project whose shared profile holds `keys` (lines of the text stream).
CRefcountPtr<SettingsProfile> PtzSection(const std::string& keys)
{
    // The keys are pasted between the braces as they are, so each caller must pass valid stream
    // text; an empty string gives a section without keys, which the "Driver" is missing case
    // relies on.
    const std::string text = "calvetro-stream 1\nPTZ {\n" + keys + "\n}\n";
    CRefcountPtr<SettingsProfile> file(
        new SettingsProfileFile(QStringLiteral("shared.cfg"), QByteArray::fromStdString(text)));
    return CRefcountPtr<SettingsProfile>(new SettingsProfileSection(file, "PTZ"));
}

// Goes through the section's factory, so the keys pass the same checks as in the table test and a
// bad section throws from here. The cast gives null if the factory made another kind of device.
CRefcountPtr<SimulatedPTZDevice> MakeHead(const std::string& keys)
{
    RealtimeFactoryPTZSection factory(PtzSection(keys));
    // Keeps a share until the returned pointer has taken its own. The count lives in the object,
    // so a second pointer made from the raw address joins it instead of starting a new one.
    const CRefcountPtr<PTZDevice> device = factory.CreateDevice();
    return CRefcountPtr<SimulatedPTZDevice>(dynamic_cast<SimulatedPTZDevice*>(device.Get()));
}

// Keeps the order of the moves and includes the failed ones, so one comparison checks both what
// was tried and when.
std::vector<CString> PresetsOfMoves(const std::vector<SimulatedPTZControl::Move>& moves)
{
    std::vector<CString> presets;
    for (const SimulatedPTZControl::Move& move : moves)
        presets.push_back(move.preset);
    return presets;
}

} // namespace

// Each row is turned into a section and given to the factory. Rows with an error text must throw a
// message holding that text; the others must give a head whose presets and readiness match the
// row.
TEST(PTZSection, GoodSectionsMakeTheHeadTheyDescribeAndBadOnesNameKeyAndValue)
{
    struct Case
    {
        // Only a pointer is kept, so the strings behind longKeys and manyKeys must outlive the
        // table.
        const char* keys;
        const char* error; // a part of the message; empty: the head is made
        // Compared only for rows without an error; in the other rows this and ready are just
        // filled in.
        std::vector<CString> presets;
        bool ready;
    };
    // One character more than the 64 a preset name may have.
    const std::string longName(65, 'x');
    // The loop includes MaxPresets itself, so it writes one name too many: p0 to p100 are 101
    // names against a limit of 100. The first has no semicolon before it, since an empty name
    // would be refused for another reason.
    const std::string manyPresets = [] {
        std::string text;
        for (int i = 0; i <= SimulatedPTZSettings::MaxPresets; ++i)
            text += (i ? ";p" : "p") + std::to_string(i);
        return text;
    }();
    const std::string longKeys = "Driver s \"simulated\" Presets s \"a;" + longName + "\"";
    const std::string manyKeys = "Driver s \"simulated\" Presets s \"" + manyPresets + "\"";
    // Backslashes are read three times: by C++, by the stream and by the preset list. Four in the
    // source are two in the stream text and one in the value, so "a\\\\;b;c" reaches the list as
    // a\;b;c and gives the presets "a;b" and "c".
    const Case cases[] = {
        {"Driver s \"simulated\" Presets s \"home;gate;roof\" MoveTime d 0.5",
         "",
         {"home", "gate", "roof"},
         true},
        {"Driver s \"Simulated\"", "", {}, true},
        {"Driver s \"simulated\" Presets s \"a\\\\;b;c\" MoveTime i 2 Ready b 0", "", {"a;b", "c"}, false},
        {"Driver s \"simulated\" Presets s \"a;b\" FailPreset s \"B\"", "", {"a", "b"}, true},
        {"", "\"Driver\" is missing", {}, true},
        {"Driver s \"sony\"", "\"Driver\" has the value \"sony\"", {}, true},
        {"Driver i 1", "\"Driver\" must be a text", {}, true},
        {"Driver s \"simulated\" Presets i 3",
         "\"Presets\" has the value \"3\": it must be a text",
         {},
         true},
        {"Driver s \"simulated\" Presets s \"a;;b\"", "\"Presets\" has the value \"a;;b\"", {}, true},
        {"Driver s \"simulated\" Presets s \"a;A\"", "appears twice", {}, true},
        {"Driver s \"simulated\" Presets s \"a\\\\\"", "lone backslash", {}, true},
        {"Driver s \"simulated\" Presets s \"a;b\\tc\"", "no control characters", {}, true},
        {longKeys.c_str(), "1 to 64 characters", {}, true},
        {manyKeys.c_str(), "at most 100 presets", {}, true},
        {"Driver s \"simulated\" MoveTime d -1", "\"MoveTime\" has the value \"-1\"", {}, true},
        {"Driver s \"simulated\" MoveTime d 61", "\"MoveTime\" has the value \"61\"", {}, true},
        {"Driver s \"simulated\" MoveTime d nan:7ff8000000000000",
         "\"MoveTime\" has the value \"nan\"",
         {},
         true},
        {"Driver s \"simulated\" MoveTime s \"fast\"", "\"MoveTime\" has the value \"fast\"", {}, true},
        {"Driver s \"simulated\" Ready s \"yes\"", "\"Ready\" has the value \"yes\"", {}, true},
        {"Driver s \"simulated\" Presets s \"a\" FailPreset s \"b\"",
         "\"FailPreset\" has the value \"b\"",
         {},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        if (*c.error) {
            // Built outside the try, so an exception from making the profile or the factory fails
            // the test instead of passing for the expected refusal.
            RealtimeFactoryPTZSection factory(PtzSection(c.keys));
            try {
                factory.CreateDevice();
                // Reached only if nothing was thrown. It does not end the test, so the remaining
                // rows still run.
                ADD_FAILURE() << "the section was taken";
            } catch (const CException& e) {
                EXPECT_NE(std::string(e.GetErrorMessage().GetString()).find(c.error), std::string::npos)
                    << e.GetErrorMessage().GetString();
            }
            continue;
        }
        const CRefcountPtr<SimulatedPTZDevice> head = MakeHead(c.keys);
        // Must stop here on null, as the next lines dereference the head.
        ASSERT_TRUE(head);
        EXPECT_EQ(head->Presets(), c.presets);
        EXPECT_EQ(head->IsReady(), c.ready);
        // A new head stands at no preset, even if it has some.
        EXPECT_EQ(head->GetCurrentPreset(), CString());
    }
    EXPECT_TRUE(RealtimeFactory::Instance().IsPTZDeviceFactoriesAvailable());
}

TEST(SimulatedPTZDevice, MovesAreReadBackAndInjectedFaultsSurface)
{
    const CRefcountPtr<SimulatedPTZDevice> head =
        MakeHead("Driver s \"simulated\" Presets s \"home;gate;roof\" FailPreset s \"roof\"");
    SimulatedPTZControl& control = head->GetControl();

    // The name is matched without regard to case, and the head reports it in the section's
    // spelling.
    head->MoveToPreset("GATE");
    EXPECT_EQ(head->GetCurrentPreset(), CString("gate"));
    // An unknown name is refused before it counts as a move, so "cellar" is absent from the list
    // checked below.
    EXPECT_THROW(head->MoveToPreset("cellar"), CException);
    EXPECT_THROW(head->MoveToPreset("roof"), CException); // the section's failing preset
    // The head no longer claims "gate", where it stood before the failures.
    EXPECT_EQ(head->GetCurrentPreset(), CString());

    // The injected fault is used up by one move: the first "home" fails, the second succeeds.
    control.FailNextMoves(1, "Motor stalled.");
    EXPECT_THROW(head->MoveToPreset("home"), CException);
    head->MoveToPreset("home");

    control.SetReady(false);
    EXPECT_FALSE(head->IsReady());
    // Refused for lack of readiness and, like "cellar", not recorded as a move.
    EXPECT_THROW(head->MoveToPreset("gate"), CException);
    control.SetReconnectError("No answer.");
    EXPECT_THROW(head->Reconnect(), CException);
    EXPECT_FALSE(head->IsReady());
    control.SetReconnectError(CString());
    head->Reconnect();
    EXPECT_TRUE(head->IsReady());
    // The failed attempt counts as well as the successful one.
    EXPECT_EQ(control.GetReconnectCount(), 2);

    const std::vector<SimulatedPTZControl::Move> moves = control.GetMoves();
    EXPECT_EQ(PresetsOfMoves(moves), (std::vector<CString>{"gate", "roof", "home", "home"}));
    ASSERT_EQ(moves.size(), 4u);
    EXPECT_EQ(moves[0].error, CString());
    // Only checked for being there, because the wording for a failing preset is the head's own and
    // not set by this test.
    EXPECT_NE(moves[1].error, CString());
    EXPECT_EQ(moves[2].error, CString("Motor stalled."));
    EXPECT_EQ(moves[3].error, CString());
}

TEST(ThreadSafePTZDevice, ABurstOfCommandsReturnsWhileTheHeadIsHeldAndRunsInOrderAfterRelease)
{
    const CRefcountPtr<SimulatedPTZDevice> head =
        MakeHead("Driver s \"simulated\" Presets s \"home;gate;roof\"");
    SimulatedPTZControl& control = head->GetControl();
    const CRefcountPtr<ThreadSafePTZDeviceImpl> shared(
        new ThreadSafePTZDeviceImpl(head, PTZErrorSink(), 0.0));
    // The wrapper passes out the very object it was given, not a copy.
    EXPECT_EQ(shared->GetDevice(), head.Get());
    EXPECT_EQ(shared->Presets(), (std::vector<CString>{"home", "gate", "roof"}));

    // Has to come before the first command, or the command thread could finish "home" before the
    // hold takes effect.
    control.HoldMoves();
    shared->MoveToPreset("home");
    // From here on the command thread is known to be inside "home", so whatever follows has to
    // queue behind it.
    ASSERT_TRUE(control.WaitUntilHeld());
    // The head is inside the first move: had any of these waited for it, the test would hang.
    const std::vector<CString> burst = {"gate", "roof", "home", "roof", "gate"};
    for (const CString& preset : burst) {
        shared->MoveToPreset(preset);
        EXPECT_TRUE(shared->IsReady());
        // Still empty, because "home" has been started but not reached.
        EXPECT_EQ(shared->GetCurrentPreset(), CString());
    }
    // Queued behind the burst like a move; the reconnect count is checked only after the release.
    shared->Reconnect();
    EXPECT_THROW(shared->MoveToPreset("cellar"), CException); // refused at once, never queued
    // A move is recorded when it ends, so even the held "home" is not listed yet.
    EXPECT_TRUE(control.GetMoves().empty());

    // Must precede the wait for idle, which could not succeed while the head is held.
    control.ReleaseMoves();
    ASSERT_TRUE(shared->WaitUntilIdle());
    // Six moves in all, "home" and the five of the burst: none is merged, skipped or reordered,
    // and the refused "cellar" is not among them.
    std::vector<CString> expected = {"home"};
    expected.insert(expected.end(), burst.begin(), burst.end());
    EXPECT_EQ(PresetsOfMoves(control.GetMoves()), expected);
    EXPECT_EQ(control.GetReconnectCount(), 1);
    EXPECT_EQ(shared->GetCurrentPreset(), CString()); // a reconnect leaves the head at no preset
    shared->MoveToPreset("gate");
    ASSERT_TRUE(shared->WaitUntilIdle());
    EXPECT_EQ(shared->GetCurrentPreset(), CString("gate"));
    // The refusal of "cellar" went to its caller as an exception and is not kept as an error of
    // the device.
    EXPECT_EQ(shared->AcknowledgeLastError(), CString());
}

TEST(ThreadSafePTZDevice, AFailedCommandIsLoggedAndAcknowledgedOnceAndReadinessIsLearnt)
{
    const CRefcountPtr<SimulatedPTZDevice> head = MakeHead("Driver s \"simulated\" Presets s \"home;gate\"");
    SimulatedPTZControl& control = head->GetControl();
    // The error callback runs on the wrapper's command thread, so the log needs a lock. Both are
    // declared before the wrapper because the callback refers to them and they must outlive it.
    std::mutex logMutex;
    std::vector<CString> log;
    const CRefcountPtr<ThreadSafePTZDeviceImpl> shared(new ThreadSafePTZDeviceImpl(
        head,
        [&](const CString& error) {
            const std::lock_guard<std::mutex> lock(logMutex);
            log.push_back(error);
        },
        0.0));

    control.FailNextMoves(1, "Motor stalled.");
    // Does not throw although the move fails: the failure happens later on the command thread and
    // is fetched with AcknowledgeLastError.
    shared->MoveToPreset("gate");
    ASSERT_TRUE(shared->WaitUntilIdle());
    const CString error = shared->AcknowledgeLastError();
    EXPECT_NE(std::string(error.GetString()).find("Motor stalled."), std::string::npos);
    // The wrapper adds the preset's name to the head's own text, so the failed command can be told
    // from others in the queue.
    EXPECT_NE(std::string(error.GetString()).find("\"gate\""), std::string::npos);
    EXPECT_EQ(shared->AcknowledgeLastError(), CString());
    {
        // The lock must end with this block. Held any longer, it would stall the callback on the
        // next error, and WaitUntilIdle would not see the queue finish.
        const std::lock_guard<std::mutex> lock(logMutex);
        EXPECT_EQ(log, std::vector<CString>{error});
    }

    // Set on the head behind the wrapper's back, so the wrapper can notice only through a command
    // that fails.
    control.SetReady(false);
    control.SetReconnectError("No answer.");
    shared->MoveToPreset("home"); // fails: not ready; the wrapper learns it
    ASSERT_TRUE(shared->WaitUntilIdle());
    EXPECT_FALSE(shared->IsReady());
    shared->Reconnect();
    ASSERT_TRUE(shared->WaitUntilIdle());
    EXPECT_FALSE(shared->IsReady());
    control.SetReconnectError(CString());
    shared->Reconnect();
    ASSERT_TRUE(shared->WaitUntilIdle());
    EXPECT_TRUE(shared->IsReady());
    // The successful reconnect did not wipe the earlier failure, which still waits to be
    // acknowledged.
    EXPECT_NE(std::string(shared->AcknowledgeLastError().GetString()).find("No answer."), std::string::npos);
    const std::lock_guard<std::mutex> lock(logMutex);
    // The stalled move, the move while not ready and the failed reconnect, one entry each.
    EXPECT_EQ(log.size(), 3u);
}

TEST(ThreadSafePTZDevice, TheHeadIsIdleOnlyOnceTheErrorWasTold)
{
    const CRefcountPtr<SimulatedPTZDevice> head = MakeHead("Driver s \"simulated\" Presets s \"home;gate\"");
    // The first promise tells the test that the callback was entered, the second lets the callback
    // return. A promise can be set only once, so the test must cause exactly one error.
    std::promise<void> telling;
    std::promise<void> told;
    std::shared_future<void> release = told.get_future().share();
    const CRefcountPtr<ThreadSafePTZDeviceImpl> shared(new ThreadSafePTZDeviceImpl(
        head,
        [&](const CString&) {
            telling.set_value();
            release.wait();
        },
        0.0));
    head->GetControl().FailNextMoves(1, "Motor stalled.");
    shared->MoveToPreset("gate");
    // Makes sure the move itself is over and only the callback keeps the device busy when idleness
    // is asked for.
    telling.get_future().wait();
    EXPECT_FALSE(shared->WaitUntilIdle(0)); // the error is still being told
    // Without this the callback would never return and the wait below could not succeed.
    told.set_value();
    EXPECT_TRUE(shared->WaitUntilIdle());
}

TEST(ThreadSafePTZDevice, DestructionWaitsForTheMoveUnderWayAndGivesTheDeviceBack)
{
    const CRefcountPtr<SimulatedPTZDevice> head = MakeHead("Driver s \"simulated\" Presets s \"home;gate\"");
    SimulatedPTZControl& control = head->GetControl();
    // Not const, unlike in the other tests, because the dropping thread sets it to null.
    CRefcountPtr<ThreadSafePTZDeviceImpl> shared(new ThreadSafePTZDeviceImpl(head, PTZErrorSink(), 1.0));
    control.HoldMoves();
    shared->MoveToPreset("home");
    ASSERT_TRUE(control.WaitUntilHeld());
    for (int i = 0; i < 10; ++i)
        shared->MoveToPreset("gate");
    // The last share goes on another thread while the head is still inside its move.
    std::thread dropper([&shared] { shared = nullptr; });
    // The destructor waits for the held move, so joining the thread without this release would
    // hang.
    control.ReleaseMoves();
    dropper.join();
    const std::size_t moves = control.GetMoves().size();
    // "home" was under way and has to finish. How many of the ten queued moves still run depends
    // on when the share is dropped, hence a range from 1 to 1 + 10 = 11.
    EXPECT_GE(moves, 1u);
    EXPECT_LE(moves, 11u);
    EXPECT_EQ(head->GetRefCount(), 1); // the command thread ended and let go of the head
}
