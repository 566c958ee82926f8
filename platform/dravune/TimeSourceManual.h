#pragma once
// TimeSourceManual: a clock that reads what its owner last set, in milliseconds from its start. A
// clip export sets it to each frame's time before the frame is drawn, so that what follows the
// clock sees the clip's time rather than the time the export takes.
#include "platform/dravune/TickSource.h"

#include <chrono>
#include <cstdint>

namespace tessaro {

class TimeSourceManual final : public TickSource
{
public:
    Clock::time_point Now() const override
    {
        return Clock::time_point(std::chrono::milliseconds(m_milliseconds));
    }

    void SetTime(std::int64_t milliseconds) { m_milliseconds = milliseconds; }
    std::int64_t GetTime() const { return m_milliseconds; }

private:
    std::int64_t m_milliseconds = 0;
};

} // namespace tessaro
