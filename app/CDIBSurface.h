#pragma once
// CDIBSurface: a CDIB whose bits are those of a drawing section it holds (not owned by the CDIB
// part), with the palette in use. It draws itself, or a part of itself, onto a QPainter, and a
// bitmap file loaded into it becomes a new surface of the file's size and palette, copied row by
// row. Stored and created under its class name, "CDIBSurface".
#include "app/CDIB.h"
#include "app/CDIBPal.h"

#include <cstdint>
#include <vector>

namespace tessaro {

class CDIBSurface : public IPersistentImpl<CDIBSurface, CDIB>
{
public:
    CDIBSurface();
    ~CDIBSurface() override;

    // An 8-bit surface of the size with the palette's colours (the grey table without one).
    // Throws CCustomException for a size CDIB cannot hold.
    void Create(int width, int height, const CDIBPal* palette = nullptr);
    // Sets the colour table from the palette and keeps it as the palette in use.
    void SetPalette(const CDIBPal& palette);
    const CDIBPal& GetPalette() const { return m_palette; }

    // Draws the w x h part at (xs, ys) with its top-left corner at (xd, yd), replacing what is there.
    void BitBlt(QPainter& painter, int xd, int yd, int w, int h, int xs, int ys) const;

protected:
    void Adopt(CDIB& loaded) override;

private:
    void CreateSection(const DibInfoHeader& header);

    std::vector<std::uint8_t> m_section;
    CDIBPal m_palette;
};

} // namespace tessaro
