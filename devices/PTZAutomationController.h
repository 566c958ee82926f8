#pragma once
// PTZAutomationController: the automation module that runs the pan-tilt patrol while automation
// mode runs. It is built with the P&T automation; until then it starts nothing and has nothing to
// stop. User-interface thread only.
namespace tessaro {

class ProcessControlSession;

class PTZAutomationController
{
public:
    void Stop() {}
};

// Starts the patrol with the session when the project's P&T section enables it. False when it
// failed (logged).
inline bool PTZAutomationAutoStart(PTZAutomationController& /*controller*/,
                                   ProcessControlSession& /*session*/)
{
    return true;
}

} // namespace tessaro
