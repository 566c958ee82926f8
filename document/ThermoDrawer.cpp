/*
 * Lays out a thermal picture with an optional palette scale to its right and paints both. Each
 * Draw first works out the output rectangle from sizes alone and returns there when it has no
 * painter. With a painter it fills the background, paints the picture through
 * ThermoDocDrawContext, either directly or by way of a bitmap, and adds the scale last. The
 * whole-picture drawer takes its size from the layout mode, while the window drawer takes size,
 * resolution and scroll position from the view.
 */
#include "document/ThermoDrawer.h"

#include "analysis/GraphicRepository.h"
#include "document/PalScaleDrawer.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocDrawContext.h"
#include "document/ThermoDocZoom.h"
#include "document/ThermoPicture.h"
#include "document/ThermoView.h"
#include "platform/norvaly/ImageStandardZoom.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tessaro {

namespace {

// Copies a picture rendered as a bitmap into the painter without smoothing.
void CopyBitmap(QPainter& painter, const QRect& target, const QImage& image)
{
    if (image.isNull())
        return;
    painter.save();
    // Callers render the bitmap at the target's size, so no scaling is wanted here; if the device
    // scales anyway, pixels are repeated instead of blended into colours that are not in the
    // palette.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, image);
    painter.restore();
}

// The scale of the document's current picture into `rect`, when there is a picture.
void DrawScale(QPainter& painter, ThermoDoc& document, DpiSource dpi, const QRect& rect)
{
    ThermoPicture* picture = document.GetPicture();
    if (!picture || picture->IsEmpty() || rect.isEmpty())
        return;
    PalScaleDrawer drawer(picture->GetPalScale(), dpi);
    drawer.SetPalScaleRect(rect);
    drawer.Draw(painter);
}

} // namespace

QImage RenderOnBackground(QSize size, const QColor& background, const std::function<void(QPainter&)>& paint)
{
    // The null image returned here is skipped by CopyBitmap, so an empty picture leaves just the
    // background.
    if (size.isEmpty())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    // A new QImage has undefined contents, so the fill has to come before any painting.
    image.fill(background);
    QPainter painter(&image);
    paint(painter);
    return image;
}

// ---- ThermoDrawerStandard ---------------------------------------------------------------------

ThermoDrawerStandard::ThermoDrawerStandard(ThermoDoc& document, DpiSource dpi, int layoutMode,
                                           const QColor& background)
    : m_document(document), m_dpi(dpi), m_layoutMode(layoutMode), m_background(background)
{}

void ThermoDrawerStandard::ThermoDrawerStandardFixed(int width, int height)
{
    // Replaces the mode given to the constructor. Negative sizes become 0, and a 0 in either
    // direction makes PictureSize fall back to 1:1.
    m_layoutMode = LayoutFixedSize;
    m_fixedWidth = std::max(0, width);
    m_fixedHeight = std::max(0, height);
}

QSize ThermoDrawerStandard::DisplayedImageSize() const
{
    ThermoPicture* picture = m_document.GetPicture();
    if (!picture || picture->IsEmpty())
        return {};
    const QSize size(picture->GetWidth(), picture->GetHeight());
    // A transform that switches the axes shows a 320 x 240 picture as 240 x 320.
    return ThermoDocZoom::Of(m_document).GetImageTransform().IsAxisSwitch() ? size.transposed() : size;
}

QSize ThermoDrawerStandard::PictureSize(bool withScale) const
{
    if (m_layoutMode == LayoutFixedSize && m_fixedWidth > 0 && m_fixedHeight > 0) {
        // The fixed width includes the scale: 400 x 300 with a scale 60 wide leaves 340 x 300 for
        // the picture, and Draw's union brings the total back to 400.
        const int scale = withScale ? PalScaleDrawer::GetGoodWidth(false, m_dpi) : 0;
        return {std::max(0, m_fixedWidth - scale), m_fixedHeight};
    }
    const QSize shown = DisplayedImageSize();
    if (shown.isEmpty())
        return {};
    ThermoPicture* picture = m_document.GetPicture();
    // The standard zoom is taken from the unrotated size, so turning the picture does not change
    // its zoom; only the result below uses the displayed orientation.
    const QSize unswapped(picture->GetWidth(), picture->GetHeight());
    double zoom = 1.0;
    switch (m_layoutMode) {
    case LayoutStandardZoom:
        zoom = GetImageStandardZoom(unswapped, m_dpi.GetRatio());
        break;
    case LayoutLargeZoom:
        zoom = GetImageStandardZoom(unswapped, 1.5 * m_dpi.GetRatio());
        break;
    case LayoutLargeZoomAtLeast1:
        zoom = std::max(1.0, GetImageStandardZoom(unswapped, 1.5 * m_dpi.GetRatio()));
        break;
    default: // a fixed size without a size: 1:1
        break;
    }
    return {int(std::lround(shown.width() * zoom)), int(std::lround(shown.height() * zoom))};
}

