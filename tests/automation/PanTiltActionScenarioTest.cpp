// A running installation: a project with the simulated camera, the simulated pan-tilt head and two
// timer conditions, each triggering a pan-tilt action to its own preset, is started as the program
// starts it. While the live frames run, the head is moved between the two presets (read back from
// the head), and the automation panel's Conditions pane follows the conditions' states.
#include "acquisition/CameraLinkTestSupport.h"
#include "acquisition/LiveTestSupport.h"
#include "app/ImageOpeningWaitBox.h"
#include "app/LogRecorder.h"
#include "app/SystemLog.h"
#include "automation/ActionConditionsStatusDialog.h"
#include "automation/ActionRoutineController.h"
#include "automation/ActionRoutinePTZ.h"
#include "automation/ConditionSetStorage.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlModeHolders.h"
#include "automation/ProcessControlPanel.h"
#include "automation/RealtimeAutoStart.h"
#include "automation/RoutineSetStorage.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionConditionTimePulse.h"
#include "platform/zentaro/ActionRoutineSet.h"
#include "platform/zentaro/SimulatedPTZDevice.h"
#include "platform/zentaro/ThreadSafePTZDevice.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tessaro::ptz_scenario_test {

class ContinuingWaitBox final : public ImageOpeningWaitBox
{
public:
    void BeginWait(const CString&) override {}
    bool UpdateWait(int) override { return true; }
};

// The installation started as the program starts it, with the program's modules and the
// simulated camera; two timers, every 0.2 and every 0.5 seconds of frame time, move the head to
// Gate and to Roof. The automation panel is there before the start.
class LiveInstallation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.Write(
            "site", "CameraLinkSettings {\n  DriverId s \"Simulated\"\n  LastConnectParameters {\n"
                    "    Simulated s \"Height=48;Width=64\"\n  }\n}\n"
                    "AutoStart {\n  StartProcessControlMode i 1\n}\n"
                    "PTZ {\n  Driver s \"simulated\"\n  Presets s \"Home;Gate;Roof\"\n"
                    "  MoveTime d 0\n}\n"));
        project = folder.Open("site");
        const CRefcountPtr<ActionConditionSet> conditions(new ActionConditionSet());
        const CRefcountPtr<ActionRoutineSet> routines(new ActionRoutineSet());
        const struct
        {
            const char* condition;
            double period;
            const char* preset;
        } timers[] = {{"Often", 0.2, "Gate"}, {"Seldom", 0.5, "Roof"}};
        for (const auto& timer : timers) {
            CRefcountPtr<ActionConditionTimePulse> pulse(new ActionConditionTimePulse());
            pulse->SetName(timer.condition);
            pulse->SetPeriod(timer.period);
            conditions->Add(CRefcountPtr<ActionCondition>(pulse.Get()));
            CRefcountPtr<ActionRoutinePTZ> action(new ActionRoutinePTZ());
            action->SetTriggerCondition(timer.condition);
            action->SetParams({static_cast<int>(PTZCommand::MoveToPreset), timer.preset, 10.0});
            routines->Add(CRefcountPtr<ActionRoutine>(action.Get()));
        }
        // The session reads them from the program's current project.
        ASSERT_TRUE(WriteConditionSet(*conditions, *Project::Instance().GetSection(ConditionSetSection)));
        ASSERT_TRUE(WriteRoutineSet(*routines, *Project::Instance().GetSection(ActionsSectionName)));

        const ProcessControlMode::Environment program = ProcessControlMode::ProgramEnvironment();
        ProcessControlMode::Environment env;
        env.sharedSection = [this](const CString& name) { return project->GetSharedSection(name); };
        env.createPTZFactory = program.createPTZFactory;
        env.wrapPTZDevice = program.wrapPTZDevice;
        env.log = &log;
        mode = std::make_unique<ProcessControlMode>(env);
        ProcessControlPanel::Services services;
        services.mode = mode.get();
        services.isRealtimeModeLive = [] { return true; };
        services.setTimer = [](QObject&, int, int, std::function<void()>) {};
        services.killTimer = [](QObject&, int) {};
        panel = std::make_unique<ProcessControlPanel>(services);
        ASSERT_TRUE(panel->CreateEx(nullptr, 7));

        RunProjectAutoStart("site", ProjectAutoStartContext{*project, *mode, box, 0});
        for (const CString& error : errors.errors)
            ADD_FAILURE() << error.GetString();
        ASSERT_TRUE(mode->IsAutomationModeRunning());
        ASSERT_TRUE(mode->GetActionRoutineController().IsRunning());
    }
    void TearDown() override
    {
        if (mode)
            StopAutomationAndAcquisition(*mode);
        panel.reset();
        mode.reset();
        Project::Instance().GetSection(ConditionSetSection)->DeleteValue(ConditionSetKey);
        Project::Instance().GetSection(ActionsSectionName)->DeleteValue(ActionsListKey);
    }

    // Runs the event loop until `done` holds or 20 seconds passed; false then.
    template <class Done>
    static bool RunUntil(Done done)
    {
        QElapsedTimer waited;
        waited.start();
        while (!done()) {
            if (waited.elapsed() > 20000)
                return false;
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(5);
        }
        return true;
    }

    const test::LiveSettings settings{"[Health]\nCameraReconnectPeriodMs=0\n"};
    const test::ProjectFolder folder;
    std::unique_ptr<Project> project;
    test::ClosingDocument document{false};
    QTemporaryDir logFolder;
    SystemLog log{0, logFolder.path()};
    ContinuingWaitBox box;
    test::LogRecorder errors;
    std::unique_ptr<ProcessControlMode> mode;
    std::unique_ptr<ProcessControlPanel> panel;
};

