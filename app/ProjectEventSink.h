#pragma once
// ProjectEventSink: the listener interface of the current project (Project::Instance). Modules
// that follow the project register with Project::Instance().AddSink and leave with RemoveSink.
// Operations have empty defaults; a listener overrides those it needs.
namespace tessaro {

class Project;

class ProjectEventSink
{
public:
    virtual ~ProjectEventSink() = default;

    // A project was loaded and is now the current one.
    virtual void OnProjectOpened(Project& project) {}
};

} // namespace tessaro
