/*
 * Builds, draws, hit-tests and stores an arrow through two or more image points. GetLinePath and
 * GetHeadsPath make the geometry in image coordinates, and both ask ShowsHead which ends carry a
 * head, so the line is shortened exactly where a head is drawn. Paint, HitTest and GetBoundingRect
 * share these two paths and GetWorldTransform, so a change of shape belongs in the path builders.
 * Styles and width go through clamping setters, also when LoadKey reads them.
 */
#include "analysis/DrawArrowObj.h"

#include "analysis/AnaObjectClassInfo.h"
#include "analysis/AnaObjectEditors.h"
#include "analysis/AnaObjectOwner.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/dravune/ImageTransform.h"

#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace tessaro {

namespace {

const AnaObjectClassInfoImpl<DrawArrowObj> s_arrowClass("draw_arrow", DrawArrowObj::Kind, IsDrawingObject);

// The head in units of the pen width: the tip at the line's end, y pointing out of the line.
constexpr QPointF kHead[] = {{0.0, 0.0}, {-2.0, -6.0}, {0.0, -4.0}, {2.0, -6.0}};
// How far the line stops short of the tip (the head's notch), in pen widths.
constexpr double kHeadInset = 4.0;
// The tension of the curve through the points (the cardinal spline's default).
constexpr double kTension = 0.5;
// Hit tests use a line at least this many view pixels wide.
constexpr double kHitWidth = 5.0;

double Length(const QPointF& v)
{
    return std::hypot(v.x(), v.y());
}

// A zero vector gives a zero result instead of a division by zero, so coinciding points yield no
// direction.
QPointF Unit(const QPointF& v)
{
    const double length = Length(v);
    return length > 0.0 ? v / length : QPointF(0.0, 0.0);
}

} // namespace

DrawArrowObj::DrawArrowObj(const AnaObjectClassInfo& info, AnaObjectOwner* owner, int index)
    : AnaBaseLineObj(info, owner, index)
{}

DrawArrowObj::DrawArrowObj(AnaObjectOwner* owner, const QRect& rect) : AnaBaseLineObj(owner, -1, Kind, rect)
{}

// Any value other than LineStraight selects the curve.
void DrawArrowObj::SetLineStyle(int style)
{
    m_lineStyle = style == LineStraight ? LineStraight : LineCurve;
}

// Clamps to the enum's ends: 7 becomes ArrowBoth and -1 becomes ArrowNone.
void DrawArrowObj::SetArrowStyle(int style)
{
    m_arrowStyle = std::clamp(style, int(ArrowNone), int(ArrowBoth));
}

void DrawArrowObj::SetWidth(int width)
{
    m_width = std::clamp(width, MinWidth, MaxWidth);
}

// A head is 6 pen widths long, so the segment it sits on must be at least that long. With width 2,
// a segment of 11 pixels gets no head and one of 12 does; a two-point arrow with both heads needs
// 24 to keep the one at its start. Coinciding end points have length 0 and therefore no head.
bool DrawArrowObj::ShowsHead(bool atStart) const
{
    const bool wanted = atStart ? (m_arrowStyle == ArrowStart || m_arrowStyle == ArrowBoth)
                                : (m_arrowStyle == ArrowEnd || m_arrowStyle == ArrowBoth);
    if (!wanted || m_points.size() < 2)
        return false;
    const QPointF a = atStart ? QPointF(m_points[0]) : QPointF(m_points[m_points.size() - 2]);
    const QPointF b = atStart ? QPointF(m_points[1]) : QPointF(m_points.back());
    const double length = Length(b - a);
    if (length < 6.0 * m_width)
        return false;
    // A short two-point arrow has room for one head only: the one at its end.
    if (atStart && m_points.size() == 2 && m_arrowStyle == ArrowBoth && length < 12.0 * m_width)
        return false;
    return true;
}

QTransform DrawArrowObj::GetWorldTransform() const
{
    // Qt applies the left factor first, so the half pixel is added in image coordinates, before
    // the zoom. Swapping the factors would shift by half a view pixel instead.
    AnaObjectOwner* owner = GetOwner();
    const QTransform view = owner ? owner->GetImageTransform().ToQTransform() : QTransform();
    // Image coordinates address pixel centres.
    return QTransform::fromTranslate(0.5, 0.5) * view;
}

QPolygonF DrawArrowObj::HeadPolygon(const QPointF& tip, const QPointF& direction) const
{
    // Turns the head's x axis across the line and its y axis along it. For tip (30, 0), direction
    // (1, 0) and width 2 the corners are (30, 0), (18, -4), (22, 0) and (18, 4); the notch (22, 0)
    // is where GetLinePath ends the line.
    const QPointF across(-direction.y(), direction.x());
    QPolygonF polygon;
    for (const QPointF& p : kHead)
        polygon << tip + (across * p.x() + direction * p.y()) * double(m_width);
    return polygon;
}

