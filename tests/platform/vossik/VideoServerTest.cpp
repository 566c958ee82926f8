#include "platform/vossik/VideoServer.h"
#include "StreamTestSupport.h"
#include "platform/framework/Exceptions.h"
#include "platform/vossik/RtspFrameStamper.h"

#include <QTcpSocket>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <mutex>
#include <optional>

using namespace tessaro;
using namespace tessaro::test;
using namespace std::chrono_literals;

namespace {

class InfoLog final : public VideoServerEventSink
{
public:
    void OnVideoServerError(const VideoServerError& error) override { Add(error.text); }
    void OnVideoServerInfo(const CString& text) override { Add(text); }
    std::vector<CString> Lines() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

private:
    void Add(const CString& text)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(text);
    }
    mutable std::mutex m_mutex;
    std::vector<CString> m_lines;
};

VideoStream Stream(const char* name, VideoStreamDevice& device, int fps, CodecParameters parameters = {})
{
    VideoStream stream;
    stream.settings.name = name;
    stream.settings.fps = fps;
    stream.settings.parameters = std::move(parameters);
    stream.device = &device;
    return stream;
}

QString Url(const VideoServer& server, const char* name, const QString& credentials = QString())
{
    return "rtsp://" + credentials + "127.0.0.1:" + QString::number(server.GetBoundPort()) + "/" + name;
}

bool Accepts(int port)
{
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", quint16(port));
    return socket.waitForConnected(2000);
}

} // namespace

TEST(RtspDeviceFrameTime, SlotsFollowTheGrid)
{
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(1000000, Qt::UTC);
    struct Case
    {
        int numerator, denominator;
        qint64 offsetMs;
        std::int64_t index;
    } cases[] = {
        {1, 25, 0, 0},    {1, 25, 39, 0},  {1, 25, 40, 1},  {1, 25, 1000, 25},
        {1, 2, 499, 0},   {1, 2, 500, 1},  {1, 2, -1, -1},  {1, 2, -500, -1},
        {1, 2, -501, -2}, {2, 1, 3999, 1}, {0, 0, 1500, 1}, // 0 / 0 counts as one second
    };
    for (const Case& c : cases) {
        const RtspDeviceFrameTime grid(c.numerator, c.denominator, start);
        EXPECT_EQ(grid.FrameIndex(start.addMSecs(c.offsetMs)), c.index)
            << c.numerator << "/" << c.denominator << " at " << c.offsetMs;
    }
}

// A client's frames follow the device's grid from the running time of the first frame fed, and
// nothing is anchored before the pipeline plays: then the base time may not be set yet, and a
// frame stamped from it would be held back by the sinks for hours.
TEST(RtspFrameStamper, AnchorsAtTheFirstFrameFedWhilePlaying)
{
    constexpr std::uint64_t ms = 1000000;
    constexpr std::uint64_t boot = 3 * 3600 * 1000 * ms; // the clock's time: hours since boot
    RtspFrameStamper stamper;
    struct Step
    {
        std::int64_t index;
        bool playing;
        std::uint64_t clock, base;
        std::optional<std::uint64_t> expected;
    } steps[] = {
        {5, false, boot, 0, std::nullopt},                    // clock given, base time not yet
        {6, true, boot + 40 * ms, boot, 40 * ms},             // anchored at the running time
        {6, true, boot + 50 * ms, boot, std::nullopt},        // the same frame again
        {5, true, boot + 60 * ms, boot, std::nullopt},        // an older frame
        {9, true, boot + 200 * ms, boot, 40 * ms + 120 * ms}, // on the grid, not the push time
        {10, false, boot + 240 * ms, boot, std::nullopt},     // paused
        {11, true, boot + 250 * ms, boot, 40 * ms + 200 * ms},
    };
    for (const Step& step : steps)
        EXPECT_EQ(stamper.Stamp(step.index, 40 * ms, step.playing, step.clock, step.base), step.expected)
            << "frame " << step.index;
}

