/*
 * Applies four glibc allocator settings through mallopt and reports whether all were accepted.
 */
#include "platform/dravune/MemoryTuning.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tessaro {

bool TuneAllocatorForLargeImages()
{
#if defined(__GLIBC__)
    constexpr int kMapThreshold = 32 * 1024 * 1024; // the largest the C library allows
    constexpr int kTrimThreshold = 256 * 1024 * 1024;
    constexpr int kTopPad = 16 * 1024 * 1024;
    // The && chain stops at the first refusal, so later settings are then not tried while earlier
    // ones stay in force.
    return mallopt(M_MMAP_THRESHOLD, kMapThreshold) == 1 && mallopt(M_TRIM_THRESHOLD, kTrimThreshold) == 1 &&
           mallopt(M_TOP_PAD, kTopPad) == 1 && mallopt(M_ARENA_MAX, kAllocatorArenas) == 1;
#else
    return false;
#endif
}

} // namespace tessaro
