/*
 * Clears the clip rectangles out of the analysis objects on a press, then lets the area tools'
 * press handling start a new one from CreateObject. CreateObject does without the base's IsInImage
 * test, so it returns an object for every view point.
 */
#include "mousetools/AnaToolClipRect.h"

#include "analysis/AnaClipRectObj.h"
#include "analysis/AnalysisObjects.h"
#include "app/CommandIds.h"
#include "document/ThermoView.h"

namespace tessaro {

namespace {

bool IsClipRect(const AnaObject* object)
{
    return object && object->GetKind() == AnaRectObj::KindClipRect;
}

} // namespace

AnaToolClipRect::AnaToolClipRect() : AnaToolAreaImpl(AnaRectObj::KindClipRect) {}

int AnaToolClipRect::GetToolId() const
{
    return ID_EDIT_CLIP_RECT;
}

std::unique_ptr<AnaObject> AnaToolClipRect::CreateObject(const QPoint& viewPoint)
{
    const QPoint point = ViewToImagePoint(viewPoint);
    return std::make_unique<AnaClipRectObj>(GetOwner(), QRect(point, point));
}

void AnaToolClipRect::OnLeftButtonDown(unsigned keyFlags, const QPoint& client)
{
    if (AnalysisObjects* objects = GetAnalysisObjects()) {
        std::vector<AnaObject*> previous;
        objects->Query(previous, IsClipRect);
        if (!previous.empty()) {
            // The view gets these pointers before RemoveIf, while the list still holds the
            // objects.
            if (ThermoView* view = GetView())
                view->RefreshObjects(previous, false);
            objects->RemoveIf(IsClipRect);
        }
    }
    AnaToolAreaImpl::OnLeftButtonDown(keyFlags, client);
}

} // namespace tessaro
