#include "automation/RtspImageStreamer.h"
#include "acquisition/LiveTestSupport.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "app/Project.h"
#include "automation/ProcessControlSession.h"
#include "automation/RawImageStreamer.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/vossik/StreamTestSupport.h"

#include <QTcpSocket>
#include <QWidget>

#include <gtest/gtest.h>

namespace tessaro::rtsp_streamer_test {
namespace {

using namespace tessaro::test;

QString Url(int port, const char* name)
{
    return "rtsp://127.0.0.1:" + QString::number(port) + "/" + name;
}

bool Accepts(int port)
{
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", quint16(port));
    return socket.waitForConnected(2000);
}

QStringList Lines(const ClientResult& result)
{
    return result.out.split('\n', Qt::SkipEmptyParts);
}

QStringList H264(int width, int height)
{
    return {"codec_name=h264", QString("width=%1").arg(width), QString("height=%1").arg(height)};
}

// A live document fed by the simulated camera, a stand-in main window, and the streamer over them
// on a free loopback port.
class RtspStreamerTest : public ::testing::Test
{
protected:
    RtspStreamerTest()
        : m_settings("[RealtimeSupply]\nMaxDisplayIntervalMs=40\nMinDisplayIntervalMs=0\n"),
          m_streamer(Environment())
    {
        m_window.resize(320, 200);
        m_window.show();
    }
    ~RtspStreamerTest() override
    {
        m_streamer.Stop();
        SetRealtimeSupply(m_document, nullptr);
    }

    RtspImageStreamer::Environment Environment()
    {
        RtspImageStreamer::Environment environment;
        environment.document = [this] { return &m_document; };
        environment.screen = [this] {
            return RtspImageStreamer::ScreenCapture{&m_window, QMargins(0, 20, 0, 0)};
        };
        environment.hasVisible = [](ThermoDoc&) { return false; };
        return environment;
    }

    void StartStreamer()
    {
        RtspServerConfig config;
        config.port = 0;
        RtspStreamSettings settings;
        settings.fps = kFps;
        m_streamer.Start(config, settings, WebPublishingSettings());
    }

    bool Connect()
    {
        return RealtimeSupply::Create(SupplyParameters(ConnectSimulated(160, 120, 25), 25, 25, 10)) !=
               nullptr;
    }

    int ServerPort() const
    {
        const VideoServer* server = m_streamer.GetVideoServer();
        return server && server->IsRunning() ? server->GetBoundPort() : 0;
    }

    static constexpr int kFps = 10;
    LiveSettings m_settings;
    ThermoDoc m_document;
    QWidget m_window;
    RtspImageStreamer m_streamer;
};

TEST_F(RtspStreamerTest, ServesInfraredAndScreenAfterTheStartDelayAndRestartsForANewSupply)
{
    StartStreamer();
    EXPECT_TRUE(m_streamer.IsStarted());
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(PumpUntil([&] { return m_streamer.IsStartPending(); }, 5000));
    EXPECT_EQ(m_streamer.GetStartTimer().interval(), RtspImageStreamer::kStartDelayMs);
    EXPECT_EQ(m_streamer.GetVideoServer(), nullptr);
    m_streamer.OnStartTimer(); // the delay's end, without waiting for it
    const int port = ServerPort();
    ASSERT_GT(port, 0);

    // The infrared picture with its scale at the device's size, the window below its top margin,
    // both at the set rate (as the streams declare it, whatever rate frames arrive at); no visible
    // stream for a camera without one.
    // The clients wait for the frames they need; a loaded machine makes the live document deliver
    // them slowly, so their bounds are generous.
    constexpr int kClientBoundMs = 60000;
    ClientResult probe = ProbeStream(Url(port, "ir"), kClientBoundMs);
    ASSERT_EQ(Lines(probe).size(), 3) << probe.err.toStdString();
    EXPECT_EQ(Lines(probe).value(0), "codec_name=h264");
    // The picture beside its scale is wider than the camera's 160 pixels.
    EXPECT_GT(Lines(probe).value(1).mid(6).toInt(), 160);
    EXPECT_GE(Lines(probe).value(2).mid(7).toInt(), 120);
    EXPECT_EQ(DeclaredFrameRate(Url(port, "ir"), kClientBoundMs), QString("%1/1").arg(kFps));
    probe = ProbeStream(Url(port, "scr"), kClientBoundMs);
    EXPECT_EQ(Lines(probe), H264(320, 180)) << probe.err.toStdString();
    EXPECT_EQ(DeclaredFrameRate(Url(port, "scr"), kClientBoundMs), QString("%1/1").arg(kFps));
    probe = ProbeStream(Url(port, "vis"), 10000);
    EXPECT_TRUE(Lines(probe).isEmpty());

    const ClientResult decoded = DecodeStream(Url(port, "ir"), 50, kClientBoundMs);
    EXPECT_GE(DecodedFrames(decoded.err), 50) << decoded.err.toStdString();

    // A new camera connection: the server goes at once and comes back after the delay.
    ASSERT_TRUE(Connect());
    EXPECT_EQ(m_streamer.GetVideoServer(), nullptr);
    EXPECT_FALSE(Accepts(port));
    ASSERT_TRUE(PumpUntil([&] { return m_streamer.IsStartPending(); }, 5000));
    m_streamer.OnStartTimer();
    const int again = ServerPort();
    ASSERT_GT(again, 0);
    probe = ProbeStream(Url(again, "ir"), kClientBoundMs);
    EXPECT_EQ(Lines(probe).value(0), "codec_name=h264") << probe.err.toStdString();

    m_streamer.Stop();
    EXPECT_EQ(m_streamer.GetVideoServer(), nullptr);
    EXPECT_FALSE(m_streamer.IsStarted());
}

TEST_F(RtspStreamerTest, BeyondLoopbackWithoutAPasswordNothingServes)
{
    RtspServerConfig config;
    config.port = 0;
    config.bindAddress = "0.0.0.0";
    m_streamer.Start(config, RtspStreamSettings(), WebPublishingSettings());
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(PumpUntil([&] { return m_streamer.IsStartPending(); }, 5000));
    m_streamer.OnStartTimer();
    EXPECT_EQ(m_streamer.GetVideoServer(), nullptr);
}

} // namespace
} // namespace tessaro::rtsp_streamer_test

namespace tessaro::rtsp_autostart_test {
namespace {

// The automatic start reads the project's "ImageStreamer" section: RTSP off starts nothing and
// succeeds; on, on loopback, it starts the streamer without asking the keyring.
TEST(ImageStreamersAutoStart, StartsTheRtspStreamerOnlyWhenTheProjectEnablesIt)
{
    for (const int enabled : {0, 1}) {
        const CRefcountPtr<SettingsProfile> section = Project::Instance().GetSection(kImageStreamerSection);
        section->SetInt("EnableRtsp", enabled);
        section->SetString("RtspBindAddress", "127.0.0.1");
        RawImageStreamer raw(nullptr);
        RtspImageStreamer rtsp;
        const CRefcountPtr<ProcessControlSession> session(new ProcessControlSession());
        EXPECT_TRUE(ImageStreamersAutoStart(raw, rtsp, *session));
        EXPECT_EQ(rtsp.IsStarted(), enabled != 0);
        rtsp.Stop();
    }
}

} // namespace
} // namespace tessaro::rtsp_autostart_test
