#pragma once
// ProjectLoadingSuspender: a scope guard that holds the project-loading automation back while a
// project switch stops, loads and restarts what runs, so that the automation neither loads
// another project nor finishes its own stop in the middle of the switch. Given a running monitor,
// the guard suspends it (ProjectLoadingMonitor::Suspend) and resumes it when it ends; a monitor
// stopped meanwhile finishes its stop then. Guards nest: the automation is suspended while any
// guard holds. Resume ends a guard's hold early (once).
// User-interface thread only.
namespace tessaro {

class ProjectLoadingMonitor;

class ProjectLoadingSuspender
{
public:
    // Suspends the monitor when it runs (null: no monitor to hold).
    explicit ProjectLoadingSuspender(ProjectLoadingMonitor* monitor = nullptr);
    ~ProjectLoadingSuspender() { Resume(); }
    ProjectLoadingSuspender(const ProjectLoadingSuspender&) = delete;
    ProjectLoadingSuspender& operator=(const ProjectLoadingSuspender&) = delete;

    // Ends this guard's hold; later calls do nothing.
    void Resume();
    bool IsHolding() const { return m_holding; }

    // Whether some guard holds the project-loading automation now.
    static bool IsSuspended();

private:
    ProjectLoadingMonitor* m_monitor = nullptr; // the monitor this guard suspended, if any
    bool m_holding = true;
};

} // namespace tessaro
