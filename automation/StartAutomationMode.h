#pragma once
// StartAutomationMode: the unattended start of automation mode (after a project was loaded and
// its acquisition started). It makes a new session, clears the event log's error state and hands
// the session to the process-control mode, which announces the start. The modules that read
// their own project sections and start with automation mode hook in between as they are built.
// The start shows no message: its caller reports a failure. User-interface thread only.
namespace tessaro {

class ProcessControlMode;

// True when automation mode runs afterwards. Called only while it does not run.
bool StartAutomationMode(ProcessControlMode& mode);
// The same with the program's mode.
bool StartAutomationMode();

} // namespace tessaro
