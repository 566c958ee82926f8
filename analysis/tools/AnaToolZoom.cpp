#include "analysis/tools/AnaToolZoom.h"

namespace tessaro {

QRect ComputeZoomPreviewRect(const QSize& clientSize, int currentPercent, int targetPercent,
                             const QPoint& viewPoint, const QSize& totalSize)
{
    if (targetPercent <= 0 || currentPercent <= 0)
        return QRect(0, 0, 0, 0);
    // Edges as left/top inclusive and right/bottom exclusive, in 64 bits: the window size times a
    // zoom percentage does not fit an int for very large windows.
    const long long width = static_cast<long long>(clientSize.width()) * currentPercent / targetPercent;
    const long long height = static_cast<long long>(clientSize.height()) * currentPercent / targetPercent;
    if (width > totalSize.width() || height > totalSize.height())
        return QRect(0, 0, 0, 0);
    long long left = viewPoint.x() - width / 2;
    long long top = viewPoint.y() - height / 2;
    if (left + width > totalSize.width())
        left = totalSize.width() - width;
    if (top + height > totalSize.height())
        top = totalSize.height() - height;
    if (left < 0)
        left = 0;
    if (top < 0)
        top = 0;
    return QRect(int(left), int(top), int(width), int(height));
}

} // namespace tessaro
