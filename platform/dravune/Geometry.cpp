/*
 * Computes distances, nearest points, sides, intersections and pixel lines for the value types of
 * the header. The point-to-segment distance goes through TheNearestPoint, and the nearest point of
 * a rectangle is found by running that same function over its four edges. Rectangles of doubles
 * may arrive with swapped sides, so the functions that take one sort its sides first. Segments of
 * no length are caught before a division by their length. No state is kept between calls.
 */
#include "platform/dravune/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tessaro {

QPoint CGeoPoint::Round() const
{
    return QPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

double CGeoSegment::Length() const
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

CGeoPoint CGeoSegment::CenterPerpendicular(double distance) const
{
    const double length = Length();
    if (length == 0.0)
        return Center();
    // Dividing by the length makes the normal one unit long, so distance is in coordinate units:
    // for (0,0) to (4,0) and distance 3 the result is (2,3).
    const double nx = -(b.y - a.y) / length;
    const double ny = (b.x - a.x) / length;
    return Center() + CGeoPoint(nx, ny) * distance;
}

// QRect::right() is left + width - 1, so the far edges are built from the size instead: left 10
// and width 5 give right 15.
CGeoRect::CGeoRect(const QRect& rect)
    : left(rect.left()), top(rect.top()), right(rect.left() + rect.width()),
      bottom(rect.top() + rect.height())
{}

bool CGeoRect::Contains(const CGeoPoint& point) const
{
    return point.x >= std::min(left, right) && point.x <= std::max(left, right) &&
           point.y >= std::min(top, bottom) && point.y <= std::max(top, bottom);
}

CGeoAngle::CGeoAngle(const CGeoSegment& segment)
{
    const double length = segment.Length();
    // Without a length the member defaults (cosine 1, sine 0) remain, which is angle 0.
    if (length > 0.0) {
        m_cos = (segment.b.x - segment.a.x) / length;
        m_sin = (segment.b.y - segment.a.y) / length;
    }
}

CGeoAngle CGeoAngle::FromRadians(double radians)
{
    return CGeoAngle(std::cos(radians), std::sin(radians));
}

double CGeoAngle::Radians() const
{
    // atan2 gives the range from -pi to pi and depends only on the ratio and signs, so components
    // that are not normalised give the same angle.
    return std::atan2(m_sin, m_cos);
}

CGeoAngle CGeoAngle::MapToFirstQuadrant() const
{
    return CGeoAngle(std::fabs(m_cos), std::fabs(m_sin));
}

CGeoAngle CGeoAngle::operator+(const CGeoAngle& other) const
{
    // Adds the angles by the sum formulas, without trigonometric calls: 90 plus 90 degrees gives
    // cosine -1 and sine 0. Unit directions stay unit; other lengths multiply.
    return CGeoAngle(m_cos * other.m_cos - m_sin * other.m_sin, m_sin * other.m_cos + m_cos * other.m_sin);
}

int CGeoRightLine::Side(const CGeoPoint& point) const
{
    // For the line (0,0) to (4,0) and the point (1,2) this is 4 * 2 - 0 * 1 = 8, so the side is 1.
    // The comparison with zero is exact, so a point that is off the line by a rounding error gets
    // a side.
    const double cross = (m_segment.b.x - m_segment.a.x) * (point.y - m_segment.a.y) -
                         (m_segment.b.y - m_segment.a.y) * (point.x - m_segment.a.x);
    if (cross > 0.0)
        return 1;
    if (cross < 0.0)
        return -1;
    return 0;
}

double Distance(const CGeoPoint& p, const CGeoPoint& q)
{
    return std::hypot(p.x - q.x, p.y - q.y);
}

CGeoPoint TheNearestPoint(const CGeoPoint& point, const CGeoSegment& segment)
{
    const double dx = segment.b.x - segment.a.x;
    const double dy = segment.b.y - segment.a.y;
    const double lengthSquared = dx * dx + dy * dy;
    if (lengthSquared == 0.0)
        return segment.a;
    // The projection as a fraction of the segment, clamped so the result stays between the ends:
    // for (0,0) to (10,0) and the point (13,5), t is 1.3, becomes 1, and gives (10,0).
    double t = ((point.x - segment.a.x) * dx + (point.y - segment.a.y) * dy) / lengthSquared;
    t = std::clamp(t, 0.0, 1.0);
    return {segment.a.x + t * dx, segment.a.y + t * dy};
}

double Distance(const CGeoPoint& point, const CGeoSegment& segment)
{
    return Distance(point, TheNearestPoint(point, segment));
}

CGeoPoint TheNearestPoint(const CGeoPoint& point, const CGeoRect& rect)
{
    const double l = std::min(rect.left, rect.right);
    const double r = std::max(rect.left, rect.right);
    const double t = std::min(rect.top, rect.bottom);
    const double b = std::max(rect.top, rect.bottom);
    const CGeoSegment edges[4] = {{{l, t}, {r, t}}, {{r, t}, {r, b}}, {{r, b}, {l, b}}, {{l, b}, {l, t}}};
    CGeoPoint best = TheNearestPoint(point, edges[0]);
    double bestDistance = Distance(point, best);
    for (int i = 1; i < 4; ++i) {
        const CGeoPoint candidate = TheNearestPoint(point, edges[i]);
        const double distance = Distance(point, candidate);
        // The strict comparison lets the earlier edge win a tie, in the order top, right, bottom,
        // left: the centre of a 10 by 10 square at the origin gives (5,0).
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

bool Intersect(const CGeoSegment& segment, const CGeoRect& rect)
{
    // Liang-Barsky clipping of the segment against the closed rectangle.
    const double l = std::min(rect.left, rect.right);
    const double r = std::max(rect.left, rect.right);
    const double t = std::min(rect.top, rect.bottom);
    const double b = std::max(rect.top, rect.bottom);
    const double dx = segment.b.x - segment.a.x;
    const double dy = segment.b.y - segment.a.y;
    // One entry each for left, right, top and bottom. A negative p means the segment runs inwards
    // across that side, a positive one outwards; q is the start's distance inside the side,
    // negative when outside.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {segment.a.x - l, r - segment.a.x, segment.a.y - t, b - segment.a.y};
    double t0 = 0.0;
    double t1 = 1.0;
    for (int i = 0; i < 4; ++i) {
        // Parallel to this side, so the segment is wholly inside or outside it. This also avoids
        // dividing by zero and reduces a segment of no length to a point test.
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        // The part from t0 to t1 is what remains inside. For (-5,5) to (5,5) and a square from 0
        // to 10, the left side raises t0 to 0.5 while t1 stays 1, so they meet.
        const double ratio = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, ratio);
        else
            t1 = std::min(t1, ratio);
        if (t0 > t1)
            return false;
    }
    return true;
}

void LineDDA(int x1, int y1, int x2, int y2, const std::function<void(int x, int y)>& visit)
{
    const int dx = std::abs(x2 - x1);
    const int dy = std::abs(y2 - y1);
    const int steps = std::max(dx, dy);
    if (steps == 0)
        return;
    // Exact integer stepping: the minor coordinate is the rounded value of the line at each step
    // of the major one, so the line is the same whichever end it starts from, end points excepted.
    for (int i = 0; i < steps; ++i) {
        // Widened before multiplying, because a product such as 50000 * 49999 does not fit a
        // 32-bit int.
        const long long numX = static_cast<long long>(x2 - x1) * i;
        const long long numY = static_cast<long long>(y2 - y1) * i;
        // Integer division truncates towards zero, so negative values are negated, rounded and
        // negated back; halves thus go away from zero both ways. From (0,0) to (4,2) the pixels
        // are (0,0), (1,1), (2,1) and (3,2).
        auto roundDiv = [steps](long long num) {
            const long long half = steps / 2;
            return static_cast<int>(num >= 0 ? (num + half) / steps : -((-num + half) / steps));
        };
        visit(x1 + roundDiv(numX), y1 + roundDiv(numY));
    }
}

QRect MakeSquareRect(const QRect& rect)
{
    // Normalised first, since a negative width or height would otherwise be taken as the smaller
    // side.
    const QRect normal = rect.normalized();
    const int side = std::min(normal.width(), normal.height());
    // An odd remainder leaves its extra pixel on the right: width 9 and side 4 start 2 pixels in
    // and leave 3. The same holds for the bottom.
    const int left = normal.left() + (normal.width() - side) / 2;
    const int top = normal.top() + (normal.height() - side) / 2;
    return QRect(left, top, side, side);
}

QRect CenterRectH(const QRect& rect, int x)
{
    QRect moved = rect;
    // moveLeft shifts the whole rectangle, where setLeft would change its width. Width 5 centred
    // at 50 starts at 48 and covers 48 to 52.
    moved.moveLeft(x - rect.width() / 2);
    return moved;
}

QRect CenterRectV(const QRect& rect, int y)
{
    QRect moved = rect;
    moved.moveTop(y - rect.height() / 2);
    return moved;
}

} // namespace tessaro
