/*
 * Runs an RTSP server for the live document and keeps its devices supplied with pictures. Start
 * keeps the settings and enables the link; an attached supply sets the pending document and starts
 * a timer, and when that elapses StartServer builds the devices and the server. Each delivery then
 * passes through OnFrameDelivered to PushFrames, which lets the infrared and visible devices take
 * their pictures from the document. A detached supply or Stop takes the server down again. The
 * streams hold plain pointers to devices owned here, so the server must go before them.
 */
#include "automation/RtspImageStreamer.h"

#include "acquisition/RealtimeSupply.h"
#include "app/CalvetroApp.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "automation/RawImageStreamer.h"
#include "automation/RtspInfraredDevice.h"
#include "automation/RtspVisibleDevice.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/MdiFrame.h"
#include "platform/framework/TextTranslation.h"
#include "platform/norvaly/CThermo.h"
#include "platform/vossik/ScreenVideoStreamDevice.h"
#include "platform/zentaro/ThermoImageSource.h"

#include <QMdiArea>

#include <algorithm>

namespace tessaro {

namespace {

constexpr std::uint32_t kServerErrorBit = 0x1000;
// The source property that tells whether the camera delivers a visible image (a bool; sources
// that have none do not answer it).
constexpr int kSourcePropertyHasVisibleImage = 10;

void LogInfo(const CString& text)
{
    SystemLog::Instance().Info(text, CDateTime::GetUTCSystemTime());
}

void LogError(const CString& text)
{
    SystemLog::Instance().Error(text, CDateTime::GetUTCSystemTime());
}

RtspImageStreamer::ScreenCapture ProgramScreen()
{
    RtspImageStreamer::ScreenCapture capture;
    const CalvetroApp* app = CalvetroApp::Get();
    capture.window = app ? app->GetMainWnd() : nullptr;
    if (!capture.window)
        return capture;
    // The menu and tool bars above the image windows are left out (less a two-pixel seam at 96 dpi).
    if (const auto* frame = dynamic_cast<const MdiFrame*>(capture.window); frame && frame->GetMdiArea()) {
        const int dpi = int(capture.window->logicalDpiY());
        // At 96 dpi with the image area 60 pixels down, the top margin is 60 - 96/48 = 58; at 144
        // dpi the seam is 3 pixels.
        const int top = frame->GetMdiArea()->mapTo(capture.window, QPoint(0, 0)).y() - dpi / 48;
        capture.margins.setTop(std::max(0, top));
    }
    return capture;
}

bool SourceHasVisible(const RealtimeSupply* supply)
{
    const ThermoImageSource* source = supply ? supply->GetImageSource() : nullptr;
    QVariant value;
    return source && source->GetProperty(kSourcePropertyHasVisibleImage, value) && value.toBool();
}

} // namespace

RtspImageStreamer::Environment RtspImageStreamer::ProgramEnvironment()
{
    // hasVisible stays unset here, so StartServer asks the attached supply's image source instead.
    Environment environment;
    environment.document = [] { return GetThermoDocInstance(); };
    environment.screen = ProgramScreen;
    return environment;
}

RtspImageStreamer::RtspImageStreamer(Environment environment)
    : m_environment(std::move(environment)), m_link(*this)
{
    m_sincePush.AdjustStart(-10000); // the first frame is pushed at once
    m_startTimer.setSingleShot(true);
    m_startTimer.setInterval(kStartDelayMs);
    QObject::connect(&m_startTimer, &QTimer::timeout, [this] { OnStartTimer(); });
}

RtspImageStreamer::~RtspImageStreamer()
{
    Stop();
    m_startTimer.stop();
}

void RtspImageStreamer::Start(const RtspServerConfig& config, const RtspStreamSettings& settings,
                              const WebPublishingSettings& web)
{
    m_config = config;
    m_settings = settings;
    m_web = web;
    m_link.Enable(m_environment.document ? m_environment.document() : nullptr);
    LogInfo(TranslateText("TA002992", "RTSP server started."));
}

void RtspImageStreamer::Stop()
{
    const bool serving = m_server != nullptr;
    m_link.Disable();
    StopServer();
    m_startTimer.stop();
    if (serving)
        LogInfo(TranslateText("TA002993", "RTSP server stopped."));
}

void RtspImageStreamer::OnRealtimeSupplyAttached(RealtimeSupply* supply)
{
    // Each attach restarts the delay, so several in quick succession lead to one start, for the
    // last document. A null supply leaves nothing pending, and the timer then starts no server.
    m_pendingDocument = supply ? supply->GetDocument() : nullptr;
    m_startTimer.start();
}

void RtspImageStreamer::OnRealtimeSupplyDetached(RealtimeSupply* /*supply*/)
{
    StopServer();
}

void RtspImageStreamer::OnStartTimer()
{
    m_startTimer.stop();
    StartServer();
}

void RtspImageStreamer::StartServer()
{
    // Taken out before StopServer runs, since that clears m_pendingDocument. With nothing pending,
    // a running server is left alone.
    ThermoDoc* document = std::exchange(m_pendingDocument, nullptr);
    if (!document)
        return;
    StopServer();
    const int fps = std::max(1, m_settings.fps);
    const bool visible = m_environment.hasVisible ? m_environment.hasVisible(*document)
                                                  : SourceHasVisible(m_link.GetAttachedSupply());
    // A copy takes the credentials, so m_config keeps what Start was given for the next start.
    RtspServerConfig config = m_config;
    config.user = m_web.streamId;
    config.password = m_web.password;
    std::vector<VideoStream> streams;
    // An entry borrows its device, whose owner is the matching member; only name, device and
    // primary flag differ between the streams.
    auto stream = [&](const char* name, VideoStreamDevice* device, bool primary) {
        VideoStream entry;
        entry.settings = m_settings;
        entry.settings.name = name;
        entry.device = device;
        entry.primary = primary;
        streams.push_back(std::move(entry));
    };
    try {
        // Frame times are seconds as fractions: 15 fps gives 1/15 s per picture, while the header
        // grid stays at 1/2 s whatever the rate.
        m_infrared = std::make_unique<RtspInfraredDevice>(*document, std::pair(1, fps), std::pair(1, 2));
        stream("ir", m_infrared.get(), true);
        if (visible) {
            m_visible = std::make_unique<RtspVisibleDevice>(*document, std::pair(1, fps));
            stream("vis", m_visible.get(), true);
            config.group = "irvis";
        }
        // The screen stream is optional: when its device throws a CException, the failure is
        // logged as information and the server is still built with the other streams.
        try {
            const ScreenCapture capture = m_environment.screen ? m_environment.screen() : ScreenCapture();
            m_screen =
                std::make_unique<ScreenVideoStreamDevice>(capture.window, std::pair(1, fps), capture.margins);
            stream("scr", m_screen.get(), false);
        } catch (const CException& error) {
            LogInfo(CString("Screen streaming: ") + error.GetErrorMessage());
        }
        m_server = std::make_unique<VideoServer>(config, std::move(streams));
        m_server->GetEventSource().AddSink(*this);
        m_server->Start();
    } catch (const CException& error) {
        LogError(CString("RTSP server: ") + error.GetErrorMessage());
        SystemLog::Instance().SetErrorState(kServerErrorBit);
        StopServer();
    }
}

void RtspImageStreamer::StopServer()
{
    // Drops a start still waiting on the timer too: OnStartTimer then finds no document and
    // returns.
    m_pendingDocument = nullptr;
    if (m_server)
        m_server->GetEventSource().RemoveSink(*this);
    // The server goes first because its streams still point at the devices freed below.
    m_server.reset();
    m_screen.reset();
    m_infrared.reset();
    m_visible.reset();
}

void RtspImageStreamer::OnFrameDelivered(RealtimeSupply* /*supply*/, DeliveredFrame* frame)
{
    if (!frame)
        return;
    // A delivery that was not shown is skipped, unless kMaxPushIntervalMs has passed since the
    // last successful push; then it is pushed anyway, so the streams go on while the picture is
    // not redrawn.
    if ((frame->frame && frame->shown) || m_sincePush.IsElapsed(kMaxPushIntervalMs)) {
        QDateTime time = frame->frame ? frame->frame->UTCDateTime() : QDateTime();
        if (!time.isValid())
            time = QDateTime::currentDateTimeUtc();
        PushFrames(time);
    }
}

void RtspImageStreamer::PushFrames(const QDateTime& timeUtc)
{
    ThermoDoc* document = m_link.GetAttachedDocument();
    if (!m_server || !document)
        return;
    try {
        // m_infrared needs no check: it is made before the server and dropped after it.
        m_infrared->PushFrame(*document, timeUtc);
        if (m_visible)
            m_visible->PushFrame(*document, timeUtc);
        // Restarted only after the pushes went through; a throw leaves the interval running, and
        // the next success clears the error bit.
        m_sincePush.Start();
        if (SystemLog::Instance().GetErrorState() & kServerErrorBit)
            SystemLog::Instance().ClearErrorState(kServerErrorBit);
    } catch (const CException& error) {
        SystemLog::Instance().RepeatedError(int(kServerErrorBit), error.GetErrorMessage(),
                                            CDateTime::GetUTCSystemTime());
        SystemLog::Instance().SetErrorState(kServerErrorBit);
    }
}

void RtspImageStreamer::OnVideoServerError(const VideoServerError& error)
{
    LogError(error.text);
    // Every server error is logged, but only those with setError raise the bit, which the next
    // successful PushFrames clears.
    if (error.setError)
        SystemLog::Instance().SetErrorState(kServerErrorBit);
}

void RtspImageStreamer::OnVideoServerInfo(const CString& text)
{
    LogInfo(text);
}

bool ImageStreamersAutoStart(RawImageStreamer& raw, RtspImageStreamer& rtsp, ProcessControlSession& session)
{
    // A raw streamer failure ends the auto-start before the RTSP settings are read, whereas an
    // RTSP streamer that is switched off counts as success.
    if (!RawImageStreamerAutoStart(raw, session))
        return false;
    const CRefcountPtr<SettingsProfile> section = GetImageStreamerSection();
    try {
        bool enabled = false;
        RtspServerConfig config;
        RtspStreamSettings settings;
        WebPublishingSettings web;
        ReadRtspSettings(*section, &enabled, &config, &settings);
        ReadWebPublishingSettings(*section, &web.publish, &web.streamName, &web.runLocally,
                                  &web.relayAddress);
        if (!enabled)
            return true;
        // The keyring is asked only when the credentials guard the streams (beyond this computer).
        if (!VideoServer::IsLoopbackAddress(config.bindAddress))
            ReadStreamCredentials(web.streamId, web.password);
        rtsp.Start(config, settings, web);
    } catch (const CException& error) {
        const CString format(TextTranslation::Translate(
            QStringLiteral("**(TA003036_RTSP server auto-start failed.) **(L0119_Error):\n'%s'")));
        LogError(FormatString(format.GetString(), error.GetErrorMessage().GetString()));
        return false;
    }
    return true;
}

} // namespace tessaro
