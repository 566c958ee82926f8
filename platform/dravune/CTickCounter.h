#pragma once
// CTickCounter: a stopwatch on the monotonic clock (never affected by changes of the system
// time), in milliseconds. Started at construction.
#include <chrono>
#include <cstdint>

namespace tessaro {

class CTickCounter
{
public:
    CTickCounter() : m_start(Clock::now()) {}

    // Starts counting again from now.
    void Start() { m_start = Clock::now(); }
    // Milliseconds since the start.
    std::int64_t GetElapsed() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_start).count();
    }
    double GetElapsedSeconds() const { return std::chrono::duration<double>(Clock::now() - m_start).count(); }
    // True when at least the given milliseconds have passed since the start.
    bool IsElapsed(std::int64_t milliseconds) const { return GetElapsed() >= milliseconds; }
    // Moves the start by delta milliseconds: a negative delta makes more time appear elapsed
    // (AdjustStart(-rate) makes a check against rate due at once).
    void AdjustStart(std::int64_t deltaMilliseconds)
    {
        m_start += std::chrono::milliseconds(deltaMilliseconds);
    }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point m_start;
};

} // namespace tessaro
