#pragma once
// AnaToolLineCross: the cross-profile tool (ID_TOOL_CROSS_LINE). A left press puts a cross centred on the
// pixel under the pointer into the document; while the button is held the crossing follows the
// pointer without measuring; the release measures the cross, announces it, gives it its automatic
// label and records the creation for undo. Escape while the button is held removes the cross.
//
// The tool also passes every change or removal notice about a cross on to the cross's horizontal
// and vertical lines, so that whatever shows one of those lines (a profile diagram) follows it.
#include "analysis/ObjectsUpdateArea.h"
#include "mousetools/AnaToolObject.h"

namespace tessaro {

class AnaToolLineCross : public AnaToolObject
{
public:
    int GetToolId() const override;
    std::unique_ptr<AnaObject> CreateObject(const QPoint& viewPoint) override;
    void OnLeftButtonDown(unsigned keyFlags, const QPoint& client) override;
    void OnPointerMove(unsigned keyFlags, const QPoint& client) override;
    void OnLeftButtonUp(unsigned keyFlags, const QPoint& client) override;
    void OnAppMessage(const AppMessage& message) override;

private:
    // The area of the cross when it was added (recomputed at the release).
    ObjectsUpdateArea m_startArea;
};

} // namespace tessaro
