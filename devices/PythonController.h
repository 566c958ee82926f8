#pragma once
// PythonController: the automation module that holds the process-control mode's shared Python
// interpreter for the whole run of automation mode whenever something in the session needs
// Python: a Python action (routine trait Python), or a Python condition or measurement (function
// trait Python). The routines are looked for in the session and, while its routine set is still
// empty at the automatic start, in the project's stored routines, which are loaded later in the
// start. The project's start and exit scripts are not run yet.
//
// Stopped (no interpreter) -> running (Start) -> stopped (Stop). User-interface thread only.
#include "platform/dravune/RefCount.h"

namespace tessaro {

class ProcessControlMode;
class ProcessControlSession;
class Python;

class PythonController
{
public:
    PythonController();
    ~PythonController();
    PythonController(const PythonController&) = delete;
    PythonController& operator=(const PythonController&) = delete;

    // Takes the mode's interpreter (AcquirePython creates it on first use) when the session needs
    // Python, and logs "Python thread started."; nothing when it needs none. Throws
    // CCustomException when already running or when the interpreter cannot be had.
    void Start(ProcessControlMode& mode, ProcessControlSession& session);
    // Queues the start script (after every module has started); there is none yet.
    void RunStartScript() {}
    // Waits at most 10000 ms for queued work, gives the interpreter back and logs "Python thread
    // stopped."; only when running.
    void Stop();
    bool IsRunning() const { return m_python != nullptr; }

    // Whether anything in the session (or, with an empty routine set, the project's stored
    // routines) needs the interpreter.
    static bool SessionNeedsPython(ProcessControlSession& session);

private:
    ProcessControlMode* m_mode = nullptr;
    CRefcountPtr<Python> m_python;
};

// Starts the controller with the session for the program's mode. False when it failed (logged:
// "Python auto-start failed. Error:\n'%s'").
bool PythonAutomationAutoStart(PythonController& controller, ProcessControlSession& session);

} // namespace tessaro
