// The pan-tilt patrol of automation mode over the simulated head and a simulated camera: the
// patrol runs only while its condition is met and the live frame source runs with a healthy
// connection. The condition's changes and the camera's health are handed to the controller's
// handlers by the test (no frame evaluation, no wall clock); the frame source is a real one,
// started and stopped by the test.
#include "devices/PTZAutomationController.h"

#include "acquisition/LiveTestSupport.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "app/LogRecorder.h"
#include "app/SystemLog.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlModeFakes.h"
#include "automation/ProcessControlSession.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ThermoProbeValueSource.h"
#include "tests/devices/SimulatedHeadMode.h"

#include <gtest/gtest.h>

#include <memory>

namespace tessaro::test {
namespace {

// The program's mode over the simulated head, a session with the condition "Patrol" (undefined
// at first), the live document and the controller with the test's camera health.
class PatrolRig : public ::testing::Test
{
protected:
    PatrolRig() : session(new ProcessControlSession()), patrolSwitch(new SwitchCondition("Patrol"))
    {
        mode = MakeSimulatedHeadMode();
        session->GetConditionSet()->Add(CRefcountPtr<ActionCondition>(patrolSwitch.Get()));

        PTZAutomationController::Services services;
        services.mode = [this]() -> ProcessControlMode& { return *mode; };
        services.liveDocument = [this] { return &document; };
        services.createPatrol = [this](const CRefcountPtr<PTZDevice>& device,
                                       const PTZPatrolParameters& parameters) {
            madeDwellTime = parameters.dwellTime;
            return PTZAutomationController::Services::Program().createPatrol(device, parameters);
        };
        services.isConnectionHealthy = [this](const RealtimeSupply&) { return healthy; };
        controller = std::make_unique<PTZAutomationController>(services);
    }
    ~PatrolRig() override
    {
        controller.reset();
        SetRealtimeSupply(document, nullptr);
        mode.reset();
    }

    // A simulated camera on the live document, acquiring.
    RealtimeSupply* ConnectCamera()
    {
        return RealtimeSupply::Create(SupplyParameters(ConnectSimulated(64, 48, 25), 25, 25, 10));
    }
    static SettingsProfile* EmptySection()
    {
        return new SettingsProfileFile(QStringLiteral("p.pproj"), QByteArray("calvetro-stream 1\n"));
    }
    static PTZAutomationConfig Config(const char* condition, int holdTime = 10)
    {
        PTZAutomationConfig config;
        config.patrolModeCondition = condition;
        config.presetDwellTime = holdTime;
        return config;
    }
    // The condition takes the state as the condition monitor would evaluate it, and the monitor
    // reports the change.
    void SetCondition(int state)
    {
        patrolSwitch->state = state;
        std::vector<NorvalyConditionState> states;
        session->GetConditionSet()->Update(nullptr, EmptyThermoProbeValueSource(), 0.1, states);
        controller->OnConditionStateChanged(patrolSwitch.Get());
    }
    bool Patrolling() const
    {
        const CRefcountPtr<PTZPatrol> patrol = controller->GetPatrol();
        return patrol && patrol->IsRunning();
    }

    bool healthy = true;
    double madeDwellTime = 0.0; // of the last patrol made
    ThermoDoc document;
    std::unique_ptr<ProcessControlMode> mode;

