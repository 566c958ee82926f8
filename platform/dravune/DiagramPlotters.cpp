/*
 * Turns chart points into pixels and draws them as a line, a filled area or a band, and measures
 * how far a pixel lies from the result. Drawing and hit testing start from the same step: points
 * are mapped through the two axes, split into runs wherever a value has no finite pixel, and
 * reduced when a run holds more points than the field has pixel columns. The runs then become
 * polylines, spline paths or polygons. Nothing is cached between calls, so a hit test follows the
 * axes and points passed to it. Each drawing method restores the painter state it changes.
 */
#include "platform/dravune/DiagramPlotters.h"

#include "platform/dravune/CDiagramColorer.h"
#include "platform/dravune/ChartDecimate.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessaro {

namespace {

// Far-away pixels are held at a distance QPainter draws safely.
constexpr double PixelLimit = 1e6;

// An infinite or NaN pixel becomes NaN, which callers take as a gap, while a finite one is only
// pulled in: 5e9 becomes 1e6. The finite test must come first, or clamping would turn infinity
// into a drawable point.
double SafePixel(double pixel)
{
    if (!std::isfinite(pixel))
        return std::numeric_limits<double>::quiet_NaN();
    return std::clamp(pixel, -PixelLimit, PixelLimit);
}

// The points in pixels, split into runs of finite points (a non-finite value breaks the curve),
// each run reduced per pixel column when it has more points than the field has columns.
std::vector<std::vector<QPointF>> PixelRuns(const DiagramPlotContext& context,
                                            std::span<const ChartPoint> points, bool second,
                                            bool* decimated = nullptr)
{
    std::vector<std::vector<QPointF>> runs;
    std::vector<QPointF> run;
    run.reserve(points.size());
    // Moves the current run into the result. The clear after the move puts the moved-from vector
    // back into a known empty state, and the empty check keeps neighbouring gaps from adding empty
    // runs, so callers may use front() and back() freely.
    auto flush = [&] {
        if (!run.empty())
            runs.push_back(std::move(run));
        run.clear();
    };
    for (const ChartPoint& point : points) {
        const double x = SafePixel(context.xAxis.ValueToPixel(point.x));
        const double y = SafePixel(context.yAxis.ValueToPixel(second ? point.y2 : point.y));
        // One bad coordinate drops the whole point and ends the run, so no line bridges the gap.
        if (std::isnan(x) || std::isnan(y)) {
            flush();
            continue;
        }
        run.emplace_back(x, y);
    }
    flush();
    // At least one column, so a field of zero width still gives a usable limit.
    const double columns = std::max(1.0, context.field.width());
    bool reduced = false;
    // The limit applies to each run separately, but the flag is shared: a single reduced run
    // reports the whole curve as reduced.
    for (auto& each : runs) {
        if (double(each.size()) > columns) {
            each = DecimatePerColumn(each);
            reduced = true;
        }
    }
    if (decimated)
        *decimated = reduced;
    return runs;
}

// Strictly increasing: two equal x values give false, since the spline divides by the x distance
// of neighbours. Written as a negated greater-than so that a NaN would fail too.
bool IncreasingX(const std::vector<QPointF>& run)
{
    for (std::size_t i = 1; i < run.size(); ++i) {
        if (!(run[i].x() > run[i - 1].x()))
            return false;
    }
    return true;
}

// A path through the points: a monotone cubic spline (no overshoot between two points) when
// smooth and the x values increase, straight segments otherwise.
QPainterPath CurvePath(const std::vector<QPointF>& run, bool smooth)
{
    QPainterPath path;
    if (run.empty())
        return path;
    path.moveTo(run.front());
    if (run.size() == 1) {
        path.lineTo(run.front());
        return path;
    }
    // Two points define only a straight line, and a run that turns back or repeats an x has no
    // usable slopes, so these cases get plain segments.
    if (!smooth || run.size() < 3 || !IncreasingX(run)) {
        for (std::size_t i = 1; i < run.size(); ++i)
            path.lineTo(run[i]);
        return path;
    }
    const std::size_t n = run.size();
    // slope holds the n - 1 gradients between neighbours, tangent the n gradients at the points
    // themselves.
    std::vector<double> slope(n - 1), tangent(n);
    for (std::size_t i = 0; i + 1 < n; ++i)
        slope[i] = (run[i + 1].y() - run[i].y()) / (run[i + 1].x() - run[i].x());
    tangent[0] = slope[0];
    tangent[n - 1] = slope[n - 2];
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double d0 = slope[i - 1], d1 = slope[i];
        // A sign change or a flat side marks a local extreme or a plateau. A level tangent there
        // keeps the curve from rising above a peak or dipping below a valley.
        if (d0 * d1 <= 0.0) {
            tangent[i] = 0.0;
            continue;
        }
        const double h0 = run[i].x() - run[i - 1].x(), h1 = run[i + 1].x() - run[i].x();
        // A harmonic mean of the two slopes weighted by the interval widths, which leans towards
        // the flatter side and so prevents overshoot. With widths 1 and 1 and slopes 1 and 3 it
        // gives 3 x 2 / (3 / 1 + 3 / 3) = 1.5, where the plain mean would be 2.
        tangent[i] = 3.0 * (h0 + h1) / ((2.0 * h1 + h0) / d0 + (h1 + 2.0 * h0) / d1);
    }
    // End tangents limited as the interior ones are, so the first and last pieces stay monotone.
    for (std::size_t end : {std::size_t(0), n - 1}) {
        const double d = end == 0 ? slope[0] : slope[n - 2];
        if (d == 0.0 || tangent[end] * d < 0.0)
            tangent[end] = 0.0;
        else if (std::fabs(tangent[end]) > 3.0 * std::fabs(d))
            tangent[end] = 3.0 * d;
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // Converts the tangents to Bezier form: control points sit a third of the interval from
        // each end, moved along that end's tangent. For an interval of 6 pixels and a tangent of
        // 0.5, the first one lies 2 right and 1 down.
        const double h = (run[i + 1].x() - run[i].x()) / 3.0;
        path.cubicTo(QPointF(run[i].x() + h, run[i].y() + tangent[i] * h),
                     QPointF(run[i + 1].x() - h, run[i + 1].y() - tangent[i + 1] * h), run[i + 1]);
    }
    return path;
}

