#pragma once
// ProjectLoadingMonitorEventSink: the listener of the project-loading automation, told after every
// successful evaluation of its conditions (the conditions status list shows the states then).
// User-interface thread.
namespace tessaro {

class ProjectLoadingMonitor;

class ProjectLoadingMonitorEventSink
{
public:
    virtual ~ProjectLoadingMonitorEventSink() = default;
    virtual void OnConditionsUpdated(ProjectLoadingMonitor& monitor) = 0;
};

} // namespace tessaro
