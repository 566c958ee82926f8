#pragma once
// Test support of the video server: a device that makes a moving test pattern, a pump that feeds
// it at a rate from a thread of its own while a client reads, and the command-line clients
// (ffprobe, ffmpeg) run with a time bound.
#include "platform/vossik/VideoStreamDevice.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <algorithm>

#include <atomic>
#include <chrono>
#include <thread>

namespace tessaro::test {

class PatternDevice final : public VideoStreamDevice
{
public:
    PatternDevice(int width, int height, int fps) : m_width(width), m_height(height), m_grid(1, fps) {}

    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    std::pair<int, int> FrameTime() const override
    {
        return {m_grid.GetNumerator(), m_grid.GetDenominator()};
    }
    QDateTime GetFrame0TimeUTC() const override { return m_grid.GetStart(); }

    // Makes a frame when one is wanted and the slot advanced; true when it made one.
    bool Push(const QDateTime& timeUtc)
    {
        if (!AreFramesWanted())
            return false;
        const std::int64_t index = m_grid.FrameIndex(timeUtc);
        if (index < 0 || index <= GetFrameIndex())
            return false;
        QImage image(m_width, m_height, QImage::Format_RGB32);
        for (int y = 0; y < m_height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < m_width; ++x)
                line[x] = qRgb((x + int(index) * 4) & 255, y & 255, 128);
        }
        SetFrame(std::make_shared<const QImage>(image), index);
        return true;
    }

private:
    int m_width;
    int m_height;
    RtspDeviceFrameTime m_grid;
};

// Pushes frames into the devices every period on a thread of its own while it lives.
class FramePump
{
public:
    template <class... Devices>
    FramePump(std::chrono::milliseconds period, Devices*... devices)
        : m_thread([this, period, devices...] {
              while (!m_stop) {
                  const QDateTime now = QDateTime::currentDateTimeUtc();
                  (devices->Push(now), ...);
                  std::this_thread::sleep_for(period);
              }
          })
    {}
    ~FramePump()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

struct ClientResult
{
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a client program with a time bound (killed when it runs longer). The caller's event loop
// keeps running meanwhile, so that frames delivered on this thread still reach the server.
inline ClientResult RunClient(const QString& program, const QStringList& arguments, int timeoutMs)
{
    QProcess process;
    process.start(program, arguments);
    ClientResult result;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (process.state() != QProcess::NotRunning && std::chrono::steady_clock::now() < end) {
        process.waitForFinished(5);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    result.finished = process.state() == QProcess::NotRunning;
    if (!result.finished) {
        process.kill();
        process.waitForFinished(2000);
    }
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// ffprobe's description of the stream's first video track: "codec_name=...", "width=...", ...
inline ClientResult ProbeStream(const QString& url, int timeoutMs = 20000)
{
    return RunClient("ffprobe",
                     {"-v", "error", "-rtsp_transport", "tcp", "-timeout", "8000000", "-select_streams",
                      "v:0", "-show_entries", "stream=codec_name,width,height,r_frame_rate", "-of",
                      "default=noprint_wrappers=1", url},
                     timeoutMs);
}

// ffmpeg decoding `frames` frames of the stream into nothing; the decoded count is on stderr
// ("frame=  50").
inline ClientResult DecodeStream(const QString& url, int frames, int timeoutMs = 30000)
{
    return RunClient("ffmpeg",
                     {"-nostdin", "-hide_banner", "-v", "verbose", "-rtsp_transport", "tcp", "-timeout", "8000000", "-i", url,
                      "-frames:v", QString::number(frames), "-f", "null", "-"},
                     timeoutMs);
}

// The highest "frame=" count ffmpeg reported.
inline int DecodedFrames(const QString& ffmpegOutput)
{
    int best = 0;
    qsizetype at = 0;
    while ((at = ffmpegOutput.indexOf("frame=", at)) >= 0) {
        at += 6;
        while (at < ffmpegOutput.size() && ffmpegOutput[at] == ' ')
            ++at;
        qsizetype end = at;
        while (end < ffmpegOutput.size() && ffmpegOutput[end].isDigit())
            ++end;
        best = std::max(best, ffmpegOutput.mid(at, end - at).toInt());
    }
    return best;
}

} // namespace tessaro::test
