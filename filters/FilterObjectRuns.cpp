#include "filters/FilterObjectRuns.h"

#include <algorithm>
#include <limits>

namespace tessaro {

QRect ObjectReach(const AnaFilterObject& object, int border, int width, int height)
{
    const QRect rect = object.GetRect();
    QRect bounds = rect.normalized();
    const auto include = [&bounds](const QPoint& from, const QPoint& to) {
        const QRect pixels = QRect(from, to).normalized();
        bounds = bounds.isValid() ? bounds.united(pixels) : pixels;
    };
    include(rect.topLeft(), rect.topLeft());
    include(rect.bottomRight(), rect.bottomRight());
    // The pixels' bounds, taken in one step: the union of their rectangles is the rectangle of
    // their extremes.
    int left = std::numeric_limits<int>::max();
    int top = std::numeric_limits<int>::max();
    int right = std::numeric_limits<int>::min();
    int bottom = std::numeric_limits<int>::min();
    const auto extend = [&](int x0, int x1, int y) {
        left = std::min({left, x0, x1});
        right = std::max({right, x0, x1});
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    };
    switch (object.GetAnaObjectFamily()) {
    case AnaFilterObject::FamilyArea: {
        std::vector<FilterRowSpan> spans;
        object.GetRowSpans(spans);
        for (const FilterRowSpan& span : spans)
            extend(span.left, span.right, span.y);
        break;
    }
    case AnaFilterObject::FamilyLine: {
        std::vector<QPoint> pixels;
        object.GetPixelList(pixels);
        for (const QPoint& pixel : pixels)
            extend(pixel.x(), pixel.x(), pixel.y());
        break;
    }
    default:
        break;
    }
    if (left <= right)
        include(QPoint(left, top), QPoint(right, bottom));
    const int b = std::max(0, border);
    return bounds.adjusted(-b, -b, b, b).intersected(QRect(0, 0, width, height));
}

void CopyBufferToRect(const PixelValue* buffer, const QRect& rect, PixelValue* target, int width)
{
    const std::size_t rectWidth = std::size_t(rect.width());
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        std::memcpy(target + std::size_t(y) * std::size_t(width) + std::size_t(rect.left()),
                    buffer + std::size_t(y - rect.top()) * rectWidth, rectWidth * sizeof(PixelValue));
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

void CopyFrame(const PixelValue* from, PixelValue* to, int width, int height)
{
    if (from == to || width <= 0 || height <= 0)
        return;
    const std::size_t rowBytes = std::size_t(width) * sizeof(PixelValue);
    ParallelForRows(0, height, [&](int y) {
        const std::size_t offset = std::size_t(y) * std::size_t(width);
        std::memcpy(to + offset, from + offset, rowBytes);
    });
}

} // namespace tessaro
