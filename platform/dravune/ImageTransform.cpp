/*
 * Converts points and rectangles between image pixels and a zoomed, rotated or mirrored view. The
 * setters store size, scale, orientation and offset; ToQTransform composes them into a matrix on
 * each call, and the conversions apply that matrix or its inverse. Rectangle edges round to
 * nearest towards the view and outwards towards the image.
 */
#include "platform/dravune/ImageTransform.h"

#include <cmath>

namespace tessaro {

namespace {

// Tolerance against floating-point noise when an edge lies exactly on a pixel boundary.
constexpr double EdgeTolerance = 1e-7;

int FloorEdge(double value)
{
    // An edge computed as 2.99999999 counts as 3, so noise does not pull in pixel 2.
    return int(std::floor(value + EdgeTolerance));
}

int CeilEdge(double value)
{
    return int(std::ceil(value - EdgeTolerance));
}

} // namespace

ImageTransform::ImageTransform(int width, int height)
{
    SetImageSize(width, height);
}

void ImageTransform::SetImageSize(int width, int height)
{
    m_width = width > 0 ? width : 0;
    m_height = height > 0 ? height : 0;
}

QSize ImageTransform::GetRotatedSize() const
{
    return IsAxisSwitch() ? QSize(m_height, m_width) : QSize(m_width, m_height);
}

void ImageTransform::SetScale(int numerator, int denominator, int numeratorY, int denominatorY)
{
    if (numerator > 0 && denominator > 0) {
        m_numX = numerator;
        m_denX = denominator;
        m_numY = numerator;
        m_denY = denominator;
    }
    if (numeratorY > 0 && denominatorY > 0) {
        m_numY = numeratorY;
        m_denY = denominatorY;
    }
}

void ImageTransform::GetScale(int& numerator, int& denominator) const
{
    numerator = m_numX;
    denominator = m_denX;
}

void ImageTransform::SetRotateFlip(int type)
{
    m_rotateFlip = (type >= 0 && type <= 7) ? type : 0;
}

void ImageTransform::SetRectTransform(const QRect& imageRect, int rotateFlip, const QRect& target)
{
    const QRect source = imageRect.normalized();
    SetRotateFlip(rotateFlip);
    m_origin = source.topLeft();
    SetImageSize(source.width(), source.height());
    // Orientation and size must be set by now, because the scale divides by the oriented size. A
    // 200 x 100 source under type 1 turns into 100 x 200, so a 50 x 50 target gives 50/100 across
    // and 50/200 down.
    const QSize rotated = GetRotatedSize();
    SetScale(target.width(), rotated.width(), target.height(), rotated.height());
    m_offset = QPointF(target.topLeft());
}

QTransform ImageTransform::Orientation() const
{
    const double w = m_width;
    const double h = m_height;
    // Image point to oriented point: the inverse of the table in the header.
    switch (m_rotateFlip) {
    // Sends (x, y) to (h - y, x): in a 4 x 3 image the corner (0, 0) lands at (3, 0), the top
    // right.
    case 1:
        return QTransform(0, 1, -1, 0, h, 0);
    case 2:
        return QTransform(-1, 0, 0, -1, w, h);
    case 3:
        return QTransform(0, -1, 1, 0, 0, w);
    case 4:
        return QTransform(-1, 0, 0, 1, w, 0);
    case 5:
        return QTransform(0, 1, 1, 0, 0, 0);
    case 6:
        return QTransform(1, 0, 0, -1, 0, h);
    case 7:
        return QTransform(0, -1, -1, 0, h, w);
    default:
        return QTransform();
    }
}

QTransform ImageTransform::ToQTransform(int mode) const
{
    // QTransform products apply the left factor first. The origin is subtracted before
    // Orientation, whose shifts by w and h hold only for coordinates relative to the source
    // rectangle.
    QTransform result = QTransform::fromTranslate(-m_origin.x(), -m_origin.y());
    if (mode & ModeOrientation)
        result *= Orientation();
    if (mode & ModeZoom) {
        result *= QTransform::fromScale(GetScaleRatioX(), GetScaleRatioY());
        result *= QTransform::fromTranslate(m_offset.x(), m_offset.y());
    }
    return result;
}

QPointF ImageTransform::Image2ViewF(const QPointF& point) const
{
    return ToQTransform().map(point);
}

QPointF ImageTransform::View2ImageF(const QPointF& point) const
{
    return ToQTransform().inverted().map(point);
}

QPoint ImageTransform::Image2View(const QPoint& point) const
{
    // Maps the whole pixel, because mirroring moves its top-left corner to another side. Under
    // type 4 with width 10 and scale 1, pixel 0 covers 9 to 10 and gives 9; the corner alone would
    // give 10.
    return Image2View(QRect(point, QSize(1, 1))).topLeft();
}

QPoint ImageTransform::View2Image(const QPoint& point) const
{
    // Starts from the pixel's centre: in that same mirrored image view pixel 0 maps to 9.5 and so
    // to pixel 9, not to 10 outside the image.
    const QPointF mapped = View2ImageF(QPointF(point) + QPointF(0.5, 0.5));
    return QPoint(int(std::floor(mapped.x())), int(std::floor(mapped.y())));
}

QRect ImageTransform::Image2View(const QRect& rect, int mode) const
{
    const QRect source = rect.normalized();
    if (source.isEmpty())
        return QRect();
    const QRectF mapped = ToQTransform(mode).mapRect(QRectF(source));
    // Each edge is rounded on its own, so adjoining rectangles still share an edge. A small
    // rectangle can shrink to zero width: at scale 1/3, 0 to 1 becomes 0 to 0.
    const int left = int(std::lround(mapped.left()));
    const int top = int(std::lround(mapped.top()));
    const int right = int(std::lround(mapped.right()));
    const int bottom = int(std::lround(mapped.bottom()));
    return QRect(left, top, right - left, bottom - top);
}

QRect ImageTransform::View2Image(const QRect& rect, int mode) const
{
    const QRect source = rect.normalized();
    if (source.isEmpty())
        return QRect();
    const QRectF mapped = ToQTransform(mode).inverted().mapRect(QRectF(source));
    // Rounding outwards keeps partly covered pixels: at scale 2, view columns 3 to 4 map to 1.5 to
    // 2 and give image pixel 1.
    const int left = FloorEdge(mapped.left());
    const int top = FloorEdge(mapped.top());
    const int right = CeilEdge(mapped.right());
    const int bottom = CeilEdge(mapped.bottom());
    return QRect(left, top, right - left, bottom - top);
}

} // namespace tessaro
