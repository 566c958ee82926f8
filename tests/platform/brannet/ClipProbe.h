#pragma once
// Reads a written video clip back with FFmpeg's own programs, in child processes that are ended
// when they take too long: ffprobe counts the frames by decoding them and reports size, rate and
// pixel shape; ffmpeg turns the frames into PNG pictures for a look at their pixels.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <vector>

namespace tessaro::test {

// How long one child may take before it is ended and the read counts as failed.
inline constexpr int kClipToolTimeoutMs = 60000;

struct ClipFacts
{
    bool read = false;
    QString format; // container ("avi")
    QString codec;  // "mjpeg"
    int width = 0;
    int height = 0;
    QString rate;         // frames per second as a ratio ("25/1")
    QString sampleAspect; // pixel shape ("1:1"; empty or "0:1" when unknown)
    int frames = -1;      // counted by decoding the whole clip
};

inline bool HaveClipTools()
{
    return !QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty();
}

// Runs the program and answers its standard output; empty when it failed or was ended.
inline QByteArray RunClipTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(kClipToolTimeoutMs))
        return {};
    if (!process.waitForFinished(kClipToolTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

// "file:" makes the tools take the path as a local file whatever it looks like.
inline ClipFacts ProbeClip(const QString& path)
{
    const QByteArray output = RunClipTool(
        QStringLiteral("ffprobe"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
         QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-show_entries"),
         QStringLiteral("stream=codec_name,width,height,r_frame_rate,sample_aspect_ratio,nb_read_frames:"
                        "format=format_name"),
         QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1"),
         QStringLiteral("file:") + QFileInfo(path).absoluteFilePath()});
    ClipFacts facts;
    for (const QByteArray& line : output.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = line.left(equals);
        const QString value = QString::fromUtf8(line.mid(equals + 1)).trimmed();
        if (key == "format_name")
            facts.format = value;
        else if (key == "codec_name")
            facts.codec = value;
        else if (key == "width")
            facts.width = value.toInt();
        else if (key == "height")
            facts.height = value.toInt();
        else if (key == "r_frame_rate")
            facts.rate = value;
        else if (key == "sample_aspect_ratio")
            facts.sampleAspect = value;
        else if (key == "nb_read_frames")
            facts.frames = value.toInt();
    }
    facts.read = !facts.codec.isEmpty();
    return facts;
}

// The clip's frames as pictures, decoded by ffmpeg into `folder`; empty when it failed.
inline std::vector<QImage> DecodeClipFrames(const QString& path, const QString& folder)
{
    const QString pattern = QDir(folder).filePath(QStringLiteral("frame%04d.png"));
    RunClipTool(QStringLiteral("ffmpeg"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"),
                 QStringLiteral("-y"), QStringLiteral("-i"),
                 QStringLiteral("file:") + QFileInfo(path).absoluteFilePath(), QStringLiteral("-f"),
                 QStringLiteral("image2"), QStringLiteral("file:") + pattern});
    std::vector<QImage> frames;
    for (int index = 1;; ++index) {
        QImage frame(
            QDir(folder).filePath(QStringLiteral("frame%1.png").arg(index, 4, 10, QLatin1Char('0'))));
        if (frame.isNull())
            break;
        frames.push_back(frame.convertToFormat(QImage::Format_RGB32));
    }
    return frames;
}

// Whether two colours are alike within what JPEG coding changes in a flat area.
inline bool CloseColour(QRgb a, QRgb b, int tolerance = 12)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

} // namespace tessaro::test
