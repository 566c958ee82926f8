#include "document/ThermoDocPainter.h"

#include "document/ThermoDoc.h"
#include "document/ThermoDocDrawContext.h"
#include "document/ThermoDocDrawSnapshot.h"
#include "document/ThermoDocZoom.h"

#include <QPainter>

namespace tessaro {

void ThermoDocPainter::FitTransform(const QRect& target, ImageTransform& out, QPoint& origin) const
{
    ThermoDocDrawSnapshot::FitTransform(ThermoDocZoom::Of(m_document).GetImageTransform(), target, out,
                                        origin);
}

QRect ThermoDocPainter::GetFittedImageRect(const QRect& target) const
{
    if (target.isEmpty())
        return QRect();
    ImageTransform fitted(1000, 1000);
    QPoint origin;
    FitTransform(target, fitted, origin);
    const QRect image(QPoint(0, 0), fitted.GetImageSize());
    return fitted.Image2View(image, ImageTransform::ModeAll)
        .translated(origin - fitted.GetOffset().toPoint());
}

QImage ThermoDocPainter::RenderFitted(const QSize& size, const QColor& background, int dpi, int options) const
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(background);
    QPainter painter(&image);
    ThermoDocDrawContext(m_document, dpi, options).DrawFitted(painter, QRect(QPoint(0, 0), size));
    return image;
}

} // namespace tessaro
