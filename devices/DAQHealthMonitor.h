#pragma once
// DAQHealthMonitor: the DAQ part of the system-health monitor. Its check finds a device in
// trouble (state 3 or 4 recovering, 5 failed): it sets the event log's error bit 64, logs "There
// are problems with the DAQ device." once and starts the recovery timer; while that runs the
// check answers unhealthy. Each reconnect period a recovery step calls the pool's Recover, but
// only in state 4; once the state is below 3 again, the bit is cleared, "DAQ device has been
// restored." logged and the watchdog re-armed.
//
// Devices that are gone (the pool's device query answers 0) cannot recover in-process: with an
// automatic start of automation mode the program restarts, at most once until the devices are
// seen again; otherwise (or when that restart did not bring them back) the check answers
// unhealthy, with bit 64 set and the problem logged once.
//
// User-interface thread only.
#include "automation/ProcessControlModeHolders.h"
#include "devices/DeviceRecoveryTimer.h"
#include "platform/dravune/RefCount.h"
#include "platform/zentaro/DAQDevicePool.h"

namespace tessaro {

class SystemHealthMonitor;

class DAQHealthMonitor
{
public:
    static constexpr unsigned ErrorBit = 64;

    DAQHealthMonitor(SystemHealthMonitor& monitor, CRefcountPtr<DAQDevicePool> pool, int reconnectPeriodMs);
    ~DAQHealthMonitor();
    DAQHealthMonitor(const DAQHealthMonitor&) = delete;
    DAQHealthMonitor& operator=(const DAQHealthMonitor&) = delete;

    // Whether the device is fine.
    bool Check();
    // The recovery timer's handler.
    void OnRecoveryTimer();
    bool IsRecovering() const { return m_recovery.IsRunning(); }

private:
    // The device query answered 0: restart once, or stay unhealthy.
    bool OnDevicesGone();
    void RecoveryStep();

    SystemHealthMonitor& m_monitor;
    DAQStateWatch m_stateWatch;
    CRefcountPtr<DAQDevicePool> m_pool;
    int m_reconnectPeriodMs;
    DeviceRecoveryTimer m_recovery;
    bool m_devicesGone = false;        // the query answered 0 and the loss was logged
    bool m_restartMarkSettled = false; // the devices were counted since the last loss
};

} // namespace tessaro
