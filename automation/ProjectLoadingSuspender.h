#pragma once
// ProjectLoadingSuspender: a scope guard that holds the project-loading automation back while a
// project switch stops, loads and restarts what runs, so that the automation neither loads
// another project nor finishes its own stop in the middle of the switch. Guards nest: the
// automation is suspended while any guard holds. Resume ends a guard's hold early (once).
// User-interface thread only.
namespace tessaro {

class ProjectLoadingSuspender
{
public:
    ProjectLoadingSuspender();
    ~ProjectLoadingSuspender() { Resume(); }
    ProjectLoadingSuspender(const ProjectLoadingSuspender&) = delete;
    ProjectLoadingSuspender& operator=(const ProjectLoadingSuspender&) = delete;

    // Ends this guard's hold; later calls do nothing.
    void Resume();
    bool IsHolding() const { return m_holding; }

    // Whether some guard holds the project-loading automation now.
    static bool IsSuspended();

private:
    bool m_holding = true;
};

} // namespace tessaro
