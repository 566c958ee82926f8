/*
 * Edits, hit-tests and paints an analysis object spanned by a rectangle of image pixels, and hands
 * most of the work to the line object when the kind is a polygon. The image rectangle is the state
 * that edits change: a grip drag runs through MoveHandle into SetImageRect, which also renews the
 * two corner points. Painting, hit tests and grip positions start from GetViewRect, which derives
 * view coordinates from that rectangle on each call. Grip numbers belong to the image and pass
 * through ViewHandle before they select a place or cursor in the view.
 */
#include "analysis/AnaRectObj.h"

#include "analysis/AnaObjectOwner.h"
#include "analysis/AnaOutlineGeometry.h"
#include "analysis/GraphicRepository.h"
#include "platform/dravune/IIStream.h"
#include "platform/dravune/IOStream.h"
#include "platform/dravune/ImageTransform.h"
#include "platform/norvaly/CThermo.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tessaro {

namespace {

// Kinds whose hit test and nearest point are those of the rectangle itself.
bool IsRectangleShape(int kind)
{
    return kind == 8 || kind == 18 || kind == 20 || kind == AnaRectObj::KindClipRect;
}

// The view rectangle of an image rectangle without width or height (the one-pixel ellipse a tool
// starts with, without its last row and column). As a pixel area it maps to no place at all; as an
// outline it is the line or point between its corners, which keeps its place in the view, so that
// its grips stay where the user pressed.
QRect DegenerateOutlineToViewRect(AnaObjectOwner* owner, const QRect& image)
{
    if (!owner)
        return image;
    const ImageTransform& transform = owner->GetImageTransform();
    const QPointF a = transform.Image2ViewF(QPointF(image.topLeft()));
    const QPointF b =
        transform.Image2ViewF(QPointF(image.left() + image.width(), image.top() + image.height()));
    // Rotation or mirroring can swap the two corners, so the smaller and larger coordinates are
    // sorted out per axis before rounding. The size is then never negative, and a width of 0 can
    // remain 0.
    const QPoint first(int(std::lround(std::min(a.x(), b.x()))), int(std::lround(std::min(a.y(), b.y()))));
    const QPoint last(int(std::lround(std::max(a.x(), b.x()))), int(std::lround(std::max(a.y(), b.y()))));
    return QRect(first, QSize(last.x() - first.x(), last.y() - first.y()));
}

} // namespace

AnaRectObj::AnaRectObj(const AnaObjectClassInfo& info, AnaObjectOwner* owner, int index)
    : AnaLineObj(info, owner, index)
{}

AnaRectObj::AnaRectObj(AnaObjectOwner* owner, int index, int kind, const QRect& rect)
    : AnaLineObj(owner, index, kind, rect)
{}

AnaRectObj::AnaRectObj(AnaObjectOwner* owner, int kind, std::vector<QPoint> points)
    : AnaLineObj(owner, -1, kind, std::move(points))
{}

AnaRectObj::~AnaRectObj() = default;

bool AnaRectObj::IsEllipse() const
{
    const int kind = GetKind();
    return kind == 9 || kind == 10 || kind == 19;
}

void AnaRectObj::SetImageRect(const QRect& rect)
{
    // Normalising here lets a drag pull one edge past the opposite one without leaving a negative
    // width or height.
    SetRect(rect.normalized());
    SyncPointsFromRect();
}

void AnaRectObj::SyncPointsFromRect()
{
    // A polygon's points are its real geometry; replacing them by two corners would destroy its
    // shape.
    if (IsPolygon())
        return;
    const QRect rect = GetRect();
    // The second corner is the last pixel inside the area, not the edge behind it: left 10 and
    // width 5 give x = 14.
    m_points = {rect.topLeft(), QPoint(rect.left() + rect.width() - 1, rect.top() + rect.height() - 1)};
}

QRect AnaRectObj::GetViewRect(bool square) const
{
    QRect image = GetRect().normalized();
    // Shapes other than plain rectangles lose one column and row here. A 10 x 6 ellipse is mapped
    // as 9 x 5, and a 1 x 1 ellipse becomes 0 x 0, which is empty and takes the degenerate path
    // below.
    if (!IsRectangleShape(GetKind()))
        image.setSize(QSize(std::max(0, image.width() - 1), std::max(0, image.height() - 1)));
    QRect view = image.isEmpty() ? DegenerateOutlineToViewRect(GetOwner(), image) : ImageToViewRect(image);
    if (square && GetKind() == 10)
        view = MakeSquareRect(view);
    return view;
}

