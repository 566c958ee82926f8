#include "platform/vossik/VideoServer.h"

#include "platform/framework/Exceptions.h"
#include "platform/vossik/RtspFrameStamper.h"
#include "platform/vossik/VideoStreamDevice.h"

#include <QByteArray>
#include <QHostAddress>
#include <QImage>

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/rtsp-server/rtsp-server.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <future>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>

namespace tessaro {

namespace {

constexpr const char* kViewerRole = "viewer";

// The fixed pipeline of a codec: the application source "src", the encoder "enc" and the payloader
// "pay0". Nothing from settings or files enters these texts.
//
// The H.264 payloader repeats the parameter sets at most once a second (with the first slice of a
// key frame), not before every key-frame slice: an encoder with sliced threads writes a key frame
// as several slices, and parameter sets between them make players take each slice for a picture
// of its own.
const char* LaunchDescription(int codec)
{
    switch (codec) {
    case VideoServerCodecH264:
        return "( appsrc name=src ! videoconvert ! video/x-raw,format=I420 ! x264enc name=enc ! "
               "video/x-h264,profile=constrained-baseline ! rtph264pay name=pay0 pt=96 config-interval=1 )";
    case VideoServerCodecMJPEG:
        return "( appsrc name=src ! videoconvert ! video/x-raw,format=I420 ! jpegenc name=enc ! "
               "rtpjpegpay name=pay0 pt=26 )";
    default:
        return nullptr;
    }
}

void InitGStreamer()
{
    static std::once_flag once;
    static bool initialised = false;
    static CString failure;
    std::call_once(once, [] {
        GError* error = nullptr;
        initialised = gst_init_check(nullptr, nullptr, &error);
        if (!initialised)
            failure = error ? CString(error->message) : CString("unknown error");
        if (error)
            g_error_free(error);
    });
    if (!initialised)
        throw CException(CString("GStreamer cannot start: ") + failure);
}

// Passes notices of the pipelines to the server's listeners while the server lives; each unknown
// encoder property is reported once per server.
class Reporter
{
public:
    explicit Reporter(const EventSourceT<VideoServerEventSink>* listeners) : m_listeners(listeners) {}

    void Detach()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_listeners = nullptr;
    }
    void Info(const CString& text)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_listeners)
            m_listeners->NotifySinks(&VideoServerEventSink::OnVideoServerInfo, text);
    }
    void UnknownProperty(const CString& codecName, const CString& key)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_unknown.insert(key.str()).second)
                return;
        }
        Info(CString("Codec parameters [") + codecName + "]: the encoder has no settable property '" + key +
             "'; ignored.");
    }

private:
    std::mutex m_mutex; // guards both members
    const EventSourceT<VideoServerEventSink>* m_listeners;
    std::set<std::string> m_unknown;
};

// One stream: the device's frames go to the application source of every client pipeline.
class StreamFeed final : public VideoStreamDeviceEventSink
{
public:
    StreamFeed(const VideoStream& stream, std::shared_ptr<Reporter> reporter)
        : m_settings(stream.settings), m_device(stream.device), m_reporter(std::move(reporter)),
          m_width(std::max(2, stream.device->Width() & ~1)),
          m_height(std::max(2, stream.device->Height() & ~1))
    {}

    ~StreamFeed() override { DropSources(); }

    VideoStreamDevice* GetDevice() const { return m_device; }

