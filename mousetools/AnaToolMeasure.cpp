/*
 * Adapts the press, drag and release sequence of AnaToolPolyline to measuring: the kind given at
 * construction decides the object made, the tool id and the point count that ends a measure.
 * Drawing itself stays in the base class. Separately, the bus handler brings measures already in
 * the document up to date when its coordinate system changes.
 */
#include "mousetools/AnaToolMeasure.h"

#include "analysis/AnalysisObjects.h"
#include "analysis/CMeasureLineObj.h"
#include "app/AppMessageTypes.h"
#include "app/CommandIds.h"
#include "document/ThermoDoc.h"
#include "document/ThermoView.h"

namespace tessaro {

AnaToolMeasure::AnaToolMeasure(int kind)
    : AnaToolPolyline(kind, kind == CMeasureAngleObj::Kind ? PointModeOpen : PointModeSegment)
{}

int AnaToolMeasure::GetToolId() const
{
    return GetKind() == CMeasureAngleObj::Kind ? ID_TOOL_MEASURE_ANGLE : ID_TOOL_MEASURE_LINE;
}

std::unique_ptr<AnaObject> AnaToolMeasure::CreateObject(const QPoint& viewPoint)
{
    const QPoint point = ViewToImagePoint(viewPoint);
    if (GetKind() == CMeasureAngleObj::Kind)
        return std::make_unique<CMeasureAngleObj>(GetOwner(), QRect(point, point));
    return std::make_unique<CMeasureLineObj>(GetOwner(), QRect(point, point));
}

bool AnaToolMeasure::CanFinish() const
{
    if (!m_object)
        return false;
    // An angle has 2 points at its first completion and stays under construction; the next press
    // appends the third and that release finishes it. A line finishes at 2.
    return PointCount() >= (GetKind() == CMeasureAngleObj::Kind ? 3 : 2);
}

void AnaToolMeasure::OnAppMessage(const AppMessage& message)
{
    AnaToolPolyline::OnAppMessage(message);
    ThermoDoc* document = GetDocument();
    if (message.type != AppMsg::CoordinateSystemChanged || !document ||
        message.sender != static_cast<AppMessageSender*>(document))
        return;
    std::vector<AnaObject*> measures;
    const int kind = GetKind();
    document->GetAnalysisObjects().Query(measures,
                                         [kind](const AnaObject* o) { return o->GetKind() == kind; });
    // Marked before the values change and redrawn after, so the old and the new drawing are both
    // covered.
    ThermoView* view = GetView();
    if (view)
        view->RefreshObjects(measures, false);
    for (AnaObject* object : measures)
        if (auto* measure = dynamic_cast<CMeasureLineObj*>(object))
            measure->UpdateWorldLength(&document->GetCoordinateSystem());
    if (view)
        view->RefreshObjects(measures, true);
}

} // namespace tessaro
