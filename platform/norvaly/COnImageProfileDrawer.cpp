/*
 * Turns profile values into a curve beside a line segment. The setters only store state; the
 * segment, values and scale must be set before drawing, and a line of several segments is drawn by
 * setting and drawing each in turn. Curve, bound marks and the paint estimate all use the same
 * normal, offset and height, so the estimated rectangle follows what is painted.
 */
#include "platform/norvaly/COnImageProfileDrawer.h"

#include "platform/norvaly/NoValue.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace tessaro {

void COnImageProfileDrawer::SetZoom(double zoom, DpiSource dpi)
{
    // Zero, negative, infinite and NaN zooms become 1, which keeps the sizes below positive and
    // finite.
    m_zoom = std::isfinite(zoom) && zoom > 0.0 ? zoom : 1.0;
    m_dpi = dpi;
}

void COnImageProfileDrawer::SetColors(const QColor& first, const QColor& second)
{
    m_first = first;
    m_second = second;
}

void COnImageProfileDrawer::SetValuesScale(double minimum, double maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

void COnImageProfileDrawer::SetProfileSegment(const QPoint& start, const QPoint& end)
{
    m_start = start;
    m_end = end;
}

double COnImageProfileDrawer::Offset() const
{
    // At zoom 2 and 144 dpi the factor is 3, giving an offset of 18 pixels and a height of 120.
    return BaseOffset * m_zoom * m_dpi.dpi / 96.0;
}

double COnImageProfileDrawer::Height() const
{
    return BaseHeight * m_zoom * m_dpi.dpi / 96.0;
}

QPointF COnImageProfileDrawer::Normal() const
{
    const double dx = m_end.x() - m_start.x();
    const double dy = m_end.y() - m_start.y();
    const double length = std::hypot(dx, dy);
    if (length <= 0.0)
        return QPointF(0.0, 0.0);
    // With y pointing down, a segment running left to right has the normal (0, 1), so its curve
    // lies below it.
    return QPointF(-dy / length, dx / length);
}

QPointF COnImageProfileDrawer::CurvePoint(double t, double v) const
{
    const double span = m_maximum - m_minimum;
    // A scale without extent puts every value at half height instead of dividing by zero. On a
    // scale from 20 to 40, the value 25 gives 0.25 and lies 6 + 0.25 * 40 = 16 pixels out at
    // standard size.
    double f = span > 0.0 ? (v - m_minimum) / span : 0.5;
    f = std::clamp(f, 0.0, 1.0);
    const QPointF along = QPointF(m_start) + (QPointF(m_end) - QPointF(m_start)) * t;
    return along + Normal() * (Offset() + f * Height());
}

void COnImageProfileDrawer::DrawProfileSegment(QPainter& painter, std::size_t first, std::size_t last) const
{
    if (m_values.empty() || first >= m_values.size())
        return;
    // The empty case has returned already, so size() - 1 cannot wrap around.
    last = std::min(last, m_values.size() - 1);
    if (last < first)
        return;
    QPainterPath curve;
    bool open = false;
    // Counts steps, not values: for indices 10 to 14 it is 4, and index 12 lies at t = 0.5. A
    // single value has no steps and is placed at t = 0.
    const double count = double(last - first);
    for (std::size_t i = first; i <= last; ++i) {
        const double v = m_values[i];
        if (IsNoValue(v) || !std::isfinite(v)) {
            // The next valid value starts a new piece. As t comes from the index, the gap keeps
            // its true width.
            open = false;
            continue;
        }
        const double t = count > 0.0 ? double(i - first) / count : 0.0;
        const QPointF p = CurvePoint(t, v);
        if (open)
            curve.lineTo(p);
        else
            curve.moveTo(p);
        open = true;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    QPen base(m_second, 1, Qt::DotLine);
    // A cosmetic pen stays one pixel wide under any painter scaling.
    base.setCosmetic(true);
    painter.setPen(base);
    painter.drawLine(CurvePoint(0.0, m_minimum), CurvePoint(1.0, m_minimum));
    const double width = std::max(1.0, m_dpi.dpi / 96.0);
    // The wider stroke must come first; the narrower one on top leaves one pixel of it visible on
    // each side.
    painter.setPen(QPen(m_second, width + 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(curve);
    painter.setPen(QPen(m_first, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(curve);
    painter.restore();
}

void COnImageProfileDrawer::DrawSegmentBound(QPainter& painter, const QPoint& at) const
{
    const QPointF n = Normal();
    painter.save();
    QPen pen(m_first, 1);
    pen.setCosmetic(true);
    painter.setPen(pen);
    // Starts at half the offset, so the mark runs from 3 to 46 pixels out at standard size and
    // does not touch the line.
    painter.drawLine(QPointF(at) + n * (Offset() * 0.5), QPointF(at) + n * (Offset() + Height()));
    painter.restore();
}

QRect COnImageProfileDrawer::EstimatePaintRect(const QRect& rect) const
{
    const QPointF n = Normal() * (Offset() + Height());
    // The segment's two ends and the same ends moved out to full height are the band's corners.
    // Clamping in CurvePoint keeps the curve between them; rounding outwards and the 2 extra
    // pixels leave room for the pen.
    const double xs[] = {double(m_start.x()), double(m_end.x()), m_start.x() + n.x(), m_end.x() + n.x()};
    const double ys[] = {double(m_start.y()), double(m_end.y()), m_start.y() + n.y(), m_end.y() + n.y()};
    const int left = int(std::floor(*std::min_element(std::begin(xs), std::end(xs)))) - 2;
    const int right = int(std::ceil(*std::max_element(std::begin(xs), std::end(xs)))) + 2;
    const int top = int(std::floor(*std::min_element(std::begin(ys), std::end(ys)))) - 2;
    const int bottom = int(std::ceil(*std::max_element(std::begin(ys), std::end(ys)))) + 2;
    return rect.united(QRect(QPoint(left, top), QPoint(right, bottom)));
}

} // namespace tessaro