    void OnQueryFramesWanted(VideoStreamDevice* /*device*/, bool* wanted) override
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_clients.empty())
            *wanted = true;
    }

    void OnNewFrame(VideoStreamDevice* device) override
    {
        const SharedBitmap bitmap = device->FrameBitmap();
        const std::int64_t index = device->GetFrameIndex();
        if (!bitmap || bitmap->isNull() || index < 0)
            return;
        GstBuffer* buffer = MakeBuffer(*bitmap);
        if (!buffer)
            return;
        const auto [numerator, denominator] = device->FrameTime();
        const GstClockTime duration = gst_util_uint64_scale(GST_SECOND, guint64(std::max(1, numerator)),
                                                            guint64(std::max(1, denominator)));
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            for (Client& client : m_clients)
                Feed(client, buffer, index, duration);
        }
        gst_buffer_unref(buffer);
    }

    // A client pipeline was made: set up its source and encoder and start feeding it.
    void Configure(GstRTSPMedia* media)
    {
        GstElement* pipeline = gst_rtsp_media_get_element(media);
        GstElement* source = gst_bin_get_by_name(GST_BIN(pipeline), "src");
        GstElement* encoder = gst_bin_get_by_name(GST_BIN(pipeline), "enc");
        gst_object_unref(pipeline);
        if (encoder) {
            ConfigureEncoder(encoder);
            gst_object_unref(encoder);
        }
        if (!source)
            return;
        GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "width",
                                            G_TYPE_INT, m_width, "height", G_TYPE_INT, m_height, "framerate",
                                            GST_TYPE_FRACTION, std::max(1, m_settings.fps), 1, nullptr);
        GstAppSrc* appSource = GST_APP_SRC(source);
        gst_app_src_set_caps(appSource, caps);
        gst_caps_unref(caps);
        gst_app_src_set_stream_type(appSource, GST_APP_STREAM_TYPE_STREAM);
        g_object_set(source, "is-live", TRUE, "format", GST_FORMAT_TIME, "do-timestamp", FALSE, nullptr);
        // A client that reads slowly loses old frames, never blocks the device.
        gst_app_src_set_max_buffers(appSource, 4);
        gst_app_src_set_leaky_type(appSource, GST_APP_LEAKY_TYPE_DOWNSTREAM);
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_clients.push_back({media, source, {}}); // the reference of the look-up is kept
    }

    // A client pipeline is gone: stop feeding it.
    void Release(GstRTSPMedia* media)
    {
        m_released = true;
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_clients.begin(); it != m_clients.end();) {
            if (it->media == media) {
                gst_object_unref(it->source);
                it = m_clients.erase(it);
            } else {
                ++it;
            }
        }
    }

    // True once after a client pipeline went.
    bool TakeReleased() { return m_released.exchange(false); }

    void DropSources()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (const Client& client : m_clients)
            gst_object_unref(client.source);
        m_clients.clear();
    }

private:
    // A client pipeline and the time stamps of what it was fed.
    struct Client
    {
        GstRTSPMedia* media;
        GstElement* source; // its application source (a reference of ours)
        RtspFrameStamper stamper;
    };

    // Feeds the frame stamped with its slot on the device's grid (RtspFrameStamper); frames before
    // the pipeline plays are not fed.
    static void Feed(Client& client, GstBuffer* buffer, std::int64_t index, GstClockTime duration)
    {
        GST_OBJECT_LOCK(client.source);
        const bool playing = GST_STATE(client.source) == GST_STATE_PLAYING;
        GST_OBJECT_UNLOCK(client.source);
        GstClock* clock = gst_element_get_clock(client.source);
        if (!clock)
            return;
        const GstClockTime now = gst_clock_get_time(clock);
        gst_object_unref(clock);
        const GstClockTime base = gst_element_get_base_time(client.source);
        const std::optional<std::uint64_t> time = client.stamper.Stamp(index, duration, playing, now, base);
        if (!time)
            return;
        GstBuffer* stamped = gst_buffer_copy(buffer); // shares the pixels
        GST_BUFFER_PTS(stamped) = *time;
        GST_BUFFER_DURATION(stamped) = duration;
        gst_app_src_push_buffer(GST_APP_SRC(client.source), stamped);
    }

    void ConfigureEncoder(GstElement* encoder)
    {
        const int quality = std::clamp(m_settings.quality, 1, 100);
        if (m_settings.codec == VideoServerCodecH264) {
            const int fps = std::max(1, m_settings.fps);
            gst_util_set_object_arg(G_OBJECT(encoder), "tune", "zerolatency");
            gst_util_set_object_arg(G_OBJECT(encoder), "speed-preset", "ultrafast");
            gst_util_set_object_arg(G_OBJECT(encoder), "pass", "qual");
            // Quality 100 gives quantizer 1 (best), quality 1 gives 50.
            g_object_set(encoder, "quantizer", guint(50 - (quality - 1) * 49 / 99), "key-int-max",
                         guint(2 * fps), nullptr);
        } else if (m_settings.codec == VideoServerCodecMJPEG) {
            g_object_set(encoder, "quality", gint(quality), nullptr);
        }
        for (const auto& [key, value] : m_settings.parameters) {
            const GParamSpec* property = g_object_class_find_property(G_OBJECT_GET_CLASS(encoder), key);
            if (!property || !(property->flags & G_PARAM_WRITABLE) ||
                (property->flags & G_PARAM_CONSTRUCT_ONLY)) {
                m_reporter->UnknownProperty(m_settings.codecName, key);
                continue;
            }
            gst_util_set_object_arg(G_OBJECT(encoder), key, value);
        }
    }

    // The frame as BGRx pixels of the stream size.
    GstBuffer* MakeBuffer(const QImage& bitmap) const
    {
        QImage image = bitmap;
        if (image.width() != m_width || image.height() != m_height)
            image = image.scaled(m_width, m_height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
            image = image.convertToFormat(QImage::Format_RGB32);
        if (image.isNull())
            return nullptr;
        const gsize rowBytes = gsize(m_width) * 4;
        GstBuffer* buffer = gst_buffer_new_allocate(nullptr, rowBytes * m_height, nullptr);
        GstMapInfo map;
        if (!gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
            gst_buffer_unref(buffer);
            return nullptr;
        }
        for (int y = 0; y < m_height; ++y)
            std::memcpy(map.data + rowBytes * y, image.constScanLine(y), rowBytes);
        gst_buffer_unmap(buffer, &map);
        return buffer;
    }

    const RtspStreamSettings m_settings;
    VideoStreamDevice* const m_device;
    const std::shared_ptr<Reporter> m_reporter;
    const int m_width;
    const int m_height;
    std::mutex m_mutex; // guards m_clients
    std::vector<Client> m_clients;
    std::atomic<bool> m_released{false};
};

