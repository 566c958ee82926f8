// The relay through which a view follows the palette scale of its document's current picture.
#include "PalScaleTestSupport.h"

#include "app/AppMessageSender.h"
#include "app/AppMessageTypes.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocPicturePalScaleEventRelay.h"
#include "document/ThermoPicture.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// A listener of the relay: what it was last told.
class RelayListener : public PalScaleEventSink
{
public:
    // Keeps the arguments of the latest call and counts the calls, so a test can tell a missing
    // event from a repeated one.
    void OnPalScaleChanged(PalScale& scale, unsigned flags, const void* sender) override
    {
        ++calls;
        lastScale = &scale;
        lastFlags = flags;
        lastSender = sender;
    }

    int calls = 0;
    const PalScale* lastScale = nullptr;
    unsigned lastFlags = 0;
    const void* lastSender = nullptr;
};

class OtherSender : public AppMessageSender
{};

class ThermoDocPicturePalScaleEventRelayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(document.GetImageSequence().AppendImages(
            {test::GradientFrame("a", 20.0, 40.0), test::GradientFrame("b", 30.0, 50.0)},
            WorkflowKindSequence));
        // The picture is already current when a test creates its relay, so the relay has to pick
        // it up on construction instead of waiting for a frame change.
        ASSERT_TRUE(document.SelectFrame(0));
    }

    // Declared ahead of the document, so it is destroyed last and covers the document's whole
    // lifetime.
    test::ScaleDefaultsGuard defaults;
    ThermoDoc document;
};

TEST_F(ThermoDocPicturePalScaleEventRelayTest, ForwardsTheCurrentPictureScaleEventsUnchanged)
{
    ThermoDocPicturePalScaleEventRelay relay(document);
    EXPECT_FALSE(relay.IsThreadSafe());
    RelayListener listener;
    relay.AddSink(listener);
    ThermoPicture* picture = document.GetPicture();
    ASSERT_EQ(relay.GetPicture(), picture);

    // Just the address of this variable matters: it serves as an identity that the relay must pass
    // on untouched.
    const int sender = 0;
    picture->GetPalScale().NotifyChanged(PalScaleEventSink::RangeChanged, &sender);
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(listener.lastScale, &picture->GetPalScale());
    EXPECT_EQ(listener.lastFlags, unsigned(PalScaleEventSink::RangeChanged));
    EXPECT_EQ(listener.lastSender, &sender);

    // This change starts in the palette definition, not with a direct NotifyChanged call, and must
    // still arrive as one event with the palette flag alone.
    picture->GetPalScale().GetPaletteDefinition().SetPaletteName("Rainbow", nullptr);
    EXPECT_EQ(listener.calls, 2);
    EXPECT_EQ(listener.lastFlags, unsigned(PalScaleEventSink::PaletteChanged));
    // The listener is declared after the relay and is destroyed before it, so it has to be removed
    // while both still exist.
    relay.RemoveSink(listener);
}

TEST_F(ThermoDocPicturePalScaleEventRelayTest, FollowsTheNewPictureAndDropsTheLeftOne)
{
    ThermoDocPicturePalScaleEventRelay relay(document);
    RelayListener listener;
    relay.AddSink(listener);
    // The counted pointer keeps the first picture alive after the document has moved on, so its
    // sinks can still be counted and its scale can still send events.
    CRefcountPtr<ThermoPicture> first = document.GetPicture();
    // Taken while the relay is subscribed; once the relay lets go, the count must be one lower.
    const std::size_t firstSinks = first->GetPalScale().GetEventSource().GetSinkCount();

    // A frame change leaves the picture (19) and makes the new one current (16).
    ASSERT_TRUE(document.SelectFrame(1));
    ThermoPicture* second = document.GetPicture();
    ASSERT_NE(second, first.Get());
    EXPECT_EQ(relay.GetPicture(), second);
    EXPECT_EQ(first->GetPalScale().GetEventSource().GetSinkCount(), firstSinks - 1);
    // The frame change may have reached the listener too, so the checks below compare with this
    // count and not with zero.
    const int before = listener.calls;
    first->GetPalScale().NotifyChanged(PalScaleEventSink::RangeChanged, nullptr);
    EXPECT_EQ(listener.calls, before);
    second->GetPalScale().NotifyChanged(PalScaleEventSink::RangeChanged, nullptr);
    EXPECT_EQ(listener.calls, before + 1);

    // Leaving the frame alone releases the picture.
    document.Send(AppMsg::FrameLeft, 0, nullptr);
    EXPECT_EQ(relay.GetPicture(), nullptr);
    second->GetPalScale().NotifyChanged(PalScaleEventSink::RangeChanged, nullptr);
    EXPECT_EQ(listener.calls, before + 1);
    relay.RemoveSink(listener);
}

TEST_F(ThermoDocPicturePalScaleEventRelayTest, IgnoresOtherSenders)
{
    ThermoDocPicturePalScaleEventRelay relay(document);
    ThermoPicture* picture = document.GetPicture();
    OtherSender other;
    // The same message makes the relay drop its picture when the document sends it. The sender is
    // the sole difference, so the relay has to check where a message comes from.
    other.Send(AppMsg::FrameLeft, 0, nullptr);
    EXPECT_EQ(relay.GetPicture(), picture);
}

TEST_F(ThermoDocPicturePalScaleEventRelayTest, DestructionUnsubscribesFromThePicture)
{
    ThermoPicture* picture = document.GetPicture();
    // Counted before the relay exists, so the inner block shows one sink being added and its end
    // shows the same one being taken away.
    const std::size_t sinks = picture->GetPalScale().GetEventSource().GetSinkCount();
    {
        ThermoDocPicturePalScaleEventRelay relay(document);
        EXPECT_EQ(picture->GetPalScale().GetEventSource().GetSinkCount(), sinks + 1);
    }
    EXPECT_EQ(picture->GetPalScale().GetEventSource().GetSinkCount(), sinks);
    picture->GetPalScale().NotifyChanged(PalScaleEventSink::AllChanged, nullptr); // nothing dangles
}

} // namespace
} // namespace tessaro
