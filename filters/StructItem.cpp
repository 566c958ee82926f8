/*
 * Fills a structuring element and converts it to and from a little-endian byte block; ToBytes and
 * FromBytes must keep identical offsets.
 */
#include "filters/StructItem.h"

#include <QtEndian>

#include <algorithm>

namespace tessaro {

StructItem::StructItem()
{
    std::fill(std::begin(cells), std::end(cells), 1);
}

StructItem StructItem::Empty()
{
    StructItem item;
    std::fill(std::begin(item.cells), std::end(item.cells), 0);
    item.size = 0;
    return item;
}

QByteArray StructItem::ToBytes() const
{
    QByteArray bytes(StoredSize, '\0');
    for (int i = 0; i < Grid * Grid; ++i)
        qToLittleEndian(cells[i], bytes.data() + 4 * i);
    // The size follows the 25 cells at offset 4 * 25 = 100 and fills the last four bytes, 100 to
    // 103.
    qToLittleEndian(size, bytes.data() + 4 * Grid * Grid);
    return bytes;
}

bool StructItem::FromBytes(const QByteArray& bytes, StructItem& item)
{
    if (bytes.size() != StoredSize)
        return false;
    for (int i = 0; i < Grid * Grid; ++i)
        item.cells[i] = qFromLittleEndian<std::int32_t>(bytes.constData() + 4 * i);
    item.size = qFromLittleEndian<std::int32_t>(bytes.constData() + 4 * Grid * Grid);
    return true;
}

bool operator==(const StructItem& a, const StructItem& b)
{
    // Cells outside the used block count too: two size 3 elements differing only in cells[24] are
    // unequal.
    return a.size == b.size && std::equal(std::begin(a.cells), std::end(a.cells), std::begin(b.cells));
}

} // namespace tessaro
