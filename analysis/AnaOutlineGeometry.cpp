/*
 * Computes bounds, hits, nearest points, label boxes and pixels for point lists and rectangles.
 * The tests on point lists mostly run over the pieces OutlineSegments returns, so they treat open,
 * closed and very short lists alike. Rectangles are handled as edges with right and bottom
 * exclusive, and grips pass through a 3 x 3 grid wherever the view's orientation matters. Nothing
 * is kept between calls: while a grip is dragged, the caller has to pass the grip number
 * MoveRectHandle returned into the next call.
 */
#include "analysis/AnaOutlineGeometry.h"

#include "platform/dravune/ImageTransform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace tessaro {

AnaEdges AnaEdges::FromRect(const QRect& rect)
{
    // QRect::right() is left + width - 1, so the exclusive edge is computed from the width: x 2
    // with width 4 gives right 6, not 5.
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

AnaEdges AnaEdges::Normalized() const
{
    return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

QRect AnaEdges::ToRect() const
{
    // Normalising first keeps width and height from going negative when a dragged grip has crossed
    // the opposite edge.
    const AnaEdges n = Normalized();
    return QRect(n.left, n.top, n.right - n.left, n.bottom - n.top);
}

// ---- point lists -------------------------------------------------------------------------------

AnaEdges BoundingEdgesOfPoints(const std::vector<QPoint>& points)
{
    if (points.empty())
        return {};
    AnaEdges edges{points[0].x(), points[0].y(), points[0].x(), points[0].y()};
    for (const QPoint& p : points) {
        edges.left = std::min(edges.left, p.x());
        edges.top = std::min(edges.top, p.y());
        edges.right = std::max(edges.right, p.x());
        edges.bottom = std::max(edges.bottom, p.y());
    }
    // Makes the edges exclusive, so even a flat line covers pixels: (2, 3) and (5, 3) give 2, 3,
    // 6, 4, one pixel high.
    ++edges.right;
    ++edges.bottom;
    return edges;
}

bool ArePointsDegenerate(const std::vector<QPoint>& points)
{
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (points[i] != points[i - 1])
            return false;
    }
    return true;
}

std::vector<CGeoSegment> OutlineSegments(const std::vector<QPoint>& points, bool closed)
{
    std::vector<CGeoSegment> segments;
    for (std::size_t i = 1; i < points.size(); ++i)
        segments.emplace_back(CGeoPoint(points[i - 1]), CGeoPoint(points[i]));
    // Two points closed give two segments, there and back; a single point gives none, so callers
    // must cope with an empty result.
    if (closed && points.size() >= 2)
        segments.emplace_back(CGeoPoint(points.back()), CGeoPoint(points.front()));
    return segments;
}

bool HitTestOutline(const std::vector<QPoint>& viewPoints, bool closed, int tolerance, const QPoint& point,
                    int& distance)
{
    if (viewPoints.size() < 2)
        return false;
    const CGeoPoint p(point);
    double smallest = std::numeric_limits<double>::max();
    int commonSide = 0;
    bool sameSide = true;
    for (const CGeoSegment& segment : OutlineSegments(viewPoints, closed)) {
        smallest = std::min(smallest, Distance(p, segment));
        if (!closed)
            continue;
        // Only closed outlines get this far. A side of 0 means the point is on the segment's
        // extended line, which says nothing about inside or outside and must not count as a change
        // of side.
        const int side = CGeoRightLine(segment).Side(p);
        if (side == 0)
            continue;
        if (commonSide == 0)
            commonSide = side;
        else if (side != commonSide)
            sameSide = false;
    }
    // Rounded before it is compared, so a distance of 3.4 still hits with tolerance 3, while 3.5
    // becomes 4 and misses. It is set on a miss as well.
    distance = static_cast<int>(std::lround(smallest));
    return distance <= tolerance || (closed && sameSide);
}

bool PolygonContains(const std::vector<QPoint>& viewPoints, const QPoint& point)
{
    bool inside = false;
    // Testing the pixel's centre means no integer corner can have the same y, so each edge is
    // clearly crossed or not. In the square from 0 to 4, x = 0 is inside (0.5 < 4 toggles once)
    // and x = 4 is outside (4.5 < 4 fails).
    const double px = point.x() + 0.5;
    const double py = point.y() + 0.5;
    for (std::size_t i = 0, j = viewPoints.size() - 1; i < viewPoints.size(); j = i++) {
        const double xi = viewPoints[i].x();
        const double yi = viewPoints[i].y();
        const double xj = viewPoints[j].x();
        const double yj = viewPoints[j].y();
        // The first condition also protects the division: when it holds, yi and yj differ.
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

bool IsOutlineOutside(const std::vector<QPoint>& imagePoints, bool closed, const QRect& imageRect)
{
    const CGeoRect rect(imageRect);
    for (const CGeoSegment& segment : OutlineSegments(imagePoints, closed)) {
        if (Intersect(segment, rect))
            return false;
    }
    return true;
}

CGeoPoint NearestPointOnOutline(const std::vector<QPoint>& points, bool closed, const CGeoPoint& point)
{
    if (points.empty())
        return point;
    // One point has no segments, so without this case the loop would leave `best` at its default.
    if (points.size() == 1)
        return CGeoPoint(points.front());
    CGeoPoint best;
    double bestDistance = std::numeric_limits<double>::max();
    for (const CGeoSegment& segment : OutlineSegments(points, closed)) {
        const CGeoPoint candidate = TheNearestPoint(point, segment);
        const double distance = Distance(point, candidate);
        // The strict comparison is what lets the first of several equally near segments win.
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

QPoint ConstrainPoint(QPoint target, const QPoint& neighbour, bool horizontal, bool vertical)
{
    // With both flags set, the target becomes the neighbour itself.
    if (horizontal)
        target.setY(neighbour.y());
    if (vertical)
        target.setX(neighbour.x());
    return target;
}

QPoint LabelAnchor(const std::vector<QPoint>& viewPoints, int side, int w, int h)
{
    if (viewPoints.empty())
        return QPoint();
    if (viewPoints.size() == 1)
        return viewPoints.front();
    // The text grows by 6 in each direction before the offset is derived. The offset follows the
    // segment's slope but never exceeds half the diagonal: a text of 34 x 24 gives a box of 40 x
    // 30, diagonal 50, offset at most 25.
    const double boxW = w + 6.0;
    const double boxH = h + 6.0;
    const double diagonal = std::sqrt(boxW * boxW + boxH * boxH);
    const CGeoAngle boxAngle(boxH / diagonal, boxW / diagonal);

    std::vector<CGeoSegment> segments;
    // A two-point line must stay one segment, because closing it would add the same segment again
    // in reverse. Longer lists are closed here even when the line itself is open.
    if (viewPoints.size() == 2)
        segments.emplace_back(CGeoPoint(viewPoints[0]), CGeoPoint(viewPoints[1]));
    else
        segments = OutlineSegments(viewPoints, true);

    CGeoPoint sum;
    for (const CGeoSegment& segment : segments) {
        const CGeoAngle angle = CGeoAngle(segment).MapToFirstQuadrant() + boxAngle;
        const double offset = std::fabs(diagonal / 2.0 * angle.Cos()) * side;
        const QPoint candidate = segment.CenterPerpendicular(offset).Round();
        sum = sum + CGeoPoint(candidate);
    }
    // The anchor is the mean of the candidates of all segments. With two or more points there is
    // at least one segment, so the divisor is not 0.
    return (sum * (1.0 / static_cast<double>(segments.size()))).Round();
}

QRect LineLabelBox(const std::vector<QPoint>& viewPoints, int w, int h, const QRect& imageViewRect)
{
    if (viewPoints.empty())
        return QRect();
    const int halfW = w / 2 + 1;
    const int halfH = h / 2 + 1;
    const AnaEdges view = AnaEdges::FromRect(imageViewRect);
    // A centre within these half-open limits keeps the whole box in the view. The box reaches
    // halfW to the left and halfW + 1 to the right, the centre pixel included, and the largest
    // accepted x is view.right - halfW - 1.
    const AnaEdges shrunk{view.left + halfW, view.top + halfH, view.right - halfW, view.bottom - halfH};
    auto inside = [&shrunk](const QPoint& p) {
        return p.x() >= shrunk.left && p.x() < shrunk.right && p.y() >= shrunk.top && p.y() < shrunk.bottom;
    };
    QPoint centre = LabelAnchor(viewPoints, 1, w, h);
    if (!inside(centre)) {
        const QPoint other = LabelAnchor(viewPoints, -1, w, h);
        const double cx = (shrunk.left + shrunk.right) / 2.0;
        const double cy = (shrunk.top + shrunk.bottom) / 2.0;
        auto squared = [cx, cy](const QPoint& p) {
            return (p.x() - cx) * (p.x() - cx) + (p.y() - cy) * (p.y() - cy);
        };
        // The other side is taken only if strictly nearer, and it is not tested against the limits
        // itself. The box may therefore reach beyond the image when neither side fits.
        if (squared(other) < squared(centre))
            centre = other;
    }
    // For a text of 20 x 10 centred at (50, 50), halfW is 11 and halfH 6, giving edges 39, 44, 62,
    // 57.
    return AnaEdges{centre.x() - halfW, centre.y() - halfH, centre.x() + 1 + halfW, centre.y() + 1 + halfH}
        .ToRect();
}

std::vector<QPoint> CollectPolylinePixels(const std::vector<QPoint>& points, const QRect& clip)
{
    std::vector<QPoint> all;
    for (std::size_t i = 1; i < points.size(); ++i) {
        // Leaving out each segment's end point makes a shared corner appear once: (0, 0), (2, 0),
        // (2, 2) gives (0,0), (1,0), (2,0), (2,1) and finally the appended (2,2).
        LineDDA(points[i - 1].x(), points[i - 1].y(), points[i].x(), points[i].y(),
                [&all](int x, int y) { all.emplace_back(x, y); });
    }
    if (!points.empty())
        all.push_back(points.back());
    std::vector<QPoint> kept;
    kept.reserve(all.size());
    for (const QPoint& p : all) {
        if (clip.contains(p))
            kept.push_back(p);
    }
    return kept;
}

// ---- rectangles --------------------------------------------------------------------------------

QPoint HandleToGrid(int handle)
{
    // Grips 5 to 8 become -4 to -1, and the rest relies on C++ division truncating towards zero.
    // Grip 7 gives n = -2, r = -2, cell (0, 2); grip 5 gives n = -4, r = -1, cell (0, 0); grip 2
    // gives cell (2, 0).
    const int n = handle >= 5 ? handle - 9 : handle;
    const int r = n % 3;
    if (r == 2)
        return QPoint(n / 3 + 2, 0);
    return QPoint(n / 3 + (r == -2 ? 0 : 1), r == -2 ? 2 : r + 1);
}

int GridToHandle(int column, int row)
{
    // Inverse of HandleToGrid: cell (1, 2) gives 1, and cell (0, 0) gives -4, hence 5.
    const int k = 3 * column + row - 4;
    return k < 0 ? k + 9 : k;
}

int ViewHandleOf(int handle, const ImageTransform& transform)
{
    // Works on a copy, so the caller's transform keeps its image size. If the orientation shows
    // cell (0, 0) at (2, 0), image grip 5 appears as view grip 2.
    ImageTransform grid = transform;
    grid.SetImageSize(3, 3);
    const QPoint cell = HandleToGrid(handle);
    const QPoint view = grid.Image2View(QRect(cell, QSize(1, 1)), ImageTransform::ModeOrientation).topLeft();
    return GridToHandle(view.x(), view.y());
}

int DragStartHandleOf(const ImageTransform& transform)
{
    ImageTransform grid = transform;
    grid.SetImageSize(3, 3);
    // Cell (2, 2) is the view's bottom-right grip; with an unchanged orientation the result is
    // grip 4.
    const QPoint image = grid.View2Image(QRect(2, 2, 1, 1), ImageTransform::ModeOrientation).topLeft();
    return GridToHandle(image.x(), image.y());
}

int MoveRectHandle(AnaEdges& e, int handle, const QPoint& imagePoint)
{
    const int x = imagePoint.x();
    const int y = imagePoint.y();
    // Each case compares with the opposite edge before the edges are swapped below. Touching
    // already counts as crossing. With edges 10, 10, 20, 20, dragging grip 3 to x = 5 returns grip
    // 6 and leaves left 5, right 10.
    switch (handle) {
    case 1:
        e.bottom = y;
        if (e.top >= y)
            handle = 8;
        break;
    case 8:
        e.top = y;
        if (y >= e.bottom)
            handle = 1;
        break;
    case 3:
        e.right = x;
        if (e.left >= x)
            handle = 6;
        break;
    case 6:
        e.left = x;
        if (x >= e.right)
            handle = 3;
        break;
    case 5:
        e.left = x;
        e.top = y;
        // A corner may cross in x, in y or in both. Crossing both gives the diagonally opposite
        // grip, here 4; crossing one gives the neighbouring corner.
        if (x >= e.right)
            handle = y < e.bottom ? 2 : 4;
        else if (y >= e.bottom)
            handle = 7;
        break;
    case 2:
        e.right = x;
        e.top = y;
        if (e.left >= x)
            handle = y < e.bottom ? 5 : 7;
        else if (y >= e.bottom)
            handle = 4;
        break;
    case 4:
        e.right = x;
        e.bottom = y;
        if (e.left >= x)
            handle = e.top < y ? 7 : 5;
        else if (e.top >= y)
            handle = 2;
        break;
    case 7:
        e.left = x;
        e.bottom = y;
        if (x >= e.right)
            handle = e.top < y ? 4 : 2;
        else if (e.top >= y)
            handle = 5;
        break;
    default:
        break;
    }
    e = e.Normalized();
    return handle;
}

QPoint RectHandlePosition(const AnaEdges& r, int viewHandle)
{
    // Right and bottom are exclusive, so grips on those sides sit one pixel further in, on the
    // last pixel that belongs to the rectangle.
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    switch (viewHandle) {
    case 1:
        return QPoint(cx, r.bottom - 1);
    case 2:
        return QPoint(r.right - 1, r.top);
    case 3:
        return QPoint(r.right - 1, cy);
    case 4:
        return QPoint(r.right - 1, r.bottom - 1);
    case 5:
        return QPoint(r.left, r.top);
    case 6:
        return QPoint(r.left, cy);
    case 7:
        return QPoint(r.left, r.bottom - 1);
    case 8:
        return QPoint(cx, r.top);
    default:
        return QPoint();
    }
}

bool HitTestRectShape(AnaEdges r, bool ellipse, const QPoint& p, int& distance)
{
    // Gives thin shapes an area that can be hit: a width of 4 becomes 8. The parameter is a copy,
    // so the caller's edges do not change.
    if (r.Width() <= 4) {
        r.left -= 2;
        r.right += 2;
    }
    if (r.Height() <= 4) {
        r.top -= 2;
        r.bottom += 2;
    }
    const int x = p.x();
    const int y = p.y();
    if (!ellipse) {
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
            distance = std::min(
                {std::abs(r.bottom - y), std::abs(r.top - y), std::abs(r.right - x), std::abs(r.left - x)});
            return true;
        }
        return false;
    }
    const double a = r.Width() / 2.0;
    const double b = r.Height() / 2.0;
    const double cx = (r.left + r.right) / 2.0;
    const double cy = (r.top + r.bottom) / 2.0;
    const double t = std::hypot(x - std::trunc(cx), y - std::trunc(cy));
    // At the centre there is no direction to follow, so this is a hit that leaves `distance` as
    // the caller set it.
    if (t == 0.0)
        return true;
    if (a == 0.0 || b == 0.0)
        return false;
    // Directly above or below the centre the slope would divide by zero, so the vertical radius is
    // compared instead.
    if (x == cx) {
        distance = static_cast<int>(std::ceil(b - t));
        return b > t;
    }
    const double k = std::fabs((y - cy) / (x - cx));
    // Finds where the ray from the centre through the point meets the ellipse, then compares the
    // two lengths. With a = 10, b = 5 and a point 6 to the right of the centre, k is 0, xe is 10
    // and the distance is 4.
    const double xe = std::trunc(a * b / std::sqrt(k * k * a * a + b * b));
    const double ye = std::trunc(k * xe);
    const double radius = std::sqrt(xe * xe + ye * ye);
    if (radius < t)
        return false;
    distance = static_cast<int>(std::ceil(radius - t));
    return true;
}

CGeoPoint NearestPointOnEllipse(const AnaEdges& inclusive, const CGeoPoint& q)
{
    const CGeoPoint c((inclusive.left + inclusive.right) / 2.0, (inclusive.top + inclusive.bottom) / 2.0);
    const double a = (inclusive.right - inclusive.left) / 2.0;
    const double b = (inclusive.bottom - inclusive.top) / 2.0;
    const CGeoAngle theta(CGeoSegment(c, q));
    // Polar form of the ellipse: with a = 10, b = 5 and q straight to the right, the radius is 50
    // / 5 = 10. The denominator is 0 when both radii are 0, and the centre is returned.
    const double denominator = std::hypot(b * theta.Cos(), a * theta.Sin());
    if (denominator == 0.0)
        return c;
    const double radius = a * b / denominator;
    return c + CGeoPoint(theta.Cos(), theta.Sin()) * radius;
}

QRect RectLabelBox(const AnaEdges& R, const AnaEdges& C, int w, int h, int m)
{
    const int cx = (R.left + R.right) / 2;
    const int cy = (R.top + R.bottom) / 2;
    const int w2 = w / 2;
    const int h2 = h / 2;
    // The centred label needs room within the rectangle and also around its centre within the
    // image, as the rectangle may extend beyond the image.
    if (R.Width() - 2 * m >= w && R.Height() - 2 * m >= h && cx - C.left - m >= w2 &&
        C.right - cx - m >= w2 && cy - C.top - m >= h2 && C.bottom - cy - m >= h2)
        return AnaEdges{cx - w2, cy - h2, cx + w2, cy + h2}.ToRect();

    const int xLeft = R.left - w2 - m;
    const int xRight = R.right + w2 + m;
    // Equal room on both sides selects the right, and below in the y choice.
    const int x = C.right - xRight < xLeft - C.left ? xLeft : xRight;
    const int yAbove = R.top - h2 - m;
    const int yBelow = R.bottom + h2 + m;
    const int y = C.bottom - yBelow < yAbove - C.top ? yAbove : yBelow;
    const QPoint candidates[3] = {{cx, y}, {x, cy}, {x, y}};
    // The diagonal place stays chosen when no candidate fits, even if it leaves the image.
    // Example: R 10, 40, 30, 60 in C 0, 0, 100, 100 with w 40, h 10, m 2. Centred below, the box
    // starts at x = -2 and fails; beside, centre (52, 50) fits and gives edges 32, 45, 72, 55.
    QPoint chosen = candidates[2];
    for (const QPoint& c : candidates) {
        const AnaEdges box{c.x() - w2 - m, c.y() - h2 - m, c.x() + w2 + m, c.y() + h2 + m};
        if (box.left >= C.left && box.top >= C.top && box.right <= C.right && box.bottom <= C.bottom) {
            chosen = c;
            break;
        }
    }
    return AnaEdges{chosen.x() - w2, chosen.y() - h2, chosen.x() + w2, chosen.y() + h2}.ToRect();
}

} // namespace tessaro
