#pragma once
// ProjectEventSink: the listener interface of the current project (Project::Instance). Modules
// that keep settings in the project register with Project::Instance().AddSink and leave with
// RemoveSink. Operations have empty defaults; a listener overrides those it needs. All of them are
// called on the user-interface thread.
namespace tessaro {

class Project;

class ProjectEventSink
{
public:
    virtual ~ProjectEventSink() = default;

    // A project was loaded and is now the current one (after OnProjectSettingsLoaded).
    virtual void OnProjectOpened(Project& /*project*/) {}
    // A project was loaded: its settings are there to be read (before OnProjectOpened).
    virtual void OnProjectSettingsLoaded(Project& /*project*/) {}
    // The project's unsaved changes were discarded, or discarding them failed: read the settings
    // again.
    virtual void OnProjectSettingsReverted(Project& /*project*/) {}
    // Asked by Project::IsModified: set modified when the listener holds unsaved changes.
    virtual void QueryProjectModified(Project& /*project*/, bool& /*modified*/) {}
    // Asked by Project::Save before the file is written: write pending state into the project, and
    // set cancel when that failed (nothing is written then).
    virtual void OnBeforeProjectSave(Project& /*project*/, bool& /*cancel*/) {}
};

} // namespace tessaro
