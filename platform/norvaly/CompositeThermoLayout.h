#pragma once
// CompositeThermoLayout: where the images of a CompositeImageList sit in one composed image, and
// ImagesInRowCount, the number of images per row the library chooses for a count of images.
//
// LayoutSimple fills rows of `imagesInRow` images from left to right and top to bottom; a column
// is as wide as its widest image and a row as high as its highest, every image at its cell's
// top-left corner. A composed image larger than MaxComposedSide pixels a side, or one without
// images, is refused: the layout is then empty.
#include "platform/norvaly/ThermoLayout.h"

#include <QSize>

#include <vector>

namespace tessaro {

class CompositeImageList;

// The number of images per row for `imageCount` images: the smallest n with n * n >= count
// (0 for none).
int ImagesInRowCount(int imageCount);

class CompositeThermoLayout
{
public:
    static constexpr int MaxComposedSide = 65535;

    // Lays the list's images out, `imagesInRow` per row (0: ImagesInRowCount; larger than the
    // count: all in one row). False (and the layout empty) when refused (see above).
    bool LayoutSimple(int imagesInRow, const CompositeImageList& images);

    bool IsEmpty() const { return m_parts.empty(); }
    // The composed image's size.
    const QSize& GetSize() const { return m_size; }
    // One part per image, in list order: the image (may be null), its rectangle and its camera.
    const std::vector<ThermoLayout>& GetParts() const { return m_parts; }

private:
    QSize m_size;
    std::vector<ThermoLayout> m_parts;
};

} // namespace tessaro
