#pragma once
// StartAutomationMode: the unattended start of automation mode (after a project was loaded and
// its acquisition started). It makes a new session, clears the event log's error state, starts the
// modules that read their own project sections (the unattended image recorder) and hands the
// session to the process-control mode, which announces the start. When a module's start fails,
// automation mode is stopped (which stops what was started) and the answer is false.
// The start shows no message: its caller reports a failure. User-interface thread only.
namespace tessaro {

class ProcessControlMode;

// True when automation mode runs afterwards. Called only while it does not run.
bool StartAutomationMode(ProcessControlMode& mode);
// The same with the program's mode.
bool StartAutomationMode();

} // namespace tessaro
