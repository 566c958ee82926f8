#pragma once
// Test support of the video server: a device that makes a moving test pattern, a pump that feeds
// it at a rate from a thread of its own while a client reads, the command-line clients (ffprobe,
// ffmpeg) run with a time bound, and a bare RTSP request on a socket.
#include "platform/vossik/VideoStreamDevice.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTcpSocket>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <numeric>
#include <thread>
#include <vector>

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

// ffprobe's description of the stream's first video track: "codec_name=...", "width=...",
// "height=...".
inline ClientResult ProbeStream(const QString& url, int timeoutMs = 20000)
{
    return RunClient("ffprobe",
                     {"-v", "error", "-rtsp_transport", "tcp", "-timeout", "8000000", "-select_streams",
                      "v:0", "-show_entries", "stream=codec_name,width,height", "-of",
                      "default=noprint_wrappers=1", url},
                     timeoutMs);
}

// ffmpeg reading the stream's first video track over TCP into nothing, with `input` options
// before the URL and `output` options after it; what it reports is in the result's err.
inline ClientResult RunFfmpeg(const QString& url, const QStringList& input, const QStringList& output,
                              int timeoutMs)
{
    const QStringList common{"-nostdin",        "-hide_banner", "-v",       "info",
                             "-rtsp_transport", "tcp",          "-timeout", "8000000"};
    const QStringList source{"-i", url, "-map", "0:v:0"};
    const QStringList sink{"-f", "null", "-"};
    const QStringList arguments = common + input + source + output + sink;
    return RunClient("ffmpeg", arguments, timeoutMs);
}

// The frame rate the stream declares: the timing of its H.264 sequence parameter set as the
// server sends it ("10/1" for time_scale 20 and num_units_in_tick 1), read by ffmpeg's header
// trace; empty without timing. Unlike ffprobe's r_frame_rate, which guesses the rate from the
// time stamps of the frames that arrived, this does not depend on how fast the machine runs.
inline QString DeclaredFrameRate(const QString& url, int timeoutMs = 20000)
{
    const ClientResult result =
        RunFfmpeg(url, {}, {"-c", "copy", "-bsf:v", "trace_headers", "-frames:v", "1"}, timeoutMs);
    const auto field = [&](const QString& name) {
        const QRegularExpression pattern(QStringLiteral("\\s%1\\s+\\S+\\s+=\\s+(\\d+)").arg(name));
        const QRegularExpressionMatch match = pattern.match(result.err);
        return match.hasMatch() ? match.captured(1).toLongLong() : 0;
    };
    const qint64 tick = field("num_units_in_tick");
    const qint64 scale = field("time_scale");
    if (tick <= 0 || scale <= 0)
        return QString();
    // Two fields make a frame.
    const qint64 divisor = std::gcd(scale, 2 * tick);
    return QString("%1/%2").arg(scale / divisor).arg(2 * tick / divisor);
}

// ffmpeg decoding at least `frames` pictures of the stream, listing each decoded picture (the
// showinfo filter's "pts:" lines, with the stream's own time stamps) before any frame-rate
// conversion.
inline ClientResult DecodePictures(const QString& url, int frames, int timeoutMs = 30000)
{
    return RunFfmpeg(url, {"-copyts"},
                     {"-vf", "showinfo", "-fps_mode", "passthrough", "-frames:v", QString::number(frames)},
                     timeoutMs);
}

// The presentation times of the pictures DecodePictures listed, in decoding order.
inline std::vector<qint64> PictureTimes(const QString& ffmpegOutput)
{
    std::vector<qint64> times;
    static const QRegularExpression pattern(QStringLiteral("\\] n:\\s*\\d+ pts:\\s*(-?\\d+)"));
    for (QRegularExpressionMatchIterator it = pattern.globalMatch(ffmpegOutput); it.hasNext();)
        times.push_back(it.next().captured(1).toLongLong());
    return times;
}

// The lines in which the H.264 decoder or ffmpeg reports a damaged picture or lost packets.
inline QStringList DecodeComplaints(const QString& ffmpegOutput)
{
    QStringList complaints;
    for (const QString& line : ffmpegOutput.split('\n'))
        if (line.contains("[h264 @") || line.contains("corrupt") || line.contains("concealing") ||
            line.contains("RTP: missed"))
            complaints.push_back(line);
    return complaints;
}

// The status line of the server's answer to a DESCRIBE of the URL on an open connection
// ("RTSP/1.0 200 OK"); empty when none came within the time.
inline QString DescribeStatus(QTcpSocket& socket, const QString& url, int timeoutMs = 10000)
{
    static int sequence = 0;
    const QByteArray request = "DESCRIBE " + url.toUtf8() +
                               " RTSP/1.0\r\nCSeq: " + QByteArray::number(++sequence) +
                               "\r\nAccept: application/sdp\r\n\r\n";
    socket.write(request);
    // The answer: its head and a body of the length it names (the SDP of a success).
    static const QRegularExpression length(QStringLiteral("\r\nContent-Length:\\s*(\\d+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    QByteArray answer;
    const auto complete = [&] {
        const qsizetype head = answer.indexOf("\r\n\r\n");
        if (head < 0)
            return false;
        const QRegularExpressionMatch match = length.match(QString::fromUtf8(answer.left(head + 2)));
        return answer.size() >= head + 4 + (match.hasMatch() ? match.captured(1).toInt() : 0);
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!complete() && socket.state() == QAbstractSocket::ConnectedState &&
           std::chrono::steady_clock::now() < end) {
        socket.waitForReadyRead(20);
        answer += socket.readAll();
    }
    return complete() ? QString::fromUtf8(answer.left(answer.indexOf("\r\n"))) : QString();
}

// ffmpeg decoding `frames` frames of the stream into nothing; the decoded count is on stderr
// ("frame=  50").
inline ClientResult DecodeStream(const QString& url, int frames, int timeoutMs = 30000)
{
    return RunClient("ffmpeg",
                     {"-nostdin", "-hide_banner", "-v", "verbose", "-rtsp_transport", "tcp", "-timeout",
                      "8000000", "-i", url, "-frames:v", QString::number(frames), "-f", "null", "-"},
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
