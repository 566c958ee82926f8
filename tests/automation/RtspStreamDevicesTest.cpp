#include "acquisition/NorvalyAutomationExtra.h"
#include "automation/RawImageStreamer.h"
#include "automation/RtspInfraredDevice.h"
#include "automation/RtspVisibleDevice.h"
#include "common/TestData.h"
#include "document/ThermoDoc.h"
#include "platform/norvaly/CThermo.h"
#include "platform/vossik/ImageStreamReassembler.h"
#include "platform/zentaro/ThermoProbeMeasurementId.h"
#include "platform/zentaro/ThermoProbeTypes.h"

#include <gtest/gtest.h>

namespace tessaro::rtsp_devices_test {
namespace {

// A listener that wants frames (or not) and counts the new ones.
class Viewer final : public VideoStreamDeviceEventSink
{
public:
    explicit Viewer(bool wants) : m_wants(wants) {}
    void OnQueryFramesWanted(VideoStreamDevice*, bool* wanted) override
    {
        if (m_wants)
            *wanted = true;
    }
    void OnNewFrame(VideoStreamDevice*) override { ++frames; }
    int frames = 0;

private:
    bool m_wants;
};

const QDateTime kStart = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);

QDateTime At(int ms)
{
    return kStart.addMSecs(ms);
}

TEST(RtspInfraredDevice, RendersOncePerVideoSlotAndRefreshesTheHeaderAtMostTwiceASecond)
{
    ThermoDoc document;
    ASSERT_TRUE(document.OnOpenDocument(CString(test::SamplePath(QStringLiteral("circuit-board.irt")))));
    RtspInfraredDevice device(document, {1, 10}, {1, 2}, kStart);
    EXPECT_GT(device.Width(), 0);
    EXPECT_GT(device.Height(), 0);
    int headers = 0;
    device.SetHeaderMaker([&headers](ThermoDoc&) {
        ++headers;
        return std::make_shared<const std::vector<unsigned char>>(4, 0);
    });

    // Nobody watching: nothing is rendered, no header is made.
    Viewer idle(false);
    device.GetEventSource().AddSink(idle);
    device.PushFrame(document, At(0));
    EXPECT_EQ(device.GetFrameIndex(), -1);
    EXPECT_EQ(headers, 0);
    device.GetEventSource().RemoveSink(idle);

    Viewer viewer(true);
    device.GetEventSource().AddSink(viewer);
    struct Step
    {
        int ms;
        int frames;         // frames told so far
        std::int64_t index; // the device's frame index
        int headers;        // headers made so far
        bool header;        // a header is held after the push
    } steps[] = {
        {0, 1, 0, 1, true},     {50, 1, 0, 1, false},   // same video slot: ignored; same header slot: cleared
        {100, 2, 1, 1, false},  {499, 3, 4, 1, false},  // skipped slots make one frame
        {500, 4, 5, 2, true},   {-100, 4, 5, 2, false}, // before the grid: nothing
        {1200, 5, 12, 3, true},
    };
    for (const Step& step : steps) {
        device.PushFrame(document, At(step.ms));
        EXPECT_EQ(viewer.frames, step.frames) << step.ms;
        EXPECT_EQ(device.GetFrameIndex(), step.index) << step.ms;
        EXPECT_EQ(headers, step.headers) << step.ms;
        EXPECT_EQ(device.HeaderData() != nullptr, step.header) << step.ms;
    }
    ASSERT_NE(device.FrameBitmap(), nullptr);
    EXPECT_EQ(device.FrameBitmap()->size(), QSize(device.Width(), device.Height()));
    device.GetEventSource().RemoveSink(viewer);
}

// Without a header maker of its own, the device carries the current image's measurement header
// as the RTP image stream builds it: the measurements and condition states, the alarm flag, no
// pixels; an image without automation state gives a header without groups.
TEST(RtspInfraredDevice, TheHeaderIsTheImagesMeasurementsConditionsAndAlarm)
{
    ThermoDoc document;
    ASSERT_TRUE(document.OnOpenDocument(CString(test::SamplePath(QStringLiteral("circuit-board.irt")))));
    CThermo* image = document.GetThermo();
    ASSERT_NE(image, nullptr);
    RtspInfraredDevice device(document, {1, 10}, {1, 2}, kStart);
    Viewer viewer(true);
    device.GetEventSource().AddSink(viewer);

    StreamedImage header;
    device.PushFrame(document, At(0));
    ASSERT_NE(device.HeaderData(), nullptr);
    ASSERT_TRUE(test::ImageStreamReassembler::Decode(*device.HeaderData(), header));
    EXPECT_TRUE(header.groups.empty());
    EXPECT_EQ(header.alarm, 0);

    NorvalyAutomationState state;
    state.processing = true;
    state.measurementValues = {
        {MakeThermoProbeMeasurementSource("spot 1", ThermoProbeMeasurementValue), 31.25},
        {MakeThermoProbeMeasurementSource("area 1", ThermoProbeMeasurementMax), 48.5}};
    state.conditionStates = {{"Hot", 1, {}}, {"Cold", 0, {}}};
    image->SetAutomationState(state);
    GetOrCreateAutomationExtra(image)->alarmActuatorStates.push_back({{}, 1, 1, 1, 255});
    device.PushFrame(document, At(500));
    ASSERT_NE(device.HeaderData(), nullptr);
    ASSERT_TRUE(test::ImageStreamReassembler::Decode(*device.HeaderData(), header));
    EXPECT_EQ(header.groups, RawImageStreamer::BuildStreamGroups(state, true, true));
    ASSERT_EQ(header.groups.size(), 2);
    EXPECT_EQ(header.alarm, 2);
    EXPECT_EQ(header.pixelType, int(StreamedImagePixelsNone));
    EXPECT_TRUE(header.floatPixels.empty() && header.wordPixels.empty());
    EXPECT_EQ(QSize(int(header.width), int(header.height)), QSize(image->GetWidth(), image->GetHeight()));
    EXPECT_EQ(header.timeMs, image->UTCDateTime().toMSecsSinceEpoch());
    device.GetEventSource().RemoveSink(viewer);
}

// The visible device takes the size of the current image's visible image, 640 x 480 without
// one, and renders only what there is.
TEST(RtspVisibleDevice, TakesTheVisibleImageOrRendersNothing)
{
    for (const bool withImage : {false, true}) {
        ThermoDoc document;
        if (withImage)
            ASSERT_TRUE(
                document.OnOpenDocument(CString(test::SamplePath(QStringLiteral("circuit-board.irt")))));
        const QImage visible = RtspVisibleDevice::GetVisibleImage(document);
        ASSERT_EQ(visible.isNull(), !withImage);
        RtspVisibleDevice device(document, {1, 10}, kStart);
        EXPECT_EQ(QSize(device.Width(), device.Height()), withImage ? visible.size() : QSize(640, 480));
        EXPECT_FALSE(device.HasHeaderData());
        Viewer viewer(true);
        device.GetEventSource().AddSink(viewer);
        device.PushFrame(document, At(0));
        device.PushFrame(document, At(10));
        EXPECT_EQ(viewer.frames, withImage ? 1 : 0);
        EXPECT_EQ(device.FrameBitmap() != nullptr, withImage);
        device.GetEventSource().RemoveSink(viewer);
    }
}

} // namespace
} // namespace tessaro::rtsp_devices_test
