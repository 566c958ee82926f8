/*
 * Gives the polyline tool an arrow as its object and the open point mode; a new arrow starts as a
 * one-pixel rectangle at the given point.
 */
#include "mousetools/AnaToolDrawArrow.h"

#include "analysis/DrawArrowObj.h"
#include "app/CommandIds.h"

namespace tessaro {

AnaToolDrawArrow::AnaToolDrawArrow() : AnaToolPolyline(DrawArrowObj::Kind, PointModeOpen) {}

int AnaToolDrawArrow::GetToolId() const
{
    return ID_TOOL_ARROW;
}

std::unique_ptr<AnaObject> AnaToolDrawArrow::CreateObject(const QPoint& viewPoint)
{
    const QPoint point = ViewToImagePoint(viewPoint);
    return std::make_unique<DrawArrowObj>(GetOwner(), QRect(point, point));
}

} // namespace tessaro
