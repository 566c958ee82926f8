/*
 * Supplies the parts of the object runs that need no template: the reach of a run, the copy back
 * from a work buffer, the marks of a line run and the whole-frame copy. A run computes its new
 * values from the untouched working array first, and only then are they written back. The marks
 * live in the shared workspace and must be all clear between runs, which constructor and
 * destructor ensure together.
 */
#include "filters/FilterObjectRuns.h"

#include <algorithm>

namespace tessaro {

QRect ObjectReach(const AnaFilterObject& object, int border, int width, int height)
{
    const QRect rect = object.GetRect();
    QRect bounds = rect.normalized();
    // Grows the bounds by an inclusive pixel rectangle; while the bounds are still invalid the
    // pixels replace them, so an empty object rectangle contributes nothing of its own.
    const auto include = [&bounds](const QPoint& from, const QPoint& to) {
        const QRect pixels = QRect(from, to).normalized();
        bounds = bounds.isValid() ? bounds.united(pixels) : pixels;
    };
    include(rect.topLeft(), rect.topLeft());
    include(rect.bottomRight(), rect.bottomRight());
    // The pixels' bounds, taken in one step: the union of their rectangles is the rectangle of
    // their extremes.
    QRect pixels;
    switch (object.GetAnaObjectFamily()) {
    case AnaFilterObject::FamilyArea:
        pixels = object.GetRowSpanBounds();
        break;
    case AnaFilterObject::FamilyLine: {
        std::vector<QPoint> list;
        object.GetPixelList(list);
        RowSpanBounds extremes;
        for (const QPoint& pixel : list)
            extremes.Add(pixel.y(), pixel.x(), pixel.x());
        pixels = extremes.Get();
        break;
    }
    default:
        break;
    }
    if (pixels.isValid())
        include(pixels.topLeft(), pixels.bottomRight());
    const int b = std::max(0, border);
    // Widening comes before clipping, so an object just outside the frame can still reach into it:
    // columns -1 to -1 with border 2 become -3 to 1, then 0 to 1.
    return bounds.adjusted(-b, -b, b, b).intersected(QRect(0, 0, width, height));
}

void CopyBufferToRect(const PixelValue* buffer, const QRect& rect, PixelValue* target, int width)
{
    const std::size_t rectWidth = std::size_t(rect.width());
    // The rectangle must be non-empty and inside the target. With top 5, left 3, width 4 and a
    // frame width of 100, row 6 goes from buffer offset 4 to target offset 603.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        std::memcpy(target + std::size_t(y) * std::size_t(width) + std::size_t(rect.left()),
                    buffer + std::size_t(y - rect.top()) * rectWidth, rectWidth * sizeof(PixelValue));
}

LineRunMarks::LineRunMarks(FilterWorkspace& workspace, std::size_t pixelCount) : m_workspace(workspace)
{
    // A frame of another size starts from fresh marks; otherwise the previous run left them clear.
    if (workspace.lineMarks.size() != pixelCount)
        workspace.lineMarks.assign(pixelCount, 0);
    // The destructor leaves the list filled, so it is emptied here; old entries would shift the
    // indices against the values that RunLineNeighbourhood pairs by position.
    workspace.lineIndices.clear();
}

LineRunMarks::~LineRunMarks()
{
    // Only listed marks are reset, so the cost follows the pixels computed and not the frame size.
    for (const std::size_t index : m_workspace.lineIndices)
        m_workspace.lineMarks[index] = 0;
}

void CopyFrame(const PixelValue* from, PixelValue* to, int width, int height)
{
    // Besides saving work, this keeps memcpy from being given overlapping ranges.
    if (from == to || width <= 0 || height <= 0)
        return;
    const std::size_t rowBytes = std::size_t(width) * sizeof(PixelValue);
    ParallelForRows(0, height, [&](int y) {
        const std::size_t offset = std::size_t(y) * std::size_t(width);
        std::memcpy(to + offset, from + offset, rowBytes);
    });
}

} // namespace tessaro
