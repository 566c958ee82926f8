#pragma once
// FramePacer: when the acquisition thread of a ThreadedThermoSource makes its next frame, and the
// clock its stamps and calibration pauses read. The program paces by the monotonic clock
// (SteadyFramePacer); a test hands in a pacer of its own that lets frames through one at a time,
// so that what it checks never waits for real time to pass.
//
// Threads: WaitUntil runs on the acquisition thread; Start and Stop on the controlling thread
// while no acquisition thread waits, respectively to end its waits; Now on any thread.
#include "platform/dravune/TickSource.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tessaro {

// The pacer is also the clock of its source (TickSource::Now).
class FramePacer : public TickSource
{
public:
    // Blocks until the frame due at `due` may be made (true), or until Stop (false).
    virtual bool WaitUntil(Clock::time_point due) = 0;
    // Lets waits block again; called before an acquisition thread starts.
    virtual void Start() = 0;
    // Ends the current wait and every later one with false, until Start.
    virtual void Stop() = 0;
};

// Paces by the monotonic clock: a wait ends at its due time.
class SteadyFramePacer final : public FramePacer
{
public:
    Clock::time_point Now() const override { return TickSource::Steady().Now(); }
    bool WaitUntil(Clock::time_point due) override;
    void Start() override;
    void Stop() override;

private:
    std::mutex m_mutex; // guards m_stop for the wake-up
    std::condition_variable m_wakeUp;
    bool m_stop = false;
};

} // namespace tessaro
