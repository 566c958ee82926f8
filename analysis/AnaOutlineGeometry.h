#pragma once
// The geometry that the point-list objects (AnaBaseLineObj) and the rectangle outlines (AnaRectObj)
// share: bounding rectangles of point lists, hit tests of outlines, rectangles and ellipses, the
// grips of a rectangle and how dragging them swaps crossed edges, nearest outline points, the label
// boxes beside lines and rectangles, and the pixels along a line. Pure functions over plain values,
// so that the object classes stay thin and every rule can be tested on its own.
//
// AnaEdges is a rectangle as four edges, right and bottom exclusive, in any order while a grip is
// dragged (the form the objects store); a QRect result is always a normalised pixel area.
#include "platform/dravune/Geometry.h"

#include <QPoint>
#include <QRect>

#include <vector>

namespace tessaro {

class ImageTransform;

struct AnaEdges
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    // From a normalised pixel area (right = left + width).
    static AnaEdges FromRect(const QRect& rect);
    // Corners swapped where inverted.
    AnaEdges Normalized() const;
    // The pixel area of the normalised edges (empty when width or height is 0).
    QRect ToRect() const;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const AnaEdges&) const = default;
};

// ---- point lists -------------------------------------------------------------------------------

// Empty edges (0, 0, 0, 0) without points; else from the smallest x and y to one more than the largest.
AnaEdges BoundingEdgesOfPoints(const std::vector<QPoint>& points);
// True when every point equals the next one (so also with fewer than two points).
bool ArePointsDegenerate(const std::vector<QPoint>& points);
// The segments of an outline: between consecutive points, plus the one from the last point back
// to the first when closed.
std::vector<CGeoSegment> OutlineSegments(const std::vector<QPoint>& points, bool closed);
// Hit test of an outline in view coordinates. `distance` receives the rounded smallest distance to
// a segment. True when that distance is at most `tolerance`, or when the outline is closed and the
// point lies on the same side of every segment for which the side is not zero. False with fewer
// than two points (distance untouched).
bool HitTestOutline(const std::vector<QPoint>& viewPoints, bool closed, int tolerance, const QPoint& point,
                    int& distance);
// True when the point lies inside the polygon (odd-even rule) in view coordinates.
bool PolygonContains(const std::vector<QPoint>& viewPoints, const QPoint& point);
// True when no segment of the outline meets the image rectangle; an open outline with fewer than
// two points is outside.
bool IsOutlineOutside(const std::vector<QPoint>& imagePoints, bool closed, const QRect& imageRect);
// The point of the outline nearest to `point` (first segment wins on equal distances); a single
// point gives itself; no points give `point`.
CGeoPoint NearestPointOnOutline(const std::vector<QPoint>& points, bool closed, const CGeoPoint& point);
// A target point under the keyboard constraints: horizontal keeps the neighbour's y, vertical its x.
QPoint ConstrainPoint(QPoint target, const QPoint& neighbour, bool horizontal, bool vertical);
// The label centre beside a line of view points on side +1 or -1 for a text of w x h pixels.
QPoint LabelAnchor(const std::vector<QPoint>& viewPoints, int side, int w, int h);
// The box of a line's label text of w x h: side +1 when its centre stays inside the image's view
// rectangle shrunk by w / 2 + 1 and h / 2 + 1, else the side nearer to the shrunk rectangle's
// centre. Empty without points.
QRect LineLabelBox(const std::vector<QPoint>& viewPoints, int w, int h, const QRect& imageViewRect);
// The pixels along the open polyline (each segment without its end point, the last point
// appended), keeping those inside the clip rectangle.
std::vector<QPoint> CollectPolylinePixels(const std::vector<QPoint>& points, const QRect& clip);

// ---- rectangles --------------------------------------------------------------------------------

// Grip numbers 1..8 and their cells (column, row) of a 3 x 3 grid; the centre cell is grip 0.
QPoint HandleToGrid(int handle);
int GridToHandle(int column, int row);
// The grip number shown in the view for image grip `handle` under the transform's orientation.
int ViewHandleOf(int handle, const ImageTransform& transform);
// The image grip shown at the view's bottom-right grip.
int DragStartHandleOf(const ImageTransform& transform);
// Sets the edges that image grip `handle` moves to the image point; when the rectangle then
// crosses itself the grip number changes so the same grip stays under the pointer, and crossed
// edges are swapped. Returns the (possibly new) grip number.
int MoveRectHandle(AnaEdges& edges, int handle, const QPoint& imagePoint);
// The view position of view grip `viewHandle` on the view rectangle.
QPoint RectHandlePosition(const AnaEdges& viewRect, int viewHandle);
// Hit test of a rectangle (ellipse = false) or of the ellipse inside it, in view coordinates.
// Rectangles and ellipses 4 pixels wide or less are widened by 2 on each side first.
bool HitTestRectShape(AnaEdges viewRect, bool ellipse, const QPoint& point, int& distance);
// The point of the ellipse inside the normalised inclusive rectangle nearest in direction to q.
CGeoPoint NearestPointOnEllipse(const AnaEdges& inclusive, const CGeoPoint& q);
// The label box of a rectangle outline for a text of w x h with margin m, the rectangle R and the
// image C both in view coordinates: centred inside when it fits, else above or below, beside, or
// diagonal, on the sides with more room.
QRect RectLabelBox(const AnaEdges& viewRect, const AnaEdges& imageView, int w, int h, int m);

} // namespace tessaro
