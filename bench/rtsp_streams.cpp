// bench-libs: calvetro_vossik
// The RTSP video server under load: three 640 x 480 streams ("ir", "vis", "scr") fed at 25 frames
// per second together, each decoded by an in-process RTSP client (GStreamer's rtspsrc and the
// H.264 decoder). Each frame carries its number in big black and white blocks, so the client
// knows which pushed frame it decoded. Prints per stream the delivered rate (target 25 per
// second), the median and 95th percentile of the push-to-decode latency (target median under
// 150 ms), and the process CPU time per stream (server and client together, as a share of one
// core).
#include "BenchStreamDevice.h"

#include <QCoreApplication>
#include <QImage>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace tessaro;
using namespace tessaro::bench;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFps = 25;
constexpr int kSeconds = 12;
constexpr int kWarmUpSeconds = 2;
constexpr int kBits = 16;
constexpr int kBlock = 40; // block size of a bit in pixels

// Draws the frame's number in the top row of blocks, one block per bit.
void PaintNumber(QImage& image, std::int64_t index)
{
    image.fill(qRgb(90, 90, 90));
    for (int bit = 0; bit < kBits; ++bit) {
        const QRgb colour = ((index >> bit) & 1) ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        for (int y = 0; y < kBlock; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            std::fill(line + bit * kBlock, line + (bit + 1) * kBlock, colour);
        }
    }
}

struct StreamStats
{
    std::mutex mutex;
    std::vector<Clock::time_point> pushed = std::vector<Clock::time_point>(1 << kBits);
    std::vector<double> latenciesMs;
    int decoded = 0;
};

// An in-process client: decodes the stream to grey pixels and reads each frame's number.
void RunClient(const QString& url, StreamStats& stats, const std::atomic<bool>& stop,
               Clock::time_point measureFrom)
{
    const QByteArray description = "rtspsrc location=" + url.toUtf8() +
                                   " latency=0 protocols=tcp ! rtph264depay ! avdec_h264 ! videoconvert ! "
                                   "video/x-raw,format=GRAY8 ! appsink name=sink sync=false max-buffers=50";
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.constData(), &error);
    if (!pipeline) {
        std::fprintf(stderr, "client: %s\n", error ? error->message : "?");
        return;
    }
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    while (!stop) {
        GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 100 * GST_MSECOND);
        if (!sample)
            continue;
        const Clock::time_point now = Clock::now();
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        GstMapInfo map;
        if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            // The grey rows are padded to four bytes.
            const int stride = (kWidth + 3) & ~3;
            std::int64_t index = 0;
            for (int bit = 0; bit < kBits; ++bit)
                if (map.data[(kBlock / 2) * stride + bit * kBlock + kBlock / 2] > 128)
                    index |= std::int64_t(1) << bit;
            gst_buffer_unmap(buffer, &map);
            const std::lock_guard<std::mutex> lock(stats.mutex);
            const Clock::time_point pushed = stats.pushed[std::size_t(index)];
            if (now >= measureFrom && pushed.time_since_epoch().count() != 0) {
                ++stats.decoded;
                stats.latenciesMs.push_back(std::chrono::duration<double, std::milli>(now - pushed).count());
            }
        }
        gst_sample_unref(sample);
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
}

double ProcessCpuSeconds()
{
    timespec time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return double(time.tv_sec) + double(time.tv_nsec) * 1e-9;
}

double Percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    gst_init(&argc, &argv);
    BenchStreamDevices devices{{{kWidth, kHeight, kFps, PaintNumber},
                                {kWidth, kHeight, kFps, PaintNumber},
                                {kWidth, kHeight, kFps, PaintNumber}}};
    std::array<StreamStats, 3> stats;
    const std::vector<VideoStream> streams = MakeBenchStreams(devices, kFps);
    RtspServerConfig config;
    config.port = 0;
    VideoServer server(config, streams);
    server.Start();

    std::atomic<bool> stop{false};
    const Clock::time_point start = Clock::now();
    const Clock::time_point measureFrom = start + std::chrono::seconds(kWarmUpSeconds);
    std::vector<std::thread> clients;
    for (std::size_t i = 0; i < devices.size(); ++i)
        clients.emplace_back(
            RunClient, QString("rtsp://127.0.0.1:%1/%2").arg(server.GetBoundPort()).arg(kBenchStreamNames[i]),
            std::ref(stats[i]), std::cref(stop), measureFrom);

    double cpuAtMeasure = 0;
    bool cpuTaken = false;
    std::int64_t index = 0;
    Clock::time_point next = start;
    while (Clock::now() < start + std::chrono::seconds(kSeconds)) {
        std::this_thread::sleep_until(next);
        next += std::chrono::microseconds(1'000'000 / kFps);
        if (!cpuTaken && Clock::now() >= measureFrom) {
            cpuAtMeasure = ProcessCpuSeconds();
            cpuTaken = true;
        }
        ++index;
        for (std::size_t i = 0; i < devices.size(); ++i) {
            {
                const std::lock_guard<std::mutex> lock(stats[i].mutex);
                stats[i].pushed[std::size_t(index) & ((1 << kBits) - 1)] = Clock::now();
            }
            devices[i].Push(index);
        }
    }
    const double cpu = ProcessCpuSeconds() - cpuAtMeasure;
    const double seconds = kSeconds - kWarmUpSeconds;
    stop = true;
    for (std::thread& client : clients)
        client.join();
    server.Stop();

    std::printf("%-6s %12s %14s %14s %14s\n", "stream", "frames/s", "median ms", "p95 ms", "CPU %/stream");
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const std::lock_guard<std::mutex> lock(stats[i].mutex);
        std::printf("%-6s %12.1f %14.1f %14.1f %14.1f\n", kBenchStreamNames[i], stats[i].decoded / seconds,
                    Percentile(stats[i].latenciesMs, 0.5), Percentile(stats[i].latenciesMs, 0.95),
                    100.0 * cpu / seconds / double(devices.size()));
    }
    return 0;
}