// Admits at most a number of clients to the streams at once. A client is admitted by its first
// request that makes a pipeline (DESCRIBE or SETUP) and leaves with its connection; a client
// beyond the limit is answered "503 Service Unavailable" and makes no pipeline.
class ClientGate
{
public:
    explicit ClientGate(int limit) : m_limit(std::size_t(std::max(1, limit))) {}

    GstRTSPStatusCode Admit(const GstRTSPClient* client)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_admitted.count(client))
            return GST_RTSP_STS_OK;
        if (m_admitted.size() >= m_limit)
            return GST_RTSP_STS_SERVICE_UNAVAILABLE;
        m_admitted.insert(client);
        return GST_RTSP_STS_OK;
    }

    void Leave(const GstRTSPClient* client)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_admitted.erase(client);
    }

private:
    const std::size_t m_limit;
    std::mutex m_mutex;                        // guards m_admitted
    std::set<const GstRTSPClient*> m_admitted; // compared only, never followed
};

using FeedRef = std::shared_ptr<StreamFeed>;
using GateRef = std::shared_ptr<ClientGate>;

// Frees the reference a signal connection holds.
template <class Ref>
void DeleteRef(gpointer data, GClosure* /*closure*/)
{
    delete static_cast<Ref*>(data);
}

GstRTSPStatusCode OnPipelineRequest(GstRTSPClient* client, GstRTSPContext* /*context*/, gpointer data)
{
    return (*static_cast<GateRef*>(data))->Admit(client);
}

void OnClientClosed(GstRTSPClient* client, gpointer data)
{
    (*static_cast<GateRef*>(data))->Leave(client);
}

void OnClientConnected(GstRTSPServer* /*server*/, GstRTSPClient* client, gpointer data)
{
    const GateRef& gate = *static_cast<GateRef*>(data);
    for (const char* request : {"pre-describe-request", "pre-setup-request"})
        g_signal_connect_data(client, request, G_CALLBACK(OnPipelineRequest), new GateRef(gate),
                              DeleteRef<GateRef>, GConnectFlags(0));
    g_signal_connect_data(client, "closed", G_CALLBACK(OnClientClosed), new GateRef(gate), DeleteRef<GateRef>,
                          GConnectFlags(0));
}

void OnMediaUnprepared(GstRTSPMedia* media, gpointer data)
{
    (*static_cast<FeedRef*>(data))->Release(media);
}

void OnMediaConfigure(GstRTSPMediaFactory* /*factory*/, GstRTSPMedia* media, gpointer data)
{
    const FeedRef& feed = *static_cast<FeedRef*>(data);
    feed->Configure(media);
    g_signal_connect_data(media, "unprepared", G_CALLBACK(OnMediaUnprepared), new FeedRef(feed),
                          DeleteRef<FeedRef>, GConnectFlags(0));
}

GstRTSPFilterResult CloseClient(GstRTSPServer* /*server*/, GstRTSPClient* client, gpointer /*data*/)
{
    gst_rtsp_client_close(client);
    return GST_RTSP_FILTER_KEEP;
}

GstRTSPFilterResult RemoveSession(GstRTSPSessionPool* /*pool*/, GstRTSPSession* /*session*/,
                                  gpointer /*data*/)
{
    return GST_RTSP_FILTER_REMOVE;
}

