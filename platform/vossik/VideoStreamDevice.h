#pragma once
// VideoStreamDevice: a source of pictures for the video server (VideoServer). A device tells its
// size and frame rate, hands out its latest frame as a shared bitmap and, optionally, a block of
// header data, and tells its listeners when a new frame is ready.
//
// Threads: the owner makes frames on its own thread (the user-interface thread in the program); the
// server reads the size, the latest frame and the header from its threads. The listener calls go
// through a thread-safe event source (its own mutex); FrameBitmap and HeaderData return copies
// taken under m_frameMutex, so replacing the latest frame never frees one the server still uses.
#include "platform/dravune/EventSource.h"

#include <QDateTime>
#include <QImage>

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace tessaro {

class VideoStreamDevice;

// A frame shared between the device and the server; immutable once made.
using SharedBitmap = std::shared_ptr<const QImage>;

class VideoStreamDeviceEventSink
{
public:
    virtual ~VideoStreamDeviceEventSink() = default;
    // Sets *wanted when the listener wants frames (left alone otherwise).
    virtual void OnQueryFramesWanted(VideoStreamDevice* device, bool* wanted) = 0;
    // A new frame is ready (FrameBitmap).
    virtual void OnNewFrame(VideoStreamDevice* device) = 0;
};

// A grid of frame slots: one frame every numerator / denominator seconds from a start time.
class RtspDeviceFrameTime
{
public:
    // A numerator or denominator below 1 counts as 1. The grid starts at `start` (UTC).
    RtspDeviceFrameTime(int numerator, int denominator, QDateTime start = QDateTime::currentDateTimeUtc());

    int GetNumerator() const { return m_numerator; }
    int GetDenominator() const { return m_denominator; }
    const QDateTime& GetStart() const { return m_start; }
    // The index of the slot holding the time; negative before the grid's start.
    std::int64_t FrameIndex(const QDateTime& timeUtc) const;

private:
    int m_numerator;
    int m_denominator;
    QDateTime m_start;
};

class VideoStreamDevice
{
public:
    using HeaderBlock = std::shared_ptr<const std::vector<unsigned char>>;

    VideoStreamDevice();
    virtual ~VideoStreamDevice();
    VideoStreamDevice(const VideoStreamDevice&) = delete;
    VideoStreamDevice& operator=(const VideoStreamDevice&) = delete;

    virtual bool HasHeaderData() const { return false; }
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // One frame every first / second seconds.
    virtual std::pair<int, int> FrameTime() const = 0;
    // Adds key/value pairs describing the device (nothing by default).
    virtual void AddDeviceInfo(std::vector<std::pair<QString, QString>>& /*info*/) const {}
    virtual QDateTime GetFrame0TimeUTC() const = 0;
    // Index of the last frame taken; -1 before the first.
    std::int64_t GetFrameIndex() const;
    // The latest frame (null before the first).
    SharedBitmap FrameBitmap() const;
    // The latest header block (null when there is none).
    virtual HeaderBlock HeaderData() const { return nullptr; }
    virtual void Restore() {}

    const EventSourceT<VideoStreamDeviceEventSink>& GetEventSource() const { return m_listeners; }

protected:
    // True when a listener wants frames.
    bool AreFramesWanted();
    // Keeps the frame as the latest one with its index and tells the listeners.
    void SetFrame(SharedBitmap frame, std::int64_t index);

private:
    EventSourceT<VideoStreamDeviceEventSink> m_listeners{true};
    mutable std::mutex m_frameMutex; // guards m_frame and m_frameIndex
    SharedBitmap m_frame;
    std::int64_t m_frameIndex = -1;
};

} // namespace tessaro
