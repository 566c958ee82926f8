/*
 * Derives the zoom from the longer image side alone, so the aspect ratio plays no part.
 */
#include "platform/norvaly/ImageStandardZoom.h"

#include <algorithm>
#include <cmath>

namespace tessaro {

double GetImageStandardZoom(const QSize& imageSize, double displayScale)
{
    const double scale = (std::isfinite(displayScale) && displayScale > 0.0) ? displayScale : 1.0;
    const int longer = std::max(imageSize.width(), imageSize.height());
    if (longer <= 0)
        return scale;
    // A longer side of 250 gives floor(2.56) = 2; one of 1280 gives 0.5.
    double zoom = 1.0;
    if (longer <= StandardDisplayLength)
        zoom = std::floor(double(StandardDisplayLength) / longer);
    else
        zoom = double(StandardDisplayLength) / longer;
    return zoom * scale;
}

} // namespace tessaro
