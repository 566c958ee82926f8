/*
 * Turns a left drag into a link between two analysis objects. The press fixes the object and the
 * line's start, moves carry m_end along and redraw the view's selection, and the release ends that
 * selection before LinkTo looks for a target. Each selection begun in the view has to be ended
 * again, by the release or by the loss of the capture.
 */
#include "mousetools/AnaToolDelta.h"

#include "analysis/AnaObject.h"
#include "analysis/AnaObjectKind.h"
#include "analysis/AnalysisObjects.h"
#include "mousetools/AnaToolCursors.h"
#include "app/AppMessageTypes.h"
#include "app/CommandIds.h"
#include "document/ThermoDoc.h"
#include "document/ThermoView.h"

namespace tessaro {

AnaToolDelta::AnaToolDelta() = default;

AnaToolDelta::~AnaToolDelta() = default;

int AnaToolDelta::GetToolId() const
{
    return ID_TOOL_CONNECTION;
}

// Dragging from (50, 40) to (20, 10) gives a width and height of -29, yet topLeft() is still the
// start.
QRect AnaToolDelta::LinkLineRect() const
{
    // Not normalised: the corners are the line's ends.
    return QRect(m_start, m_end);
}

void AnaToolDelta::OnLeftButtonDown(unsigned keyFlags, const QPoint& client)
{
    BeginGesture(GestureLeft, keyFlags, client);
    const AnaToolGesture& gesture = GetGesture(GestureLeft);
    // A press on empty space still draws a line from the pointer, but without an object the
    // release has nothing to link.
    m_start = gesture.object ? gesture.object->GetAnchorPoint() : gesture.start;
    m_end = m_start;
    if (GetView())
        GetView()->BeginSelection(LinkLineRect(), 1);
}

void AnaToolDelta::OnPointerMove(unsigned keyFlags, const QPoint& client)
{
    if (!GetGesture(GestureLeft).active) {
        AnaToolSelect::OnPointerMove(keyFlags, client);
        return;
    }
    SetKeyFlags(keyFlags);
    m_end = ClientToView(client);
    if (GetView())
        GetView()->ChangeSelection(LinkLineRect());
}

void AnaToolDelta::OnLeftButtonUp(unsigned keyFlags, const QPoint& client)
{
    const AnaToolGesture& gesture = GetGesture(GestureLeft);
    if (!gesture.active)
        return;
    ThermoView* view = GetView();
    if (view)
        view->EndSelection();
    if (AnaObject* object = gesture.object) {
        // A cancelled gesture skips only the link; the object is still refreshed and the gesture
        // ended.
        if (!IsCancelled())
            LinkTo(object, ClientToView(client));
        if (view)
            view->RefreshObject(object, false);
    }
    EndGesture(GestureLeft);
}

void AnaToolDelta::LinkTo(AnaObject* object, const QPoint& viewPoint)
{
    AnalysisObjects* objects = GetAnalysisObjects();
    AnaObject* target = objects ? objects->HitTest(viewPoint) : nullptr;
    // AreConnected also holds for the object itself.
    if (!target || AreConnected(object, target))
        return;
    // When Connect refuses, no message goes out and the document's modified flag stays as it was.
    if (!object->Connect(target, true))
        return;
    // The parameter tells the two ends apart: 0 for the object where the drag began, 1 for the
    // target.
    SendObjectMessage(AppMsg::ObjectsLinked, 0, object);
    SendObjectMessage(AppMsg::ObjectsLinked, 1, target);
    if (ThermoDoc* document = GetDocument())
        document->SetModifiedFlag(true);
}

void AnaToolDelta::OnCaptureChanged()
{
    // Only an active left gesture has begun a selection in the view, so only then is there one to
    // end.
    if (GetGesture(GestureLeft).active && GetView())
        GetView()->EndSelection();
    AnaToolSelect::OnCaptureChanged();
}

void AnaToolDelta::OnRightButtonDown(unsigned keyFlags, const QPoint& client)
{
    BeginGesture(GestureRight, keyFlags, client);
}

void AnaToolDelta::OnContextMenuAt(const QPoint&, bool)
{
    SetConsumed();
    SwitchTool(ID_TOOL_SELECTION);
}

bool AnaToolDelta::OnSetCursor(const QPoint&)
{
    if (!GetView())
        return false;
    GetView()->setCursor(GetAnaToolCursor(AnaToolCursorConnect));
    return true;
}

} // namespace tessaro
