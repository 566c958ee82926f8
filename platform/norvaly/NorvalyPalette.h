#pragma once
// NorvalyPalette: the 256 colours of a display image's colour table.
//
// Entries 0 .. LevelCount - 1 are the colour ramp from the low to the high end of a palette
// scale's range; the last entry (NoValueIndex) is the colour of pixels that hold the no-value
// marker, so those pixels look the same whatever palette and range are chosen. Palettes are found
// by name ("Iron", "Rainbow", "Gray", ...); names compare without regard to case.
#include "platform/framework/CString.h"

#include <QList>
#include <QRgb>

#include <array>
#include <vector>

namespace tessaro {

class NorvalyPalette
{
public:
    static constexpr int EntryCount = 256;
    static constexpr int LevelCount = 255;
    static constexpr int NoValueIndex = 255;
    static constexpr QRgb NoValueColor = 0xFF000000; // opaque black

    // A grey ramp ("Gray").
    NorvalyPalette();

    // Fills `out` with the named palette's ramp; false (out unchanged) for an unknown name.
    static bool FromName(const CString& name, NorvalyPalette& out);
    static bool IsKnownName(const CString& name);
    // The palette names in their canonical spelling, in display order.
    static const std::vector<CString>& Names();
    // The canonical spelling of a name matched without regard to case; empty when unknown.
    static CString CanonicalName(const CString& name);

    QRgb GetColor(int index) const { return m_colors[static_cast<size_t>(index)]; }
    void SetColor(int index, QRgb color) { m_colors[static_cast<size_t>(index)] = color; }
    const std::array<QRgb, EntryCount>& Colors() const { return m_colors; }
    // The colours as a colour table for QImage::Format_Indexed8.
    QList<QRgb> ToColorTable() const;

    // Reverses the ramp (the no-value entry stays).
    void Invert();
    // Reduces the ramp to `steps` bands of one colour each (steps < 2 or >= LevelCount: unchanged).
    void Quantize(int steps);

    friend bool operator==(const NorvalyPalette&, const NorvalyPalette&) = default;

private:
    std::array<QRgb, EntryCount> m_colors{};
};

} // namespace tessaro