// A brush that gives every pixel the colour of the value at its place along the gradient's axis.
QBrush GradientBrush(IValueToColor& colours, int orientation, const DiagramPlotContext& context)
{
    // Must run before the first GetColor call, so that the colours use the current range.
    colours.PrepareRange();
    const IAxis& axis = orientation == 0 ? context.xAxis : context.yAxis;
    const QRectF& field = context.field;
    // The vertical gradient starts at the bottom, so stop 0 is the field's lower edge; from and to
    // below must keep the same direction.
    QLinearGradient gradient = orientation == 0 ? QLinearGradient(field.left(), 0.0, field.right(), 0.0)
                                                : QLinearGradient(0.0, field.bottom(), 0.0, field.top());
    constexpr int stops = 64;
    const double from = orientation == 0 ? field.left() : field.bottom();
    const double to = orientation == 0 ? field.right() : field.top();
    // Sampled at 65 evenly spaced pixels and converted back to values, so the colours also fit an
    // axis that is not linear. On a field 640 pixels wide there is a stop every 10 pixels, and Qt
    // blends between them.
    for (int i = 0; i <= stops; ++i) {
        const double pixel = from + (to - from) * i / stops;
        gradient.setColorAt(double(i) / stops, ColorRefToQColor(colours.GetColor(axis.PixelToValue(pixel))));
    }
    return QBrush(gradient);
}

// Projects p onto the line through a and b and holds the foot inside the segment. For a = (0, 0),
// b = (10, 0), p = (13, 4), t is 1.3, held to 1, so the distance is measured to b: 5. When a
// equals b, t stays 0 and the result is the distance to a.
double DistanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const QPointF ab = b - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    double t = length2 > 0.0 ? QPointF::dotProduct(p - a, ab) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF nearest = a + t * ab;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

// Without any run the result is infinity, so such a curve loses every comparison for the nearest
// one.
double DistanceToRuns(const QPointF& pixel, const std::vector<std::vector<QPointF>>& runs)
{
    double best = std::numeric_limits<double>::infinity();
    for (const auto& run : runs) {
        // A lone point has no segment, so the loop below would skip it; it is measured as a
        // segment of zero length.
        if (run.size() == 1)
            best = std::min(best, DistanceToSegment(pixel, run[0], run[0]));
        for (std::size_t i = 1; i < run.size(); ++i)
            best = std::min(best, DistanceToSegment(pixel, run[i - 1], run[i]));
    }
    return best;
}

} // namespace

