#pragma once
// AnaToolAreaImpl: the area tools (rectangle 38, ellipse 39, circle 40, polygon 41) and the base
// of the drawing-box and clip-rectangle tools. Rectangles, ellipses and circles are pulled open by
// the corner that the user sees at the lower right, whatever the image's rotation and mirroring;
// the polygon gets a point per press until the tool is left. Areas are only started on the image.
#include "mousetools/AnaToolPolyline.h"

namespace tessaro {

class AnaToolAreaImpl : public AnaToolPolyline
{
public:
    explicit AnaToolAreaImpl(int kind);
    int GetToolId() const override;
    std::unique_ptr<AnaObject> CreateObject(const QPoint& viewPoint) override;
    void OnLeftButtonDown(unsigned keyFlags, const QPoint& client) override;
};

} // namespace tessaro
