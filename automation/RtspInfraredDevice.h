#pragma once
// RtspInfraredDevice: the "ir" stream's device: the live document's infrared picture with its
// palette scale, laid out at the standard zoom (96 dpi, never below 1:1), rendered on its own
// frame-time grid, and the measurement header of the image on a grid of its own (at most twice a
// second). The header is the current image's measurement header as the RTP image stream sends it
// (RawImageStreamer::EncodeMeasurementHeader); another header maker may be given instead.
//
// PushFrame runs on the user-interface thread; the video server reads the frame and the header
// from its own threads (VideoStreamDevice).
#include "platform/vossik/VideoStreamDevice.h"

#include <functional>
#include <memory>

namespace tessaro {

class ThermoDoc;
class ThermoDrawerStandard;

class RtspInfraredDevice final : public VideoStreamDevice
{
public:
    // Makes the header block of the document's current image.
    using HeaderMaker = std::function<HeaderBlock(ThermoDoc& document)>;
    // The measurement header of the document's current image (null without an image).
    static HeaderBlock MeasurementHeader(ThermoDoc& document);

    // The document must outlive the device. Frame times are (numerator, denominator) seconds.
    RtspInfraredDevice(ThermoDoc& document, std::pair<int, int> videoFrameTime,
                       std::pair<int, int> headerFrameTime,
                       QDateTime gridStart = QDateTime::currentDateTimeUtc());
    ~RtspInfraredDevice() override;

    bool HasHeaderData() const override { return true; }
    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    std::pair<int, int> FrameTime() const override
    {
        return {m_video.GetNumerator(), m_video.GetDenominator()};
    }
    QDateTime GetFrame0TimeUTC() const override { return m_video.GetStart(); }
    HeaderBlock HeaderData() const override;

    void SetHeaderMaker(HeaderMaker maker) { m_headerMaker = std::move(maker); }

    // Takes the document's picture at the time when a listener wants frames: the header at a new
    // header slot (cleared at any other push), the picture at a new video slot.
    void PushFrame(ThermoDoc& document, const QDateTime& timeUtc);

private:
    std::unique_ptr<ThermoDrawerStandard> m_drawer;
    int m_width = 0;
    int m_height = 0;
    RtspDeviceFrameTime m_video;
    RtspDeviceFrameTime m_headerGrid;
    std::int64_t m_lastHeaderIndex = -1;
    HeaderMaker m_headerMaker = MeasurementHeader;
    mutable std::mutex m_headerMutex; // guards m_header
    HeaderBlock m_header;
};

} // namespace tessaro
