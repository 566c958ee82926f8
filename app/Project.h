#pragma once
// Project: the process-wide object that knows the current automation project. Listeners follow it
// through its ProjectEventSink event source (AddSink, RemoveSink); the project's loading raises
// ProjectEventSink::OnProjectOpened (NotifySinks) once a project is current.
//
// Created on first use (Instance, a thread-safe function-local static) and destroyed at exit; not
// copyable. Listeners are registered and notified on the user-interface thread only.
#include "app/ProjectEventSink.h"
#include "platform/dravune/EventSource.h"

namespace tessaro {

class Project : public EventSourceT<ProjectEventSink>
{
public:
    static Project& Instance();

    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;

private:
    Project() = default;
};

} // namespace tessaro
