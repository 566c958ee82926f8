#pragma once
// CTickCounter: a stopwatch in milliseconds on a tick source, the monotonic clock unless another is
// given (never affected by changes of the system time). Started at construction.
#include "platform/dravune/TickSource.h"

#include <chrono>
#include <cstdint>

namespace tessaro {

class CTickCounter
{
public:
    explicit CTickCounter(const TickSource& source = TickSource::Steady())
        : m_source(&source), m_start(source.Now())
    {}

    // Reads the time from another source (a test's clock), counting again from its now.
    void SetSource(const TickSource& source)
    {
        m_source = &source;
        Start();
    }
    // Starts counting again from now.
    void Start() { m_start = m_source->Now(); }
    // Milliseconds since the start.
    std::int64_t GetElapsed() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(m_source->Now() - m_start).count();
    }
    double GetElapsedSeconds() const
    {
        return std::chrono::duration<double>(m_source->Now() - m_start).count();
    }
    // True when at least the given milliseconds have passed since the start.
    bool IsElapsed(std::int64_t milliseconds) const { return GetElapsed() >= milliseconds; }
    // Moves the start by delta milliseconds: a negative delta makes more time appear elapsed
    // (AdjustStart(-rate) makes a check against rate due at once).
    void AdjustStart(std::int64_t deltaMilliseconds)
    {
        m_start += std::chrono::milliseconds(deltaMilliseconds);
    }

private:
    const TickSource* m_source;
    TickSource::Clock::time_point m_start;
};

} // namespace tessaro
