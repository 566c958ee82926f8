#pragma once
// Parameters of one image load.
#include <cstdint>

namespace tessaro {

struct NorvalyLoadContext
{
    // Bit 0: the image is loaded for display (arrays are allocated by the caller afterwards).
    // Bit 1: skip the visual picture.
    std::uint32_t flags = 0;
    static constexpr std::uint32_t FlagForDisplay = 0x1;
    static constexpr std::uint32_t FlagNoVisual = 0x2;

    // Frame to read from a sequence file (0 for single images).
    int frameIndex = 0;
};

} // namespace tessaro