int AnaRectObj::ViewHandle(int n) const
{
    AnaObjectOwner* owner = GetOwner();
    return owner ? ViewHandleOf(n, owner->GetImageTransform()) : n;
}

int AnaRectObj::DragStartHandle() const
{
    AnaObjectOwner* owner = GetOwner();
    return owner ? DragStartHandleOf(owner->GetImageTransform()) : 4;
}

bool AnaRectObj::HitTest(const QPoint& viewPoint, int& distance) const
{
    if (IsPolygon()) {
        // The outline is tried first; the interior counts only from three points on, since fewer
        // enclose no area.
        if (AnaBaseLineObj::HitTest(viewPoint, distance))
            return true;
        return m_points.size() >= 3 && PolygonContains(GetViewPoints(), viewPoint);
    }
    const AnaEdges view = AnaEdges::FromRect(GetViewRect(false));
    if (IsRectangleShape(GetKind()))
        return HitTestRectShape(view, false, viewPoint, distance);
    if (IsEllipse())
        return HitTestRectShape(view, true, viewPoint, distance);
    return false;
}

bool AnaRectObj::MoveHandle(int& handle, const QPoint& handleStart, const QPoint& dragStart,
                            const QPoint& current)
{
    if (IsPolygon())
        return AnaLineObj::MoveHandle(handle, handleStart, dragStart, current);
    // Adding the offset between the grip and the press point keeps the grip from jumping to the
    // mouse. With the grip at (100, 50), the press at (102, 51) and the mouse now at (112, 61),
    // the target is (110, 60).
    const QPoint image = ViewToImage(current + (handleStart - dragStart));
    AnaEdges edges = AnaEdges::FromRect(GetRect());
    // The grip number may come back changed, so the caller must go on dragging with the returned
    // one.
    handle = MoveRectHandle(edges, handle, image);
    SetImageRect(edges.ToRect());
    return true;
}

void AnaRectObj::GetNearestPoint(const QPointF& imagePoint, AnaNearestPoint& out) const
{
    if (IsPolygon()) {
        AnaLineObj::GetNearestPoint(imagePoint, out);
        return;
    }
    const CGeoPoint q(imagePoint.x(), imagePoint.y());
    CGeoPoint nearest;
    if (IsRectangleShape(GetKind())) {
        nearest = TheNearestPoint(q, CGeoRect(GetRect()));
    } else if (IsEllipse()) {
        // The edges shrink by one pixel to match the ellipse outline that GetViewRect maps.
        AnaEdges inclusive = AnaEdges::FromRect(GetRect().normalized());
        inclusive.right -= 1;
        inclusive.bottom -= 1;
        nearest = NearestPointOnEllipse(inclusive, q);
    } else {
        // Other kinds leave the output untouched.
        return;
    }
    out.point = QPointF(nearest.x, nearest.y);
    out.pixelCenters = UsesPixelCenters();
}

void AnaRectObj::PlaceLabel(QRect& labelRect) const
{
    const QRect extent = GetViewExtent();
    labelRect = CenterRectH(labelRect, extent.left() + extent.width() / 2);
    // The centre lies half the label's height plus 20 below the extent, which leaves a gap of 20.
    // An extent from 100 with height 50 and a label 16 high give 150 + 8 + 20 = 178.
    labelRect = CenterRectV(labelRect, extent.top() + extent.height() + labelRect.height() / 2 + 20);
}

int AnaRectObj::GetHandleCount() const
{
    return IsPolygon() ? AnaLineObj::GetHandleCount() : 8;
}

QPoint AnaRectObj::GetHandlePosition(int n) const
{
    if (IsPolygon())
        return AnaLineObj::GetHandlePosition(n);
    // The edges are already in view coordinates, so the image grip number must be translated too;
    // otherwise a mirrored view would put the grip on the wrong side.
    return RectHandlePosition(AnaEdges::FromRect(GetViewRect(false)), ViewHandle(n));
}

