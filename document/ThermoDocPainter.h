#pragma once
// ThermoDocPainter: whole-picture layouts of a document for windows that show it scaled to a
// rectangle (the zoom preview, bitmaps of the picture). It fits the document's oriented picture
// into a target at its aspect ratio and renders the fitted picture into a new image.
// User-interface thread only (it reads the document); the rendering itself goes through a
// ThermoDocDrawSnapshot, which other threads may use.
#include "platform/dravune/ImageTransform.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace tessaro {

class ThermoDoc;

class ThermoDocPainter
{
public:
    explicit ThermoDocPainter(ThermoDoc& document) : m_document(document) {}

    // A copy of the document's transform scaled so that the picture fits `target`, and the
    // fitted rectangle's top-left. Nothing happens for an empty target.
    void FitTransform(const QRect& target, ImageTransform& out, QPoint& origin) const;
    // The picture's rectangle, in target coordinates, under FitTransform; empty for an empty target.
    QRect GetFittedImageRect(const QRect& target) const;
    // The whole picture with its analysis objects fitted into an image of `size` over
    // `background`, painted with `options` (see ThermoDocDrawContext) at `dpi`.
    QImage RenderFitted(const QSize& size, const QColor& background, int dpi, int options) const;

private:
    ThermoDoc& m_document;
};

} // namespace tessaro
