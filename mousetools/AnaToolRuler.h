#pragma once
// AnaToolRuler: the free (ID_TOOL_RULER, kind 12), horizontal (ID_TOOL_HORIZONTAL_RULER, kind 13)
// and vertical (ID_TOOL_VERTICAL_RULER, kind 14) ruler tools. A document has at most two rulers, at most one
// horizontal and one vertical: the tools report themselves disabled beyond that. After a horizontal ruler the
// vertical-ruler tool becomes current and the other way round; once two rulers exist the measure-line tool
// takes over.
//
// The rulers calibrate the document's coordinate system. When a ruler of the tool's kind is added,
// reshaped or edited (a change notice with a non-zero aspect) or removed, the tool sets the system
// again from the first two rulers of the collection (none: pixels) and redraws them, since their
// axis roles and unit may change with it. A ruler moved as a whole leaves the system alone.
#include "mousetools/AnaToolPolyline.h"

namespace tessaro {

class AnaToolRuler : public AnaToolPolyline
{
public:
    // A document holds at most this many rulers.
    static constexpr int MaxRulers = 2;

    explicit AnaToolRuler(int kind);
    int GetToolId() const override;
    std::unique_ptr<AnaObject> CreateObject(const QPoint& viewPoint) override;
    void UpdateCommandUI(CmdUI* ui, bool current) override;
    void OnLeftButtonUp(unsigned keyFlags, const QPoint& client) override;
    void OnAppMessage(const AppMessage& message) override;

private:
    // Whether the tool may draw one more ruler into the document.
    bool CanAddRuler() const;
};

} // namespace tessaro
