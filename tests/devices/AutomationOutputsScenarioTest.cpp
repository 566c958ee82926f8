// A running installation with DAQ outputs: a project with the simulated camera and the simulated
// DAQ device, an alarm output "Horn" on a condition every frame meets and the health output
// "Lamp", is started as the program starts it, with the program's mode and device modules. While
// the live frames run, the device reads back the alarm and the healthy state written; the stop
// writes both outputs back to 0.
#include "acquisition/CameraLinkTestSupport.h"
#include "acquisition/LiveTestSupport.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "app/ImageOpeningWaitBox.h"
#include "app/LogRecorder.h"
#include "app/Project.h"
#include "app/SystemLog.h"
#include "automation/ConditionSetStorage.h"
#include "automation/ProcessControlDeviceModules.h"
#include "automation/ProcessControlMode.h"
#include "automation/RealtimeAutoStart.h"
#include "devices/AlarmActuator.h"
#include "devices/CameraShutterController.h"
#include "devices/DeviceAutomationModules.h"
#include "devices/SystemHealthSettings.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/zentaro/ActionConditionCombination.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/SimulatedDAQDevice.h"
#include "platform/zentaro/SimulatedThermoSource.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace tessaro::automation_outputs_scenario_test {
namespace {

class ContinuingWaitBox final : public ImageOpeningWaitBox
{
public:
    void BeginWait(const CString&) override {}
    bool UpdateWait(int) override { return true; }
};

// The values written to the port from the write `from` on, in order.
std::vector<double> WritesTo(const SimulatedDAQDevice& device, const char* port, std::size_t from = 0)
{
    std::vector<double> values;
    const std::vector<SimulatedDAQDevice::OutputWrite> writes = device.GetWrites();
    for (std::size_t index = from; index < writes.size(); ++index)
        if (writes[index].port == port)
            values.push_back(writes[index].value);
    return values;
}

bool Wrote(const SimulatedDAQDevice& device, const char* port, double value)
{
    for (const double written : WritesTo(device, port))
        if (written == value)
            return true;
    return false;
}

// The keys the test stores in the program's current project, removed again at the end.
struct StoredKey
{
    const char* section;
    const char* key;
};
constexpr StoredKey StoredKeys[] = {
    {"DAQ", "Driver"},
    {"DAQ", "Watchdog"},
    {"DAQ", "DigitalOutputs"},
    {"DAQ", "DigitalOutput1"},
    {"DAQ", "DigitalOutput2"},
    {SystemHealthSettings::SectionName, "SysHealthDO"},
    {ConditionSetSection, ConditionSetKey},
    {AlarmActuatorSet::SectionName, ActuatorSet::ListKey},
    {CameraShutterConditions::SectionName, CameraShutterConditions::ProfileObjectName},
};

class AutomationOutputs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.Write("site", "CameraLinkSettings {\n  DriverId s \"Simulated\"\n"
                                         "  LastConnectParameters {\n    Simulated s \"Height=48;Width=64\"\n"
                                         "  }\n}\n"
                                         "AutoStart {\n  StartProcessControlMode i 1\n}\n"));
        project = folder.Open("site");

        // The program's mode and device modules read the DAQ device, the health output, the
        // conditions and the alarm outputs from the program's current project.
        Project& current = Project::Instance();
        const CRefcountPtr<SettingsProfile> daq = current.GetSection("DAQ");
        daq->SetString("Driver", SimulatedDAQDevice::DriverName);
        daq->SetBool("Watchdog", false);
        daq->SetInt("DigitalOutputs", 2);
        daq->SetString("DigitalOutput1", "Horn");
        daq->SetString("DigitalOutput2", "Lamp");
        current.GetSection(SystemHealthSettings::SectionName)->SetString("SysHealthDO", "Lamp");

        // "Hot" holds on every frame.
        const CRefcountPtr<ActionConditionSet> conditions(new ActionConditionSet());
        CRefcountPtr<ActionConditionCombination> hot(new ActionConditionCombination());
        hot->SetName("Hot");
        hot->SetCombination(ActionConditionCombination::Operator::Or,
                            {ActionCondition::ConstTrueConditionName});
        conditions->Add(CRefcountPtr<ActionCondition>(hot.Get()));
        ASSERT_TRUE(WriteConditionSet(*conditions, *current.GetSection(ConditionSetSection)));
        AlarmActuatorSet alarms;
        AlarmActuatorPtr horn(new AlarmActuator);
        horn->SetCondition("Hot");
        horn->SetOutputPort("Horn");
        horn->SetActuatorType(AlarmStateActuator::TypeAlarm);
        alarms.Append(horn);
        current.GetSection(AlarmActuatorSet::SectionName)
            ->SetString(ActuatorSet::ListKey, alarms.SaveToText());

        InstallDeviceAutomationModules();
    }
    void TearDown() override
    {
        if (ProcessControlMode::Instance().IsAutomationModeRunning())
            StopAutomationAndAcquisition(ProcessControlMode::Instance());
        ProcessControlMode::DestroyInstance();
        for (const StoredKey& stored : StoredKeys)
            Project::Instance().GetSection(stored.section)->DeleteValue(stored.key);
    }

    const test::LiveSettings settings{"[Health]\nCameraReconnectPeriodMs=0\n"};
    const test::ProjectFolder folder;
    std::unique_ptr<Project> project;
    test::ClosingDocument document{false};
    ContinuingWaitBox box;
    test::LogRecorder errors;
};

