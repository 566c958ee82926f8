/*
 * Lets the area tools' dragging create drawn boxes, with one kind deciding both the command id and
 * the object made. CreateObject leaves out the base's IsInImage test.
 */
#include "mousetools/AnaToolDrawBox.h"

#include "analysis/DrawBoxObj.h"
#include "app/CommandIds.h"

namespace tessaro {

AnaToolDrawBox::AnaToolDrawBox(int kind) : AnaToolAreaImpl(kind) {}

int AnaToolDrawBox::GetToolId() const
{
    switch (GetKind()) {
    case DrawBoxObj::KindEllipse:
        return ID_TOOL_DRAW_ELLIPSE;
    case DrawBoxObj::KindText:
        return ID_TOOL_NOTE;
    // Every kind but ellipse and text is answered as the rectangle tool.
    default:
        return ID_TOOL_DRAW_RECTANGLE;
    }
}

std::unique_ptr<AnaObject> AnaToolDrawBox::CreateObject(const QPoint& viewPoint)
{
    const QPoint point = ViewToImagePoint(viewPoint);
    return std::make_unique<DrawBoxObj>(GetOwner(), GetKind(), QRect(point, point));
}

} // namespace tessaro
