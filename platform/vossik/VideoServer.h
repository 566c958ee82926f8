#pragma once
// VideoServer: serves the pictures of stream devices as RTSP video streams, one mount per stream
// ("rtsp://<address>:<port>/<name>"), on GStreamer's RTSP server library.
//
// Each client gets a pipeline of its own: an application source fed with the device's frames,
// the codec's encoder and its RTP payloader. The encoder is chosen by codec id; the quality maps
// to the encoder's own quality setting, then the stream's codec parameters are set on the encoder
// by property name (an unknown name is reported once per server and otherwise ignored).
//
// At most the config's maxSessions clients are served at once (each costs an encoder pipeline);
// a client beyond them is answered "503 Service Unavailable" until one leaves.
//
// Access: on a loopback address anyone on this computer may watch. On any other address RTSP
// Digest authentication is required (user and password of the config); without a password Start
// refuses to serve.
//
// Threads: the server runs its own GLib main context on a thread of its own; Start and Stop (and
// the destructor) are called on the owner's thread. Devices hand frames over on their own thread;
// the listeners are called from the server's threads or the device's thread.
#include "platform/dravune/EventSource.h"
#include "platform/framework/CString.h"
#include "platform/vossik/VideoServerCodecs.h"

#include <memory>
#include <vector>

namespace tessaro {

class VideoStreamDevice;

struct RtspServerConfig
{
    int port = 554; // 0: any free port (GetBoundPort tells which)
    CString group;  // the name of the group of streams ("irvis" with a visible stream); may be empty
    CString text2;
    CString text3;
    CString bindAddress = "127.0.0.1";     // a literal IPv4 or IPv6 address
    CString user;                          // Digest user beyond loopback
    CString password;                      // Digest password beyond loopback; never logged
    int maxSessions = kDefaultMaxSessions; // clients served at once; more are answered 503

    static constexpr int kDefaultMaxSessions = 8;
    static constexpr int kMaxMaxSessions = 64;
};

struct RtspStreamSettings
{
    CString name; // the mount name
    CString text2;
    CString text3;
    int codec = VideoServerCodecH264;
    CString codecName = GetDefaultCodecName(VideoServerCodecH264);
    int fps = 15;
    int quality = 50; // 1..100
    CodecParameters parameters;
};

struct VideoStream
{
    RtspStreamSettings settings;
    VideoStreamDevice* device = nullptr; // not owned; outlives the server
    bool primary = false;                // a stream of the camera (not of the screen)
};

struct VideoServerError
{
    bool setError = false; // the fault stops a stream (not only a notice)
    CString text;
};

class VideoServerEventSink
{
public:
    virtual ~VideoServerEventSink() = default;
    virtual void OnVideoServerError(const VideoServerError& error) = 0;
    virtual void OnVideoServerInfo(const CString& text) = 0;
};

class VideoServer
{
public:
    VideoServer(RtspServerConfig config, std::vector<VideoStream> streams);
    ~VideoServer();
    VideoServer(const VideoServer&) = delete;
    VideoServer& operator=(const VideoServer&) = delete;

    // Listens and serves; throws CException when it cannot (address, port, no password, unknown
    // codec). Serving again after Stop is allowed.
    void Start();
    // Closes every session and stops listening. Nothing happens when not started.
    void Stop();
    bool IsRunning() const;
    // The port listened on (the config's, or the one chosen for port 0); 0 when not running.
    int GetBoundPort() const;
    const RtspServerConfig& GetConfig() const;

    // True for a loopback address ("127.0.0.1", "::1").
    static bool IsLoopbackAddress(const CString& address);

    const EventSourceT<VideoServerEventSink>& GetEventSource() const { return m_listeners; }

private:
    class Impl;
    EventSourceT<VideoServerEventSink> m_listeners{true};
    std::unique_ptr<Impl> m_impl;
};

} // namespace tessaro