bool IsMountName(const CString& name)
{
    return !name.IsEmpty() && std::all_of(name.str().begin(), name.str().end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-';
    });
}

} // namespace

class VideoServer::Impl
{
public:
    Impl(RtspServerConfig config, std::vector<VideoStream> streams)
        : config(std::move(config)), streams(std::move(streams))
    {}

    RtspServerConfig config;
    std::vector<VideoStream> streams;

    // Valid while running; owned by the owner's thread.
    std::shared_ptr<Reporter> reporter;
    std::vector<FeedRef> feeds;
    GMainContext* context = nullptr;
    std::atomic<bool> stopping{false};
    GstRTSPServer* server = nullptr;
    guint listenSource = 0;
    int boundPort = 0;
    int trimTicks = 0; // the server's thread only
    std::thread thread;

    void Check() const
    {
        if (config.port < 0 || config.port > 65535)
            throw CException(FormatString("The RTSP port %d is not valid.", config.port));
        const QHostAddress address(config.bindAddress.toQString());
        if (address.isNull())
            throw CException(CString("The RTSP bind address '") + config.bindAddress +
                             "' is not an IP address.");
        if (!address.isLoopback() && config.password.IsEmpty())
            throw CException(CString("The RTSP server does not listen on ") + config.bindAddress +
                             " without a stream password.");
        for (const VideoStream& stream : streams) {
            if (!stream.device)
                throw CException(CString("The stream '") + stream.settings.name + "' has no device.");
            if (!IsMountName(stream.settings.name))
                throw CException(CString("The stream name '") + stream.settings.name + "' is not valid.");
            if (!LaunchDescription(stream.settings.codec))
                throw CException(FormatString("The video codec %d is not known.", stream.settings.codec));
        }
    }

    void Build(const EventSourceT<VideoServerEventSink>& listeners)
    {
        reporter = std::make_shared<Reporter>(&listeners);
        server = gst_rtsp_server_new();
        gst_rtsp_server_set_address(server, config.bindAddress);
        gst_rtsp_server_set_service(server, QByteArray::number(config.port).constData());
        const bool authenticate = !VideoServer::IsLoopbackAddress(config.bindAddress);
        if (authenticate) {
            GstRTSPAuth* auth = gst_rtsp_auth_new();
            gst_rtsp_auth_set_supported_methods(auth, GST_RTSP_AUTH_DIGEST);
            GstRTSPToken* token =
                gst_rtsp_token_new(GST_RTSP_TOKEN_MEDIA_FACTORY_ROLE, G_TYPE_STRING, kViewerRole, nullptr);
            gst_rtsp_auth_add_digest(auth, config.user, config.password, token);
            gst_rtsp_token_unref(token);
            gst_rtsp_server_set_auth(server, auth);
            g_object_unref(auth);
        }
        g_signal_connect_data(server, "client-connected", G_CALLBACK(OnClientConnected),
                              new GateRef(std::make_shared<ClientGate>(config.maxSessions)),
                              DeleteRef<GateRef>, GConnectFlags(0));
        GstRTSPMountPoints* mounts = gst_rtsp_server_get_mount_points(server);
        for (const VideoStream& stream : streams) {
            auto feed = std::make_shared<StreamFeed>(stream, reporter);
            GstRTSPMediaFactory* factory = gst_rtsp_media_factory_new();
            gst_rtsp_media_factory_set_launch(factory, LaunchDescription(stream.settings.codec));
            gst_rtsp_media_factory_set_shared(factory, FALSE);
            if (authenticate)
                gst_rtsp_media_factory_add_role(factory, kViewerRole, GST_RTSP_PERM_MEDIA_FACTORY_ACCESS,
                                                G_TYPE_BOOLEAN, TRUE, GST_RTSP_PERM_MEDIA_FACTORY_CONSTRUCT,
                                                G_TYPE_BOOLEAN, TRUE, nullptr);
            g_signal_connect_data(factory, "media-configure", G_CALLBACK(OnMediaConfigure), new FeedRef(feed),
                                  DeleteRef<FeedRef>, GConnectFlags(0));
            const CString path = CString("/") + stream.settings.name;
            gst_rtsp_mount_points_add_factory(mounts, path, factory);
            feeds.push_back(std::move(feed));
        }
        g_object_unref(mounts);
    }

