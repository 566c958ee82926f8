/*
 * Copies the pixels of a rectangle row by row to the same x and y in the target, adding the offset
 * in double before converting back.
 */
#include "filters/CopyPixelRect.h"

namespace tessaro {

void CopyPixelRectWithOffset(const void*, std::size_t sourceStride, std::size_t targetStride,
                             const QRect& rect, PixelValue* target, const PixelValue* source, double offset)
{
    if (rect.isEmpty() || !target || !source)
        return;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        // With stride 640, y 2 and left 5, copying starts at element 1285.
        const PixelValue* from = source + std::size_t(y) * sourceStride + std::size_t(rect.left());
        PixelValue* to = target + std::size_t(y) * targetStride + std::size_t(rect.left());
        for (int x = 0; x < rect.width(); ++x)
            to[x] = static_cast<PixelValue>(double(from[x]) + offset);
    }
}

} // namespace tessaro
