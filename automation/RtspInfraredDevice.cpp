/*
 * Turns the document's infrared picture into video frames and measurement headers that the
 * server's threads can fetch. The constructor fixes the picture size and sets up two time grids.
 * PushFrame then looks up the slot of the given time on each grid, and makes a header or a picture
 * only for a slot later than the last one used.
 */
#include "automation/RtspInfraredDevice.h"

#include "automation/RawImageStreamer.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocPainter.h"
#include "document/ThermoDrawer.h"

namespace tessaro {

RtspInfraredDevice::RtspInfraredDevice(ThermoDoc& document, std::pair<int, int> videoFrameTime,
                                       std::pair<int, int> headerFrameTime, QDateTime gridStart)
    : m_drawer(std::make_unique<ThermoDrawerStandard>(
          document, DpiSource{}, ThermoDrawerStandard::LayoutLargeZoomAtLeast1, QColor(Qt::white))),
      m_video(videoFrameTime.first, videoFrameTime.second, gridStart),
      m_headerGrid(headerFrameTime.first, headerFrameTime.second, gridStart)
{
    QRect out;
    m_drawer->Draw(out, nullptr, true);
    m_width = out.width();
    m_height = out.height();
}

RtspInfraredDevice::~RtspInfraredDevice() = default;

VideoStreamDevice::HeaderBlock RtspInfraredDevice::MeasurementHeader(ThermoDoc& document)
{
    const CThermo* image = document.GetThermo();
    if (!image)
        return nullptr;
    return std::make_shared<const std::vector<unsigned char>>(
        RawImageStreamer::EncodeMeasurementHeader(*image));
}

VideoStreamDevice::HeaderBlock RtspInfraredDevice::HeaderData() const
{
    const std::lock_guard<std::mutex> lock(m_headerMutex);
    return m_header;
}

void RtspInfraredDevice::PushFrame(ThermoDoc& document, const QDateTime& timeUtc)
{
    if (!AreFramesWanted())
        return;
    HeaderBlock header;
    const std::int64_t headerIndex = m_headerGrid.FrameIndex(timeUtc);
    // If the last header slot was 3, a push still in slot 3 stores a null header and one in slot 4
    // stores a new one.
    if (headerIndex >= 0 && headerIndex > m_lastHeaderIndex) {
        if (m_headerMaker)
            header = m_headerMaker(document);
        m_lastHeaderIndex = headerIndex;
    }
    {
        // The header is made before the lock is taken, so threads in HeaderData wait only for the
        // pointer to be replaced.
        const std::lock_guard<std::mutex> lock(m_headerMutex);
        m_header = std::move(header);
    }
    const std::int64_t index = m_video.FrameIndex(timeUtc);
    if (index < 0 || index <= GetFrameIndex())
        return;
    QImage bitmap = ThermoDocPainter::RenderToBitmap(*m_drawer, true);
    if (bitmap.isNull())
        return;
    SetFrame(std::make_shared<const QImage>(std::move(bitmap)), index);
}

} // namespace tessaro
