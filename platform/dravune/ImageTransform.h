#pragma once
// ImageTransform: the mapping between an image's pixel plane and a view plane. It combines an
// orientation (one of the eight rotate-flip types), a zoom given as a fraction and an offset.
//
// Coordinates: image coordinates have the origin at the image's top-left corner, one unit per
// pixel; pixel (x, y) covers [x, x + 1) x [y, y + 1). View coordinates are the zoomed, oriented
// plane; without an offset the image's top-left lands at the view origin.
//
// Rotate-flip types (how a point (x, y) of the oriented image maps back to the image of width W
// and height H): 0 (x, y); 1 (y, H - x); 2 (W - x, H - y); 3 (W - y, x); 4 (W - x, y);
// 5 (y, x); 6 (x, H - y); 7 (W - y, H - x). Types 1, 3, 5 and 7 swap the axes.
//
// A plain value type; any thread.
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QTransform>

namespace tessaro {

class ImageTransform
{
public:
    // Mapping modes of the rectangle conversions: bits that choose what is applied.
    static constexpr int ModeOrientation = 2; // the rotate-flip type
    static constexpr int ModeZoom = 4;        // the zoom and the offset
    static constexpr int ModeAll = 7;         // everything (bit 0 is accepted and ignored)

    ImageTransform() = default;
    ImageTransform(int width, int height);

    void SetImageSize(int width, int height);
    QSize GetImageSize() const { return QSize(m_width, m_height); }
    // The image size after the rotate-flip type (width and height swapped under axis switch).
    QSize GetRotatedSize() const;

    // The zoom as a fraction numerator / denominator, the same on both axes. Non-positive parts
    // are ignored (the transform keeps its scale). The y pair, when both are positive, gives the
    // vertical axis its own scale (SetRectTransform uses it); 0, 0 means "as x".
    void SetScale(int numerator, int denominator, int numeratorY = 0, int denominatorY = 0);
    void GetScale(int& numerator, int& denominator) const;
    double GetScaleRatioX() const { return double(m_numX) / m_denX; }
    double GetScaleRatioY() const { return double(m_numY) / m_denY; }

    int GetRotateFlip() const { return m_rotateFlip; }
    // Types outside 0..7 are taken as 0.
    void SetRotateFlip(int type);
    bool IsAxisSwitch() const { return (m_rotateFlip & 1) != 0; }

    // The view position of the image's top-left corner (after orientation).
    QPointF GetOffset() const { return m_offset; }
    void SetOffset(const QPointF& offset) { m_offset = offset; }

    // Makes `imageRect` of the image, oriented by `rotateFlip`, fill `target` exactly (each axis
    // scaled on its own). Image coordinates stay those of the whole image: the rectangle's
    // top-left maps to the target's top-left.
    void SetRectTransform(const QRect& imageRect, int rotateFlip, const QRect& target);

    // Point conversions. The precise forms map continuous coordinates; the integer forms map a
    // pixel to the pixel containing its mapped top-left (view to image) or to the top-left of its
    // mapped area (image to view).
    QPointF Image2ViewF(const QPointF& point) const;
    QPointF View2ImageF(const QPointF& point) const;
    QPoint Image2View(const QPoint& point) const;
    QPoint View2Image(const QPoint& point) const;
    // Rectangle conversions (pixel areas). Image2View gives the smallest view rectangle that
    // holds the mapped area, edges rounded to the nearest whole pixel; View2Image gives every
    // image pixel the view rectangle touches. Both results are normalised.
    QRect Image2View(const QRect& rect, int mode = ModeAll) const;
    QRect View2Image(const QRect& rect, int mode = ModeAll) const;

    // The whole mapping from image to view as a QTransform (for QPainter).
    QTransform ToQTransform(int mode = ModeAll) const;

    friend bool operator==(const ImageTransform&, const ImageTransform&) = default;

private:
    QTransform Orientation() const;

    int m_width = 1000;
    int m_height = 1000;
    int m_numX = 1;
    int m_denX = 1;
    int m_numY = 1;
    int m_denY = 1;
    int m_rotateFlip = 0;
    QPointF m_offset;
    QPoint m_origin; // image point mapped to the offset (SetRectTransform)
};

} // namespace tessaro
