#pragma once
// ProjectLoadingMonitorEventSink: the listener of the project-loading monitor
// (ProjectLoadingMonitor), told on the user-interface thread after every evaluation of the
// project's loading conditions (the conditions status pane shows their states).
namespace tessaro {

class ProjectLoadingMonitor;

class ProjectLoadingMonitorEventSink
{
public:
    virtual ~ProjectLoadingMonitorEventSink() = default;

    virtual void OnConditionsUpdated(ProjectLoadingMonitor& /*monitor*/) {}
};

} // namespace tessaro
