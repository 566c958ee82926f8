#pragma once
// PixelValue: the type of the per-pixel arrays of a thermogram (working and result arrays) and of
// the filters' buffers. A 32-bit float: half the bytes of a double per pixel, and a temperature or
// signal keeps about seven significant digits (0.0001 K at 1000 °C), well below any camera's
// resolution. Sums and statistics over pixels are computed in double.
//
// The float no-value marker is the float whose bit pattern is 1 (the smallest positive denormal),
// the counterpart of the double marker of NoValue.h. Like that one it compares like a tiny positive
// number, so it is tested by bit pattern only (the IsNoValue overload for float). Where floats and
// doubles meet, ToPixel and FromPixel convert the marker exactly (a plain conversion would turn the
// double marker into 0 and the float marker into a tiny number); every other value converts as
// the language converts it (rounded to nearest, widened exactly).
#include "platform/norvaly/NoValue.h"

#include <bit>
#include <cstddef>
#include <cstdint>

namespace tessaro {

using PixelValue = float;

inline constexpr PixelValue PixelNoValue = std::bit_cast<float>(std::uint32_t{1});

inline constexpr bool IsNoValue(float value)
{
    return std::bit_cast<std::uint32_t>(value) == std::uint32_t{1};
}

// A double value for a pixel array: the double marker becomes the float marker; every other value
// rounds to the nearest float. A float widened to double converts back to itself, the marker too.
inline constexpr PixelValue ToPixel(double value)
{
    return IsNoValue(value) ? PixelNoValue : static_cast<PixelValue>(value);
}

// A pixel array's value as a double: the float marker becomes the double marker.
inline constexpr double FromPixel(PixelValue value)
{
    return IsNoValue(value) ? NoValue : static_cast<double>(value);
}

// Widens `count` pixel values to doubles with FromPixel (the marker converted exactly).
inline void PixelsToDoubles(const PixelValue* from, std::size_t count, double* to)
{
    for (std::size_t i = 0; i < count; ++i)
        to[i] = FromPixel(from[i]);
}

} // namespace tessaro