TEST(VideoServer, RefusesWhatItCannotServeSafely)
{
    PatternDevice device(64, 48, 10);
    struct Case
    {
        const char* address;
        const char* password;
        const char* name;
        int codec;
    } cases[] = {
        {"0.0.0.0", "", "ir", VideoServerCodecH264},      // beyond loopback without a password
        {"localhost;rm", "", "ir", VideoServerCodecH264}, // not an address
        {"127.0.0.1", "", "../ir", VideoServerCodecH264}, // not a mount name
        {"127.0.0.1", "", "ir", 999},                     // no such codec
    };
    for (const Case& c : cases) {
        RtspServerConfig config;
        config.port = 0;
        config.bindAddress = c.address;
        config.password = c.password;
        VideoStream stream = Stream(c.name, device, 10);
        stream.settings.codec = c.codec;
        VideoServer server(config, {stream});
        EXPECT_THROW(server.Start(), CException) << c.address << " " << c.name;
        EXPECT_FALSE(server.IsRunning());
    }
}

// The server on loopback: the streams are H.264 of the device's size and declare the stream's rate,
// a client decodes frames, an unknown encoder setting is reported once, and Stop closes the port.
TEST(VideoServer, ServesDeviceFramesAsH264OnLoopback)
{
    PatternDevice ir(320, 240, 25);
    PatternDevice scr(200, 150, 10);
    RtspServerConfig config;
    config.port = 0;
    VideoServer server(config, {Stream("ir", ir, 25, {{"no-such-setting", "1"}, {"no-such-setting", "2"}}),
                                Stream("scr", scr, 10, {{"key-int-max", "20"}})});
    InfoLog log;
    server.GetEventSource().AddSink(log);
    server.Start();
    ASSERT_TRUE(server.IsRunning());
    const int port = server.GetBoundPort();
    ASSERT_GT(port, 0);
    {
        const FramePump pump(20ms, &ir, &scr);
        const ClientResult irProbe = ProbeStream(Url(server, "ir"));
        ASSERT_TRUE(irProbe.finished) << irProbe.err.toStdString();
        EXPECT_EQ(irProbe.out.split('\n', Qt::SkipEmptyParts),
                  QStringList({"codec_name=h264", "width=320", "height=240"}))
            << irProbe.err.toStdString();
        EXPECT_EQ(DeclaredFrameRate(Url(server, "ir")), "25/1");
        const ClientResult scrProbe = ProbeStream(Url(server, "scr"));
        EXPECT_EQ(scrProbe.out.split('\n', Qt::SkipEmptyParts),
                  QStringList({"codec_name=h264", "width=200", "height=150"}))
            << scrProbe.err.toStdString();
        EXPECT_EQ(DeclaredFrameRate(Url(server, "scr")), "10/1");
        const ClientResult decoded = DecodeStream(Url(server, "ir"), 50);
        EXPECT_TRUE(decoded.finished);
        EXPECT_GE(DecodedFrames(decoded.err), 50) << decoded.err.toStdString();
    }
    const std::vector<CString> lines = log.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const CString& line) { return line.Find("no-such-setting") >= 0; }),
              1);
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(),
                             [](const CString& line) { return line.Find("key-int-max") >= 0; }));
    server.Stop();
    EXPECT_FALSE(server.IsRunning());
    EXPECT_FALSE(Accepts(port));
    server.GetEventSource().RemoveSink(log);
}

// An encoder with sliced threads writes each key frame as several slices; players still get one
// whole picture per frame: ffmpeg decodes both streams without a complaint, each picture at a
// time of its own (frames a loaded machine drops leave gaps, never a repeated time).
TEST(VideoServer, KeyFramesOfASlicedEncoderDecodeAsOnePictureEach)
{
    const CodecParameters sliced = {{"threads", "2"}, {"sliced-threads", "true"}, {"key-int-max", "5"}};
    PatternDevice ir(320, 240, 25);
    PatternDevice scr(200, 150, 10);
    RtspServerConfig config;
    config.port = 0;
    VideoServer server(config, {Stream("ir", ir, 25, sliced), Stream("scr", scr, 10, sliced)});
    server.Start();
    const FramePump pump(20ms, &ir, &scr);
    constexpr int kPictures = 30; // six key frames
    for (const char* name : {"ir", "scr"}) {
        SCOPED_TRACE(name);
        const ClientResult decoded = DecodePictures(Url(server, name), kPictures, 60000);
        ASSERT_TRUE(decoded.finished) << decoded.err.toStdString();
        EXPECT_EQ(DecodeComplaints(decoded.err).join('\n').toStdString(), "");
        const std::vector<qint64> times = PictureTimes(decoded.err);
        EXPECT_GE(times.size(), std::size_t(kPictures)) << decoded.err.toStdString();
        EXPECT_TRUE(std::adjacent_find(times.begin(), times.end(), std::greater_equal<>()) == times.end())
            << decoded.err.toStdString();
    }
}

