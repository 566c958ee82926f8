#pragma once
// WholeFrameComputations: how many times, since the program started, any thermogram computed the
// values of all its pixels in one call (CThermo::Calculate, CalculateInto, AllocTemps,
// Recalculate over the whole image). Tests and benchmarks read it to see how often a step
// recomputes a whole frame. Any thread; counted with one relaxed atomic increment per frame.
#include <cstdint>

namespace tessaro {

class WholeFrameComputations
{
public:
    static std::uint64_t Get();
    // Called by the thermogram once per whole-frame computation.
    static void Count();
};

} // namespace tessaro
