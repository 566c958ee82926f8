// What live acquisition keeps on a frame: the camera's stamp on every part of a composed frame,
// the processing mark and interval, and automation's live extra data, all carried by copies.
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/CompositeThermo.h"
#include "platform/norvaly/NorvalyProcessingMark.h"

#include <gtest/gtest.h>

using namespace tessaro;

namespace {

ThermoAcquisitionStamp Stamp(std::int64_t time, std::uint16_t counter, const char* camera)
{
    ThermoAcquisitionStamp stamp;
    stamp.cameraTimeStamp = time;
    stamp.frameCounter = counter;
    stamp.sourceName = camera;
    return stamp;
}

struct PendingWork : NorvalyAutomationExtraData
{
    int items = 2;
};

TEST(LiveFrameStamp, ACopyCarriesTheStampAndTheProcessingInterval)
{
    CThermoPtr frame = CThermo::Create(8, 6);
    frame->SetAcquisitionStamp(Stamp(1000, 7, "left"));
    frame->SetProcessingInterval(CDateTimeSpan::Milliseconds(200), 2);
    const CThermoPtr copy = frame->Clone(false, false);
    EXPECT_EQ(copy->GetAcquisitionStamp(), frame->GetAcquisitionStamp());
    EXPECT_EQ(copy->GetCameraTimeStamp(), 1000);
    EXPECT_EQ(copy->GetCameraFrameCounter(), 7);
    EXPECT_TRUE(copy->GetAcquisitionStamp().hasProcessingInterval);
    EXPECT_NEAR(copy->GetAcquisitionStamp().processingInterval.GetInSeconds(), 0.2, 1e-9);
    EXPECT_EQ(copy->GetAcquisitionStamp().frameStep, 2);
}

TEST(LiveFrameStamp, EachPartOfAComposedFrameKeepsItsCamerasStamp)
{
    CThermoPtr left = CThermo::Create(4, 4);
    left->SetAcquisitionStamp(Stamp(10, 1, "left"));
    CThermoPtr right = CThermo::Create(4, 4);
    right->SetAcquisitionStamp(Stamp(20, 5, "right"));
    CThermoPtr whole = CThermo::Create(8, 4);
    whole->SetParts({ThermoLayout(left, QRect(0, 0, 4, 4), 0), ThermoLayout(right, QRect(4, 0, 4, 4), 1)});

    const CompositeThermo composite(*whole);
    ASSERT_EQ(composite.GetImageCount(), 2);
    EXPECT_EQ(composite.ImageSourceIndex(1), 1);
    EXPECT_EQ(composite.ImageSourceName(0), CString("left"));
    EXPECT_EQ(composite.ImageSourceName(1), CString("right"));
    EXPECT_EQ(composite.GetImage(1)->GetCameraTimeStamp(), 20);
    EXPECT_EQ(composite.GetImage(1)->GetCameraFrameCounter(), 5);
    EXPECT_TRUE(composite.ImageSourceName(2).IsEmpty());

    // A plain frame is one part: its own stamp, camera index 0.
    const CompositeThermo plain(*left);
    ASSERT_EQ(plain.GetImageCount(), 1);
    EXPECT_EQ(plain.ImageSourceIndex(0), 0);
    EXPECT_EQ(plain.ImageSourceName(0), CString("left"));
}

TEST(LiveFrameStamp, TheProcessingMarkKeepsTheStateAndItsLiveExtraData)
{
    CThermoPtr frame = CThermo::Create(4, 4);
    EXPECT_FALSE(IsProcessingFrame(frame));
    EXPECT_FALSE(IsProcessingFrame(nullptr));

    // A frame without a state gets one.
    MarkAsProcessingFrame(*frame);
    EXPECT_TRUE(IsProcessingFrame(frame));

    // A frame with a state keeps its conditions and extra data.
    CThermoPtr other = CThermo::Create(4, 4);
    NorvalyAutomationState state;
    state.conditionStates = {{"3", 1, {}}};
    state.extra = std::make_shared<PendingWork>();
    other->SetAutomationState(state);
    EXPECT_FALSE(IsProcessingFrame(other));
    MarkAsProcessingFrame(*other);
    ASSERT_TRUE(IsProcessingFrame(other));
    EXPECT_EQ(other->GetAutomationState()->FindConditionState("3"), 1);

    // Copies share the live extra data.
    const CThermoPtr copy = other->Clone(false, false);
    const auto* work = dynamic_cast<const PendingWork*>(copy->GetAutomationState()->extra.get());
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->items, 2);
    EXPECT_EQ(copy->GetAutomationState()->extra, state.extra);
}

} // namespace