// At most maxSessions clients are served at once: the next one is answered "503 Service
// Unavailable" (ffprobe too), a served client stays served, and one that leaves makes room.
TEST(VideoServer, AnswersClientsBeyondTheLimitWithServiceUnavailable)
{
    PatternDevice ir(64, 48, 10);
    PatternDevice scr(64, 48, 10);
    RtspServerConfig config;
    config.port = 0;
    config.maxSessions = 2;
    VideoServer server(config, {Stream("ir", ir, 10), Stream("scr", scr, 10)});
    server.Start();
    const FramePump pump(20ms, &ir, &scr);
    const std::string ok = "RTSP/1.0 200 OK";
    const std::string unavailable = "RTSP/1.0 503 Service Unavailable";
    std::array<QTcpSocket, 3> clients;
    for (QTcpSocket& client : clients) {
        client.connectToHost("127.0.0.1", quint16(server.GetBoundPort()));
        ASSERT_TRUE(client.waitForConnected(5000));
    }
    EXPECT_EQ(DescribeStatus(clients[0], Url(server, "ir")).toStdString(), ok);
    EXPECT_EQ(DescribeStatus(clients[1], Url(server, "scr")).toStdString(), ok);
    EXPECT_EQ(DescribeStatus(clients[2], Url(server, "ir")).toStdString(), unavailable);
    EXPECT_EQ(DescribeStatus(clients[2], Url(server, "scr")).toStdString(), unavailable);
    const ClientResult probe = ProbeStream(Url(server, "ir"));
    EXPECT_NE(probe.exitCode, 0);
    EXPECT_TRUE(probe.err.contains("503")) << probe.err.toStdString();
    EXPECT_EQ(DescribeStatus(clients[0], Url(server, "scr")).toStdString(), ok);

    clients[0].disconnectFromHost();
    std::string status;
    for (int attempt = 0; attempt < 100 && status != ok; ++attempt) {
        std::this_thread::sleep_for(50ms);
        status = DescribeStatus(clients[2], Url(server, "ir")).toStdString();
    }
    EXPECT_EQ(status, ok);
}

// Beyond loopback only Digest credentials open a stream.
TEST(VideoServer, AllAddressesNeedDigestCredentials)
{
    PatternDevice ir(160, 120, 25);
    RtspServerConfig config;
    config.port = 0;
    config.bindAddress = "0.0.0.0";
    config.user = "a1b2c3d4e5f60718";
    config.password = "correct horse battery staple";
    VideoServer server(config, {Stream("ir", ir, 25)});
    server.Start();
    const FramePump pump(20ms, &ir);

    const ClientResult anonymous = ProbeStream(Url(server, "ir"));
    EXPECT_NE(anonymous.exitCode, 0);
    EXPECT_TRUE(anonymous.err.contains("401")) << anonymous.err.toStdString();
    const ClientResult wrong = ProbeStream(Url(server, "ir", "a1b2c3d4e5f60718:wrong@"));
    EXPECT_TRUE(wrong.err.contains("401")) << wrong.err.toStdString();

    const ClientResult decoded =
        DecodeStream(Url(server, "ir", "a1b2c3d4e5f60718:correct%20horse%20battery%20staple@"), 10);
    EXPECT_GE(DecodedFrames(decoded.err), 10) << decoded.err.toStdString();
}

// Stopping right after starting never waits for a loop that has not run yet, and a stopped server
// starts again.
TEST(VideoServer, StopsRightAfterStartAndStartsAgain)
{
    PatternDevice ir(64, 48, 10);
    RtspServerConfig config;
    config.port = 0;
    VideoServer server(config, {Stream("ir", ir, 10)});
    for (int round = 0; round < 20; ++round) {
        server.Start();
        ASSERT_TRUE(server.IsRunning());
        server.Stop();
        EXPECT_FALSE(server.IsRunning());
    }
    server.Start();
    const int port = server.GetBoundPort();
    EXPECT_TRUE(Accepts(port));
}
