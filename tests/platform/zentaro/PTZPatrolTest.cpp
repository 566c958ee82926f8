// The patrol over the simulated head on a clock of the test's own: ticks advance it, nothing
// waits for real time.
#include "platform/zentaro/PTZPatrolImpl.h"
#include "platform/zentaro/SimulatedPTZDevice.h"
#include "platform/zentaro/ThreadSafePTZDeviceImpl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace tessaro;

namespace {

// The order of the members matters: the wrapper is built from the head and the patrol from either
// of them, and destruction runs the other way, so the patrol goes first. The clock function holds
// the rig's address, so a rig must not be copied or moved.
struct PatrolRig
{
    // Without threadSafe the patrol drives the head directly and a move is over when the call
    // returns; with it, moves run on the wrapper's thread and a test must wait for idle before it
    // reads them.
    explicit PatrolRig(double dwellTime = 10.0, bool threadSafe = false)
        : head(new SimulatedPTZDevice(SimulatedPTZSettings{{"a", "b", "c"}, 0.0, true, CString()})),
          shared(threadSafe ? new ThreadSafePTZDeviceImpl(head, PTZErrorSink(), 0.0) : nullptr),
          patrol(new PTZPatrolImpl(shared ? CRefcountPtr<PTZDevice>(shared.Get())
                                          : CRefcountPtr<PTZDevice>(head.Get()),
                                   PTZPatrolParameters{dwellTime}, [this] { return now; }))
    {}

    // Advances the clock to `time` and ticks once.
    void At(double time)
    {
        // Set before the tick, which reads the clock and would otherwise decide by the old time.
        now = time;
        patrol->Tick();
    }
    // Lists failed moves as well, in the order they were made.
    std::vector<CString> Moves() const
    {
        std::vector<CString> presets;
        for (const SimulatedPTZControl::Move& move : head->GetControl().GetMoves())
            presets.push_back(move.preset);
        return presets;
    }

    double now = 0.0;
    CRefcountPtr<SimulatedPTZDevice> head;
    CRefcountPtr<ThreadSafePTZDeviceImpl> shared;
    CRefcountPtr<PTZPatrolImpl> patrol;
};

using Moves = std::vector<CString>;

} // namespace

TEST(PTZPatrol, HoldsEachPresetForTheDwellTimeAndGoesRound)
{
    PatrolRig rig;
    EXPECT_FALSE(rig.patrol->IsRunning());
    rig.At(5.0);
    EXPECT_TRUE(rig.Moves().empty()); // made suspended

    // The clock stands at 5.0, so the dwelling at "a" ends at 5 + 10 = 15.
    rig.patrol->Start(0);
    EXPECT_TRUE(rig.patrol->IsRunning());
    EXPECT_EQ(rig.patrol->GetCurrentPreset(), CString("a"));
    EXPECT_DOUBLE_EQ(rig.patrol->GetRemainingDwellTime(), 10.0);
    rig.At(14.9);
    EXPECT_EQ(rig.Moves(), Moves{"a"});
    // Compared with a tolerance, as 14.9 has no exact binary form.
    EXPECT_NEAR(rig.patrol->GetRemainingDwellTime(), 0.1, 1e-9);
    // Reaching the end exactly is enough to move on.
    rig.At(15.0);
    EXPECT_EQ(rig.Moves(), (Moves{"a", "b"}));
    EXPECT_EQ(rig.patrol->GetCurrentPreset(), CString("b"));
    rig.At(25.0);
    // The round closes: "b" was held until 25 and "c" until 35, then "a" follows again.
    rig.At(35.0);
    EXPECT_EQ(rig.Moves(), (Moves{"a", "b", "c", "a"}));
    rig.patrol->Start(2); // running: changes nothing
    rig.At(36.0);
    EXPECT_EQ(rig.Moves(), (Moves{"a", "b", "c", "a"}));
}

