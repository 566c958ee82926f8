/*
 * Converts between size kinds and pixel sizes; the reverse lookup tries the scaled presets from
 * large to small, so the first that fits is the largest.
 */
#include "diagrams/DiagramWindowSize.h"

#include <algorithm>

namespace tessaro {

int ClampDiagramSizeKind(int sizeKind)
{
    return std::clamp(sizeKind, DiagramSizeSmall, DiagramSizeLarge);
}

QSize GetDiagramWindowSizePreset(DpiSource dpi, int sizeKind)
{
    static constexpr QSize presets[] = {{326, 140}, {474, 180}, {694, 230}};
    const QSize size = presets[ClampDiagramSizeKind(sizeKind)];
    const int value = dpi.dpi;
    // Multiplying before dividing keeps the precision: medium at 120 dpi is 474 * 120 / 96 = 592
    // (592.5 cut off) by 225.
    return {size.width() * value / 96, size.height() * value / 96};
}

int GetLargestFittingSizeKind(DpiSource dpi, const QSize& frame, const QSize& windowSize)
{
    for (int kind = DiagramSizeLarge; kind >= DiagramSizeSmall; --kind) {
        const QSize size = GetDiagramWindowSizePreset(dpi, kind) + frame;
        if (size.width() <= windowSize.width() && size.height() <= windowSize.height())
            return kind;
    }
    return DiagramSizeSmall;
}

} // namespace tessaro