    CRefcountPtr<ProcessControlSession> session;
    CRefcountPtr<SwitchCondition> patrolSwitch;
    std::unique_ptr<PTZAutomationController> controller;
};

TEST_F(PatrolRig, AutoStartWithoutAnEnablingConditionTakesNoDevice)
{
    const struct
    {
        const char* condition; // null: nothing stored
        const char* why;
    } cases[] = {
        {nullptr, "no configuration"},
        {"#false", "constant false"},
        {"#FALSE", "any case"},
        {"", "empty condition"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const CRefcountPtr<SettingsProfile> section(EmptySection());
        if (c.condition)
            WritePTZAutomationConfig(*section, Config(c.condition));
        LogRecorder log;
        EXPECT_TRUE(PTZAutomationAutoStart(*controller, *session, section.Get(), &SystemLog::Instance()));
        EXPECT_FALSE(controller->IsRunning());
        EXPECT_EQ(session->GetPatrol(), nullptr);
        CRefcountPtr<PTZDevice> device;
        EXPECT_FALSE(mode->GetPTZDevice(device)); // never made
        EXPECT_FALSE(mode->IsPTZInUse());
        EXPECT_TRUE(log.errors.empty());
    }
}

TEST_F(PatrolRig, AutoStartRunsThePatrolOfTheStoredConditionAndHoldTime)
{
    const CRefcountPtr<SettingsProfile> section(EmptySection());
    WritePTZAutomationConfig(*section, Config("patrol", 7));
    ConnectCamera();
    EXPECT_TRUE(PTZAutomationAutoStart(*controller, *session, section.Get(), &SystemLog::Instance()));
    ASSERT_TRUE(controller->IsRunning());
    EXPECT_TRUE(mode->IsPTZInUse());
    ASSERT_NE(session->GetPatrol(), nullptr);
    EXPECT_EQ(session->GetPatrol(), controller->GetPatrol());
    EXPECT_FALSE(Patrolling()); // the condition is still undefined
    SetCondition(1);            // the name is compared without case
    EXPECT_TRUE(Patrolling());
    EXPECT_EQ(madeDwellTime, 7.0);

    // A second start is refused and logged; the running patrol goes on.
    LogRecorder log;
    EXPECT_FALSE(PTZAutomationAutoStart(*controller, *session, section.Get(), &SystemLog::Instance()));
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_GE(
        log.errors[0].Find("P&T Control auto-start failed. Error:\n'PTZ controller is already running.'"), 0);
    EXPECT_TRUE(Patrolling());
}

TEST_F(PatrolRig, TheConditionDecidesOnlyWhileTheCameraAcquires)
{
    RealtimeSupply* supply = ConnectCamera();
    ASSERT_NE(supply, nullptr);
    supply->Stop();
    controller->Start(false, *session, Config("Patrol"));
    SetCondition(1);
    EXPECT_FALSE(Patrolling()); // not acquiring: suspended until the source starts
    supply->Start();
    EXPECT_TRUE(Patrolling());

    // Each state of the condition, in turn: only "met" runs the patrol.
    const struct
    {
        int state;
        bool patrols;
    } states[] = {{0, false}, {1, true}, {-1, false}, {1, true}};
    for (const auto& s : states) {
        SetCondition(s.state);
        EXPECT_EQ(Patrolling(), s.patrols) << "state " << s.state;
    }
    supply->Stop();
    EXPECT_FALSE(Patrolling());
}

TEST_F(PatrolRig, ALostCameraSuspendsThePatrolAndTheRestoredOneResumesIt)
{
    RealtimeSupply* supply = ConnectCamera();
    ASSERT_NE(supply, nullptr);
    controller->Start(false, *session, Config("Patrol"));
    SetCondition(1);
    ASSERT_TRUE(Patrolling());

    healthy = false;
    controller->OnCameraLost(supply);
    EXPECT_FALSE(Patrolling());
    // The condition turning true again while the camera is unhealthy changes nothing.
    SetCondition(0);
    SetCondition(1);
    EXPECT_FALSE(Patrolling());

    healthy = true;
    controller->OnCameraRestored(supply);
    EXPECT_TRUE(Patrolling());
}

TEST_F(PatrolRig, TheFrameSourceGoingAwaySuspendsAndANewOneResumes)
{
    ASSERT_NE(ConnectCamera(), nullptr);
    controller->Start(false, *session, Config("Patrol"));
    SetCondition(1);
    ASSERT_TRUE(Patrolling());
    SetRealtimeSupply(document, nullptr); // detached
    EXPECT_FALSE(Patrolling());
    ASSERT_NE(ConnectCamera(), nullptr); // attached, acquiring
    EXPECT_TRUE(Patrolling());
}

TEST_F(PatrolRig, StopGivesTheDeviceBackAndLeavesTheHeadWhereItIs)
{
    ASSERT_NE(ConnectCamera(), nullptr);
    controller->Start(false, *session, Config("Patrol"));
    SetCondition(1);
    const CRefcountPtr<PTZPatrol> patrol = controller->GetPatrol();
    ASSERT_TRUE(patrol && patrol->IsRunning());
    EXPECT_THROW(controller->Start(false, *session, Config("Patrol")), CCustomException);

    controller->Stop();
    EXPECT_FALSE(controller->IsRunning());
    EXPECT_FALSE(controller->IsRunningLocked());
    EXPECT_FALSE(mode->IsPTZInUse());
    EXPECT_FALSE(patrol->IsRunning());
    EXPECT_EQ(session->GetPatrol(), patrol); // until the session ends
    CRefcountPtr<PTZDevice> device;
    EXPECT_FALSE(mode->GetPTZDevice(device)); // the last share went back
    // Later events find nothing to drive.
    SetCondition(0);
    SetCondition(1);
    EXPECT_FALSE(patrol->IsRunning());
    controller->Stop(); // nothing

    // It starts again for a new run.
    controller->Start(false, *session, Config("Patrol"));
    EXPECT_TRUE(Patrolling());
}

TEST_F(PatrolRig, AConstantTrueConditionPatrolsWhileTheCameraIsLive)
{
    ASSERT_NE(ConnectCamera(), nullptr);
    controller->Start(false, *session, Config("#true"));
    EXPECT_TRUE(Patrolling());
}

TEST_F(PatrolRig, ADeviceThatCannotBeMadeEndsTheStartWithNothingKept)
{
    mode.reset();
    ProcessControlMode::Environment env;
    DeviceCounts counts;
    env.createPTZFactory = [&counts](const CRefcountPtr<SettingsProfile>&) {
        return std::unique_ptr<RealtimeFactoryPTZ>(new FakePTZFactory(counts, "The head does not answer."));
    };
    env.tickMs = [] { return std::int64_t(0); };
    env.pumpMessages = [](int) {};
    mode = std::make_unique<ProcessControlMode>(env);
    try {
        controller->Start(false, *session, Config("Patrol"));
        ADD_FAILURE() << "no exception";
    } catch (const CException& e) {
        EXPECT_GE(e.GetErrorMessage().Find("P&T device initialization failed."), 0)
            << e.GetErrorMessage().GetString();
    }
    EXPECT_FALSE(controller->IsRunning());
    EXPECT_EQ(session->GetPatrol(), nullptr);
    EXPECT_FALSE(mode->IsPTZInUse());
}

} // namespace
} // namespace tessaro::test
