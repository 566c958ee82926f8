#pragma once
// AnaToolDrawArrow: the arrow drawing tool (ID_TOOL_ARROW). Every press adds a point to the arrow
// under construction; the arrow ends when the tool is left (also by a right click, which returns
// to the selection tool).
#include "mousetools/AnaToolPolyline.h"

namespace tessaro {

class AnaToolDrawArrow : public AnaToolPolyline
{
public:
    AnaToolDrawArrow();
    int GetToolId() const override;
    std::unique_ptr<AnaObject> CreateObject(const QPoint& viewPoint) override;
};

} // namespace tessaro
