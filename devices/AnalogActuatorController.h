#pragma once
// AnalogActuatorController: the automation module that writes measured values to the analog
// measurement outputs on every processing frame. It is built with the measurement outputs; until
// then it loads and starts nothing and has nothing to stop. User-interface thread only.
namespace tessaro {

class ProcessControlSession;

class AnalogActuatorController
{
public:
    void Stop() {}
};

// Reads the project's measurement-output settings into the set the controller is started with.
// False when they could not be read (logged).
inline bool AnalogActuatorsLoad(AnalogActuatorController& /*controller*/, ProcessControlSession& /*session*/)
{
    return true;
}

// Starts the controller with the loaded set when it holds outputs. False when it failed (logged).
inline bool AnalogActuatorsAutoStart(AnalogActuatorController& /*controller*/,
                                     ProcessControlSession& /*session*/)
{
    return true;
}

} // namespace tessaro
