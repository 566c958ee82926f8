// The RTP image server against a receiver made of GStreamer's RTP elements and a reassembler
// written from the payload document, on 127.0.0.1 only, with bounded waits.
#include "platform/vossik/ImageServer.h"

#include "common/LoopbackPorts.h"
#include "platform/framework/Exceptions.h"
#include "platform/vossik/RtpTestReceiver.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace tessaro::image_server_test {
namespace {

using namespace std::chrono_literals;

// Waits until the server has sent what it was given (bounded).
bool WaitIdle(const ImageServer& server)
{
    // 500 rounds of 10 ms bound the wait to about 5 seconds.
    for (int i = 0; i < 500 && server.IsBusy(); ++i)
        std::this_thread::sleep_for(10ms);
    // Asked again after the loop, so running out of rounds gives false and fails the caller's
    // assertion.
    return !server.IsBusy();
}

// Two groups, one of them with two objects, a negative value and a name with a two-byte UTF-8
// letter. The values are exact in binary, so they can be compared for equality after the transfer.
std::vector<SIGroup> SampleGroups()
{
    return {{"Measurements",
             {{"area 1", {{"min", 1, "", 20.5}, {"max", 1, "", 31.25}}}, {"spot 1", {{"val", 1, "", -3.0}}}}},
            {"Conditions", {{"Hot \xC3\xA4", {{"state", 1, "", 1.0}}}}}};
}

// Fills the pixel list that belongs to the type and leaves the other empty; with no pixels both
// stay empty. The default size gives 37 * 23 = 851 pixels.
StreamedImage SampleImage(int pixelType, std::int64_t timeMs, std::uint32_t width = 37,
                          std::uint32_t height = 23)
{
    StreamedImage image;
    image.width = width;
    image.height = height;
    image.timeMs = timeMs;
    image.alarm = 2;
    image.pixelType = pixelType;
    image.groups = SampleGroups();
    const std::size_t count = std::size_t(width) * height;
    for (std::size_t i = 0; i < count; ++i) {
        // One pixel is NaN to show that it survives the transfer. The others are multiples of 0.25
        // and exact as floats: pixel 0 is -40, pixel 4 is -39.
        if (pixelType == StreamedImagePixelsFloat)
            image.floatPixels.push_back(i == 5 ? std::nanf("") : float(i) * 0.25f - 40.0f);
        else if (pixelType == StreamedImagePixelsWord)
            image.wordPixels.push_back(std::uint16_t(i * 977));
    }
    return image;
}

// Frames go to port + 4, where the tests put their frame receiver, and measurement headers to port
// + 6. The base port has to be even, or reading such a configuration would refuse it.
ImageServerConfiguration Configuration(int port)
{
    ImageServerConfiguration configuration;
    configuration.enabled = true;
    configuration.basePort = port;
    configuration.destPort = port + 4;
    configuration.packetSize = 200; // many packets per frame
    configuration.destAddresses = {"127.0.0.1"};
    return configuration;
}

TEST(ImageServerConfiguration, ReadsTheKeysAndRefusesWrongValues)
{
    struct Case
    {
        const char* text;
        const char* error; // empty: valid
        int basePort;
        int destinations;
    };
    const Case cases[] = {
        {"", "", 7102, 1},
        {"; only a comment\r\n", "", 7102, 1},
        {"Enabled = 1\r\nBasePort = 9000\r\nDestAddresses = 10.0.0.1; 127.0.0.1 ;;\r\nDestPort = 9100\r\n",
         "", 9000, 2},
        {"DestAddresses =\r\n", "", 7102, 0},
        {"basePORT = 9002", "", 9002, 1},
        {"BasePort = 9001", "'BasePort' must be an even number.", 0, 0},
        {"BasePort = 65534", "'BasePort' must be a whole number from 2 to 65532.", 0, 0},
        {"BasePort = abc", "'BasePort' must be a whole number from 2 to 65532.", 0, 0},
        {"DestPort = 0", "'DestPort' must be a whole number from 1 to 65533.", 0, 0},
        {"PacketSize = 20", "'PacketSize' must be a whole number from 64 to 65507.", 0, 0},
        {"DestAddresses = localhost", "'localhost' in 'DestAddresses' is no IPv4 address.", 0, 0},
        {"DestAddresses = 1.2.3", "'1.2.3' in 'DestAddresses' is no IPv4 address.", 0, 0},
        {"DestAddresses = ::1", "'::1' in 'DestAddresses' is no IPv4 address.", 0, 0},
        {"Enabled = 1\r\nbroken line\r\n", "Line 2: a line must be 'key = value'.", 0, 0},
        {"[Section\r\n", "Line 1: a section name must end with ']'.", 0, 0},
        {" = 1", "Line 1: the key is empty.", 0, 0},
    };
    for (const Case& c : cases) {
        ImageServerConfiguration configuration;
        // Starts with an old text, so a successful read must clear it and not just leave it alone.
        CString error = "stale";
        const bool ok = configuration.ReadConfigurationFromString(c.text, error);
        EXPECT_EQ(ok, *c.error == 0) << c.text;
        EXPECT_EQ(error.str(), c.error) << c.text;
        if (ok) {
            EXPECT_EQ(configuration.basePort, c.basePort) << c.text;
            EXPECT_EQ(int(configuration.destAddresses.size()), c.destinations) << c.text;
        } else {
            // A refused text must not change the base port, even when the wrong value was meant
            // for that key.
            EXPECT_EQ(configuration.basePort, 7102) << "unchanged: " << c.text;
        }
    }
}

TEST(ImageServer, FramesArriveWholeWithTheirGroupsAndPixels)
{
    const int port = test::LoopbackPortBase();
    // The receiver is listening before the server sends, because UDP does not repeat what nobody
    // received.
    test::RtpTestReceiver receiver(port + 4, ImageServer::FramePayloadType);
    ASSERT_TRUE(receiver.IsReady()) << receiver.GetError();
    ImageServer server(Configuration(port));
    ASSERT_TRUE(server.IsWithClients());

    const std::vector<StreamedImage> sent = {SampleImage(StreamedImagePixelsFloat, 1000),
                                             SampleImage(StreamedImagePixelsWord, 1040),
                                             SampleImage(StreamedImagePixelsNone, 1080)};
    for (const StreamedImage& image : sent) {
        ASSERT_TRUE(server.StreamImage(image));
        // Waits for each image to go out before the next is handed over, so all three are sent in
        // order.
        ASSERT_TRUE(WaitIdle(server));
    }
    ASSERT_TRUE(receiver.WaitForFrames(sent.size(), 5s));
    EXPECT_EQ(receiver.reassembler.broken, 0);
    const auto& frames = receiver.reassembler.frames;
    for (std::size_t i = 0; i < sent.size(); ++i) {
        const StreamedImage& got = frames[i].image;
        EXPECT_EQ(frames[i].payloadType, ImageServer::FramePayloadType);
        // Compared with the first frame, so the test does not depend on the number or timestamp at
        // which the server starts.
        EXPECT_EQ(frames[i].frameNumber, frames[0].frameNumber + i);
        // The images are 40 ms apart and the clock has 90 ticks per ms, so the steps are 3600 and
        // 7200.
        EXPECT_EQ(frames[i].timestamp - frames[0].timestamp, std::uint32_t(40 * 90 * i)) << "90 kHz clock";
        EXPECT_EQ(got.width, sent[i].width);
        EXPECT_EQ(got.height, sent[i].height);
        EXPECT_EQ(got.timeMs, sent[i].timeMs);
        EXPECT_EQ(got.alarm, 2);
        EXPECT_EQ(got.pixelType, sent[i].pixelType);
        EXPECT_EQ(got.groups, sent[i].groups);
        EXPECT_EQ(got.wordPixels, sent[i].wordPixels);
        // ASSERT, because the loop below indexes both lists by the same position.
        ASSERT_EQ(got.floatPixels.size(), sent[i].floatPixels.size());
        for (std::size_t p = 0; p < got.floatPixels.size(); ++p)
            if (std::isnan(sent[i].floatPixels[p]))
                EXPECT_TRUE(std::isnan(got.floatPixels[p]));
            else
                EXPECT_EQ(got.floatPixels[p], sent[i].floatPixels[p]) << p;
    }
    // One stream keeps one source id from the first frame to the last.
    EXPECT_EQ(frames[0].ssrc, frames[2].ssrc);
}

// Images go out faster than their times suggest, so the limit has to follow the image times. 100
// and 499 come less than 500 ms after 0 and are left out, 500 is sent, 900 is only 400 later, and
// 1400 is sent. The last 900 lies before 1400 and is sent at once; otherwise a clock set back
// would silence the track until it caught up.
TEST(ImageServer, TheMeasurementTrackCarriesHeadersWithoutPixelsAtMostTwiceASecond)
{
    const int port = test::LoopbackPortBase();
    test::RtpTestReceiver frames(port + 4, ImageServer::FramePayloadType);
    test::RtpTestReceiver measurements(port + 6, ImageServer::MeasurementPayloadType);
    ASSERT_TRUE(frames.IsReady() && measurements.IsReady());
    ImageServer server(Configuration(port));
    // Frame times in ms: a measurement header at 0, 500, 1400, and at 900 after the clock went back.
    const std::int64_t times[] = {0, 100, 499, 500, 900, 1400, 900};
    for (std::int64_t time : times) {
        ASSERT_TRUE(server.StreamImage(SampleImage(StreamedImagePixelsFloat, 5000 + time)));
        ASSERT_TRUE(WaitIdle(server));
    }
    ASSERT_TRUE(frames.WaitForFrames(7, 5s));
    ASSERT_TRUE(measurements.WaitForFrames(4, 5s));
    std::this_thread::sleep_for(100ms);
    // Gives an unwanted fifth header time to arrive. The result is not needed, as the exact count
    // is checked next.
    measurements.WaitForFrames(5, 100ms);
    const auto& got = measurements.reassembler.frames;
    ASSERT_EQ(got.size(), 4u);
    const std::int64_t expected[] = {5000, 5500, 6400, 5900};
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].image.timeMs, expected[i]);
        EXPECT_EQ(got[i].image.pixelType, StreamedImagePixelsNone);
        EXPECT_TRUE(got[i].image.floatPixels.empty());
        EXPECT_EQ(got[i].image.groups, SampleGroups());
        EXPECT_EQ(got[i].payloadType, ImageServer::MeasurementPayloadType);
    }
    // The two tracks are separate streams and must not share a source id.
    EXPECT_NE(got[0].ssrc, frames.reassembler.frames[0].ssrc);
}

TEST(ImageServer, WithoutDestinationsNothingIsOpenedOrSent)
{
    ImageServerConfiguration configuration = Configuration(test::LoopbackPortBase());
    configuration.destAddresses.clear();
    ImageServer server(configuration);
    EXPECT_FALSE(server.IsWithClients());
    // StreamImage tells by false that the image was not taken.
    EXPECT_FALSE(server.StreamImage(SampleImage(StreamedImagePixelsNone, 0)));
    // The ports stay free for the next server.
    EXPECT_NO_THROW(ImageServer(Configuration(test::LoopbackPortBase())));
}

TEST(ImageServer, APortInUseIsAClearError)
{
    const int port = test::LoopbackPortBase();
    // Holds the port until the test ends, so the second server has to fail while it is being
    // constructed.
    const ImageServer first(Configuration(port));
    try {
        ImageServer second(Configuration(port));
        FAIL() << "a second server on the same port";
    } catch (const CCustomException& e) {
        // Find gives -1 when the text is missing, so the message must name the port that is in
        // use.
        EXPECT_NE(e.GetErrorMessage().Find(std::to_string(port).c_str()), -1) << e.what();
    }
}

} // namespace
} // namespace tessaro::image_server_test
