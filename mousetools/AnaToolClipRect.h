#pragma once
// AnaToolClipRect: the clip-rectangle tool (ID_EDIT_CLIP_RECT). It marks the part of the image that
// Copy puts on the clipboard as a picture. There is at most one clip rectangle: a press removes
// the previous one before a new one is pulled open.
#include "mousetools/AnaToolAreaImpl.h"

namespace tessaro {

class AnaToolClipRect : public AnaToolAreaImpl
{
public:
    AnaToolClipRect();
    int GetToolId() const override;
    std::unique_ptr<AnaObject> CreateObject(const QPoint& viewPoint) override;
    void OnLeftButtonDown(unsigned keyFlags, const QPoint& client) override;
};

} // namespace tessaro
