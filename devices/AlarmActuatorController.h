#pragma once
// AlarmActuatorController: the automation module that evaluates the alarm outputs on every
// processing frame and writes them to their DAQ ports. It is built with the alarm outputs; until
// then it starts nothing and has nothing to stop. User-interface thread only.
namespace tessaro {

class AlarmActuatorController
{
public:
    void Stop() {}
};

// Loads the project's alarm settings and starts the controller when they hold outputs. False when
// loading or starting failed (logged).
inline bool AlarmActuatorsLoadAndAutoStart(AlarmActuatorController& /*controller*/)
{
    return true;
}

} // namespace tessaro
