#include "mousetools/AnaToolAreaImpl.h"

#include "analysis/AnaHistObj.h"
#include "app/CommandIds.h"

namespace tessaro {

AnaToolAreaImpl::AnaToolAreaImpl(int kind)
    : AnaToolPolyline(kind, kind == AnaRectObj::KindPolygon ? PointModeOpen : PointModeSegment)
{}

int AnaToolAreaImpl::GetToolId() const
{
    switch (GetKind()) {
    case AnaHistObj::KindEllipse:
        return ID_TOOL_ELLIPSE;
    case AnaHistObj::KindCircle:
        return ID_TOOL_CIRCLE;
    case AnaRectObj::KindPolygon:
        return ID_TOOL_POLYGON;
    default:
        return ID_TOOL_RECTANGLE;
    }
}

std::unique_ptr<AnaObject> AnaToolAreaImpl::CreateObject(const QPoint& viewPoint)
{
    const QPoint point = ViewToImagePoint(viewPoint);
    if (!IsInImage(point))
        return nullptr;
    return std::make_unique<AnaHistObj>(GetOwner(), -1, GetKind(), QRect(point, point));
}

void AnaToolAreaImpl::OnLeftButtonDown(unsigned keyFlags, const QPoint& client)
{
    AnaToolPolyline::OnLeftButtonDown(keyFlags, client);
    if (GetPointMode() == PointModeOpen || GetPlacedPoint() == 0)
        return;
    // The grip dragged is the one the user sees at the lower right. It starts where the user
    // pressed: the new area has the one pixel there, which an ellipse or a circle, drawn inside its
    // pixels, shows without extent; so every shape follows the pointer alike.
    if (const auto* rect = dynamic_cast<const AnaRectObj*>(GetObject()); rect && !rect->IsPolygon())
        PlacePoint(rect->DragStartHandle(), Gesture(GestureLeft).start);
}

} // namespace tessaro