void ThermoDrawerStandard::Draw(QRect& out, QPainter* painter, bool withScale)
{
    const QRect picture(QPoint(0, 0), PictureSize(withScale));
    QRect scale;
    if (withScale)
        scale = QRect(picture.width(), 0, PalScaleDrawer::GetGoodWidth(false, m_dpi),
                      std::min(picture.height(), PalScaleDrawer::GetNormalLength(false, m_dpi).second));
    // The scale starts at the picture's right edge and is never taller than it, so the union grows
    // in width only.
    out = withScale ? picture.united(scale) : picture;
    out.moveTo(0, 0);
    if (!painter)
        return;

    const QSize shown = DisplayedImageSize();
    QRect fitted = shown.isEmpty()
                       ? picture
                       : ThermoPicture::KeepRectAspectRatio(picture, shown.width(), shown.height());
    // Centres the picture in the area left of the scale: with out 400 x 300, a scale 60 wide and a
    // fitted size of 320 x 240, it lands at (10, 30). Without a scale the null rectangle's width
    // is 0.
    fitted.moveTo((out.width() - scale.width() - fitted.width()) / 2, (out.height() - fitted.height()) / 2);
    painter->save();
    painter->fillRect(out, m_background);
    if (GetGdiStyler().IsBitmapInMetafile())
        CopyBitmap(*painter, fitted, RenderPicture(fitted.size()));
    else
        ThermoDocDrawContext(m_document, m_dpi.dpi, 0).DrawFitted(*painter, fitted);
    if (withScale) {
        scale.moveTop((out.height() - scale.height()) / 2);
        DrawScale(*painter, m_document, m_dpi, scale);
    }
    painter->restore();
}

QImage ThermoDrawerStandard::RenderPicture(QSize size) const
{
    if (size.width() <= 0 || size.height() <= 0)
        size = DisplayedImageSize();
    return RenderOnBackground(size, m_background, [&](QPainter& painter) {
        ThermoDocDrawContext(m_document, m_dpi.dpi, 0).DrawFitted(painter, QRect(QPoint(0, 0), size));
    });
}

// ---- ThermoDrawerClient -----------------------------------------------------------------------

ThermoDrawerClient::ThermoDrawerClient(ThermoDoc& document, ThermoView& view, const QColor& background)
    : m_document(document), m_view(view), m_background(background)
{}

void ThermoDrawerClient::Draw(QRect& out, QPainter* painter, bool withScale)
{
    const DpiSource dpi{m_view.GetDpi()};
    QRect picture(QPoint(0, 0), m_view.GetViewportRect().size());
    QRect scale;
    if (withScale)
        scale = QRect(picture.width() + ScaleGap, 0, PalScaleDrawer::GetGoodWidth(false, dpi),
                      std::min(picture.height(), PalScaleDrawer::GetNormalLength(false, dpi).second));
    out = withScale ? picture.united(scale) : picture;
    out.moveTo(0, 0);
    if (!painter)
        return;

    // Shortened only after `out` is fixed, so measuring and painting give the same rectangle. A
    // scale as high as the window, say 300, becomes 298 and is centred at 1.
    if (withScale)
        scale.setHeight(std::max(0, scale.height() - 2));
    picture.moveTop((out.height() - picture.height()) / 2);
    scale.moveTop((out.height() - scale.height()) / 2);
    painter->save();
    painter->fillRect(out, m_background);
    if (GetGdiStyler().IsBitmapInMetafile()) {
        CopyBitmap(*painter, picture, RenderView());
    } else {
        painter->translate(picture.topLeft());
        DrawView(*painter);
        // Undone before the scale is drawn, whose rectangle is in the coordinates of `out`.
        painter->translate(-picture.topLeft());
    }
    if (withScale)
        DrawScale(*painter, m_document, dpi, scale);
    painter->restore();
}

void ThermoDrawerClient::DrawView(QPainter& painter) const
{
    const QRect client(QPoint(0, 0), m_view.GetViewportRect().size());
    painter.save();
    // Set before the scroll translation because `client` is in window coordinates; intersecting
    // keeps a clip the caller has already set.
    painter.setClipRect(client, Qt::IntersectClip);
    const QPoint scroll = m_view.GetScrollPosition();
    painter.translate(-scroll);
    // The area is shifted by the scroll position to cancel the translation: at scroll (100, 50)
    // the part starting at (100, 50) lands on the window's origin.
    ThermoDocDrawContext(m_document, m_view.GetDpi(), 0).Draw(painter, client.translated(scroll));
    painter.restore();
}

QImage ThermoDrawerClient::RenderView() const
{
    return RenderOnBackground(m_view.GetViewportRect().size(), m_background,
                              [this](QPainter& painter) { DrawView(painter); });
}

} // namespace tessaro
