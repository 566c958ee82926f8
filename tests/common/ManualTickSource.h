#pragma once
// ManualTickSource: a clock that stands still until the test moves it, for the stopwatches and
// throttles of the code under test (TickSource).
#include "platform/dravune/TickSource.h"

#include <chrono>

namespace tessaro::test {

class ManualTickSource final : public TickSource
{
public:
    Clock::time_point Now() const override { return m_now; }

    void Advance(std::chrono::milliseconds step) { m_now += step; }

private:
    Clock::time_point m_now{std::chrono::hours(1)};
};

} // namespace tessaro::test