TEST_F(AutomationOutputs, TheAlarmAndHealthOutputsAreWrittenWhileFramesRunAndResetByTheStop)
{
    ProcessControlMode& mode = ProcessControlMode::Instance();
    RunProjectAutoStart("site", ProjectAutoStartContext{*project, mode, box, 0});
    for (const CString& error : errors.errors)
        ADD_FAILURE() << error.GetString();
    ASSERT_TRUE(mode.IsAutomationModeRunning());

    // The device the modules write to, kept for reading back after the stop has released it.
    CRefcountPtr<DAQDevicePool> pool;
    ASSERT_TRUE(mode.GetDAQDevicePool(pool));
    const CRefcountPtr<SimulatedDAQDevice> device(dynamic_cast<SimulatedDAQDevice*>(pool.Get()));
    mode.ReleaseDAQDevicePool(pool);
    ASSERT_NE(device.Get(), nullptr);

    EXPECT_TRUE(test::PumpUntil([&] { return Wrote(*device, "Horn", 1.0); }, 10000))
        << "the alarm output was never set";
    EXPECT_TRUE(Wrote(*device, "Lamp", 1.0));
    EXPECT_TRUE(mode.IsAlarmActive());

    const std::size_t beforeStop = device->GetWrites().size();
    StopAutomationAndAcquisition(mode);
    EXPECT_FALSE(mode.IsAutomationModeRunning());
    for (const char* port : {"Horn", "Lamp"}) {
        const std::vector<double> afterStop = WritesTo(*device, port, beforeStop);
        ASSERT_FALSE(afterStop.empty()) << port;
        EXPECT_EQ(afterStop.back(), 0.0) << port;
        EXPECT_EQ(device->GetOutputValue(port), 0.0) << port;
    }
    for (const CString& error : errors.errors)
        ADD_FAILURE() << error.GetString();
}

// The project's shutter settings keep the camera's automatic NUC off while "Hot" holds: the
// automatic start runs the program's shutter controller, the first frames set prevent, and the
// mode's stop lifts it again.
TEST_F(AutomationOutputs, TheShutterAutomationStartsWithTheProjectAndItsStopLiftsPrevent)
{
    CameraShutterConditions entry;
    entry.imagerName = "Simulated camera 64x48";
    entry.enablePreventCondition = true;
    entry.preventCondition = "Hot";
    SaveShutterConditions(*Project::Instance().GetSection(CameraShutterConditions::SectionName), {entry});
    ProcessControlMode& mode = ProcessControlMode::Instance();
    RunProjectAutoStart("site", ProjectAutoStartContext{*project, mode, box, 0});
    ASSERT_TRUE(mode.IsAutomationModeRunning());
    EXPECT_TRUE(GetProgramCameraShutterController().IsRunning());
    const ThermoDoc* live = GetThermoDocInstance();
    RealtimeSupply* supply = live ? GetRealtimeSupply(*live) : nullptr;
    auto* camera = supply ? dynamic_cast<SimulatedThermoSource*>(supply->GetImageSource()) : nullptr;
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(test::PumpUntil([&] { return camera->GetShutters().IsAutomaticNUCPrevented(0); }, 10000))
        << "prevent was never set";
    mode.StopAutomationMode();
    EXPECT_FALSE(GetProgramCameraShutterController().IsRunning());
    ASSERT_FALSE(camera->GetShutters().GetCalls().empty());
    EXPECT_EQ(camera->GetShutters().GetCalls().back().kind, SimulatedShutterCall::PreventOff);
    EXPECT_FALSE(camera->GetShutters().IsAutomaticNUCPrevented(0));
    for (const CString& error : errors.errors)
        ADD_FAILURE() << error.GetString();
}

} // namespace
} // namespace tessaro::automation_outputs_scenario_test
