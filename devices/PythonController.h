#pragma once
// PythonController: Python automation. It runs the project's start script once every module of
// automation mode has started and its exit script just before automation mode stops, and holds
// the process-control mode's shared Python interpreter for the whole run whenever something in
// the session needs Python: the scripts, a Python action (routine trait Python), or a Python
// condition or measurement (function trait Python). The routines are looked for in the session
// and, while its routine set is still empty at the automatic start, in the project's stored
// routines, which are loaded later in the start.
//
// The scripts run on the interpreter's own thread: RunStartScript and Stop only queue them (behind
// work queued or running). The stop waits for the queued work at most GetStopWaitMs; past it the
// error "Python thread takes too long to stop, it will be terminated." is logged, an exception is
// raised in the Python code that runs, and the stop goes on. No thread is killed and the
// interpreter itself stays (it is never finalised), so nothing is freed under a script that goes
// on; later work waits for it.
//
// Stopped (no interpreter) -> running (Start) -> stopped (Stop). User-interface thread only.
#include "devices/PythonAutomationConfig.h"
#include "platform/dravune/RefCount.h"

#include <memory>

namespace tessaro {

class ProcessControlMode;
class ProcessControlSession;
class Python;

class PythonController
{
public:
    static constexpr int DefaultStopWaitMs = 10000;

    PythonController();
    ~PythonController();
    PythonController(const PythonController&) = delete;
    PythonController& operator=(const PythonController&) = delete;

    // Takes the mode's interpreter (AcquirePython creates it on first use) when the configuration
    // has scripts or the session needs Python, keeps its own copy of the scripts and logs "Python
    // thread started."; nothing when neither. Throws CCustomException when already running or when
    // the interpreter cannot be had.
    void Start(ProcessControlMode& mode, ProcessControlSession& session,
               const PythonAutomationConfig& config);
    // Queues the start script (after every module has started); nothing when not running or empty.
    void RunStartScript();
    // Queues the exit script, waits at most GetStopWaitMs for the queued work, gives the
    // interpreter back and logs "Python thread stopped."; only when running.
    void Stop();
    bool IsRunning() const { return m_python != nullptr; }

    // How long the stop waits for the scripts (at least 0 ms).
    void SetStopWaitMs(int milliseconds);
    int GetStopWaitMs() const { return m_stopWaitMs; }

    // Whether anything in the session (or, with an empty routine set, the project's stored
    // routines) needs the interpreter.
    static bool SessionNeedsPython(ProcessControlSession& session);

private:
    // Queues a script on the held interpreter; an error in the event log when it is refused.
    void Queue(const CString& script, const char* which);

    ProcessControlMode* m_mode = nullptr;
    CRefcountPtr<Python> m_python;
    std::unique_ptr<PythonAutomationConfig> m_config; // the scripts of the run, while running
    int m_stopWaitMs = DefaultStopWaitMs;
};

// Reads the current project's configuration (section "PythonAutomation", object "Config") and
// starts the controller with the session for the program's mode. False when it failed (logged:
// "Python auto-start failed. Error:\n'%s'"); true also when nothing was started.
bool PythonAutomationAutoStart(PythonController& controller, ProcessControlSession& session);

} // namespace tessaro