QPen CPlotter::MakePen(const DiagramPlotContext& context, ColorRef colour) const
{
    // The width scales with the colorer, but never falls below one pixel, so thin curves stay
    // visible.
    QPen pen(ColorRefToQColor(colour), std::max(1.0, context.colorer.ScaleF(m_width)));
    pen.setStyle(m_dash);
    // Flat caps keep dashes at their own length; round or square ones would grow into the gaps.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

double CPlotter::DistanceTo(const QPointF& pixel, const DiagramPlotContext& context,
                            std::span<const ChartPoint> points) const
{
    // Measures to straight segments, also where the curve is drawn as a spline.
    return DistanceToRuns(pixel, PixelRuns(context, points, false));
}

void CPlotter::PlotLegendSample(QPainter& painter, const QRectF& rect, const IDiagramColorer& colorer) const
{
    painter.save();
    QPen pen(ColorRefToQColor(m_colour), std::max(1.0, colorer.ScaleF(m_width)));
    pen.setStyle(m_dash);
    painter.setPen(pen);
    painter.drawLine(QPointF(rect.left(), rect.center().y()), QPointF(rect.right(), rect.center().y()));
    painter.restore();
}

// The option only presets the dash style; a later SetDashStyle call replaces it.
CPlotterLine::CPlotterLine(bool option, double width, ColorRef colour) : CPlotter(option, width, colour)
{
    if (option)
        SetDashStyle(Qt::DashLine);
}

void CPlotterLine::Plot(QPainter& painter, const DiagramPlotContext& context,
                        std::span<const ChartPoint> points) const
{
    bool decimated = false;
    const auto runs = PixelRuns(context, points, false, &decimated);
    if (runs.empty())
        return;
    painter.save();
    // Intersecting keeps a clip the caller has already set.
    painter.setClipRect(context.field, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, GetDrawSmooth());
    QPen pen = MakePen(context, GetColor());
    // The brush replaces only the pen's colour; width, dash and joins stay as MakePen set them.
    if (IValueToColor* colours = GetGradientColor())
        pen.setBrush(GradientBrush(*colours, GetGradientOrientation(), context));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (const auto& run : runs) {
        if (run.size() == 1) {
            painter.drawPoint(run.front());
            continue;
        }
        // Splines are only for curves drawn in full. Since the flag covers all runs, one reduced
        // run turns the others into polylines as well.
        if (GetDrawSmooth() && !decimated)
            painter.drawPath(CurvePath(run, true));
        else
            painter.drawPolyline(run.data(), int(run.size()));
    }
    painter.restore();
}

CPlotterTrapezium::CPlotterTrapezium(bool option) : CPlotter(option, 1.0, 0x404040) {}

void CPlotterTrapezium::Plot(QPainter& painter, const DiagramPlotContext& context,
                             std::span<const ChartPoint> points) const
{
    bool decimated = false;
    const auto runs = PixelRuns(context, points, false, &decimated);
    if (runs.empty())
        return;
    painter.save();
    painter.setClipRect(context.field, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, GetDrawSmooth());
    QBrush fill;
    if (IValueToColor* colours = GetGradientColor()) {
        fill = GradientBrush(*colours, GetGradientOrientation(), context);
    } else {
        QColor tint = ColorRefToQColor(GetColor());
        tint.setAlpha(80);
        fill = QBrush(tint);
    }
    // The area reaches down to the value 0 or the bottom of the field, whichever is higher.
    const double zero = SafePixel(context.yAxis.ValueToPixel(0.0));
    // Pixel y grows downwards, so the smaller number is the higher place. With the bottom at 400,
    // a zero line at 300 gives 300 and one at 450 gives 400. An axis that has no finite pixel for
    // 0 falls back to the bottom.
    const double base = std::isnan(zero) ? context.field.bottom() : std::min(context.field.bottom(), zero);
    for (const auto& run : runs) {
        const bool smooth = GetDrawSmooth() && !decimated;
        QPainterPath top = CurvePath(run, smooth);
        // A copy, because top is needed again as an open path: stroking the closed area would also
        // draw its sides and base.
        QPainterPath area = top;
        area.lineTo(run.back().x(), base);
        area.lineTo(run.front().x(), base);
        area.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.fillPath(area, fill);
        if (!GetOption()) {
            painter.setPen(MakePen(context, GetColor()));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(top);
        }
    }
    painter.restore();
}

double CPlotterTrapezium::DistanceTo(const QPointF& pixel, const DiagramPlotContext& context,
                                     std::span<const ChartPoint> points) const
{
    const auto runs = PixelRuns(context, points, false);
    const double zero = SafePixel(context.yAxis.ValueToPixel(0.0));
    // The same base as in Plot; the two must change together, or hits would no longer match the
    // filled area.
    const double base = std::isnan(zero) ? context.field.bottom() : std::min(context.field.bottom(), zero);
    for (const auto& run : runs) {
        QPolygonF area(QList<QPointF>(run.begin(), run.end()));
        // The outline runs along the curve, then down at its right end and back along the base to
        // the left one.
        area << QPointF(run.back().x(), base) << QPointF(run.front().x(), base);
        if (area.containsPoint(pixel, Qt::OddEvenFill))
            return 0.0;
    }
    return DistanceToRuns(pixel, runs);
}

// The fill colour serves as the plotter's own colour, so SetColor changes the fill and leaves both
// edges alone.
CPlotterRange::CPlotterRange(double width, ColorRef fill, ColorRef lower, ColorRef upper)
    : CPlotter(false, width, fill), m_lower(lower), m_upper(upper)
{}

namespace {

std::vector<std::vector<ChartBandPoint>> BandRuns(const DiagramPlotContext& context,
                                                  std::span<const ChartPoint> points)
{
    std::vector<std::vector<ChartBandPoint>> runs;
    std::vector<ChartBandPoint> run;
    auto flush = [&] {
        if (!run.empty())
            runs.push_back(std::move(run));
        run.clear();
    };
    for (const ChartPoint& point : points) {
        const double x = SafePixel(context.xAxis.ValueToPixel(point.x));
        // The two values are sorted before mapping, so a source may give them in either order: y =
        // 8, y2 = 3 yields 3 as the lower edge.
        const double lower = SafePixel(context.yAxis.ValueToPixel(std::min(point.y, point.y2)));
        const double upper = SafePixel(context.yAxis.ValueToPixel(std::max(point.y, point.y2)));
        if (std::isnan(x) || std::isnan(lower) || std::isnan(upper)) {
            flush();
            continue;
        }
        run.push_back({x, lower, upper});
    }
    flush();
    const double columns = std::max(1.0, context.field.width());
    for (auto& each : runs) {
        if (double(each.size()) > columns)
            each = DecimateBandPerColumn(each);
    }
    return runs;
}

} // namespace

void CPlotterRange::Plot(QPainter& painter, const DiagramPlotContext& context,
                         std::span<const ChartPoint> points) const
{
    const auto runs = BandRuns(context, points);
    if (runs.empty())
        return;
    painter.save();
    painter.setClipRect(context.field, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, GetDrawSmooth());
    QColor fill = ColorRefToQColor(GetColor());
    fill.setAlpha(70);
    for (const auto& run : runs) {
        std::vector<QPointF> lower, upper;
        lower.reserve(run.size());
        upper.reserve(run.size());
        for (const ChartBandPoint& point : run) {
            lower.emplace_back(point.x, point.lower);
            upper.emplace_back(point.x, point.upper);
        }
        // Decided for each run by its own size, unlike the line and area plotters, where one
        // reduced run decides for all.
        const bool smooth = GetDrawSmooth() && run.size() < std::size_t(std::max(1.0, context.field.width()));
        const QPainterPath upperPath = CurvePath(upper, smooth);
        const QPainterPath lowerPath = CurvePath(lower, smooth);
        QPainterPath band = upperPath;
        // The lower edge is walked backwards, so the outline goes right along the top, across, and
        // left along the bottom. Joined in its forward direction, it would cross itself.
        band.connectPath(lowerPath.toReversed());
        band.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.fillPath(band, fill);
        // The edges are stroked after the fill, so the tint does not cover them; the lower comes
        // first, so the upper one wins where they meet.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(MakePen(context, m_lower));
        painter.drawPath(lowerPath);
        painter.setPen(MakePen(context, m_upper));
        painter.drawPath(upperPath);
    }
    painter.restore();
}

double CPlotterRange::DistanceTo(const QPointF& pixel, const DiagramPlotContext& context,
                                 std::span<const ChartPoint> points) const
{
    double best = std::numeric_limits<double>::infinity();
    for (const auto& run : BandRuns(context, points)) {
        std::vector<QPointF> lower, upper;
        for (const ChartBandPoint& point : run) {
            lower.emplace_back(point.x, point.lower);
            upper.emplace_back(point.x, point.upper);
        }
        QPolygonF band(QList<QPointF>(upper.begin(), upper.end()));
        // Reversed for the same reason as in Plot: the polygon has to go around the band once.
        for (auto it = lower.rbegin(); it != lower.rend(); ++it)
            band << *it;
        if (band.containsPoint(pixel, Qt::OddEvenFill))
            return 0.0;
        // Outside the band the nearer edge counts. best carries over from run to run, while a hit
        // inside any run returns at once.
        best = std::min({best, DistanceToRuns(pixel, {lower}), DistanceToRuns(pixel, {upper})});
    }
    return best;
}

void CPlotterRange::PlotLegendSample(QPainter& painter, const QRectF& rect,
                                     const IDiagramColorer& colorer) const
{
    painter.save();
    QColor fill = ColorRefToQColor(GetColor());
    fill.setAlpha(70);
    // The same opacity as in Plot, so the sample matches the band on the chart.
    painter.fillRect(rect, fill);
    const double width = std::max(1.0, colorer.ScaleF(GetWidth()));
    painter.setPen(QPen(ColorRefToQColor(m_upper), width));
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.setPen(QPen(ColorRefToQColor(m_lower), width));
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.restore();
}

} // namespace tessaro