TEST(PTZPatrol, ANegativeDwellHoldsUntilSetAgainAndBreakingMovesOnAtOnce)
{
    PatrolRig rig;
    rig.patrol->Start(0);
    // Replaces the ten seconds while "a" is already being held, and the remaining time then reads
    // -1 as well.
    rig.patrol->SetDwellTime(-1.0);
    EXPECT_DOUBLE_EQ(rig.patrol->GetRemainingDwellTime(), -1.0);
    rig.At(1000.0);
    EXPECT_EQ(rig.Moves(), Moves{"a"});

    // The move is made inside this call; no tick is needed for it.
    rig.patrol->BreakDwelling(); // on to b at once, and b is held as well
    EXPECT_EQ(rig.Moves(), (Moves{"a", "b"}));
    rig.At(5000.0);
    EXPECT_EQ(rig.Moves(), (Moves{"a", "b"}));

    rig.patrol->SetDwellTime(5.0); // counts from now
    EXPECT_DOUBLE_EQ(rig.patrol->GetRemainingDwellTime(), 5.0);
    // The new dwelling started at 5000, when it was set, not at 1000, when "b" was reached, so it
    // ends at 5005.
    rig.At(5004.9);
    EXPECT_EQ(rig.Moves(), (Moves{"a", "b"}));
    rig.At(5005.0);
    EXPECT_EQ(rig.Moves(), (Moves{"a", "b", "c"}));
    rig.patrol->SetDwellTime(std::nan("")); // ignored
    // The five seconds set before still apply: "c" was reached at 5005 and is left at 5010.
    rig.At(5010.0);
    EXPECT_EQ(rig.Moves(), (Moves{"a", "b", "c", "a"}));
}

TEST(PTZPatrol, SuspendStopsTheRoundAndStartResumesFromTheGivenPreset)
{
    PatrolRig rig;
    // The argument is an index into the presets, counted from 0, so 1 is "b".
    rig.patrol->Start(1);
    EXPECT_EQ(rig.Moves(), Moves{"b"});
    rig.patrol->Suspend();
    EXPECT_FALSE(rig.patrol->IsRunning());
    EXPECT_DOUBLE_EQ(rig.patrol->GetRemainingDwellTime(), 0.0);
    rig.patrol->BreakDwelling(); // nothing while suspended
    // Far beyond the ten seconds of "b", yet a suspended patrol makes no move on a tick.
    rig.At(100.0);
    EXPECT_EQ(rig.Moves(), Moves{"b"});
    EXPECT_EQ(rig.patrol->GetCurrentPreset(), CString("b"));

    rig.patrol->Start(1); // already standing at b: no new move, the dwelling counts anew
    EXPECT_EQ(rig.Moves(), Moves{"b"});
    // Ten seconds after the restart at 100.
    rig.At(110.0);
    EXPECT_EQ(rig.Moves(), (Moves{"b", "c"}));
    rig.patrol->Suspend();
    rig.patrol->Start(7); // outside the round: the first preset
    EXPECT_EQ(rig.Moves(), (Moves{"b", "c", "a"}));
}

TEST(PTZPatrol, MoveToPresetGoesThereAtOnceAndTheRoundContinuesFromIt)
{
    PatrolRig rig;
    rig.patrol->Start(0);
    rig.At(3.0);
    // The dwelling starts afresh at 3.0, so "c" is held until 13.0 and not until 10.0, when "a"
    // would have ended.
    rig.patrol->MoveToPreset("C");
    EXPECT_EQ(rig.patrol->GetCurrentPreset(), CString("c"));
    rig.At(12.9);
    EXPECT_EQ(rig.Moves(), (Moves{"a", "c"}));
    rig.At(13.0);
    EXPECT_EQ(rig.Moves(), (Moves{"a", "c", "a"}));

    // An unknown preset does not throw here: the patrol keeps the error for AcknowledgeLastError
    // and no move is recorded.
    rig.patrol->MoveToPreset("cellar");
    EXPECT_EQ(rig.Moves(), (Moves{"a", "c", "a"}));
    EXPECT_NE(std::string(rig.patrol->AcknowledgeLastError().GetString()).find("cellar"), std::string::npos);
    EXPECT_EQ(rig.patrol->AcknowledgeLastError(), CString());

    rig.patrol->Suspend();
    rig.patrol->MoveToPreset("b"); // also while suspended; the head then stays
    rig.At(100.0);
    EXPECT_EQ(rig.Moves(), (Moves{"a", "c", "a", "b"}));
}

