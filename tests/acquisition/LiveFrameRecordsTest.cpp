// What the worker writes into live frames and what acquisition reads from automation's records:
// processing intervals and frame steps, pending action executions, and the rate texts.
#include "acquisition/ImageRecomposerRegistry.h"
#include "acquisition/NorvalyAutomationExtra.h"
#include "acquisition/ProcessingIntervalStamper.h"
#include "acquisition/RealtimeFrameStatistics.h"

#include <gtest/gtest.h>

#include <memory>

namespace tessaro {
namespace {

CThermoPtr StampedFrame(int index)
{
    // Index 2 gives camera time 1080000, counter 3 and a UTC time 80 ms after frame 0, so the
    // camera clock, the counter and the date all tell the same step. The counter has 16 bits, so
    // index 65535 would wrap it to 0.
    CThermoPtr frame = CThermo::Create(8, 6);
    ThermoAcquisitionStamp stamp;
    stamp.cameraTimeStamp = 1000000 + std::int64_t(index) * 40000;
    stamp.frameCounter = std::uint16_t(index + 1);
    stamp.sourceName = "SimCam";
    frame->SetAcquisitionStamp(stamp);
    frame->SetUTCDateTime(QDateTime::fromMSecsSinceEpoch(1700000000000LL + index * 40, Qt::UTC));
    return frame;
}

// Frames 0, 2, 4 and 6 pass through one stamper, which remembers the frame before. Their counters
// 1, 3, 5, 7 lie 2 apart and their times 80 ms apart, which gives step 2 and 0.08 s.
TEST(ProcessingIntervalStamper, EverySecondFrameProcessedGivesFrameStepTwo)
{
    ProcessingIntervalStamper stamper;
    std::vector<CThermoPtr> processed;
    for (int i = 0; i < 8; i += 2) {
        // The vector keeps the frames alive because the stamper writes into the frame itself and
        // the results are read only after the loop.
        processed.push_back(StampedFrame(i));
        stamper.OnProcessingFrame(*processed.back());
    }
    EXPECT_FALSE(processed.front()->GetAcquisitionStamp().hasProcessingInterval); // nothing before it
    for (std::size_t i = 1; i < processed.size(); ++i) {
        const ThermoAcquisitionStamp& stamp = processed[i]->GetAcquisitionStamp();
        EXPECT_TRUE(stamp.hasProcessingInterval);
        EXPECT_EQ(stamp.frameStep, 2);
        EXPECT_NEAR(stamp.processingInterval.GetInSeconds(), 0.08, 1e-6);
    }
}

// An execution ready in the modes given by the bits of `modes` (bit 1: mode 1, bit 2: mode 2).
class ReadyIn final : public CalvetroActionRoutineExe
{
public:
    explicit ReadyIn(int modes) : m_modes(modes) {}
    // The mode is a shift count, so it must not be negative or reach the width of an int.
    bool IsReady(int mode) const override { return (m_modes & (1 << mode)) != 0; }
    // Passes and runs do nothing: these tests only ask about readiness.
    void OnProcessFramePass(int, RealtimeSupply*, CThermo*) override {}
    void Run(RealtimeSupply*, ThermoDoc*, CThermo*) override {}

private:
    int m_modes;
};

// Shares only the base class with the automation record, so a frame holding it has extra data of a
// kind the pending actions cannot use.
struct ForeignExtra final : NorvalyAutomationExtraData
{};

TEST(PendingActions, FramesTellWhetherAndWhenTheirExecutionsAreReady)
{
    CThermoPtr frame = CThermo::Create(4, 4);
    // A frame without automation state and a null frame both count as having nothing pending.
    EXPECT_FALSE(HasPendingActions(frame.Get()));
    EXPECT_FALSE(HasPendingActions(nullptr));
    GetOrCreateAutomationExtra(frame.Get())
        ->executions.push_back(CalvetroActionRoutineExePtr(new ReadyIn(1 << 1)));
    EXPECT_TRUE(HasPendingActions(frame.Get()));
    EXPECT_TRUE(HasPendingActionReady(frame.Get(), 1));
    EXPECT_FALSE(HasPendingActionReady(frame.Get(), 2));
    GetOrCreateAutomationExtra(frame.Get())
        ->executions.push_back(CalvetroActionRoutineExePtr(new ReadyIn(6)));
    // One ready execution is enough. The first one still refuses mode 2, but 6 has bits 1 and 2
    // set, so 6 & (1 << 2) is 4 and the second accepts it.
    EXPECT_TRUE(HasPendingActionReady(frame.Get(), 2));
    EXPECT_FALSE(frame->IsProcessingFrame()); // the record is no processing mark
}

TEST(PendingActions, AFrameGetsTheSharedRecordUnlessItCarriesAnotherKind)
{
    EXPECT_EQ(GetOrCreateAutomationExtra(nullptr), nullptr);

    // No state: a state with a new record is attached.
    CThermoPtr bare = CThermo::Create(4, 4);
    // The pointer is only borrowed: the record belongs to the frame's automation state, as the
    // comparison with its extra data shows.
    NorvalyAutomationExtra* made = GetOrCreateAutomationExtra(bare.Get());
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(bare->GetAutomationState());
    EXPECT_EQ(bare->GetAutomationState()->extra.get(), made);
    EXPECT_TRUE(made->executions.empty());
    EXPECT_EQ(made->alarmState, 0);
    EXPECT_EQ(GetOrCreateAutomationExtra(bare.Get()), made) << "the same record the next time";
    EXPECT_EQ(NorvalyAutomationExtra::Of(bare.Get()), made);

    // A state without extra data keeps what it holds and gets a record.
    CThermoPtr marked = CThermo::Create(4, 4);
    NorvalyAutomationState state;
    state.processing = true;
    state.conditionStates = {{"Hot", 1, {}}};
    marked->SetAutomationState(state);
    ASSERT_NE(GetOrCreateAutomationExtra(marked.Get()), nullptr);
    EXPECT_TRUE(marked->IsProcessingFrame());
    EXPECT_EQ(marked->GetAutomationState()->FindConditionState("Hot"), 1);

    // Another kind of extra data is neither used nor replaced.
    CThermoPtr foreign = CThermo::Create(4, 4);
    // The state is used again, still with its processing mark and "Hot"; only the extra data is
    // new.
    state.extra = std::make_shared<ForeignExtra>();
    foreign->SetAutomationState(state);
    EXPECT_EQ(GetOrCreateAutomationExtra(foreign.Get()), nullptr);
    // Shared pointers compare by address, so this proves that the very same object is still
    // attached.
    EXPECT_EQ(foreign->GetAutomationState()->extra, state.extra);
    EXPECT_FALSE(HasPendingActions(foreign.Get()));
}

// The registry is one instance for the whole process, so each acquire here is followed by a
// finish. Finishing with true keeps the recomposer as standby for the next acquire; finishing with
// false lets it go.
TEST(ImageRecomposerRegistry, FailedAttachKeepsTheRecomposerForTheNextSupply)
{
    ImageRecomposerRegistry& registry = ImageRecomposerRegistry::Instance();
    ImageRecomposerPtr first;
    registry.AcquireForSupply(first);
    ASSERT_TRUE(first);
    CThermoPtr raw = CThermo::Create(4, 4);
    EXPECT_EQ(first->ComposeFrame(raw), raw); // composition off: passed through
    registry.FinishSupplyAttach(0, true);
    ImageRecomposerPtr second;
    registry.AcquireForSupply(second);
    EXPECT_EQ(second, first);
    registry.FinishSupplyAttach(0, false);
    EXPECT_FALSE(registry.HasStandby());
    ImageRecomposerPtr third;
    registry.AcquireForSupply(third);
    // The first pointer still holds the old recomposer, so a new one cannot lie at the same
    // address and pass for it.
    EXPECT_NE(third, first);
    // Leaves no standby behind for tests that run later in the same process.
    registry.FinishSupplyAttach(0, false);
}

TEST(RateTexts, WithoutRatesBothPaneTextsEndInDashes)
{
    CString acquisition;
    CString display;
    FormatAcquisitionRates(false, nullptr, FrameRateUnitFramesPerSecond, acquisition, display);
    EXPECT_EQ(acquisition, CString("Acq. frame rate: --"));
    EXPECT_EQ(display, CString("Display frame rate: --"));
    RealtimeFrameRates rates;
    rates.perCamera = {25.0, 12.5};
    rates.shown = 4;
    // Both texts still hold the dashes from the call before, so they must be replaced, not
    // appended to. The cameras' rates are joined by a bar, and 25.0 loses its empty decimals.
    FormatAcquisitionRates(false, &rates, FrameRateUnitFramesPerSecond, acquisition, display);
    EXPECT_EQ(acquisition, CString("Acq. frame rate: 25|12.5 frames/s"));
    EXPECT_EQ(display, CString("Display frame rate: 4 frames/s"));
    // With the first argument true the display text falls back to dashes although a shown rate of
    // 4 is present.
    FormatAcquisitionRates(true, &rates, FrameRateUnitFramesPerSecond, acquisition, display);
    EXPECT_EQ(display, CString("Display frame rate: --"));
    EXPECT_EQ(FormatProcessingFrameRate(nullptr, FrameRateUnitFramesPerSecond),
              CString("Processing frame rate: --"));
    // The number is printed as given: 2 stays 2 and is not turned into its reciprocal 0.5.
    EXPECT_EQ(FormatRequestedFrameRate(2, FrameRateUnitSecondsPerFrame),
              CString("Requested frame rate: 2 s/frame"));
}

} // namespace
} // namespace tessaro
