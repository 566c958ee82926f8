#include "document/ThermoDocPainter.h"

#include "document/ThermoDoc.h"
#include "document/ThermoDocDrawSnapshot.h"
#include "document/ThermoDocZoom.h"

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
    return ThermoDocDrawSnapshot::Capture(m_document, dpi, options).RenderFitted(size, background);
}

} // namespace tessaro