TEST(PTZPatrol, AFailedMoveIsAcknowledgedOnceAndTheRoundGoesOn)
{
    PatrolRig rig;
    // Must come before Start, which makes the first move itself.
    rig.head->GetControl().FailNextMoves(1, "Motor stalled.");
    rig.patrol->Start(0);
    EXPECT_EQ(rig.patrol->GetCurrentPreset(), CString());
    EXPECT_EQ(rig.patrol->AcknowledgeLastError(), CString("Motor stalled."));
    EXPECT_EQ(rig.patrol->AcknowledgeLastError(), CString());
    // The failed preset keeps its turn: "a" is not tried again, and "b" follows after the usual
    // ten seconds.
    rig.At(10.0);
    EXPECT_EQ(rig.Moves(), (Moves{"a", "b"}));
    EXPECT_EQ(rig.patrol->GetCurrentPreset(), CString("b"));
}

TEST(PTZPatrol, OnTheSharedDeviceSuspendLetsTheMoveUnderWayEndAndErrorsComeFromTheDevice)
{
    PatrolRig rig(10.0, true);
    SimulatedPTZControl& control = rig.head->GetControl();
    control.HoldMoves();
    rig.patrol->Start(0);
    // The move has to be under way before Suspend, or the test would not show that a started move
    // is finished.
    ASSERT_TRUE(control.WaitUntilHeld());
    rig.At(1.0);
    EXPECT_EQ(rig.patrol->GetCurrentPreset(), CString()); // moving
    rig.patrol->Suspend();
    control.ReleaseMoves();
    // Ensures the move has ended before the next tick, so that the patrol can report "a".
    ASSERT_TRUE(rig.shared->WaitUntilIdle());
    rig.At(2.0);
    EXPECT_EQ(rig.patrol->GetCurrentPreset(), CString("a"));
    // The finished move does not set the round going again; the patrol is still suspended.
    rig.At(100.0);
    EXPECT_EQ(rig.Moves(), Moves{"a"});

    control.FailNextMoves(1, "Motor stalled.");
    rig.patrol->Start(1);
    ASSERT_TRUE(rig.shared->WaitUntilIdle());
    rig.At(101.0);
    // Searched for instead of compared whole, since the wrapper puts more into the text than the
    // head's own message.
    EXPECT_NE(std::string(rig.patrol->AcknowledgeLastError().GetString()).find("Motor stalled."),
              std::string::npos);
    EXPECT_EQ(rig.patrol->AcknowledgeLastError(), CString());
    rig.At(111.0); // the failed preset was dwelt at in name; on to c
    // The move to "c" runs on the wrapper's thread, so the list may be read only once that is
    // idle.
    ASSERT_TRUE(rig.shared->WaitUntilIdle());
    rig.At(112.0);
    EXPECT_EQ(rig.Moves(), (Moves{"a", "b", "c"}));
    EXPECT_EQ(rig.patrol->GetCurrentPreset(), CString("c"));
}

TEST(PTZPatrol, TheProgramsPatrolTicksItselfAndEndsWithItsLastShare)
{
    const CRefcountPtr<SimulatedPTZDevice> head(
        new SimulatedPTZDevice(SimulatedPTZSettings{{"a", "b"}, 0.0, true, CString()}));
    // No clock is passed, unlike in the rig. The negative dwell time keeps the head at "a", so the
    // result does not depend on how long the test takes.
    CRefcountPtr<PTZPatrol> patrol = PTZPatrolImpl::Create(head, PTZPatrolParameters{-1.0});
    patrol->Start(0);
    EXPECT_EQ(patrol->GetCurrentPreset(), CString("a"));
    patrol = nullptr;
    // Only the test's own share is left, so the patrol has let go of the head by the time its last
    // share is dropped.
    EXPECT_EQ(head->GetRefCount(), 1);
}
