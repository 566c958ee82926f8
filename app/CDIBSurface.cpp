/*
 * Keeps a bitmap's pixels in a vector of its own and points the inherited bitmap part at them. The
 * constructor, Create and Adopt go through CreateSection for this; Create and Adopt then set the
 * colours and the palette in use.
 */
#include "app/CDIBSurface.h"

#include <QPainter>

#include <cstring>

namespace tessaro {

static IPersistentImpl<CDIBSurface, CDIB>::Factory s_dibSurfaceFactory("CDIBSurface");

CDIBSurface::CDIBSurface()
{
    CreateSection(GetHeader());
}

CDIBSurface::~CDIBSurface() = default;

void CDIBSurface::CreateSection(const DibInfoHeader& header)
{
    std::vector<std::uint8_t> section(
        std::size_t(RowBytesOf(header.biWidth, header.biBitCount) * header.biHeight), 0);
    m_section.swap(section);
    // The swap left the previous pixels in the local vector, which is freed on return, so the bits
    // must point at the new memory before that.
    AttachBits(m_section.data(), header);
}

void CDIBSurface::Create(int width, int height, const CDIBPal* palette)
{
    CDIB shape; // checks the size and makes the header
    shape.Create(width, height, 8);
    CreateSection(shape.GetHeader());
    const auto& grey = shape.GetColorEntries();
    SetColorTable(QList<QRgb>(grey.begin(), grey.end()));
    m_palette = CDIBPal();
    if (palette)
        SetPalette(*palette);
    else
        m_palette.Create(*this);
}

void CDIBSurface::SetPalette(const CDIBPal& palette)
{
    SetColorTable(palette.GetEntries());
    m_palette = palette;
}

void CDIBSurface::BitBlt(QPainter& painter, int xd, int yd, int w, int h, int xs, int ys) const
{
    const QImage image = GetImage();
    if (image.isNull() || w <= 0 || h <= 0)
        return;
    const QPainter::CompositionMode mode = painter.compositionMode();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(xd, yd), image, QRect(xs, ys, w, h));
    painter.setCompositionMode(mode);
}

void CDIBSurface::Adopt(CDIB& loaded)
{
    CreateSection(loaded.GetHeader());
    const auto& colors = loaded.GetColorEntries();
    SetColorTable(QList<QRgb>(colors.begin(), colors.end()));
    m_palette.Create(loaded);
    const std::size_t rowBytes = std::size_t(GetRowBytes());
    // CreateSection used the loaded header, so both bitmaps have the same height and row length
    // and whole rows can be copied.
    for (int y = 0; y < GetHeight(); ++y)
        std::memcpy(GetPixelAddress(0, y), loaded.GetPixelAddress(0, y), rowBytes);
}

} // namespace tessaro
