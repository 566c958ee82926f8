// The pan-tilt action in a running installation: a project with the simulated camera, the
// simulated pan-tilt head and two timer conditions, each triggering a pan-tilt action to its own
// preset, is started as the program starts it; while the live frames run, the head is moved back
// and forth between the two presets, read back from the head.
#include "acquisition/CameraLinkTestSupport.h"
#include "acquisition/LiveTestSupport.h"
#include "app/ImageOpeningWaitBox.h"
#include "app/SystemLog.h"
#include "automation/ActionRoutineController.h"
#include "automation/ActionRoutinePTZ.h"
#include "automation/ConditionSetStorage.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlModeHolders.h"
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

TEST(PanTiltActionScenario, TimerConditionsMoveTheSimulatedHeadBetweenPresetsDuringLiveAutomation)
{
    const test::LiveSettings settings{"[Health]\nCameraReconnectPeriodMs=0\n"};
    const test::ProjectFolder folder;
    ASSERT_TRUE(folder.Write("site",
                             "CameraLinkSettings {\n  DriverId s \"Simulated\"\n  LastConnectParameters {\n"
                             "    Simulated s \"Height=48;Width=64\"\n  }\n}\n"
                             "AutoStart {\n  StartProcessControlMode i 1\n}\n"
                             "PTZ {\n  Driver s \"simulated\"\n  Presets s \"Home;Gate;Roof\"\n"
                             "  MoveTime d 0\n}\n"));
    const std::unique_ptr<Project> project = folder.Open("site");

    // Two timers, every 0.2 and every 0.5 seconds of frame time, move the head to Gate and to Roof.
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
    ASSERT_TRUE(WriteConditionSet(*conditions, *project->GetSection(ConditionSetSection)));
    ASSERT_TRUE(WriteRoutineSet(*routines, *project->GetSection(ActionsSectionName)));
    test::ClosingDocument document(false);

    QTemporaryDir logFolder;
    SystemLog log(0, logFolder.path());
    const ProcessControlMode::Environment program = ProcessControlMode::ProgramEnvironment();
    ProcessControlMode::Environment env;
    env.sharedSection = [&project](const CString& name) { return project->GetSharedSection(name); };
    env.createPTZFactory = program.createPTZFactory;
    env.wrapPTZDevice = program.wrapPTZDevice;
    env.log = &log;
    auto mode = std::make_unique<ProcessControlMode>(env);
    ContinuingWaitBox box;

    RunProjectAutoStart("site", ProjectAutoStartContext{*project, *mode, box, 0});
    ASSERT_TRUE(mode->IsAutomationModeRunning());
    ASSERT_TRUE(mode->GetActionRoutineController().IsRunning());
    SimulatedPTZDevice* head = nullptr;
    {
        PTZDeviceHolder shared(*mode);
        ASSERT_TRUE(mode->GetPTZDevice(shared.Ref()));
        head = dynamic_cast<SimulatedPTZDevice*>(static_cast<ThreadSafePTZDevice*>(shared.Get())->GetDevice());
    }
    ASSERT_NE(head, nullptr);

    // Bounded: the frames of a few seconds at most.
    std::set<std::string> reached;
    QElapsedTimer waited;
    waited.start();
    while (reached.size() < 2 && waited.elapsed() < 20000) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
        for (const SimulatedPTZControl::Move& move : head->GetControl().GetMoves()) {
            EXPECT_TRUE(move.error.IsEmpty()) << move.error.GetString();
            reached.insert(move.preset.str());
        }
    }
    EXPECT_EQ(reached, (std::set<std::string>{"Gate", "Roof"}));

    StopAutomationAndAcquisition(*mode);
    EXPECT_FALSE(mode->IsAutomationModeRunning());
    mode.reset();
}

} // namespace tessaro::ptz_scenario_test
