#pragma once
// DAQWatchdog: the hardware watchdog of a DAQ device, handed out by its pool (DAQDevicePool). Once
// activated it must be fed by the device's driver within the timeout; when the program stops
// working it is not, and the device resets all outputs to their reset values by itself.
//
// Called on the user-interface thread (the system-health monitor arms and disarms it; its
// status-flag call on every health check feeds it while the program works, see
// DAQDevicePool::SetStatusFlag; output writes do not feed it). Errors of the
// device are thrown as CException.

namespace tessaro {

class DAQWatchdog
{
public:
    enum State : int
    {
        StateInactive = 0,
        StateActive = 1,
        StateExpired = 2, // inactive: it expired and reset the outputs; Activate arms it again
    };

    virtual ~DAQWatchdog() = default;
    // StateActive while armed; other values are inactive states of the device.
    virtual int GetState() const = 0;
    // Arms the watchdog with a timeout in seconds (above 0).
    virtual void Activate(double timeoutSeconds) = 0;
    virtual void Deactivate() = 0;
    // Tells the armed watchdog that the program still works: the timeout starts again. Nothing
    // when it is not armed.
    virtual void Feed() = 0;
};

} // namespace tessaro
