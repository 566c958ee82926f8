#include "filters/FilterObjectRuns.h"

namespace tessaro {

void CopyBufferToRect(const double* buffer, const QRect& rect, double* target, int width)
{
    const std::size_t rectWidth = std::size_t(rect.width());
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        std::memcpy(target + std::size_t(y) * std::size_t(width) + std::size_t(rect.left()),
                    buffer + std::size_t(y - rect.top()) * rectWidth, rectWidth * sizeof(double));
}

void CopyResultToWorking(const double* result, double* working, int width, int height)
{
    if (result == working || width <= 0 || height <= 0)
        return;
    const std::size_t rowBytes = std::size_t(width) * sizeof(double);
    ParallelForRows(0, height, [&](int y) {
        const std::size_t offset = std::size_t(y) * std::size_t(width);
        std::memcpy(working + offset, result + offset, rowBytes);
    });
}

} // namespace tessaro
