/*
 * Keeps the table of tool makers and builds a set of tools from it. The table is filled during
 * static initialisation, before any frame asks for tools, and holds functions instead of tools, so
 * each CreateAnaTools call makes a new set. The order of entry carries through to both the id list
 * and the tools created.
 */
#include "mousetools/AnaToolList.h"

#include "analysis/AnaHistObj.h"
#include "analysis/AnaProfObj.h"
#include "analysis/AnaRectObj.h"
#include "analysis/AnaRulerObj.h"
#include "analysis/CMeasureLineObj.h"
#include "analysis/DrawBoxObj.h"
#include "app/CommandIds.h"
#include "mousetools/AnaToolArea.h"
#include "mousetools/AnaToolClipRect.h"
#include "mousetools/AnaToolDelta.h"
#include "mousetools/AnaToolDrawArrow.h"
#include "mousetools/AnaToolDrawBox.h"
#include "mousetools/AnaToolLineCross.h"
#include "mousetools/AnaToolMeasure.h"
#include "mousetools/AnaToolPoint.h"
#include "mousetools/AnaToolPolyline.h"
#include "mousetools/AnaToolRuler.h"
#include "mousetools/AnaToolSelect.h"
#include "mousetools/AnaToolZoom.h"
#include "platform/dravune/KeyedRegistry.h"

namespace tessaro {

namespace {

// Built at first use, so AddAnaTool also works when another source file calls it during its own
// static initialisation.
KeyedRegistry<AnaToolMaker, CommandId>& ToolMakers()
{
    static KeyedRegistry<AnaToolMaker, CommandId> registry("Mouse tool");
    return registry;
}

template <class Tool, class... Args>
AnaToolMaker Make(Args... args)
{
    // The arguments are captured by value, since the maker runs long after Make has returned and
    // may run repeatedly. Make<AnaToolArea>(AnaHistObj::KindCircle), for example, gives a function
    // that builds a new circle tool on each call.
    return [=] { return std::make_unique<Tool>(args...); };
}

// The tools of an image frame, one line per tool in toolbar order; the tool made by each line
// answers the command id it is entered under.
const bool kToolsRegistered = [] {
    AddAnaTool(ID_TOOL_SELECTION, Make<AnaToolSelect>());
    AddAnaTool(ID_TOOL_CONNECTION, Make<AnaToolDelta>());
    AddAnaTool(ID_TOOL_ZOOM, Make<AnaToolZoom>());
    AddAnaTool(ID_EDIT_CLIP_RECT, Make<AnaToolClipRect>());
    AddAnaTool(ID_TOOL_SPOT, Make<AnaToolPoint>());
    AddAnaTool(ID_TOOL_POLYLINE, Make<AnaToolPolyline>(AnaProfObj::KindPolyline));
    AddAnaTool(ID_TOOL_FREE_LINE, Make<AnaToolPolyline>(AnaProfObj::KindLine));
    AddAnaTool(ID_TOOL_HORIZONTAL_LINE, Make<AnaToolPolyline>(AnaProfObj::KindHorizontal));
    AddAnaTool(ID_TOOL_VERTICAL_LINE, Make<AnaToolPolyline>(AnaProfObj::KindVertical));
    AddAnaTool(ID_TOOL_CROSS_LINE, Make<AnaToolLineCross>());
    // The four area tools share one class, and the kind picks the behaviour: KindPolygon selects
    // PointModeOpen in the AnaToolAreaImpl constructor, the other three PointModeSegment.
    AddAnaTool(ID_TOOL_POLYGON, Make<AnaToolArea>(AnaRectObj::KindPolygon));
    AddAnaTool(ID_TOOL_RECTANGLE, Make<AnaToolArea>(AnaHistObj::KindRect));
    AddAnaTool(ID_TOOL_ELLIPSE, Make<AnaToolArea>(AnaHistObj::KindEllipse));
    AddAnaTool(ID_TOOL_CIRCLE, Make<AnaToolArea>(AnaHistObj::KindCircle));
    AddAnaTool(ID_TOOL_RULER, Make<AnaToolRuler>(AnaRulerObj::KindFree));
    AddAnaTool(ID_TOOL_HORIZONTAL_RULER, Make<AnaToolRuler>(AnaRulerObj::KindHorizontal));
    AddAnaTool(ID_TOOL_VERTICAL_RULER, Make<AnaToolRuler>(AnaRulerObj::KindVertical));
    AddAnaTool(ID_TOOL_MEASURE_LINE, Make<AnaToolMeasure>(CMeasureLineObj::Kind));
    AddAnaTool(ID_TOOL_MEASURE_ANGLE, Make<AnaToolMeasure>(CMeasureAngleObj::Kind));
    AddAnaTool(ID_TOOL_ARROW, Make<AnaToolDrawArrow>());
    AddAnaTool(ID_TOOL_DRAW_RECTANGLE, Make<AnaToolDrawBox>(DrawBoxObj::KindRect));
    AddAnaTool(ID_TOOL_DRAW_ELLIPSE, Make<AnaToolDrawBox>(DrawBoxObj::KindEllipse));
    // KindText is what makes AnaToolDrawBox answer ID_TOOL_NOTE; the id here and the kind have to
    // be changed together.
    AddAnaTool(ID_TOOL_NOTE, Make<AnaToolDrawBox>(DrawBoxObj::KindText));
    // The value itself carries nothing; initialising the constant is what runs the registrations.
    return true;
}();

} // namespace

bool AddAnaTool(CommandId toolId, AnaToolMaker maker)
{
    return ToolMakers().Add(toolId, std::move(maker));
}

std::vector<CommandId> GetAnaToolIds()
{
    std::vector<CommandId> ids;
    // Same order as in CreateAnaTools: with an unchanged table and a vector that was empty before,
    // the tool at index 3 belongs to the id at index 3.
    for (const auto& entry : ToolMakers().GetEntriesInAddOrder())
        ids.push_back(entry.first);
    return ids;
}

// Appends without clearing, so tools already in the vector stay; the caller's vector owns the new
// ones.
void CreateAnaTools(std::vector<std::unique_ptr<AnaTool>>& tools)
{
    for (const auto& entry : ToolMakers().GetEntriesInAddOrder())
        tools.push_back(entry.second());
}

} // namespace tessaro
