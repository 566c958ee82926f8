#pragma once
// SystemInfo: facts about the machine the program runs on. IsLowMemory tells whether the memory
// still available to programs has fallen below a reserve (the larger of 256 MB and 5 % of the
// total); the live-frame queue and the live document's frame ring stop growing while it holds.
// Read from the kernel at most once a second. Any thread.
#include <optional>

namespace tessaro {

class SystemInfo
{
public:
    static bool IsLowMemory();
    // Replaces the answer (tests); nullopt restores the measurement.
    static void SetLowMemoryForTesting(std::optional<bool> lowMemory);
};

} // namespace tessaro
