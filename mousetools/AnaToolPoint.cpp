/*
 * Places a spot and drags it within a single left-button gesture. The press adds and announces the
 * spot, each move shifts and measures it again, and the release labels it, records it for undo and
 * drops the tool's pointer. If the spot disappears during the drag, m_object is null and the
 * release merely ends the gesture.
 */
#include "mousetools/AnaToolPoint.h"

#include "analysis/AnaPointObj.h"
#include "app/AppMessageTypes.h"
#include "app/CommandIds.h"
#include "document/ThermoDoc.h"
#include "platform/norvaly/CThermo.h"

#include <algorithm>

namespace tessaro {

int AnaToolPoint::GetToolId() const
{
    return ID_TOOL_SPOT;
}

std::unique_ptr<AnaObject> AnaToolPoint::CreateObject(const QPoint& viewPoint)
{
    return std::make_unique<AnaPointObj>(GetOwner(), -1, ViewToImagePoint(viewPoint));
}

void AnaToolPoint::OnLeftButtonDown(unsigned keyFlags, const QPoint& client)
{
    BeginGesture(GestureLeft, keyFlags, client);
    if (!GetDocument())
        return;
    AddObjectToDocument(CreateObject(Gesture(GestureLeft).start), true);
}

void AnaToolPoint::OnPointerMove(unsigned keyFlags, const QPoint& client)
{
    auto* spot = dynamic_cast<AnaPointObj*>(m_object);
    ThermoDoc* document = GetDocument();
    if (!Gesture(GestureLeft).active || !spot || !document) {
        AnaToolObject::OnPointerMove(keyFlags, client);
        return;
    }
    RefreshObject(spot, false);
    // Collected before SetPosition, so that the update also covers the place the spot leaves.
    ObjectsUpdateArea area;
    CollectObjectUpdateArea(area, spot);
    QPoint pixel = ViewToImagePoint(ClientToView(client));
    // A dragged spot stays on the image: a pixel outside it has no value to show.
    if (const CThermo* thermo = document->GetThermo(); thermo && !thermo->GetImageRect().isEmpty()) {
        // QRect::right() is left + width - 1, so in an image 640 pixels wide starting at 0 a
        // pointer at 700 gives 639. The test for an empty rectangle matters because std::clamp
        // needs its lower bound not to exceed the upper.
        const QRect image = thermo->GetImageRect();
        pixel.setX(std::clamp(pixel.x(), image.left(), image.right()));
        pixel.setY(std::clamp(pixel.y(), image.top(), image.bottom()));
    }
    spot->SetPosition(pixel.x(), pixel.y());
    document->UpdateObject(area, spot);
    SendObjectMessage(AppMsg::ObjectChanged, 0, spot);
    RefreshObject(spot, true);
}

void AnaToolPoint::OnLeftButtonUp(unsigned, const QPoint&)
{
    if (!Gesture(GestureLeft).active)
        return;
    if (m_object) {
        AttachAutoLabel();
        RecordCreated();
        SetModified();
        Forget();
    }
    EndGesture(GestureLeft);
}

} // namespace tessaro
