#pragma once
// COnImageProfileDrawer: draws a profile's values as a curve onto the image beside the segment of
// the line they were sampled along. The curve runs parallel to the segment, on the side to the
// right of its direction (turned by +90 degrees in view coordinates, y down), with the value scale's
// minimum on a baseline `offset` pixels away from the line and its maximum a further `height`
// pixels out; both sizes are 6 and 40 pixels at 96 dpi and the standard zoom. The baseline is drawn
// in the second colour, the curve in the first with a one-pixel outline of the second colour.
// Values that are the no-value marker break the curve. User-interface thread only.
#include "platform/dravune/DpiSource.h"

#include <QColor>
#include <QPoint>
#include <QRect>

#include <vector>

class QPainter;

namespace tessaro {

class COnImageProfileDrawer
{
public:
    static constexpr int BaseOffset = 6;
    static constexpr int BaseHeight = 40;

    void SetValues(const std::vector<double>& values) { m_values = values; }
    const std::vector<double>& GetValues() const { return m_values; }
    void SetZoom(double zoom, DpiSource dpi);
    void SetColors(const QColor& first, const QColor& second);
    // The values at `minimum` lie on the baseline, those at `maximum` at the full height; values
    // outside are clamped.
    void SetValuesScale(double minimum, double maximum);
    void SetProfileSegment(const QPoint& start, const QPoint& end);
    // Draws values first..last (indices into the values, clamped to them) along the current segment.
    void DrawProfileSegment(QPainter& painter, std::size_t first, std::size_t last) const;
    // A short mark across the curve's band at the segment's end point `at`.
    void DrawSegmentBound(QPainter& painter, const QPoint& at) const;
    // The rectangle united with the band the current segment's curve may cover.
    QRect EstimatePaintRect(const QRect& rect) const;

    // The view point of a value's place: fraction t along the segment, value v.
    QPointF CurvePoint(double t, double v) const;

private:
    double Offset() const;
    double Height() const;
    // The unit normal to the right of the segment (0, 0 for a segment of no length).
    QPointF Normal() const;

    std::vector<double> m_values;
    double m_zoom = 1.0;
    DpiSource m_dpi;
    QColor m_first = Qt::white;
    QColor m_second = Qt::gray;
    double m_minimum = 0.0;
    double m_maximum = 1.0;
    QPoint m_start;
    QPoint m_end;
};

} // namespace tessaro
