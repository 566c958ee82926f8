#pragma once
// TickSource: where stopwatches and throttles read the time. The program reads the monotonic
// clock (TickSource::Steady()); a test hands in a clock of its own that it moves by hand, so that
// what it checks never waits for real time to pass.
#include <chrono>

namespace tessaro {

class TickSource
{
public:
    using Clock = std::chrono::steady_clock;

    virtual ~TickSource() = default;

    virtual Clock::time_point Now() const = 0;

    // The monotonic clock, never affected by changes of the system time.
    static const TickSource& Steady();
};

} // namespace tessaro
