#pragma once
// PythonController: the automation module that runs the project's Python scripts: a start script
// once automation mode has started, a script on the frames, an exit script at the stop. It is
// built with the Python automation; until then it starts and runs nothing.
// User-interface thread only.
namespace tessaro {

class ProcessControlSession;

class PythonController
{
public:
    // Queues the start script (after every module has started).
    void RunStartScript() {}
    // Runs the exit script and ends the controller.
    void Stop() {}
};

// Starts the controller with the session from the project's Python section. False when it failed
// (logged).
inline bool PythonAutomationAutoStart(PythonController& /*controller*/, ProcessControlSession& /*session*/)
{
    return true;
}

} // namespace tessaro
