#pragma once
// AnaToolZoom: the zoom tool of the image window (ID_TOOL_ZOOM). A left click zooms in one level
// and a right click zooms out one level, each keeping the image point under the pointer where it
// is; while the left button is held, the view's rubber band shows the part of the picture that
// will fill the window after the zoom. Without a left gesture the pointer behaves as with the
// selection tool (middle-button panning). The tool shows the zoom cursor and no context menu.
#include "mousetools/AnaToolSelect.h"

#include <QPoint>
#include <QRect>
#include <QSize>

namespace tessaro {

// The part of the zoomed picture (view coordinates) that fills a window of `clientSize` once the
// zoom goes from `currentPercent` to `targetPercent` around the view point `viewPoint`: the
// window's rectangle scaled by current / target (truncated) and centred on the point, then pushed
// inside the picture of `totalSize`. Empty (all zero) when it is larger than the picture in either
// direction, or when there is no target.
QRect ComputeZoomPreviewRect(const QSize& clientSize, int currentPercent, int targetPercent,
                             const QPoint& viewPoint, const QSize& totalSize);

class AnaToolZoom : public AnaToolSelect
{
public:
    AnaToolZoom();
    ~AnaToolZoom() override;

    int GetToolId() const override;
    // Ends the preview and forgets the target, then cancels as the selection tool does.
    void Cancel() override;
    void OnLeftButtonDown(unsigned keyFlags, const QPoint& client) override;
    void OnLeftButtonDblClk(unsigned keyFlags, const QPoint& client) override;
    void OnLeftButtonUp(unsigned keyFlags, const QPoint& client) override;
    void OnRightButtonDown(unsigned keyFlags, const QPoint& client) override;
    void OnRightButtonUp(unsigned keyFlags, const QPoint& client) override;
    void OnPointerMove(unsigned keyFlags, const QPoint& client) override;
    void OnContextMenuAt(const QPoint& global, bool fromKeyboard) override;

    // The zoom percentage chosen at the left press; 0 when none.
    int GetTargetZoom() const { return m_targetZoom; }

protected:
    bool OnSetCursor(const QPoint& client) override;

private:
    // The preview rectangle for the pointer at the view point.
    QRect GetPreviewRect(const QPoint& viewPoint) const;
    // Zooms to the percentage keeping the image point under the client point in place.
    void ZoomAt(int percent, const QPoint& client);

    int m_targetZoom = 0;
};

} // namespace tessaro
