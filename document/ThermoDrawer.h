#pragma once
// The drawers that lay a thermal image document's picture out beside its palette scale for
// pictures, vector pictures, reports, printing and snapshots.
//
// ThermoDrawerWithScale::Draw always computes the output rectangle (origin 0,0) and paints only
// when a painter is given, so callers measure first and then make a device of that size.
// ThermoDrawerStandard lays the whole picture out at a size chosen by its layout mode;
// ThermoDrawerClient paints what the document's view shows in its window. Both paint the
// document without handles, frames or grid (drawing options 0, fusion allowed). While the styler
// puts bitmaps into vector output (GraphicRepository::IsBitmapInMetafile) the picture is first
// rendered into a bitmap and copied, else it is painted straight into the painter.
// User-interface thread only (they read the document).
#include "platform/dravune/DpiSource.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>

#include <functional>

class QPainter;

namespace tessaro {

class ThermoDoc;
class ThermoView;

// A new image of `size` filled with `background` and painted by `paint`; null for an empty size or
// when the image cannot be allocated.
QImage RenderOnBackground(QSize size, const QColor& background, const std::function<void(QPainter&)>& paint);

class ThermoDrawerWithScale
{
public:
    virtual ~ThermoDrawerWithScale() = default;
    // Sets `out` to the output rectangle at (0, 0); with a painter, paints into it.
    virtual void Draw(QRect& out, QPainter* painter, bool withScale) = 0;
};

class ThermoDrawerStandard : public ThermoDrawerWithScale
{
public:
    // Layout modes.
    static constexpr int LayoutStandardZoom = 0;      // the image's standard zoom at dpi / 96
    static constexpr int LayoutLargeZoom = 1;         // the standard zoom at 1.5 x dpi / 96
    static constexpr int LayoutFixedSize = 2;         // a fixed output size (1:1 without one)
    static constexpr int LayoutLargeZoomAtLeast1 = 3; // as mode 1, but never below 1

    ThermoDrawerStandard(ThermoDoc& document, DpiSource dpi, int layoutMode, const QColor& background);
    // Mode 2 with the output size (width and height 0: the picture at 1:1).
    void ThermoDrawerStandardFixed(int width, int height);

    void Draw(QRect& out, QPainter* painter, bool withScale) override;
    // The whole picture fitted into a bitmap of `size` over the background (the displayed image
    // size when width or height is 0); null when no bitmap can be made.
    QImage RenderPicture(QSize size) const;

    int GetLayoutMode() const { return m_layoutMode; }
    DpiSource GetDpi() const { return m_dpi; }

private:
    // The picture's size as the layout mode gives it (without the scale).
    QSize PictureSize(bool withScale) const;
    QSize DisplayedImageSize() const;

    ThermoDoc& m_document;
    DpiSource m_dpi;
    int m_layoutMode;
    int m_fixedWidth = 0;
    int m_fixedHeight = 0;
    QColor m_background;
};

class ThermoDrawerClient : public ThermoDrawerWithScale
{
public:
    // Distance between the window's picture and the scale (pixels).
    static constexpr int ScaleGap = 7;

    ThermoDrawerClient(ThermoDoc& document, ThermoView& view, const QColor& background);

    void Draw(QRect& out, QPainter* painter, bool withScale) override;
    // What the view shows, painted at the view's scroll position clipped to its window.
    void DrawView(QPainter& painter) const;
    // The same into a bitmap of the window's size over the background.
    QImage RenderView() const;

private:
    ThermoDoc& m_document;
    ThermoView& m_view;
    QColor m_background;
};

} // namespace tessaro
