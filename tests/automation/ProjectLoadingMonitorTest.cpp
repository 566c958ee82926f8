// Project switching by condition: the pairs of the settings, the start's refusals, a DAQ input that
// switches the site to its paired project through the real automatic start (the monitor held across
// the stop, load and restart), the unsaved-changes rule, and the single waiting deferred check.
#include "automation/ProjectLoadingMonitor.h"

#include "automation/ProjectLoadingSuspender.h"
#include "automation/ProjectSiteTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tessaro::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Pairs = std::vector<ProjectLoadingMonitor::ProjectPair>;

TEST(ProjectLoadingMonitor, PairsTheListsEntryByEntry)
{
    const struct
    {
        const char* projects;
        const char* conditions;
        Pairs pairs;
    } cases[] = {
        {"A;B;C", "c1;c2", {{"A", "c1"}, {"B", "c2"}}},
        {"A;;C", "c1;c2;c3", {{"A", "c1"}, {"C", "c3"}}},
        {"A;B", ";c2", {{"B", "c2"}}},
        {"", "c1", {}},
        {"A", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.projects) + " / " + c.conditions);
        EXPECT_EQ(ProjectLoadingMonitor::MakePairs(c.projects, c.conditions), c.pairs);
    }
}

// Door on pairs "b", door off pairs "a".
QByteArray DoorSite(bool enabled = true)
{
    return ProjectLoadingSection(enabled, "b;a", "DoorOpen;DoorShut",
                                 {DoorCondition("DoorOpen", true), DoorCondition("DoorShut", false)});
}

TEST(ProjectLoadingMonitor, StartReadsTheSettingsAndRefusesMissingConditions)
{
    {
        SCOPED_TRACE("disabled");
        ProjectSite site(DoorSite(false));
        FullLogRecorder log;
        bool posted = true;
        site.Monitor().Start(false, posted);
        EXPECT_FALSE(posted);
        EXPECT_FALSE(site.Monitor().IsEnabled());
        EXPECT_FALSE(site.Monitor().IsRunning());
        EXPECT_THAT(log.entries, IsEmpty());
    }
    {
        SCOPED_TRACE("missing conditions");
        ProjectSite site(
            ProjectLoadingSection(true, "b;a;c", "Gone;DoorShut;Lost", {DoorCondition("DoorShut", false)}));
        bool posted = true;
        try {
            site.Monitor().Start(false, posted);
            ADD_FAILURE() << "no exception";
        } catch (const CException& error) {
            EXPECT_EQ(error.GetErrorMessage(), "Project loading conditions are missing: Gone, Lost.");
        }
        EXPECT_FALSE(site.Monitor().IsRunning());
        EXPECT_FALSE(site.mode->IsDAQInUse(true, false));
    }
}

// What the monitor is at each step of automation mode, as listeners of the mode see it.
class MonitorStates final : public ProcessControlModeEventSink
{
public:
    explicit MonitorStates(ProjectLoadingMonitor& monitor) : m_monitor(monitor) {}
    void OnAutomationModeStarted() override { Note("started"); }
    void OnAutomationModeStopped() override { Note("stopped"); }
    std::vector<std::string> states;

private:
    void Note(const char* what)
    {
        states.push_back(std::string(what) + (m_monitor.IsRunning() ? " running" : " idle") +
                         (m_monitor.IsSuspended() ? " suspended" : ""));
    }
    ProjectLoadingMonitor& m_monitor;
};

TEST(ProjectLoadingMonitor, ADAQInputSwitchesToItsProjectAndAutomationRestarts)
{
    ProjectSite site(DoorSite());
    ASSERT_NO_THROW(site.Start("a"));
    ASSERT_TRUE(site.mode->IsAutomationModeRunning());
    ProjectLoadingMonitor& monitor = site.Monitor();
    ASSERT_TRUE(monitor.IsRunning());
    ASSERT_NE(site.DAQ(), nullptr);

    // The door is shut: its pair names the current project, nothing loads.
    FullLogRecorder log;
    monitor.OnCheckTimer();
    ProjectSite::Pump();
    EXPECT_EQ(site.project->GetName(), "a");
    EXPECT_THAT(monitor.GetConditionStates(), ElementsAre(NorvalyConditionState{"DoorOpen", 0, {}},
                                                          NorvalyConditionState{"DoorShut", 1, {}}));

    MonitorStates states(monitor);
    site.mode->GetEventSource().AddSink(states);
    site.DAQ()->SetDigitalInput("Door", true);
    monitor.OnCheckTimer();
    ProjectSite::Pump();
    site.mode->GetEventSource().RemoveSink(states);

    EXPECT_EQ(site.project->GetName(), "b");
    EXPECT_TRUE(site.mode->IsAutomationModeRunning());
    ASSERT_NE(ProjectSite::Supply(), nullptr);
    EXPECT_TRUE(ProjectSite::Supply()->IsRunning());
    // Held across the switch: the stop leaves it suspended, the restart marks it running again
    // without reading its settings anew, the guard's end resumes it.
    EXPECT_THAT(states.states, ElementsAre("stopped idle suspended", "started running suspended"));
    EXPECT_TRUE(monitor.IsRunning());
    EXPECT_FALSE(monitor.IsSuspended());
    EXPECT_FALSE(ProjectLoadingSuspender::IsSuspended());
    EXPECT_EQ(log.Count("I: Loading project 'b' by external command."), 1);
    EXPECT_EQ(log.Count("I: Project 'b' was successfully started."), 1);
    EXPECT_EQ(log.Count("I: Project loading automation stopped."), 0);
    EXPECT_EQ(log.Count("I: Project loading automation started."), 0);
    EXPECT_TRUE(site.mode->IsDAQInUse(true, false));

    // Now "b" is current and the door still open: nothing more loads.
    monitor.OnCheckTimer();
    ProjectSite::Pump();
    EXPECT_EQ(log.Count("I: Loading project 'b' by external command."), 1);

    site.mode->StopAutomationMode();
    EXPECT_FALSE(monitor.IsRunning());
    EXPECT_EQ(log.Count("I: Project loading automation stopped."), 1);
}

