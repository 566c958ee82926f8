#pragma once
// The simulated stream device the RTSP benchmarks feed the video server with: a picture of a fixed
// size at a fixed frame rate, painted by the benchmark for each frame and pushed only while the
// server wants frames, as the program's devices do; and the three streams the benchmarks serve.
#include "platform/vossik/VideoServer.h"
#include "platform/vossik/VideoStreamDevice.h"

#include <QDateTime>
#include <QImage>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace tessaro::bench {

class BenchStreamDevice final : public VideoStreamDevice
{
public:
    // Paints frame `index` into an image of the device's size (QImage::Format_RGB32).
    using Painter = void (*)(QImage& image, std::int64_t index);

    BenchStreamDevice(int width, int height, int fps, Painter paint)
        : m_width(width), m_height(height), m_fps(fps), m_paint(paint)
    {}

    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    std::pair<int, int> FrameTime() const override { return {1, m_fps}; }
    QDateTime GetFrame0TimeUTC() const override { return m_start; }

    // Paints and pushes frame `index` when one is wanted; false when none is.
    bool Push(std::int64_t index)
    {
        if (!AreFramesWanted())
            return false;
        QImage image(m_width, m_height, QImage::Format_RGB32);
        m_paint(image, index);
        SetFrame(std::make_shared<const QImage>(std::move(image)), index);
        return true;
    }

private:
    const int m_width;
    const int m_height;
    const int m_fps;
    const Painter m_paint;
    const QDateTime m_start = QDateTime::currentDateTimeUtc();
};

// The names of the three streams, one per device.
inline constexpr std::array<const char*, 3> kBenchStreamNames{"ir", "vis", "scr"};
using BenchStreamDevices = std::array<BenchStreamDevice, 3>;

// The server's streams of the devices (which must outlive the server) at `fps` frames per second.
inline std::vector<VideoStream> MakeBenchStreams(BenchStreamDevices& devices, int fps)
{
    std::vector<VideoStream> streams;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        VideoStream stream;
        stream.settings.name = kBenchStreamNames[i];
        stream.settings.fps = fps;
        stream.device = &devices[i];
        streams.push_back(stream);
    }
    return streams;
}

} // namespace tessaro::bench
