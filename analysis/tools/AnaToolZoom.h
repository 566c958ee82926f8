#pragma once
// AnaToolZoom: the zoom tool of the image window. A left click zooms in one level and a right
// click zooms out one level, each keeping the image point under the pointer where it is; while the
// left button is held, the view's rubber band shows the part of the picture that will fill the
// window after the zoom.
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

} // namespace tessaro