TEST(ProjectLoadingMonitor, UnsavedChangesBlockLoadingUntilSaved)
{
    ProjectSite site(DoorSite());
    ASSERT_NO_THROW(site.Start("a"));
    site.mode->StopAutomationMode();
    site.project->GetSection("Notes")->SetInt("Changed", 1);
    ASSERT_TRUE(site.project->IsModified());
    // Even the first check, inside the start, keeps the unsaved work.
    FullLogRecorder log;
    ASSERT_NO_THROW(site.Start("a"));
    ProjectLoadingMonitor& monitor = site.Monitor();
    ASSERT_TRUE(monitor.IsRunning());
    site.DAQ()->SetDigitalInput("Door", true);
    for (int i = 0; i < 3; ++i) {
        monitor.OnCheckTimer();
        ProjectSite::Pump();
    }
    EXPECT_EQ(site.project->GetName(), "a");
    EXPECT_TRUE(monitor.IsDisabledUntilSaved());

    ASSERT_TRUE(site.project->Save());
    monitor.OnCheckTimer();
    ProjectSite::Pump();
    EXPECT_EQ(site.project->GetName(), "b");
    EXPECT_EQ(log.Count("W: Project loading automation is disabled until project changes are saved."), 1);
    EXPECT_EQ(log.Count("I: Project loading automation is enabled."), 1);
    EXPECT_EQ(log.Count("I: Project 'b' was successfully started."), 1);
}

TEST(ProjectLoadingMonitor, AtMostOneDeferredCheckWaits)
{
    ProjectSite site(DoorSite());
    ASSERT_NO_THROW(site.Start("a"));
    ProjectLoadingMonitor& monitor = site.Monitor();
    struct Counter final : ProjectLoadingMonitorEventSink
    {
        void OnConditionsUpdated(ProjectLoadingMonitor&) override { ++updates; }
        int updates = 0;
    } counter;
    monitor.GetEventSource().AddSink(counter);
    for (int i = 0; i < 5; ++i)
        monitor.OnConditionTriggered(nullptr);
    EXPECT_TRUE(monitor.HasPendingCheck());
    ProjectSite::Pump();
    EXPECT_EQ(counter.updates, 1);
    EXPECT_FALSE(monitor.HasPendingCheck());
    monitor.GetEventSource().RemoveSink(counter);
}

TEST(ProjectLoadingSuspender, FinishesAStopThatCameWhileHeld)
{
    ProjectSite site(DoorSite());
    ASSERT_NO_THROW(site.Start("a"));
    ProjectLoadingMonitor& monitor = site.Monitor();
    FullLogRecorder log;
    {
        ProjectLoadingSuspender outer(&monitor);
        {
            ProjectLoadingSuspender inner(&monitor);
            site.mode->StopAutomationMode();
        }
        // The outer guard still holds: the stop waits.
        EXPECT_TRUE(monitor.IsSuspended());
        EXPECT_TRUE(site.mode->IsDAQInUse(true, false));
        EXPECT_EQ(log.Count("I: Project loading automation stopped."), 0);
    }
    EXPECT_FALSE(monitor.IsSuspended());
    EXPECT_FALSE(monitor.IsRunning());
    EXPECT_FALSE(site.mode->IsDAQInUse(true, false));
    EXPECT_EQ(log.Count("I: Project loading automation stopped."), 1);
    // A guard over an idle monitor holds nothing of it.
    ProjectLoadingSuspender idle(&monitor);
    EXPECT_FALSE(monitor.IsSuspended());
}

} // namespace
} // namespace tessaro::test
