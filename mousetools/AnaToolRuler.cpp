/*
 * Draws rulers with the point sequence of AnaToolPolyline and keeps the document's coordinate
 * system in step with them. After a release the ruler count decides which tool comes next, and the
 * same count enables or disables the command. Calibration is not called from the drawing code: it
 * hangs on the bus messages about rulers, so rulers that are changed or removed by other means
 * lead to it too.
 */
#include "mousetools/AnaToolRuler.h"

#include "analysis/AnaRulerObj.h"
#include "analysis/AnalysisObjects.h"
#include "app/AppMessageTypes.h"
#include "app/CommandIds.h"
#include "document/ThermoDoc.h"
#include "document/ThermoView.h"
#include "platform/framework/CmdUI.h"

namespace tessaro {

namespace {

struct RulerCount
{
    int total = 0;
    bool horizontal = false;
    bool vertical = false;
};

// Rulers that are neither horizontal nor vertical add to the total alone.
RulerCount CountRulers(const AnalysisObjects& objects)
{
    RulerCount count;
    for (const AnaObject* object : objects.GetObjects()) {
        if (GetAnaObjectFamily(object) != AnaFamilyRuler)
            continue;
        ++count.total;
        count.horizontal = count.horizontal || object->GetKind() == AnaRulerObj::KindHorizontal;
        count.vertical = count.vertical || object->GetKind() == AnaRulerObj::KindVertical;
    }
    return count;
}

// The ruler a bus message names, when it is one of `kind`; null otherwise.
AnaRulerObj* RulerOfMessage(const AppMessage& message, int kind)
{
    AnaObject* object = nullptr;
    switch (message.type) {
    case AppMsg::ObjectAdded:
        object = message.DataOf<AppMsg::ObjectAdded>();
        break;
    case AppMsg::ObjectChanged:
        // A change notice with the General aspect yields no ruler, so it does not lead to a new
        // calibration.
        if (message.param != ObjectChangeAspect::General)
            object = message.DataOf<AppMsg::ObjectChanged>();
        break;
    case AppMsg::ObjectRemoving:
        object = message.DataOf<AppMsg::ObjectRemoving>();
        break;
    default:
        break;
    }
    // Rulers of another kind are left to the tool of that kind, which keeps several ruler tools
    // from answering the same message.
    return object && object->GetKind() == kind ? dynamic_cast<AnaRulerObj*>(object) : nullptr;
}

} // namespace

AnaToolRuler::AnaToolRuler(int kind) : AnaToolPolyline(kind, PointModeSegment) {}

int AnaToolRuler::GetToolId() const
{
    switch (GetKind()) {
    case AnaRulerObj::KindHorizontal:
        return ID_TOOL_HORIZONTAL_RULER;
    case AnaRulerObj::KindVertical:
        return ID_TOOL_VERTICAL_RULER;
    default:
        return ID_TOOL_RULER;
    }
}

std::unique_ptr<AnaObject> AnaToolRuler::CreateObject(const QPoint& viewPoint)
{
    const QPoint point = ViewToImagePoint(viewPoint);
    return std::make_unique<AnaRulerObj>(GetOwner(), -1, GetKind(), QRect(point, point));
}

bool AnaToolRuler::CanAddRuler() const
{
    AnalysisObjects* objects = GetAnalysisObjects();
    if (!objects)
        return true;
    // With one horizontal ruler in the document, the horizontal tool is refused while the vertical
    // and the free one are still allowed; with two rulers all three are refused.
    const RulerCount count = CountRulers(*objects);
    if (count.total >= MaxRulers)
        return false;
    if (GetKind() == AnaRulerObj::KindHorizontal)
        return !count.horizontal;
    if (GetKind() == AnaRulerObj::KindVertical)
        return !count.vertical;
    return true;
}

void AnaToolRuler::UpdateCommandUI(CmdUI* ui, bool current)
{
    if (!ui)
        return;
    const bool enabled = CanAddRuler();
    ui->Enable(enabled);
    // A disabled command loses its check mark even while its tool is current.
    ui->SetCheck(enabled && current ? 1 : 0);
}

void AnaToolRuler::OnLeftButtonUp(unsigned keyFlags, const QPoint& client)
{
    // Read first, because the base class ends the gesture.
    const bool active = Gesture(GestureLeft).active;
    AnaToolPolyline::OnLeftButtonUp(keyFlags, client);
    // From an empty document, drawing a horizontal ruler gives a total of 1 and leads to the
    // vertical tool; the vertical ruler makes 2 and leads to the measure line. After a first free
    // ruler the tool stays current.
    AnalysisObjects* objects = GetAnalysisObjects();
    if (!active || !objects)
        return;
    // The ruler just drawn is already counted.
    if (CountRulers(*objects).total >= MaxRulers)
        SwitchTool(ID_TOOL_MEASURE_LINE);
    else if (GetKind() == AnaRulerObj::KindHorizontal)
        SwitchTool(ID_TOOL_VERTICAL_RULER);
    else if (GetKind() == AnaRulerObj::KindVertical)
        SwitchTool(ID_TOOL_HORIZONTAL_RULER);
}

void AnaToolRuler::OnAppMessage(const AppMessage& message)
{
    // The base class goes first, so that a ruler being removed is no longer held as the object
    // under construction.
    AnaToolPolyline::OnAppMessage(message);
    ThermoDoc* document = GetDocument();
    if (!document || message.sender != static_cast<AppMessageSender*>(document))
        return;
    AnaRulerObj* ruler = RulerOfMessage(message, GetKind());
    if (!ruler)
        return;
    // A ruler being removed may still be in the collection at this moment, so it is left out of
    // the redraw list and named to the calibration as removed. For an added or reshaped ruler that
    // argument is null and the ruler itself is passed instead.
    const AnaObject* removed = message.type == AppMsg::ObjectRemoving ? ruler : nullptr;
    std::vector<AnaObject*> rulers;
    for (AnaObject* object : document->GetAnalysisObjects().GetObjects())
        if (object != removed && GetAnaObjectFamily(object) == AnaFamilyRuler && rulers.size() < MaxRulers)
            rulers.push_back(object);
    // Calibration can alter how the rulers are drawn, hence the marking before it and the redraw
    // after it.
    ThermoView* view = GetView();
    if (view)
        view->RefreshObjects(rulers, false);
    CalibrateCoordinateSystem(document->GetAnalysisObjects().GetObjects(), removed, removed ? nullptr : ruler,
                              document->GetCoordinateSystem());
    if (view)
        view->RefreshObjects(rulers, true);
}

} // namespace tessaro
