#pragma once
// AnaToolDrawBox: the drawing tools for rectangles (command 225, kind 18), ellipses (226, kind 19)
// and notes (228, kind 20), pulled open like areas but anywhere on the view.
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
