#pragma once
// AnaToolDrawBox: the drawing tools for rectangles (ID_TOOL_DRAW_RECTANGLE, kind 18), ellipses
// (ID_TOOL_DRAW_ELLIPSE, kind 19) and notes (ID_TOOL_NOTE, kind 20), pulled open like areas but anywhere on
// the view.
#include "mousetools/AnaToolAreaImpl.h"

namespace tessaro {

class AnaToolDrawBox : public AnaToolAreaImpl
{
public:
    explicit AnaToolDrawBox(int kind);
    int GetToolId() const override;
    std::unique_ptr<AnaObject> CreateObject(const QPoint& viewPoint) override;
};

} // namespace tessaro