Qt::CursorShape AnaRectObj::GetHandleCursor(int n) const
{
    if (IsPolygon())
        return Qt::SizeFDiagCursor;
    switch (ViewHandle(n)) {
    case 1:
    case 8:
        return Qt::SizeVerCursor;
    case 3:
    case 6:
        return Qt::SizeHorCursor;
    case 2:
    case 7:
        return Qt::SizeBDiagCursor;
    default:
        return Qt::SizeFDiagCursor;
    }
}

bool AnaRectObj::TestAttribute(int attribute) const
{
    if (attribute == AttrDegenerate) {
        // The rectangle kinds bypass the line object's own test and ask AnaObject directly.
        if (!IsPolygon())
            return AnaObject::TestAttribute(attribute);
        if (m_points.size() <= 2)
            return true;
    }
    return AnaLineObj::TestAttribute(attribute);
}

void AnaRectObj::SaveBody(IOStream& out) const
{
    AnaLineObj::SaveBody(out);
    out.WriteBool("vertical_scan", m_verticalScan);
}

bool AnaRectObj::LoadKey(IIStream& in, const CString& key)
{
    if (key == "vertical_scan") {
        m_verticalScan = in.ReadBool();
        return true;
    }
    // Keys not handled here go on to the base class, which wrote its part first in SaveBody.
    return AnaLineObj::LoadKey(in, key);
}

QRect AnaRectObj::GetLabelBoxRect() const
{
    if (IsPolygon())
        return AnaLineObj::GetLabelBoxRect();
    const QSize text = GetLabelTextSize(CString());
    const int margin = GetDpi().dpi / 24;
    return RectLabelBox(AnaEdges::FromRect(GetViewRect(false)), AnaEdges::FromRect(GetImageViewRect()),
                        text.width(), text.height(), margin);
}

bool AnaRectObj::IsOutside(const QRect& imageRect) const
{
    return IsPolygon() ? AnaLineObj::IsOutside(imageRect) : AnaObject::IsOutside(imageRect);
}

void AnaRectObj::Paint(QPainter& painter, int paintOption, bool withoutLabel) const
{
    // Markers are painted first so that the outline is drawn over them.
    PaintMarkers(painter);
    if (IsPolygon()) {
        AnaLineObj::Paint(painter, paintOption, withoutLabel);
        return;
    }
    const QRect view = GetViewRect(true);
    // Qt's outlines cover one more pixel than the area; the shapes keep inside their rectangle.
    const QRect shape = view.adjusted(0, 0, -1, -1);
    if (GetKind() == 9 || GetKind() == 10) {
        DrawContourEllipse(painter, GetDpi(), GetZoomRatio(), shape);
        painter.drawEllipse(shape);
    } else {
        DrawContourRectangle(painter, GetDpi(), GetZoomRatio(), shape);
        painter.drawRect(shape);
    }
}

void AnaRectObj::PaintMarkers(QPainter& painter) const
{
    if (GetMarkerCount() == 0)
        return;
    QRect image = GetRect().normalized();
    // Marker positions count from the first row or column inside the image. A rectangle from x =
    // -5 with width 20 is clipped to 0 with width 15, so positions 0 to 14 are drawn.
    if (const CThermo* thermo = GetThermo())
        image = image.intersected(thermo->GetImageRect());
    const int length = m_verticalScan ? image.height() : image.width();
    const QRect view = GetViewRect(true);
    for (std::size_t i = 0; i < GetMarkerCount(); ++i) {
        const AnaLineMarkerPtr marker = GetMarker(i);
        const int d = marker->GetPosition();
        if (d < 0 || d >= length)
            continue;
        if (m_verticalScan) {
            // Only the coordinate along the scan comes from the marker's pixel; the span across it
            // comes from the view rectangle and ends on its last pixel, hence the width minus 1.
            const int y = ImageToViewPoint(QPoint(image.left(), image.top() + d)).y();
            marker->DrawSpan(painter, QPoint(view.left(), y), QPoint(view.left() + view.width() - 1, y),
                             GetDpi());
        } else {
            const int x = ImageToViewPoint(QPoint(image.left() + d, image.top())).x();
            marker->DrawSpan(painter, QPoint(x, view.top()), QPoint(x, view.top() + view.height() - 1),
                             GetDpi());
        }
    }
}

} // namespace tessaro
