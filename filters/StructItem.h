#pragma once
// StructItem: the structuring element of the morphology filters, a 5 x 5 grid of cells (row-major,
// a cell other than 0 is active) of which the top-left size x size block is used; its centre is
// the cell (size / 2, size / 2). Stored whole as 104 bytes: 25 little-endian int32 cells, then the
// little-endian int32 size. A new element has every cell 1 and size 3.
#include <QByteArray>

#include <cstdint>

namespace tessaro {

struct StructItem
{
    static constexpr int Grid = 5;
    static constexpr int StoredSize = 104;

    std::int32_t cells[Grid * Grid];
    std::int32_t size = 3;

    StructItem();
    // All cells 0, size 0 (what the dialog holds before the caller copies an element in).
    static StructItem Empty();

    bool IsActive(int row, int column) const { return cells[row * Grid + column] != 0; }

    QByteArray ToBytes() const;
    // False (and `item` unchanged) unless `bytes` holds exactly StoredSize bytes.
    static bool FromBytes(const QByteArray& bytes, StructItem& item);

    friend bool operator==(const StructItem& a, const StructItem& b);
};

} // namespace tessaro
