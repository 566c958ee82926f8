// The sample project of a monitoring installation configures the simulated DAQ device and pan-tilt
// head; the process-control mode makes both from its shared sections, as the program does. It
// names the simulated camera too, which a load of the project starts acquiring with.
#include "automation/ProcessControlMode.h"

#include "acquisition/CameraLinkSettings.h"
#include "acquisition/CameraLinkTestSupport.h"
#include "common/TestData.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/dravune/SettingsProfileSection.h"
#include "platform/zentaro/DAQDevicePool.h"
#include "platform/zentaro/PTZDevice.h"
#include "platform/zentaro/RealtimeFactory.h"

#include <QFile>

#include <gtest/gtest.h>

namespace tessaro::test {
namespace {

TEST(MonitoringSampleProject, ConfiguresTheSimulatedDAQDeviceAndHead)
{
    const CRefcountPtr<SettingsProfile> project =
        new SettingsProfileFile(SamplePath("monitoring-demo.pproj"), true);
    ProcessControlMode::Environment env = ProcessControlMode::ProgramEnvironment();
    // Any section name the mode asks for is looked up in the sample project, in place of the
    // program's own shared sections. The lambda captures the project by reference, which holds
    // because the project is declared before the mode and so is destroyed after it.
    env.sharedSection = [&](const CString& name) -> CRefcountPtr<SettingsProfile> {
        return new SettingsProfileSection(project, name);
    };
    env.log = nullptr;
    ProcessControlMode mode(env);

    std::vector<CString> errors;
    // The pool made here is dropped at once; the call serves to collect the configuration errors
    // as texts, so that a broken sample names the faulty port or device instead of just failing
    // the acquisition below.
    CreateDAQDevicePool(*env.sharedSection("DAQ"), errors);
    for (const CString& error : errors)
        ADD_FAILURE() << error.GetString();

    CRefcountPtr<DAQDevicePool> pool;
    // An assertion that ends the test, since the lines after it dereference the pool.
    ASSERT_TRUE(mode.TryAcquireDAQDevicePool(pool));
    EXPECT_EQ(pool->GetState(true, true), DAQDevicePool::StateReady);
    EXPECT_EQ(pool->GetInputPortNames(DAQDevicePool::PortDigital),
              (std::vector<CString>{"Door open", "Conveyor running"}));
    EXPECT_EQ(pool->GetOutputPortNames(DAQDevicePool::PortAnalog), std::vector<CString>{"Max temperature"});
    double minimum = 0.0;
    double maximum = 0.0;
    CString unit;
    ASSERT_TRUE(pool->GetAnalogInputRange("Ambient", minimum, maximum, unit));
    EXPECT_EQ(unit, CString("°C"));
    EXPECT_DOUBLE_EQ(pool->ReadAnalogInput("Ambient"), 21.5);
    // The use is given back before the head is tried, while the mode is still there to take it.
    mode.ReleaseDAQDevicePool(pool);

    CRefcountPtr<PTZDevice> head;
    mode.ConnectPTZDevice(false, head);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->Presets(), (std::vector<CString>{"Home", "Kiln inlet", "Kiln outlet", "Conveyor"}));
    mode.ReleasePTZDevice(head);
}

TEST(MonitoringSampleProject, NamesTheSimulatedCameraThatItsLoadConnects)
{
    ProjectFolder folder;
    QFile sample(SamplePath("monitoring-demo.pproj"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    // Write is given the project text without its leading format line, as the other tests pass it.
    // The offset is the length of that line, 18 characters with its line feed, and the content is
    // not compared, so a sample with another first line would be cut in the wrong place.
    ASSERT_TRUE(folder.Write("monitoring-demo", sample.readAll().mid(int(qstrlen("calvetro-stream 1\n")))));
    const std::unique_ptr<Project> project = folder.Open("monitoring-demo");

    CameraLinkSettings settings;
    RealtimeSupplyParameters parameters;
    // The settings start out default-made and this is the one call here that shows them the
    // project, so it has to come before DriverId is used to look up the factory.
    ASSERT_TRUE(settings.GetSupplyParameters(*project, parameters)) << "the project names a camera";
    const ThermoImageSourceFactory* factory =
        RealtimeFactory::Instance().FindSourceFactory(settings.DriverId);
    ASSERT_NE(factory, nullptr) << settings.DriverId.GetString();
    const ThermoImageSourcePtr source = factory->CreateSource();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(ConnectWithLastParameters(*project, *source));
}

} // namespace
} // namespace tessaro::test
