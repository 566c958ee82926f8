/*
 * Implements the two kinds of preview picture. The visual kind takes its image once at
 * construction and paints it from there, while the infrared kind keeps no pixels and has its
 * thermal picture render on every request.
 */
#include "document/PreviewPicture.h"

#include "platform/norvaly/CVisualImage.h"

#include <QPainter>
#include <QRegion>

namespace tessaro {

namespace {

void DrawKeepingAspect(QPainter& painter, const QImage& image, const QRect& target, const QColor& fill)
{
    const QRect drawn =
        image.isNull() ? QRect() : ThermoPicture::KeepRectAspectRatio(target, image.width(), image.height());
    if (!drawn.isEmpty())
        painter.drawImage(drawn, image);
    // Filling only what the image leaves free avoids painting pixels twice; a null image leaves
    // the whole target to the fill.
    for (const QRect& margin : QRegion(target).subtracted(QRegion(drawn)))
        painter.fillRect(margin, fill);
}

} // namespace

PreviewPictureBase::PreviewPictureBase(std::shared_ptr<const CVisualImage> visual, CString path)
    : m_visual(std::move(visual)), m_path(std::move(path))
{
    if (m_visual)
        m_image = m_visual->GetImage();
}

PreviewPictureBase::PreviewPictureBase(QImage image, CString path)
    : m_image(std::move(image)), m_path(std::move(path))
{}

void PreviewPictureBase::Draw(QPainter& painter, const QRect& target, const QColor& fill)
{
    DrawKeepingAspect(painter, m_image, target, fill);
}

bool PreviewPictureBase::IsSame(const PreviewPictureBase& other) const
{
    if (m_path != other.m_path)
        return false;
    // The pointer test spares comparing bytes when both share one visual. If just one side has
    // encoded bytes, the pictures differ even with equal pixels.
    if (m_visual && other.m_visual)
        return m_visual == other.m_visual || m_visual->Encoded() == other.m_visual->Encoded();
    return !m_visual && !other.m_visual && m_image == other.m_image;
}

QImage PreviewPictureThermo::GetImage()
{
    return m_picture->RenderToBitmap(QRect(0, 0, m_picture->GetWidth(), m_picture->GetHeight()));
}

void PreviewPictureThermo::Draw(QPainter& painter, const QRect& target, const QColor& fill)
{
    m_picture->Draw(painter, target, true, fill);
}

} // namespace tessaro
