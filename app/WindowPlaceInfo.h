#pragma once
// WindowPlaceInfo: one remembered place of a window: its normal-position rectangle in the
// coordinates of its parent's client area, and parameters that some windows keep with their place
// (zoom, scroll position, flags). WindowWithPlace fills only the position.
//
// Stored as keyed values: "position" always, as 16 bytes (left, top, right, bottom, each a 32-bit
// signed little-endian integer; right and bottom exclusive), then "dParam1", "dParam2", "dParam3",
// "nParam1", "nParam2", "FlagsParam", each only when not 0.
#include <QRect>

#include <cstdint>

namespace tessaro {

class IIStream;
class IOStream;

class WindowPlaceInfo
{
public:
    // A rectangle with exclusive right and bottom edges, as stored.
    struct Rect
    {
        std::int32_t left = 0;
        std::int32_t top = 0;
        std::int32_t right = 0;
        std::int32_t bottom = 0;

        static Rect FromQRect(const QRect& rect);
        QRect ToQRect() const;
        bool operator==(const Rect&) const = default;
    };

    Rect position;
    int nParam1 = 0;
    int nParam2 = 0;
    int FlagsParam = 0;
    double dParam1 = 0.0;
    double dParam2 = 0.0;
    double dParam3 = 0.0;

    bool operator==(const WindowPlaceInfo&) const = default;

    // Writes the keys into the current block of the stream.
    void Save(IOStream& out) const;
    // Reads the keys of the current block (entered by the caller) up to its end, starting from a
    // zero record; keys come in any order and unknown keys are skipped. Throws CFormatException
    // when "position" is not exactly 16 bytes, or when the stream is broken.
    void Load(IIStream& in);

    // Rescales the position from the DPI it was stored at to currentDpi (integer arithmetic).
    void ScaleFromDpi(int storedDpi, int currentDpi);
    // The same, to the main window's DPI.
    void ScaleFromDpi(int storedDpi);

    // The distance that matches remembered places with windows: the sum of the absolute
    // differences of the edges, nParam1, nParam2, dParam1, dParam2 and dParam3 (not FlagsParam).
    static double Distance(const WindowPlaceInfo& a, const WindowPlaceInfo& b);
};

// currentDpi x value / storedDpi in floating point (value unchanged for a stored DPI <= 0).
double ScaleValueFromDpi(int storedDpi, double value, int currentDpi);
// The same, to the main window's DPI.
double ScaleValueFromDpi(int storedDpi, double value);

// The logical DPI of the program's main window (of the primary screen while there is none).
int GetMainWindowDpi();

} // namespace tessaro
