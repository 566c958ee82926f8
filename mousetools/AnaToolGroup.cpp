/*
 * Ties the tools' command ids to the toolbar groups. Each constructor hands its default tool to
 * AnaToolGroup, and ContainsTool decides which ids belong. The current tool is kept in the base
 * and set there without a check against ContainsTool, so a caller has to ask first.
 */
#include "mousetools/AnaToolGroup.h"

#include "app/CommandIds.h"

namespace tessaro {

AnaToolGroupSelect::AnaToolGroupSelect() : AnaToolGroup(ID_TOOL_SELECTION) {}
int AnaToolGroupSelect::GetCommandId() const
{
    return ID_TOOL_GROUP_SELECT;
}
bool AnaToolGroupSelect::ContainsTool(int toolId) const
{
    // These ids are compared one by one, so a further tool joins the group only when it is added
    // here.
    return toolId == int(ID_TOOL_SELECTION) || toolId == int(ID_TOOL_CONNECTION) ||
           toolId == int(ID_TOOL_ZOOM) || toolId == int(ID_EDIT_CLIP_RECT);
}

AnaToolGroupSpot::AnaToolGroupSpot() : AnaToolGroup(ID_TOOL_SPOT) {}
int AnaToolGroupSpot::GetCommandId() const
{
    return ID_TOOL_GROUP_SPOT;
}
bool AnaToolGroupSpot::ContainsTool(int toolId) const
{
    return toolId == int(ID_TOOL_SPOT);
}

AnaToolGroupProfile::AnaToolGroupProfile() : AnaToolGroup(ID_TOOL_FREE_LINE) {}
int AnaToolGroupProfile::GetCommandId() const
{
    return ID_TOOL_GROUP_LINE;
}
bool AnaToolGroupProfile::ContainsTool(int toolId) const
{
    // Membership is a range with both ends included. It rests on the numbering of the command ids:
    // an id placed between these two joins the group, and moving either end changes it.
    return toolId >= int(ID_TOOL_FREE_LINE) && toolId <= int(ID_TOOL_CROSS_LINE);
}

AnaToolGroupHistogram::AnaToolGroupHistogram() : AnaToolGroup(ID_TOOL_RECTANGLE) {}
int AnaToolGroupHistogram::GetCommandId() const
{
    return ID_TOOL_GROUP_AREA;
}
bool AnaToolGroupHistogram::ContainsTool(int toolId) const
{
    return toolId >= int(ID_TOOL_RECTANGLE) && toolId <= int(ID_TOOL_POLYGON);
}

AnaToolGroupMeasure::AnaToolGroupMeasure() : AnaToolGroup(ID_TOOL_RULER) {}
int AnaToolGroupMeasure::GetCommandId() const
{
    return ID_TOOL_GROUP_MEASURE;
}
bool AnaToolGroupMeasure::ContainsTool(int toolId) const
{
    return toolId >= int(ID_TOOL_RULER) && toolId <= int(ID_TOOL_MEASURE_ANGLE);
}

AnaToolGroupDraw::AnaToolGroupDraw() : AnaToolGroup(ID_TOOL_ARROW) {}
int AnaToolGroupDraw::GetCommandId() const
{
    return ID_TOOL_GROUP_DRAW;
}
bool AnaToolGroupDraw::ContainsTool(int toolId) const
{
    return toolId == int(ID_TOOL_ARROW) || toolId == int(ID_TOOL_DRAW_RECTANGLE) ||
           toolId == int(ID_TOOL_DRAW_ELLIPSE) || toolId == int(ID_TOOL_NOTE);
}

} // namespace tessaro
