/*
 * Inverts the marked rectangle on screen and, for CopyToClipboard, has GrabMarkedPicture render
 * the whole current image through the owner's palette scale and cut the marked pixels out of it.
 */
#include "analysis/AnaClipRectObj.h"

#include "analysis/AnaObjectOwner.h"
#include "platform/norvaly/CDIBCreator.h"
#include "platform/norvaly/CThermo.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>

namespace tessaro {

AnaClipRectObj::AnaClipRectObj(AnaObjectOwner* owner, const QRect& imageRect)
    : AnaRectObj(owner, 0, KindClipRect, imageRect)
{
    m_flags &= ~FlagCopyable;
    m_flags &= ~FlagPersistent;
}

AnaClipRectObj::~AnaClipRectObj() = default;

void AnaClipRectObj::Draw(QPainter& painter, int, bool withoutLabel) const
{
    if (withoutLabel)
        return;
    painter.save();
    // This mode flips the pixels already there and ignores the fill colour, so black has no effect
    // on the result.
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.fillRect(GetViewRect(false), Qt::black);
    painter.restore();
}

QImage AnaClipRectObj::GrabMarkedPicture() const
{
    AnaObjectOwner* owner = GetOwner();
    const CThermo* thermo = GetThermo();
    PalScale* scale = owner ? owner->GetPalScale() : nullptr;
    if (!thermo || !scale)
        return QImage();
    // QImage::copy fills parts beyond the image with blank pixels, so the rectangle is clipped
    // first: x -5 to 14 becomes 0 to 14.
    const QRect marked = GetRect().normalized().intersected(thermo->GetImageRect());
    if (marked.isEmpty())
        return QImage();
    CDIBCreator creator;
    const QImage display = creator.CreateDisplayImage(*thermo, *scale);
    if (display.isNull())
        return QImage();
    return display.copy(marked).convertToFormat(QImage::Format_RGB32);
}

bool AnaClipRectObj::CopyToClipboard() const
{
    const QImage picture = GrabMarkedPicture();
    if (picture.isNull())
        return false;
    QGuiApplication::clipboard()->setImage(picture);
    return true;
}

} // namespace tessaro
