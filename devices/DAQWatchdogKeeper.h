#pragma once
// DAQWatchdogKeeper: the watchdog part of the system-health monitor. It disarms the DAQ device's
// watchdog when made, arms it with the timeout once the start delay has passed (on the first
// health check after it: Tick), arms it again one start delay later when the device was restored
// and its watchdog is no longer active (Rearm), and disarms it when it ends. Errors are logged
// and never stop the monitor. Feeding is the pool's status-flag call of every health check.
//
// User-interface thread only.
#include "platform/dravune/CTickCounter.h"
#include "platform/dravune/RefCount.h"
#include "platform/zentaro/DAQDevicePool.h"

namespace tessaro {

class SystemLog;

class DAQWatchdogKeeper
{
public:
    // `tick` null: the steady clock.
    DAQWatchdogKeeper(CRefcountPtr<DAQDevicePool> pool, double timeoutS, int startDelayMs, SystemLog& log,
                      const TickSource* tick);
    ~DAQWatchdogKeeper();
    DAQWatchdogKeeper(const DAQWatchdogKeeper&) = delete;
    DAQWatchdogKeeper& operator=(const DAQWatchdogKeeper&) = delete;

    void Tick();
    void Rearm();
    bool IsArmed() const { return m_armed; }

private:
    CRefcountPtr<DAQDevicePool> m_pool;
    double m_timeoutS;
    int m_startDelayMs;
    SystemLog& m_log;
    bool m_armed = false;
    CTickCounter m_sinceStart;
};

} // namespace tessaro
