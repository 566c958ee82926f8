#pragma once
// DisplayKernels: the two whole-frame loops of the display image, vectorised: the range of the
// values that count (finite and not the no-value marker) and the palette indices of values under
// a range. Each loop is compiled for AVX-512, AVX2 and the build's baseline, and a call runs the
// widest the processor offers. Every level gives the same bits: the loops compare, select and do
// one subtraction and one multiplication a value in source order (their file compiles without
// contraction into fused multiply-adds), so only the number of values a step takes differs.
// Any thread.
#include "platform/norvaly/PixelValue.h"

#include <cstddef>
#include <cstdint>

namespace tessaro {

enum class DisplayVectorLevel
{
    Baseline = 0,
    Avx2 = 1,
    Avx512 = 2,
};

// The level the kernels run now: the widest the processor offers, or lower under a cap.
DisplayVectorLevel ActiveDisplayVectorLevel();

// Lowers the kernels' level (on every thread) while it lives, so that a test runs each level the
// machine has on one input. Caps nest; production code never caps.
class DisplayVectorCap
{
public:
    explicit DisplayVectorCap(DisplayVectorLevel level);
    ~DisplayVectorCap();
    DisplayVectorCap(const DisplayVectorCap&) = delete;
    DisplayVectorCap& operator=(const DisplayVectorCap&) = delete;

private:
    int m_previous;
};

// Minimum and maximum of the values that count for a range; false when none counts. Of equal
// values the first one met is kept, as a plain scan from the start does (only zeros can differ,
// by their sign).
bool FiniteMinMax(const double* values, std::size_t count, double& min, double& max);
bool FiniteMinMax(const PixelValue* values, std::size_t count, double& min, double& max);

// The palette index of each value: floor((value - min) x factor) clamped to 0 .. NorvalyPalette::
// LevelCount - 1, and NorvalyPalette::NoValueIndex for the marker and NaN.
// Float values map as their double values do.
void MapDisplayIndices(const double* values, std::uint8_t* indices, int count, double min, double factor);
void MapDisplayIndices(const PixelValue* values, std::uint8_t* indices, int count, double min, double factor);

} // namespace tessaro
