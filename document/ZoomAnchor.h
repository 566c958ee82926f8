#pragma once
// ZoomAnchor: keeps the image point under a client point (or the window centre) in place across a
// zoom change. The zoom command pattern is: Capture, change the zoom, Restore. Built on the stack
// around one change. User-interface thread only.
#include "platform/dravune/ImageTransform.h"

#include <QPoint>
#include <QPointF>

namespace tessaro {

class ThermoDoc;
class ThermoDocZoom;
class ZoomViewport;

class ZoomAnchor
{
public:
    ZoomAnchor(ThermoDoc& document, ZoomViewport& view);
    ~ZoomAnchor();
    ZoomAnchor(const ZoomAnchor&) = delete;
    ZoomAnchor& operator=(const ZoomAnchor&) = delete;

    // Holds repaints and remembers the image point under the client point; (-1, -1) stands for
    // the centre of the client rectangle (integer mean of its edges).
    void Capture(int x, int y);
    // The document's zoom.
    ThermoDocZoom& GetZoom() const;
    // Releases repaints and scrolls so that the captured image point is under the client point
    // again (the view clamps the position).
    void Restore();

    // The scroll position after a zoom change from `before` to `after` that keeps the image
    // point under `clientPoint` where it was: the point is mapped with sub-pixel precision, so
    // the image point stays under the pointer at every zoom.
    static QPoint ComputeScrollPosition(const ImageTransform& before, const ImageTransform& after,
                                        const QPoint& scrollBefore, const QPoint& clientPoint);

private:
    ThermoDoc& m_document;
    ZoomViewport& m_view;
    QPoint m_clientPoint;
    QPointF m_imagePoint;
    bool m_locked = false;
};

} // namespace tessaro
