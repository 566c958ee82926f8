#pragma once
// The start of automation mode and the services around it.
//
// StartAutomationMode: the automatic start with a new session (after a project was loaded and its
// acquisition started). Under a wait box without a cancel button it runs the modules' steps in
// their fixed order (ProcessControlModules): the loading steps (conditions, measurement outputs,
// project-loading monitor), the clearing of the event log's error state, the auto-start steps,
// and ends in the process-control mode's announcement. Each step logs its own failure, so the
// start shows no message: its caller reports a failure.
// - A failing loading step, or a project-loading monitor that has posted the loading of another
//   project, ends the start at once: nothing has started, the session is dropped.
// - A failing auto-start step stops automation mode (which stops what was started).
// - An exception that a step lets escape passes on; escaping an auto-start step it first stops
//   automation mode.
// The start holds the mode's busy guard; the wait box is closed in every case.
//
// User-interface thread only.
#include <vector>

namespace tessaro {

class ProcessControlMode;
struct NorvalyConditionState;

// True when automation mode runs afterwards. Called only while it does not run.
bool StartAutomationMode(ProcessControlMode& mode);
// The same with the program's mode.
bool StartAutomationMode();

// With a live supply on the current thermal document: starts the supply when it is not running,
// switches its live display on when it is off, and answers true. False without a current document
// or supply. The supply's start errors pass on.
bool StartImageAcquisitionForAutomation();

// The states of the conditions: those of the open setup dialog's session, else those of a new
// session into which the project's saved conditions are loaded.
void GetConditionStates(ProcessControlMode& mode, std::vector<NorvalyConditionState>& states);

// Whether the setup dialog may be opened: none is open, and the current thermal document (if any)
// is live or empty, not made of opened image files.
bool CanOpenProcessControlSetup(const ProcessControlMode& mode);

} // namespace tessaro
