#pragma once
// SystemHealthMonitor: the automation module that watches the devices in use (camera, DAQ, P&T),
// drives the system-health output and the DAQ watchdog while automation mode runs. It is built
// with the health monitoring; until then it starts nothing and holds no DAQ share.
// User-interface thread only.
namespace tessaro {

class SystemHealthMonitor
{
public:
    void Stop() {}
    // Resets the outputs it drives and gives its DAQ share back (the last step of a stop).
    void ResetAndReleaseDAQ() {}
};

// Starts the monitor when the project's health section asks for it. False when it failed (logged).
inline bool SystemHealthMonitorAutoStart(SystemHealthMonitor& /*monitor*/)
{
    return true;
}

} // namespace tessaro
