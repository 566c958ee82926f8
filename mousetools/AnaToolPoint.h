#pragma once
// AnaToolPoint: the spot tool (ID_TOOL_SPOT). A left press places a spot at the pixel under the
// pointer and adds it to the document at once; while the button is held the spot follows the
// pointer and is measured and announced at every move; the release gives it its automatic label
// and records the creation for undo. Escape while the button is held removes the spot.
#include "mousetools/AnaToolObject.h"

namespace tessaro {

class AnaToolPoint : public AnaToolObject
{
public:
    int GetToolId() const override;
    std::unique_ptr<AnaObject> CreateObject(const QPoint& viewPoint) override;
    void OnLeftButtonDown(unsigned keyFlags, const QPoint& client) override;
    void OnPointerMove(unsigned keyFlags, const QPoint& client) override;
    void OnLeftButtonUp(unsigned keyFlags, const QPoint& client) override;
};

} // namespace tessaro
