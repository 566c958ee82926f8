/*
 * Lays images out as a grid in two passes: the first measures columns and rows, the second places
 * each image at offsets summed from those measures. The total size is checked between them, before
 * any part is added, so a refused layout stays empty.
 */
#include "platform/norvaly/CompositeThermoLayout.h"

#include "platform/norvaly/CThermo.h"
#include "platform/norvaly/CompositeImageList.h"

#include <algorithm>
#include <cstdint>

namespace tessaro {

int ImagesInRowCount(int imageCount)
{
    if (imageCount <= 0)
        return 0;
    int n = 1;
    // For 5 images, 1 and 4 are too small and 9 is enough, so the answer is 3. The square is
    // 64-bit because n * n passes the int range from n = 46341.
    while (std::int64_t(n) * n < imageCount)
        ++n;
    return n;
}

bool CompositeThermoLayout::LayoutSimple(int imagesInRow, const CompositeImageList& images)
{
    m_parts.clear();
    m_size = QSize();
    const int count = std::max(0, images.GetCount());
    if (count == 0)
        return false;
    int perRow = imagesInRow > 0 ? imagesInRow : ImagesInRowCount(count);
    // Capping at the count avoids empty columns.
    perRow = std::clamp(perRow, 1, count);
    // Rounds up: 5 images at 3 per row give (5 + 2) / 3 = 2 rows, the last one partly filled.
    const int rows = (count + perRow - 1) / perRow;

    std::vector<QSize> sizes(static_cast<std::size_t>(count));
    std::vector<std::int64_t> columnWidth(static_cast<std::size_t>(perRow), 0);
    std::vector<std::int64_t> rowHeight(static_cast<std::size_t>(rows), 0);
    for (int i = 0; i < count; ++i) {
        const QSize size = images.GetImageSize(i);
        // Negative sides, as in an invalid QSize, count as 0 and take no room.
        sizes[std::size_t(i)] = QSize(std::max(0, size.width()), std::max(0, size.height()));
        std::int64_t& width = columnWidth[std::size_t(i % perRow)];
        std::int64_t& height = rowHeight[std::size_t(i / perRow)];
        width = std::max<std::int64_t>(width, sizes[std::size_t(i)].width());
        height = std::max<std::int64_t>(height, sizes[std::size_t(i)].height());
    }
    // Sums in 64 bits: sides the camera reports can add up beyond int.
    std::vector<std::int64_t> columnX(static_cast<std::size_t>(perRow) + 1, 0);
    // Widths 320 and 640 give offsets 0, 320 and 960; the extra last entry is the total width.
    for (int c = 0; c < perRow; ++c)
        columnX[std::size_t(c) + 1] = columnX[std::size_t(c)] + columnWidth[std::size_t(c)];
    std::vector<std::int64_t> rowY(static_cast<std::size_t>(rows) + 1, 0);
    for (int r = 0; r < rows; ++r)
        rowY[std::size_t(r) + 1] = rowY[std::size_t(r)] + rowHeight[std::size_t(r)];
    const std::int64_t width = columnX.back();
    const std::int64_t height = rowY.back();
    if (width <= 0 || height <= 0 || width > MaxComposedSide || height > MaxComposedSide)
        return false;

    m_parts.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const QRect rect(int(columnX[std::size_t(i % perRow)]), int(rowY[std::size_t(i / perRow)]),
                         sizes[std::size_t(i)].width(), sizes[std::size_t(i)].height());
        // An absent image still gets its part, which keeps part indexes equal to list indexes.
        m_parts.emplace_back(CThermoPtr(images.GetImage(i)), rect, images.GetImageSourceIndex(i));
    }
    m_size = QSize(int(width), int(height));
    return true;
}

} // namespace tessaro