TEST_F(LiveInstallation, TimerConditionsMoveTheSimulatedHeadBetweenPresets)
{
    SimulatedPTZDevice* head = nullptr;
    {
        PTZDeviceHolder shared(*mode);
        ASSERT_TRUE(mode->GetPTZDevice(shared.Ref()));
        head =
            dynamic_cast<SimulatedPTZDevice*>(static_cast<ThreadSafePTZDevice*>(shared.Get())->GetDevice());
    }
    ASSERT_NE(head, nullptr);
    std::set<std::string> reached;
    RunUntil([&] {
        for (const SimulatedPTZControl::Move& move : head->GetControl().GetMoves()) {
            EXPECT_TRUE(move.error.IsEmpty()) << move.error.GetString();
            reached.insert(move.preset.str());
        }
        return reached.size() == 2;
    });
    EXPECT_EQ(reached, (std::set<std::string>{"Gate", "Roof"}));
}

// The Conditions pane lists the timers and follows their states frame by frame: each pulse turns
// its row to "True" for a frame and back.
TEST_F(LiveInstallation, TheConditionsPaneListsTheLiveStates)
{
    auto* pane = panel->findChild<ActionConditionsStatusDialog*>();
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(panel->IsPaneVisible(ProcessControlPanel::paneConditions));
    ASSERT_EQ(pane->GetConditionsSource().GetItemCount(), 2);

    class RowChanges final : public AlarmListControlDataSourceEventSink
    {
    public:
        void OnAlarmListChange() override {}
        void OnAlarmListItemChange(int) override { ++count; }
        int count = 0;
    } changes;
    pane->GetConditionsSource().GetEventSource().AddSink(changes);
    EXPECT_TRUE(RunUntil([&] { return changes.count >= 4; }));
    pane->GetConditionsSource().GetEventSource().RemoveSink(changes);

    CString text;
    EXPECT_TRUE(BuildConditionStatesText(pane->GetConditionsSource().GetShownStates(), "=", ";", text));
    EXPECT_TRUE(text.str().starts_with("Often=")) << text.GetString();
    EXPECT_NE(text.str().find(";Seldom="), std::string::npos) << text.GetString();
    EXPECT_EQ(text.str().find("--"), std::string::npos) << text.GetString();
}

} // namespace tessaro::ptz_scenario_test
