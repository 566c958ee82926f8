#include "filters/FilterObjectRuns.h"

namespace tessaro {

void CopyBufferToRect(const double* buffer, const QRect& rect, double* target, int width)
{
    const std::size_t rectWidth = std::size_t(rect.width());
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        std::memcpy(target + std::size_t(y) * std::size_t(width) + std::size_t(rect.left()),
                    buffer + std::size_t(y - rect.top()) * rectWidth, rectWidth * sizeof(double));
}

LineRunMarks::LineRunMarks(FilterWorkspace& workspace, std::size_t pixelCount) : m_workspace(workspace)
{
    // A frame of another size starts from fresh marks; otherwise the previous run left them clear.
    if (workspace.lineMarks.size() != pixelCount)
        workspace.lineMarks.assign(pixelCount, 0);
    workspace.lineIndices.clear();
}

LineRunMarks::~LineRunMarks()
{
    for (const std::size_t index : m_workspace.lineIndices)
        m_workspace.lineMarks[index] = 0;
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
