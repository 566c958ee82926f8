#pragma once
// The system-health monitor over in-process devices for the devices tests: a simulated DAQ device
// (digital outputs "Health" and "Lamp", an analog "Valve" that resets to 4 mA, a watchdog) made on
// the device clock the test moves, the process-control mode lending it, the program's event log
// recorded, and the monitor with the test's stopwatch clock and its own restart hooks. Nothing
// runs by itself: the test calls the health check and the recovery handlers.
#include "app/LogRecorder.h"
#include "app/SystemLog.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlModeFakes.h"
#include "automation/ProcessControlSession.h"
#include "common/ManualTickSource.h"
#include "devices/SystemHealthMonitor.h"
#include "platform/dravune/SettingsProfileFile.h"
#include "platform/zentaro/RealtimeFactoryPTZ.h"
#include "platform/zentaro/SimulatedDAQDevice.h"

#include <QDateTime>

#include <memory>
#include <vector>

namespace tessaro {
class ThermoDoc;
}

namespace tessaro::test {

inline constexpr const char* HealthDAQSection = R"(calvetro-stream 1
Driver s "simulated"
DigitalOutputs i 2
DigitalOutput1 s "Health"
DigitalOutput2 s "Lamp"
AnalogOutputs i 1
AnalogOutput1 s "Valve"
AnalogOutput1Min d 4
AnalogOutput1Max d 20
AnalogOutput1Unit s "mA"
AnalogOutput1Reset d 4
)";

// A module of automation mode that uses the devices the test says.
class DeviceUse final : public ProcessControlDeviceUser
{
public:
    bool UsesDAQOutputs() const override { return outputs; }
    bool UsesPTZDevice() const override { return ptz; }
    bool outputs = false;
    bool ptz = false;
};

class HealthMonitorRig
{
public:
    explicit HealthMonitorRig(const char* daqSection = HealthDAQSection)
        : m_section(new SettingsProfileFile(QStringLiteral("daq.pproj"), QByteArray(daqSection)))
    {
        SystemLog::Instance().ClearErrorState(~0u);
        ProcessControlMode::Environment env;
        env.sharedSection = [this](const CString&) { return m_section; };
        env.createDAQPool = [this](const SettingsProfile& section, std::vector<CString>& errors) {
            if (noDAQDevice)
                return CRefcountPtr<DAQDevicePool>();
            ++poolsMade;
            device = SimulatedDAQDevice::Create(section, errors, [this] { return deviceNow; });
            return CRefcountPtr<DAQDevicePool>(device.Get());
        };
        env.createPTZFactory = [this](const CRefcountPtr<SettingsProfile>&) {
            return std::unique_ptr<RealtimeFactoryPTZ>(new FakePTZFactory(counts, nullptr));
        };
        env.wrapPTZDevice = [](const CRefcountPtr<PTZDevice>& device) {
            return CRefcountPtr<ThreadSafePTZDevice>(static_cast<ThreadSafePTZDevice*>(device.Get()));
        };
        env.tickMs = [] { return std::int64_t(0); };
        env.pumpMessages = [](int) {};
        env.log = &SystemLog::Instance();
        mode = std::make_unique<ProcessControlMode>(env);

        SystemHealthMonitor::Services services;
        services.mode = [this]() -> ProcessControlMode& { return *mode; };
        services.liveDocument = [this] { return document; };
        services.log = &SystemLog::Instance();
        services.config = [] { return HealthConfig(); };
        services.isAutoStartAutomation = [this] { return autoStart; };
        services.restartProgram = [this] { ++restarts; };
        services.wasRestartedForLostDAQ = [this] { return restartedBefore; };
        services.setRestartedForLostDAQ = [this](bool restarted) { restartedBefore = restarted; };
        services.tick = &clock;
        monitor = std::make_unique<SystemHealthMonitor>(services);
    }
    ~HealthMonitorRig()
    {
        monitor.reset();
        mode->ReleasePTZDevice(head);
        mode->RemoveDeviceUser(use);
        mode.reset();
        SystemLog::Instance().ClearErrorState(~0u);
    }

    // Automation mode runs (the DAQ and P&T states are watched only then) with the modules' uses.
    void RunAutomation(bool daqOutputs, bool ptz)
    {
        use.outputs = daqOutputs;
        use.ptz = ptz;
        mode->AddDeviceUser(use);
        if (ptz)
            mode->AcquirePTZDevice(head);
        mode->OnAutomationModeStarted(new ProcessControlSession());
    }
    // Moves both clocks (the monitor's stopwatch and the device's) on.
    void Advance(int milliseconds)
    {
        clock.Advance(std::chrono::milliseconds(milliseconds));
        deviceNow = deviceNow.addMSecs(milliseconds);
    }
    // The values written to the port so far, in order.
    std::vector<double> WritesTo(const char* port) const
    {
        std::vector<double> values;
        for (const SimulatedDAQDevice::OutputWrite& write : device->GetWrites())
            if (write.port == port)
                values.push_back(write.value);
        return values;
    }
    int CountErrors(const char* part) const
    {
        int count = 0;
        for (const CString& text : log.errors)
            count += text.Find(part) >= 0 ? 1 : 0;
        return count;
    }
    int CountInfos(const char* part) const
    {
        int count = 0;
        for (const CString& text : log.infos)
            count += text.Find(part) >= 0 ? 1 : 0;
        return count;
    }
    static bool HasErrorBit(unsigned bit) { return (SystemLog::Instance().GetErrorState() & bit) != 0; }

    LogRecorder log;
    DeviceCounts counts;
    ManualTickSource clock;
    QDateTime deviceNow = QDateTime(QDate(2026, 5, 1), QTime(8, 0), Qt::UTC);
    CRefcountPtr<SimulatedDAQDevice> device;
    int poolsMade = 0;
    bool noDAQDevice = false; // the DAQ pool cannot be made
    bool autoStart = false;
    bool restartedBefore = false;
    int restarts = 0;
    DeviceUse use;
    ThermoDoc* document = nullptr; // the live document the camera part follows
    CRefcountPtr<PTZDevice> head;
    std::unique_ptr<ProcessControlMode> mode;
    std::unique_ptr<SystemHealthMonitor> monitor;

private:
    CRefcountPtr<SettingsProfile> m_section;
};

} // namespace tessaro::test
