/*
 * Places a profile cross with a press, moves it with the pointer and completes it at the release.
 * m_object links the three steps: the press sets it by adding the cross to the document, and the
 * later steps do their work on the cross only while it is there. Separately, change notices about
 * a cross are sent on for its two lines.
 */
#include "mousetools/AnaToolLineCross.h"

#include "analysis/CProfCrossObj.h"
#include "app/AppMessageSender.h"
#include "app/AppMessageTypes.h"
#include "app/CommandIds.h"
#include "document/ThermoDoc.h"

namespace tessaro {

int AnaToolLineCross::GetToolId() const
{
    return ID_TOOL_CROSS_LINE;
}

std::unique_ptr<AnaObject> AnaToolLineCross::CreateObject(const QPoint& viewPoint)
{
    return std::make_unique<CProfCrossObj>(GetOwner(), ViewToImagePoint(viewPoint));
}

void AnaToolLineCross::OnLeftButtonDown(unsigned keyFlags, const QPoint& client)
{
    BeginGesture(GestureLeft, keyFlags, client);
    if (!GetDocument())
        return;
    std::unique_ptr<AnaObject> cross = CreateObject(Gesture(GestureLeft).start);
    // Emptied first, so that no area from an earlier press is left in it.
    m_startArea.Clear();
    // Ownership of the cross is given away here; from now on the tool reaches it through m_object.
    AddObjectToDocument(std::move(cross));
    if (m_object)
        CollectObjectUpdateArea(m_startArea, m_object);
}

void AnaToolLineCross::OnPointerMove(unsigned keyFlags, const QPoint& client)
{
    auto* cross = dynamic_cast<CProfCrossObj*>(m_object);
    // Without an object the cast gives null too, so such a move is handled by the base class.
    if (!Gesture(GestureLeft).active || !cross) {
        AnaToolObject::OnPointerMove(keyFlags, client);
        return;
    }
    // One refresh before and one after the move, so that both the place the cross leaves and the
    // one it reaches are redrawn.
    RefreshObject(cross, false);
    const QPoint pixel = ViewToImagePoint(ClientToView(client));
    cross->SetCrossPoint(pixel.x(), pixel.y());
    RefreshObject(cross, true);
}

void AnaToolLineCross::OnLeftButtonUp(unsigned, const QPoint&)
{
    if (!Gesture(GestureLeft).active)
        return;
    if (ThermoDoc* document = GetDocument(); document && m_object) {
        // The update comes before the announcement, so receivers of ObjectAdded find the cross
        // already measured. Forget stays last because the steps above still need m_object.
        document->UpdateObject(m_startArea, m_object);
        m_object->Invalidate();
        SendObjectMessage(AppMsg::ObjectAdded, 0, m_object);
        AttachAutoLabel();
        RecordCreated();
        SetModified();
        Forget();
    }
    EndGesture(GestureLeft);
}

void AnaToolLineCross::OnAppMessage(const AppMessage& message)
{
    AnaToolObject::OnAppMessage(message);
    // Only change notices are passed on: a removed cross takes its lines with it, and whatever
    // shows one of them already follows the cross's own removal notice.
    if (message.type != AppMsg::ObjectChanged || !message.sender)
        return;
    auto* cross = dynamic_cast<CProfCrossObj*>(message.DataOf<AppMsg::ObjectChanged>());
    if (!cross || cross->GetKind() != CProfCrossObj::Kind)
        return;
    // Both notices keep the original parameter and go out through the original sender; only the
    // object they name differs.
    message.sender->Send<AppMsg::ObjectChanged>(message.param, &cross->GetHorizontal());
    message.sender->Send<AppMsg::ObjectChanged>(message.param, &cross->GetVertical());
}

} // namespace tessaro
