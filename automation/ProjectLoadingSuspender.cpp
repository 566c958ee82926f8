/*
 * Counts the guards that hold and pairs each successful Suspend of a monitor with one Resume.
 */
#include "automation/ProjectLoadingSuspender.h"

#include "automation/ProjectLoadingMonitor.h"

namespace tessaro {

namespace {

int suspensions = 0; // guards holding now; user-interface thread only

} // namespace

ProjectLoadingSuspender::ProjectLoadingSuspender(ProjectLoadingMonitor* monitor)
{
    ++suspensions;
    if (monitor && monitor->Suspend())
        m_monitor = monitor;
}

void ProjectLoadingSuspender::Resume()
{
    if (!m_holding)
        return;
    // Cleared before the monitor is resumed, so a repeated call returns at once and the count
    // drops once per guard.
    m_holding = false;
    --suspensions;
    if (ProjectLoadingMonitor* monitor = m_monitor) {
        m_monitor = nullptr;
        monitor->Resume();
    }
}

bool ProjectLoadingSuspender::IsSuspended()
{
    return suspensions > 0;
}

} // namespace tessaro
