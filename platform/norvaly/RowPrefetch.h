#pragma once
// Prefetching the rows of a narrow rectangle (an area of an image) ahead of their use.
//
// The rows of an area lie a whole frame row apart, a distance the processor's own prefetching
// does not follow: each new row of a narrow area would wait for memory when the frame is not in
// the cache (a live frame that just arrived). Asked for a few rows ahead, a row's memory arrives
// while the rows before it are worked on.
#include <cstddef>

namespace tessaro {

// How many rows ahead of the current one a row walk asks for.
constexpr int PrefetchRowsAhead = 4;

// Asks for the cache lines of `bytes` bytes from `start`: to be read, or (`forWrite`) written.
inline void PrefetchBytes(const void* start, std::size_t bytes, bool forWrite)
{
    constexpr std::size_t lineBytes = 64;
    const auto* at = static_cast<const char*>(start);
    for (std::size_t offset = 0; offset < bytes; offset += lineBytes) {
        if (forWrite)
            __builtin_prefetch(at + offset, 1);
        else
            __builtin_prefetch(at + offset, 0);
    }
}

} // namespace tessaro
