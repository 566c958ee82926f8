/*
 * Maps times to frame slots and keeps a device's latest picture for readers on other threads.
 * SetFrame stores picture and index together under the mutex, then tells the listeners, who can
 * fetch the picture with FrameBitmap.
 */
#include "platform/vossik/VideoStreamDevice.h"

#include <algorithm>
#include <cmath>

namespace tessaro {

RtspDeviceFrameTime::RtspDeviceFrameTime(int numerator, int denominator, QDateTime start)
    : m_numerator(std::max(numerator, 1)), m_denominator(std::max(denominator, 1)), m_start(std::move(start))
{}

std::int64_t RtspDeviceFrameTime::FrameIndex(const QDateTime& timeUtc) const
{
    const std::int64_t elapsedMs = m_start.msecsTo(timeUtc);
    // Slot = elapsed * denominator / numerator, counted in milliseconds; floor below the start.
    const std::int64_t scaled = elapsedMs * m_denominator;
    const std::int64_t slotMs = std::int64_t(m_numerator) * 1000;
    // Division truncates toward zero, hence the step down for negative remainders. With slots of
    // 1/15 s, 200 ms gives 3000 / 1000 = 3, and -10 ms gives -150 / 1000 = 0, corrected to -1.
    std::int64_t index = scaled / slotMs;
    if (scaled < 0 && scaled % slotMs != 0)
        --index;
    return index;
}

VideoStreamDevice::VideoStreamDevice() = default;
VideoStreamDevice::~VideoStreamDevice() = default;

std::int64_t VideoStreamDevice::GetFrameIndex() const
{
    const std::lock_guard<std::mutex> lock(m_frameMutex);
    return m_frameIndex;
}

SharedBitmap VideoStreamDevice::FrameBitmap() const
{
    const std::lock_guard<std::mutex> lock(m_frameMutex);
    return m_frame;
}

bool VideoStreamDevice::AreFramesWanted()
{
    bool wanted = false;
    m_listeners.NotifySinks(&VideoStreamDeviceEventSink::OnQueryFramesWanted, this, &wanted);
    return wanted;
}

void VideoStreamDevice::SetFrame(SharedBitmap frame, std::int64_t index)
{
    {
        const std::lock_guard<std::mutex> lock(m_frameMutex);
        m_frame = std::move(frame);
        m_frameIndex = index;
    }
    // Sent after the lock is released: a listener calling FrameBitmap from here would otherwise
    // deadlock on the non-recursive mutex.
    m_listeners.NotifySinks(&VideoStreamDeviceEventSink::OnNewFrame, this);
}

} // namespace tessaro
