#pragma once
// PTZHealthMonitor: the pan-tilt part of the system-health monitor. Each check first logs the
// patrol's last error (ProcessControlMode::AcknowledgePatrolError). A head that is connected but
// not ready sets the event log's error bit 256, logs "There are problems with the P&T device."
// and starts the recovery timer; while that runs the check answers unhealthy. Each reconnect
// period a recovery step reconnects a head that is still not ready; once it is ready again, the
// bit is cleared and "P&T device has been restored." logged.
//
// User-interface thread only.
#include "automation/PTZDeviceLink.h"
#include "devices/DeviceRecoveryTimer.h"

namespace tessaro {

class SystemHealthMonitor;

class PTZHealthMonitor
{
public:
    static constexpr unsigned ErrorBit = 256;

    PTZHealthMonitor(SystemHealthMonitor& monitor, int reconnectPeriodMs);
    ~PTZHealthMonitor();
    PTZHealthMonitor(const PTZHealthMonitor&) = delete;
    PTZHealthMonitor& operator=(const PTZHealthMonitor&) = delete;

    bool Check();
    void OnRecoveryTimer();
    bool IsRecovering() const { return m_recovery.IsRunning(); }

private:
    void RecoveryStep();

    SystemHealthMonitor& m_monitor;
    PTZStatusWatch m_statusWatch;
    int m_reconnectPeriodMs;
    DeviceRecoveryTimer m_recovery;
};

} // namespace tessaro