QPainterPath DrawArrowObj::GetLinePath() const
{
    QPainterPath path;
    if (m_points.size() < 2)
        return path;
    std::vector<QPointF> points(m_points.begin(), m_points.end());
    // Moving an end along its own segment keeps the direction, so the second step may use the
    // already moved first point. With width 2 and both heads, (0, 0)-(30, 0) becomes (8, 0)-(22,
    // 0).
    const double inset = kHeadInset * m_width;
    if (ShowsHead(true))
        points.front() += Unit(points[1] - points[0]) * inset;
    if (ShowsHead(false)) {
        const std::size_t n = points.size();
        points.back() -= Unit(points[n - 1] - points[n - 2]) * inset;
    }
    path.moveTo(points.front());
    if (m_lineStyle == LineStraight || points.size() == 2) {
        for (std::size_t i = 1; i < points.size(); ++i)
            path.lineTo(points[i]);
        return path;
    }
    // The cardinal spline through the points, as cubic Bézier segments.
    const std::size_t n = points.size();
    // At the ends the missing neighbour is replaced by the end point itself. Two segments meeting
    // at a point use the same tangent there, which keeps the curve smooth. For (0, 0), (30, 0),
    // (30, 30) without heads, the first segment has the control points (5, 0) and (25, -5).
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const QPointF& previous = points[i == 0 ? 0 : i - 1];
        const QPointF& from = points[i];
        const QPointF& to = points[i + 1];
        const QPointF& next = points[std::min(i + 2, n - 1)];
        path.cubicTo(from + (to - previous) * (kTension / 3.0), to - (next - from) * (kTension / 3.0), to);
    }
    return path;
}

QPainterPath DrawArrowObj::GetHeadsPath() const
{
    // Works from the stored points, not the shortened ones, so each tip lies exactly on its end
    // point.
    QPainterPath path;
    if (ShowsHead(true))
        path.addPolygon(HeadPolygon(QPointF(m_points[0]), Unit(QPointF(m_points[0] - m_points[1]))));
    if (ShowsHead(false)) {
        const std::size_t n = m_points.size();
        path.addPolygon(
            HeadPolygon(QPointF(m_points[n - 1]), Unit(QPointF(m_points[n - 1] - m_points[n - 2]))));
    }
    path.closeSubpath();
    return path;
}

void DrawArrowObj::Paint(QPainter& painter, int, bool) const
{
    if (m_points.size() < 2)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Combined with the painter's present transform rather than replacing it. The pen width is
    // then in image pixels and grows with the zoom.
    painter.setTransform(GetWorldTransform(), true);
    const QColor color = QColor::fromRgba(m_color);
    painter.setPen(QPen(color, m_width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(GetLinePath());
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(GetHeadsPath());
    painter.restore();
}

bool DrawArrowObj::HitTest(const QPoint& viewPoint, int& distance) const
{
    if (m_points.size() < 2)
        return false;
    bool invertible = false;
    const QTransform world = GetWorldTransform();
    const QTransform toImage = world.inverted(&invertible);
    if (!invertible)
        return false;
    // The test runs in image coordinates, so the minimum width in view pixels is divided by the
    // zoom. At zoom 0.5 a line of width 2 is tested 10 image pixels wide; at zoom 4 its own width
    // is the larger. On a miss, distance is left unchanged.
    const QPointF point = toImage.map(QPointF(viewPoint));
    AnaObjectOwner* owner = GetOwner();
    const double scale = owner ? owner->GetImageTransform().GetScaleRatioX() : 1.0;
    QPainterPathStroker stroker;
    stroker.setWidth(std::max(double(m_width), scale > 0.0 ? kHitWidth / scale : kHitWidth));
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::FlatCap);
    const bool hit = stroker.createStroke(GetLinePath()).contains(point) || GetHeadsPath().contains(point);
    if (hit)
        distance = 0;
    return hit;
}

QRect DrawArrowObj::GetBoundingRect() const
{
    // The curve can bulge beyond its points and the heads are wider than the pen, so the drawn
    // shape is joined to the base rectangle. The extra view pixel on each side leaves room for
    // antialiased edges.
    QRect bounds = AnaBaseLineObj::GetBoundingRect();
    if (m_points.size() < 2)
        return bounds;
    QPainterPathStroker stroker;
    stroker.setWidth(m_width);
    stroker.setJoinStyle(Qt::RoundJoin);
    const QPainterPath drawn = stroker.createStroke(GetLinePath()).united(GetHeadsPath());
    return bounds.united(
        GetWorldTransform().mapRect(drawn.boundingRect()).toAlignedRect().adjusted(-1, -1, 1, 1));
}

CString DrawArrowObj::GetLabelText(bool) const
{
    return CString();
}

bool DrawArrowObj::GetContextCommand(int command, CString& textKey, CString& defaultText, int& state) const
{
    return GetPropertiesCommand(command, textKey, defaultText, state);
}

void DrawArrowObj::GetDefaultCommand(int& command) const
{
    command = AnaCommandProperties;
}

void DrawArrowObj::RunCommand(int command)
{
    if (command == AnaCommandProperties)
        RunAnaObjectEditor("DrawArrowObj", *this);
}

void DrawArrowObj::SaveBody(IOStream& out) const
{
    AnaBaseLineObj::SaveBody(out);
    out.WriteInt("line_style", m_lineStyle);
    out.WriteInt("arrow_style", m_arrowStyle);
    out.WriteInt("width", m_width);
    // Stored as a signed number: 0xFFFF0000 is written as -65536, and LoadKey casts it back to the
    // same bits.
    out.WriteInt("color", std::int32_t(m_color));
}

bool DrawArrowObj::LoadKey(IIStream& in, const CString& key)
{
    // Values out of range from a file are brought into range rather than drawn as they are.
    if (key == "line_style")
        SetLineStyle(in.ReadInt());
    else if (key == "arrow_style")
        SetArrowStyle(in.ReadInt());
    else if (key == "width")
        SetWidth(in.ReadInt());
    else if (key == "color")
        m_color = QRgb(std::uint32_t(in.ReadInt()));
    else
        return AnaBaseLineObj::LoadKey(in, key);
    return true;
}

} // namespace tessaro
