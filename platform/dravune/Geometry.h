#pragma once
// Plane geometry of the core library: points, segments, rectangles and angles in double precision,
// the distances and nearest points between them, the side of a point against a line, the integer
// line stepping (LineDDA) and a few rectangle helpers. The analysis objects use them in view and in
// image coordinates alike; nothing here knows which. Plain value types and functions; any thread.
#include <QPoint>
#include <QRect>

#include <functional>

namespace tessaro {

struct CGeoPoint
{
    double x = 0.0;
    double y = 0.0;

    CGeoPoint() = default;
    CGeoPoint(double px, double py) : x(px), y(py) {}
    explicit CGeoPoint(const QPoint& point) : x(point.x()), y(point.y()) {}

    CGeoPoint operator+(const CGeoPoint& other) const { return {x + other.x, y + other.y}; }
    CGeoPoint operator-(const CGeoPoint& other) const { return {x - other.x, y - other.y}; }
    CGeoPoint operator*(double factor) const { return {x * factor, y * factor}; }
    bool operator==(const CGeoPoint&) const = default;
    // Rounded half away from zero on each axis.
    QPoint Round() const;
};

// The directed segment from `a` to `b`.
struct CGeoSegment
{
    CGeoPoint a;
    CGeoPoint b;

    CGeoSegment() = default;
    CGeoSegment(const CGeoPoint& from, const CGeoPoint& to) : a(from), b(to) {}

    double Length() const;
    CGeoPoint Center() const { return {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0}; }
    // The point at the signed distance from the centre on the perpendicular through the centre;
    // positive distances lie on the side of the direction turned by +90 degrees ((-dy, dx)).
    // A segment of no length gives its centre.
    CGeoPoint CenterPerpendicular(double distance) const;
};

// A rectangle of doubles, left and top inclusive, right and bottom as given.
struct CGeoRect
{
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;

    CGeoRect() = default;
    CGeoRect(double l, double t, double r, double b) : left(l), top(t), right(r), bottom(b) {}
    // The pixel area of an integer rectangle: (left, top) to (left + width, top + height).
    explicit CGeoRect(const QRect& rect);
    bool Contains(const CGeoPoint& point) const;
};

// A direction as its cosine and sine components.
class CGeoAngle
{
public:
    CGeoAngle() = default;
    // From the two components as given (not normalised).
    CGeoAngle(double cosine, double sine) : m_cos(cosine), m_sin(sine) {}
    // The direction of the segment (from a to b); a segment of no length gives 0.
    explicit CGeoAngle(const CGeoSegment& segment);
    // The direction at that angle from the x axis.
    static CGeoAngle FromRadians(double radians);

    double Cos() const { return m_cos; }
    double Sin() const { return m_sin; }
    double Radians() const;
    // The same direction folded into the first quadrant (both components made non-negative).
    CGeoAngle MapToFirstQuadrant() const;
    CGeoAngle operator+(const CGeoAngle& other) const;

private:
    double m_cos = 1.0;
    double m_sin = 0.0;
};

// The straight line through a segment.
class CGeoRightLine
{
public:
    explicit CGeoRightLine(const CGeoSegment& segment) : m_segment(segment) {}
    // 1 or -1 by the side of the line the point lies on (the sign of the cross product of the
    // direction and the point's offset from the start), 0 on the line or for a line of no length.
    int Side(const CGeoPoint& point) const;

private:
    CGeoSegment m_segment;
};

double Distance(const CGeoPoint& p, const CGeoPoint& q);
double Distance(const CGeoPoint& point, const CGeoSegment& segment);
// The point of the segment nearest to the point.
CGeoPoint TheNearestPoint(const CGeoPoint& point, const CGeoSegment& segment);
// The point of the rectangle's outline nearest to the point (the outline, also from inside).
CGeoPoint TheNearestPoint(const CGeoPoint& point, const CGeoRect& rect);
// Whether the segment meets the rectangle (touches its area or crosses its outline).
bool Intersect(const CGeoSegment& segment, const CGeoRect& rect);

// Steps from (x1, y1) towards (x2, y2) one pixel at a time along the major axis and reports every
// pixel of the line except the end point (nothing when both points are equal).
void LineDDA(int x1, int y1, int x2, int y2, const std::function<void(int x, int y)>& visit);

// The largest square inside the normalised rectangle, centred in it.
QRect MakeSquareRect(const QRect& rect);
// The rectangle moved, size kept, so that its horizontal (vertical) middle lies at x (y).
QRect CenterRectH(const QRect& rect, int x);
QRect CenterRectV(const QRect& rect, int y);

} // namespace tessaro
