#pragma once
// The no-value marker: a measured value that is not available is the double whose bit pattern is 1
// (the smallest positive denormal). It compares like a tiny positive number, so it must always be
// tested by bit pattern, never by value. Nothing in the project may build with flush-to-zero.
#include <bit>
#include <cstdint>

namespace tessaro {

inline constexpr double NoValue = std::bit_cast<double>(std::uint64_t{1});

inline constexpr bool IsNoValue(double value)
{
    return std::bit_cast<std::uint64_t>(value) == std::uint64_t{1};
}

} // namespace tessaro
