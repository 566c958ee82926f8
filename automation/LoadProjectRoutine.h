#pragma once
// LoadProjectRoutine: the deferred load of a project that the project-loading automation decided
// on. It runs as automation work on the user-interface thread: when the project is not current
// already, it logs the load, switches to the project and starts acquisition and automation mode for
// it (RunProjectAutoStart), and logs the outcome; a failure raises every bit of the event log's
// error state.
//
// The telnet "load" command shares LoadProjectByName. A load waits for nothing: it is refused while
// the project or the live document holds unsaved changes, and a telnet load also while the setup
// dialog is open (the dialog's own start may post a load before it has closed).
//
// User-interface thread only.
#include "platform/dravune/RunLater.h"
#include "platform/framework/CString.h"

#include <functional>

namespace tessaro {

class ProcessControlMode;
class Project;

// What a project load works on; autoStart switches to the named project (RunProjectAutoStart).
struct ProjectLoadTarget
{
    Project& project;
    ProcessControlMode& mode;
    std::function<void(const CString& name)> autoStart;
    bool refuseWhileSetupOpen = false;
};

// False when the project holds unsaved changes, or the current thermal document's workflow does.
bool HasNoUnsavedChanges(Project& project);
// Throws CCustomException giving the reason when the target's project must not be loaded now.
void CheckProjectLoadingAllowed(const ProjectLoadTarget& target);

// Loads the project (log entries "Loading project '%s' by external command.", then "Project '%s'
// was successfully started." or the error and "Project '%s' loading failed."). False on failure,
// with the error's one-line text in `error`.
bool LoadProjectByName(const CString& name, const ProjectLoadTarget& target, CString& error);

class LoadProjectRoutine final : public RunLaterObject
{
public:
    LoadProjectRoutine(CString name, ProjectLoadTarget target);

    const CString& GetProjectName() const { return m_name; }
    void Run() override;

private:
    CString m_name;
    ProjectLoadTarget m_target;
};

} // namespace tessaro
