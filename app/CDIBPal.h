#pragma once
// CDIBPal: a palette made from a bitmap's colour table, one entry per colour in use, in the
// logical-palette form of version 0x300. It finds the entry nearest to a colour (the smallest
// squared distance in red, green and blue; the first of equals), which is how CDIB maps its
// pixels to a palette.
#include <QList>
#include <QRgb>

namespace tessaro {

class CDIB;

class CDIBPal
{
public:
    static constexpr int kVersion = 0x300;

    CDIBPal() = default;
    // The colour entries in use of the bitmap; false (and an empty palette) when it has none.
    bool Create(const CDIB& dib);

    int GetVersion() const { return kVersion; }
    int GetEntryCount() const { return int(m_entries.size()); }
    const QList<QRgb>& GetEntries() const { return m_entries; }
    // The index of the entry nearest to color; -1 for an empty palette.
    int GetNearestPaletteIndex(QRgb color) const { return NearestIndex(m_entries, color); }
    static int NearestIndex(const QList<QRgb>& entries, QRgb color);

private:
    QList<QRgb> m_entries;
};

} // namespace tessaro