    void Listen()
    {
        context = g_main_context_new();
        GError* error = nullptr;
        GSource* source = gst_rtsp_server_create_source(server, nullptr, &error);
        if (!source) {
            const CString reason = error ? CString(error->message) : CString("unknown error");
            if (error)
                g_error_free(error);
            throw CException(FormatString("The RTSP server cannot listen on %s port %d: %s",
                                          config.bindAddress.GetString(), config.port, reason.GetString()));
        }
        listenSource = g_source_attach(source, context);
        g_source_unref(source);
        boundPort = gst_rtsp_server_get_bound_port(server);

        GSource* cleanup = g_timeout_source_new_seconds(2);
        g_source_set_callback(cleanup, &Impl::Cleanup, this, nullptr);
        g_source_attach(cleanup, context);
        g_source_unref(cleanup);

        stopping = false;
        // Iterates until the stop flag is seen, so a stop that comes before the first iteration
        // is not lost (a loop's quit before its run would be).
        thread = std::thread([this] {
            g_main_context_push_thread_default(context);
            while (!stopping)
                g_main_context_iteration(context, TRUE);
            g_main_context_pop_thread_default(context);
        });
    }

    // Every two seconds in the server's context: removes the sessions that timed out and, after
    // client pipelines went, hands the memory they freed back to the system. The allocator keeps
    // what the encoder threads freed in their own arenas otherwise, and every round of clients
    // would leave the process larger.
    static gboolean Cleanup(gpointer data)
    {
        Impl& impl = *static_cast<Impl*>(data);
        GstRTSPSessionPool* pool = gst_rtsp_server_get_session_pool(impl.server);
        gst_rtsp_session_pool_cleanup(pool);
        g_object_unref(pool);
        // Trimmed on this tick and the next: a pipeline's last buffers may be freed after it went.
        for (const FeedRef& feed : impl.feeds)
            if (feed->TakeReleased())
                impl.trimTicks = 2;
        if (impl.trimTicks > 0) {
            --impl.trimTicks;
            malloc_trim(0);
        }
        return G_SOURCE_CONTINUE;
    }

    // In the server's context (on its thread, or on the caller's while that thread does not hold
    // the context): stop listening, close the clients and their sessions, end the iterations.
    static gboolean Shutdown(gpointer data)
    {
        Impl& impl = *static_cast<Impl*>(data);
        if (GSource* source = g_main_context_find_source_by_id(impl.context, impl.listenSource))
            g_source_destroy(source);
        gst_rtsp_server_client_filter(impl.server, CloseClient, nullptr);
        GstRTSPSessionPool* pool = gst_rtsp_server_get_session_pool(impl.server);
        GList* removed = gst_rtsp_session_pool_filter(pool, RemoveSession, nullptr);
        g_list_free_full(removed, g_object_unref);
        g_object_unref(pool);
        impl.stopping = true;
        g_main_context_wakeup(impl.context);
        return G_SOURCE_REMOVE;
    }

    void TearDown()
    {
        for (const FeedRef& feed : feeds)
            feed->GetDevice()->GetEventSource().RemoveSink(*feed);
        if (thread.joinable()) {
            g_main_context_invoke(context, &Impl::Shutdown, this);
            thread.join();
        }
        if (reporter)
            reporter->Detach();
        for (const FeedRef& feed : feeds)
            feed->DropSources();
        feeds.clear();
        if (server)
            g_object_unref(server);
        if (context)
            g_main_context_unref(context);
        server = nullptr;
        context = nullptr;
        listenSource = 0;
        boundPort = 0;
        reporter.reset();
    }
};

VideoServer::VideoServer(RtspServerConfig config, std::vector<VideoStream> streams)
    : m_impl(std::make_unique<Impl>(std::move(config), std::move(streams)))
{}

VideoServer::~VideoServer()
{
    Stop();
}

void VideoServer::Start()
{
    if (IsRunning())
        return;
    m_impl->Check();
    InitGStreamer();
    try {
        m_impl->Build(m_listeners);
        m_impl->Listen();
    } catch (...) {
        m_impl->TearDown();
        throw;
    }
    for (const FeedRef& feed : m_impl->feeds)
        feed->GetDevice()->GetEventSource().AddSink(*feed);
}

void VideoServer::Stop()
{
    m_impl->TearDown();
}

bool VideoServer::IsRunning() const
{
    return m_impl->thread.joinable();
}

int VideoServer::GetBoundPort() const
{
    return m_impl->boundPort;
}

const RtspServerConfig& VideoServer::GetConfig() const
{
    return m_impl->config;
}

bool VideoServer::IsLoopbackAddress(const CString& address)
{
    return QHostAddress(address.toQString()).isLoopback();
}

} // namespace tessaro
