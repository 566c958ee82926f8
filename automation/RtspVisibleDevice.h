#pragma once
// RtspVisibleDevice: the "vis" stream's device: the visible image the camera takes with each
// infrared image, at the size of the visible image of the document's current image when the
// device is made (640 x 480 without one), rendered on its own frame-time grid. An image without a
// visible image renders nothing.
//
// PushFrame runs on the user-interface thread; the video server reads the frame from its own
// threads (VideoStreamDevice).
#include "platform/vossik/VideoStreamDevice.h"

namespace tessaro {

class ThermoDoc;

class RtspVisibleDevice final : public VideoStreamDevice
{
public:
    RtspVisibleDevice(ThermoDoc& document, std::pair<int, int> videoFrameTime,
                      QDateTime gridStart = QDateTime::currentDateTimeUtc());

    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    std::pair<int, int> FrameTime() const override
    {
        return {m_video.GetNumerator(), m_video.GetDenominator()};
    }
    QDateTime GetFrame0TimeUTC() const override { return m_video.GetStart(); }

    // Takes the visible image of the document's current image at a new video slot when a listener
    // wants frames.
    void PushFrame(ThermoDoc& document, const QDateTime& timeUtc);

    // The visible image of the document's current image; null without one.
    static QImage GetVisibleImage(const ThermoDoc& document);

private:
    int m_width = 640;
    int m_height = 480;
    RtspDeviceFrameTime m_video;
};

} // namespace tessaro
