/*
 * Supplies video frames from the visible image of the document's current image, at a size the
 * constructor fixes for the device's lifetime.
 */
#include "automation/RtspVisibleDevice.h"

#include "document/ThermoDoc.h"
#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/CVisualImage.h"

namespace tessaro {

RtspVisibleDevice::RtspVisibleDevice(ThermoDoc& document, std::pair<int, int> videoFrameTime,
                                     QDateTime gridStart)
    : m_video(videoFrameTime.first, videoFrameTime.second, gridStart)
{
    const QImage visible = GetVisibleImage(document);
    if (!visible.isNull()) {
        m_width = visible.width();
        m_height = visible.height();
    }
}

QImage RtspVisibleDevice::GetVisibleImage(const ThermoDoc& document)
{
    const CThermo* thermo = document.GetThermo();
    if (!thermo || !thermo->GetVisualImage())
        return QImage();
    return thermo->GetVisualImage()->GetImage();
}

void RtspVisibleDevice::PushFrame(ThermoDoc& document, const QDateTime& timeUtc)
{
    if (!AreFramesWanted())
        return;
    const std::int64_t index = m_video.FrameIndex(timeUtc);
    if (index < 0 || index <= GetFrameIndex())
        return;
    QImage visible = GetVisibleImage(document);
    // No frame is set in this case, so the push leaves the device as it was.
    if (visible.isNull())
        return;
    // Width and Height stay as constructed, so an 800 x 600 image on a 640 x 480 device is scaled
    // down; proportions are not kept if they differ.
    if (visible.size() != QSize(m_width, m_height))
        visible = visible.scaled(m_width, m_height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    SetFrame(std::make_shared<const QImage>(visible.convertToFormat(QImage::Format_RGB32)), index);
}

} // namespace tessaro
