#pragma once
// RtspImageStreamer: the automation module that serves the live pictures as RTSP video streams
// while automation mode runs: "ir" (the infrared picture as the document draws it), "vis" (the
// camera's visible image, when the camera has one) and "scr" (the main window).
//
// Start copies the settings and follows the live document; the server is built 2000 ms after a
// live supply attaches (so a camera that reconnects settles first) and torn down at once when the
// supply detaches. Delivered frames are pushed into the devices when shown, or at least once a
// second; each device renders only when its frame grid advanced.
//
// The web relay is not offered: the publishing settings are kept but nothing is published.
//
// ImageStreamersAutoStart starts the streamers from the project at the automatic start of
// automation mode. User-interface thread only; the server reports from its own threads.
#include "acquisition/ThermoDocRealtimeSupply.h"
#include "acquisition/ThermoDocRealtimeSupplyEventSink.h"
#include "automation/RtspStreamingSettings.h"
#include "platform/dravune/CTickCounter.h"
#include "platform/vossik/VideoServer.h"

#include <QMargins>
#include <QTimer>

#include <functional>
#include <memory>

class QWidget;

namespace tessaro {

class ProcessControlSession;
class RawImageStreamer;
class RtspInfraredDevice;
class RtspVisibleDevice;
class ScreenVideoStreamDevice;
class ThermoDoc;

class RtspImageStreamer final : public ThermoDocRealtimeSupplyEventSink, public VideoServerEventSink
{
public:
    // What the screen stream captures: the window and the margins cut off its edges.
    struct ScreenCapture
    {
        QWidget* window = nullptr;
        QMargins margins;
    };
    struct Environment
    {
        std::function<ThermoDoc*()> document;       // the live document
        std::function<ScreenCapture()> screen;      // the main window without menu and tool bars
        std::function<bool(ThermoDoc&)> hasVisible; // the camera delivers a visible image
    };
    static Environment ProgramEnvironment();

    static constexpr int kStartDelayMs = 2000;
    static constexpr std::int64_t kMaxPushIntervalMs = 1000;

    explicit RtspImageStreamer(Environment environment = ProgramEnvironment());
    ~RtspImageStreamer() override;
    RtspImageStreamer(const RtspImageStreamer&) = delete;
    RtspImageStreamer& operator=(const RtspImageStreamer&) = delete;

    void Start(const RtspServerConfig& config, const RtspStreamSettings& settings,
               const WebPublishingSettings& web);
    void Stop();
    bool IsStarted() const { return m_link.IsFollowing(); }
    // The running server (null while none serves).
    const VideoServer* GetVideoServer() const { return m_server.get(); }
    // True while the server waits for its start delay.
    bool IsStartPending() const { return m_startTimer.isActive(); }
    const QTimer& GetStartTimer() const { return m_startTimer; }
    // The start delay's end: builds the server for the pending document.
    void OnStartTimer();

    void OnRealtimeSupplyAttached(RealtimeSupply* supply) override;
    void OnRealtimeSupplyDetached(RealtimeSupply* supply) override;
    void OnFrameDelivered(RealtimeSupply* supply, DeliveredFrame* frame) override;

    void OnVideoServerError(const VideoServerError& error) override;
    void OnVideoServerInfo(const CString& text) override;

    // Hands the frame at the time to the devices (only while a server runs).
    void PushFrames(const QDateTime& timeUtc);

private:
    void StartServer();
    void StopServer();

    Environment m_environment;
    RtspServerConfig m_config;
    RtspStreamSettings m_settings;
    WebPublishingSettings m_web;
    std::unique_ptr<VideoServer> m_server;
    std::unique_ptr<RtspInfraredDevice> m_infrared;
    std::unique_ptr<RtspVisibleDevice> m_visible;
    std::unique_ptr<ScreenVideoStreamDevice> m_screen;
    ThermoDocRealtimeSupply m_link;
    CTickCounter m_sincePush;
    ThermoDoc* m_pendingDocument = nullptr;
    QTimer m_startTimer;
};

// Starts the RTP and the RTSP streamer with the session when the project's "ImageStreamer"
// section asks for them. False when one failed (logged as an error).
bool ImageStreamersAutoStart(RawImageStreamer& raw, RtspImageStreamer& rtsp, ProcessControlSession& session);

} // namespace tessaro
