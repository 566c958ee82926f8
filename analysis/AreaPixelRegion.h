#pragma once
// AreaPixelRegion: the pixels of a measured area that a pixel mask accepts, as a region in image
// coordinates, and the same region mapped into the view for painting the mask hatching.
//
// Building tests every outline pixel of the area once with the mask, in parallel over the
// outline's row spans. Each span collects its accepted runs on its own and the runs are joined in
// span order afterwards, so the region (and every statistic measured over it) is the same
// whatever the number of threads. The view region is cached per ImageTransform because painting
// asks for it on every repaint. Built on the user-interface thread (its parallel loop waits for
// its workers); the view regions are used there only.
#include "platform/dravune/ImageTransform.h"
#include "platform/norvaly/CHistogram.h"

#include <QRect>
#include <QRegion>

#include <vector>

namespace tessaro {

class CThermo;
class PixelMask;

class AreaPixelRegion
{
public:
    // Tests the outline spans (clipped to `bounds`, the area's rectangle within the image) with
    // the mask for the thermogram. With no span the mask's per-image data is not prepared and
    // the region is empty.
    AreaPixelRegion(const CThermo& thermo, const std::vector<PixelSpan>& outline, const QRect& bounds,
                    const PixelMask& mask);

    // The accepted pixels in image coordinates, as spans and as a region.
    const std::vector<PixelSpan>& GetSpans() const { return m_spans; }
    const QRegion& GetRegion() const { return m_region; }
    const QRect& GetBounds() const { return m_bounds; }
    // The region in view coordinates for the transform; rebuilt only when the transform changed.
    const QRegion& GetDrawingRegion(const ImageTransform& transform);
    // The one-pixel inner border of the drawing region; false when it is empty.
    bool GetBorderRegion(const ImageTransform& transform, QRegion& border);

private:
    QRect m_bounds;
    std::vector<PixelSpan> m_spans;
    QRegion m_region;
    ImageTransform m_drawingTransform{1000, 1000};
    QRegion m_drawingRegion;
    bool m_hasDrawingRegion = false;
};

// The pixels of the region on its inner edge (pixels with a 4-neighbour outside it).
QRegion CreateRegionBorder(const QRegion& region);

} // namespace tessaro
