// The system-health monitor over a simulated DAQ device and a fake pan-tilt head: the health
// output, camera loss, an unplugged and replugged DAQ device, the watchdog and a stalled program,
// the DAQ states, devices that are gone, the pan-tilt part, the start rules and the automatic
// start. The test drives every check and recovery step and both clocks.
#include "tests/devices/HealthMonitorRig.h"

#include "devices/DAQHealthMonitor.h"
#include "devices/DAQWatchdogKeeper.h"
#include "devices/ImageAcquisitionAutoRecover.h"
#include "devices/PTZHealthMonitor.h"
#include "devices/SystemHealthOutput.h"
#include "devices/SystemHealthSettings.h"
#include "platform/dravune/SettingsProblemLog.h"
#include "platform/framework/Exceptions.h"

#include <gtest/gtest.h>

#include <string>

namespace tessaro::test {
namespace {

using WatchdogEvent = SimulatedDAQDevice::WatchdogEvent;

// Counts over the device's whole event list, so the result is a running total: after a watchdog is
// armed, lost and armed again, Activated gives 2. Tests therefore compare totals, not changes
// since the last call.
int CountWatchdog(const SimulatedDAQDevice& device, WatchdogEvent::Kind kind)
{
    int count = 0;
    for (const WatchdogEvent& event : device.GetWatchdogEvents())
        count += event.kind == kind ? 1 : 0;
    return count;
}

TEST(SystemHealthMonitor, TheHealthOutputShowsEachCheckAndAStopResetsEveryOutput)
{
    // Both automation flags are false, so the named port is the reason the monitor takes the pool.
    // The timeout of 0 leaves the watchdog out, so the resets checked after Stop come from Stop
    // and not from an expiry.
    HealthMonitorRig rig;
    rig.RunAutomation(false, false);
    rig.monitor->Start("Health", 0);
    ASSERT_EQ(rig.poolsMade, 1);
    EXPECT_TRUE(rig.device->GetStatusFlag(1));
    for (int period = 0; period < 3; ++period) {
        rig.Advance(1000);
        rig.monitor->RunHealthCheck();
    }
    // The start resets the port, then shows healthy; each check shows it again.
    EXPECT_EQ(rig.WritesTo("Health"), (std::vector<double>{0, 1, 1, 1, 1}));
    EXPECT_FALSE(rig.mode->HasSystemFailure());

    // Losing and regaining the camera runs the check at once.
    rig.monitor->GetCameraPart()->OnCameraLost(nullptr);
    EXPECT_EQ(rig.device->GetOutputValue("Health"), 0.0);
    EXPECT_TRUE(rig.mode->HasSystemFailure());
    rig.monitor->GetCameraPart()->OnCameraRestored(nullptr);
    EXPECT_EQ(rig.device->GetOutputValue("Health"), 1.0);
    EXPECT_FALSE(rig.mode->HasSystemFailure());

    // Lamp and Valve are written directly on the device, past the monitor, so that Stop has to
    // reset outputs the monitor did not set itself.
    rig.device->GetDigitalOutput("Lamp")->Write(1, rig.deviceNow);
    rig.device->GetAnalogOutput("Valve")->Write(12, rig.deviceNow);
    rig.monitor->Stop();
    EXPECT_FALSE(rig.monitor->IsRunning());
    EXPECT_EQ(rig.device->GetOutputValue("Health"), 0.0);
    EXPECT_EQ(rig.device->GetOutputValue("Lamp"), 0.0);
    // The reset value belongs to the output: Valve goes from 12 to 4, while Lamp and Health go to
    // 0. A stop that wrote 0 everywhere would fail here.
    EXPECT_EQ(rig.device->GetOutputValue("Valve"), 4.0);
    EXPECT_FALSE(rig.device->GetStatusFlag(1));
    // The share stays until the last step of stopping automation mode.
    EXPECT_TRUE(rig.monitor->HoldsDAQDevicePool());
    rig.monitor->ResetAndReleaseDAQ();
    EXPECT_FALSE(rig.monitor->HoldsDAQDevicePool());
    CRefcountPtr<DAQDevicePool> pool;
    // With the monitor's share given up, the mode has no pool left to lend, and asking for one
    // must report that instead of making a new one.
    EXPECT_FALSE(rig.mode->GetDAQDevicePool(pool));
}

TEST(SystemHealthMonitor, AnUnpluggedDAQDeviceRecoversOncePerPeriodAndIsReArmedWhenReplugged)
{
    HealthMonitorRig rig;
    rig.RunAutomation(false, false);
    rig.monitor->Start("Health", 2.5);
    // Arming happens inside a health check once 3000 ms have passed since the start, so the clock
    // has to move before the check for the count below to be 1.
    rig.Advance(3000);
    rig.monitor->RunHealthCheck();
    ASSERT_EQ(CountWatchdog(*rig.device, WatchdogEvent::Activated), 1);

    rig.device->SetState(false, DAQDevicePool::StateRecoverable);
    rig.device->SetRecoverError("No answer.");
    // Three checks find the same fault but the error count below is 1: the problem is logged when
    // it begins, not on each check that still sees it.
    for (int period = 0; period < 3; ++period) {
        rig.Advance(1000);
        rig.monitor->RunHealthCheck();
        EXPECT_TRUE(rig.mode->HasSystemFailure());
    }
    EXPECT_EQ(rig.CountErrors("There are problems with the DAQ device."), 1);
    EXPECT_TRUE(HealthMonitorRig::HasErrorBit(DAQHealthMonitor::ErrorBit));
    // Its outputs cannot be written now, but the device learns through its status flag.
    EXPECT_FALSE(rig.device->GetStatusFlag(SystemHealthOutput::HealthyFlag));
    // The recovery steps below are called by hand in place of a timer, which makes sense only
    // while a recovery is under way.
    ASSERT_TRUE(rig.monitor->GetDAQPart()->IsRecovering());
    rig.monitor->GetDAQPart()->OnRecoveryTimer();
    rig.monitor->GetDAQPart()->OnRecoveryTimer();
    // Unlike the problem report, recovery attempts are logged one by one: two timer steps give two
    // start messages and two failure texts.
    EXPECT_EQ(rig.CountInfos("Recovering DAQ device..."), 2);
    EXPECT_EQ(rig.CountErrors("No answer."), 2);

    // Replugged: recovered in-process, without a restart; the device lost its watchdog, which is
    // armed again one start delay later.
    rig.device->SetRecoverError("");
    rig.monitor->GetDAQPart()->OnRecoveryTimer();
    // The timer step itself ends the recovery and clears the error bit, before another check has
    // run. The system failure and the health output are looked at after the next check.
    EXPECT_FALSE(rig.monitor->GetDAQPart()->IsRecovering());
    EXPECT_FALSE(HealthMonitorRig::HasErrorBit(DAQHealthMonitor::ErrorBit));
    EXPECT_EQ(rig.CountInfos("DAQ device has been restored."), 1);
    EXPECT_EQ(rig.restarts, 0);
    rig.monitor->RunHealthCheck();
    EXPECT_FALSE(rig.mode->HasSystemFailure());
    EXPECT_EQ(rig.device->GetOutputValue("Health"), 1.0);
    EXPECT_TRUE(rig.device->GetStatusFlag(SystemHealthOutput::HealthyFlag));
    // The check right after the recovery must not arm the watchdog: the total stays at 1, and
    // becomes 2 when 3000 ms more have passed and a check runs.
    EXPECT_EQ(CountWatchdog(*rig.device, WatchdogEvent::Activated), 1);
    rig.Advance(3000);
    rig.monitor->RunHealthCheck();
    EXPECT_EQ(CountWatchdog(*rig.device, WatchdogEvent::Activated), 2);
}

// Each check's status-flag call feeds the watchdog: while checks run, nothing expires; a program
// that stops checking lets the device drop every output by itself.
TEST(SystemHealthMonitor, AStalledProgramLetsTheWatchdogResetTheOutputs)
{
    HealthMonitorRig rig;
    rig.RunAutomation(true, false);
    rig.monitor->Start("Health", 2.5);
    // The watchdog is armed by the third check, at 3000 ms. From then on the checks come 1000 ms
    // apart, well inside the 2.5 s timeout, so the tenth check leaves it freshly fed.
    for (int period = 0; period < 10; ++period) {
        rig.Advance(1000);
        rig.monitor->RunHealthCheck();
    }
    // Both outputs are moved away from their reset values first. Otherwise the values read after
    // the expiry would prove nothing.
    rig.device->GetDigitalOutput("Lamp")->Write(1, rig.deviceNow);
    rig.device->GetAnalogOutput("Valve")->Write(12, rig.deviceNow);
    EXPECT_EQ(CountWatchdog(*rig.device, WatchdogEvent::Expired), 0);
    EXPECT_EQ(rig.device->GetOutputValue("Health"), 1.0);

    rig.Advance(2400); // no check: the user-interface thread hangs
    EXPECT_EQ(rig.device->GetOutputValue("Lamp"), 1.0);
    // The last feed was 2400 ms ago, which is still under 2500. These 200 ms make it 2600, so the
    // watchdog expires between the two advances and the outputs drop with no call to the monitor.
    rig.Advance(200);
    EXPECT_EQ(CountWatchdog(*rig.device, WatchdogEvent::Expired), 1);
    EXPECT_EQ(rig.device->GetOutputValue("Health"), 0.0);
    EXPECT_EQ(rig.device->GetOutputValue("Lamp"), 0.0);
    EXPECT_EQ(rig.device->GetOutputValue("Valve"), 4.0);
}

TEST(SystemHealthMonitor, TheWatchdogIsArmedAfterTheStartDelayAndNeverWhenDisabled)
{
    struct Case
    {
        double timeout;
        int activations;
    };
    // The second case passes a timeout of 0, which disables the watchdog: no watchdog part is
    // made, so no amount of checking can arm it.
    for (const Case& c : {Case{2.5, 1}, Case{0.0, 0}}) {
        SCOPED_TRACE(c.timeout);
        HealthMonitorRig rig;
        rig.RunAutomation(true, false);
        rig.monitor->Start("", c.timeout);
        EXPECT_EQ(rig.monitor->GetWatchdogPart() != nullptr, c.timeout > 0);
        // One millisecond short of the start delay, so this check must not arm. The next one, at
        // 3999 ms, does, and the four after it must not arm a second time.
        rig.Advance(2999);
        rig.monitor->RunHealthCheck();
        EXPECT_EQ(CountWatchdog(*rig.device, WatchdogEvent::Activated), 0);
        for (int period = 0; period < 5; ++period) {
            rig.Advance(1000);
            rig.monitor->RunHealthCheck();
        }
        const std::vector<WatchdogEvent> events = rig.device->GetWatchdogEvents();
        // Asserted, because the front element is read next and the event list must not be empty
        // then. A count of 1 guarantees at least one event.
        ASSERT_EQ(CountWatchdog(*rig.device, WatchdogEvent::Activated), c.activations);
        if (c.activations)
            EXPECT_EQ(events.front().timeoutSeconds, 2.5);
        rig.monitor->Stop();
        // The message is tied to a watchdog that was really armed: stopping logs it once for 2.5 s
        // and not at all for 0.
        EXPECT_EQ(rig.CountInfos("DAQ watchdog is deactivated."), c.activations);
    }
}

TEST(SystemHealthMonitor, OnlyTheRecoverableStateIsRecoveredOncePerPeriod)
{
    struct Case
    {
        int state;
        int recoveries;
    };
    // The timer step is called twice in all three cases, so the counts show what the step does
    // with the state: two attempts for the recoverable one, none while the device is recovering or
    // has failed.
    for (const Case& c : {Case{DAQDevicePool::StateRecovering, 0}, Case{DAQDevicePool::StateRecoverable, 2},
                          Case{DAQDevicePool::StateFailed, 0}}) {
        SCOPED_TRACE(c.state);
        HealthMonitorRig rig;
        rig.RunAutomation(true, false);
        rig.monitor->Start("", 0);
        rig.device->SetState(false, c.state);
        rig.device->SetRecoverError("Still gone.");
        rig.monitor->RunHealthCheck();
        EXPECT_TRUE(rig.mode->HasSystemFailure());
        rig.monitor->GetDAQPart()->OnRecoveryTimer();
        rig.monitor->GetDAQPart()->OnRecoveryTimer();
        rig.monitor->RunHealthCheck();
        // The failure holds in all three states, including those that get no recovery attempt. The
        // second check adds no further error, hence the single report below.
        EXPECT_TRUE(rig.mode->HasSystemFailure());
        EXPECT_EQ(rig.CountInfos("Recovering DAQ device..."), c.recoveries);
        EXPECT_EQ(rig.CountErrors("There are problems with the DAQ device."), 1);
    }
}

TEST(SystemHealthMonitor, TheDAQPoolIsTakenOnlyForADAQUseOrAHealthOutput)
{
    struct Case
    {
        bool daqUse;
        const char* port;
        bool pool;
    };
    // Each reason for taking the pool is tried alone, next to a case with neither. The timeout is
    // 2.5 s in all of them, so a missing watchdog part is due to the missing pool and not to the
    // timeout.
    for (const Case& c : {Case{false, "", false}, Case{false, "Health", true}, Case{true, "", true}}) {
        SCOPED_TRACE(std::string(c.port) + (c.daqUse ? " with DAQ use" : ""));
        HealthMonitorRig rig;
        rig.RunAutomation(c.daqUse, false);
        rig.monitor->Start(c.port, 2.5);
        EXPECT_EQ(rig.poolsMade, c.pool ? 1 : 0);
        EXPECT_EQ(rig.monitor->HoldsDAQDevicePool(), c.pool);
        // The camera part exists in all three cases, as it does not depend on the DAQ device. The
        // pan-tilt part is absent because automation runs without a head.
        EXPECT_NE(rig.monitor->GetCameraPart(), nullptr);
        EXPECT_EQ(rig.monitor->GetDAQPart() != nullptr, c.pool);
        EXPECT_EQ(rig.monitor->GetWatchdogPart() != nullptr, c.pool);
        EXPECT_EQ(rig.monitor->GetPTZPart(), nullptr);
        rig.monitor->RunHealthCheck();
        // Running without a DAQ device is no fault in itself: with no DAQ part there is nothing
        // that could report one.
        EXPECT_FALSE(rig.mode->HasSystemFailure());
    }
}

// Devices that are gone cannot recover in-process: an automatically started installation restarts
// once; after that, and without an automatic start, the system stays unhealthy (logged once) until
// the devices are seen again.
TEST(SystemHealthMonitor, GoneDevicesRestartAnAutomaticStartOnceAndOtherwiseStayUnhealthy)
{
    for (const bool autoStart : {false, true}) {
        SCOPED_TRACE(autoStart);
        HealthMonitorRig rig;
        rig.autoStart = autoStart;
        rig.RunAutomation(true, false);
        rig.monitor->Start("Health", 0);
        rig.device->SetDeviceCount(0);
        for (int period = 0; period < 3; ++period)
            rig.monitor->RunHealthCheck();
        // Three checks see the loss, yet one restart is asked for. The remembered restart, checked
        // next, is what holds back the second and third.
        EXPECT_EQ(rig.restarts, autoStart ? 1 : 0);
        EXPECT_EQ(rig.restartedBefore, autoStart);
        EXPECT_TRUE(rig.mode->HasSystemFailure());
        EXPECT_TRUE(HealthMonitorRig::HasErrorBit(DAQHealthMonitor::ErrorBit));
        EXPECT_EQ(rig.CountErrors("There are problems with the DAQ device."), 1);
        EXPECT_EQ(rig.CountInfos("Recovering DAQ device..."), 0);

        rig.device->SetDeviceCount(1);
        rig.monitor->RunHealthCheck();
        EXPECT_FALSE(rig.mode->HasSystemFailure());
        EXPECT_FALSE(HealthMonitorRig::HasErrorBit(DAQHealthMonitor::ErrorBit));
        // A healthy check clears the remembered restart. If it stayed set, a loss weeks later
        // would leave the installation unhealthy instead of restarting it.
        EXPECT_FALSE(rig.restartedBefore);
    }
    // The run after a restart whose devices are back forgets the restart, so that a later loss
    // restarts again.
    HealthMonitorRig restarted;
    restarted.autoStart = true;
    // Puts the rig in the state of a program that has just come up after such a restart, with its
    // devices present again.
    restarted.restartedBefore = true;
    restarted.RunAutomation(true, false);
    restarted.monitor->Start("", 0);
    restarted.monitor->RunHealthCheck();
    EXPECT_FALSE(restarted.restartedBefore);
    restarted.device->SetDeviceCount(0);
    restarted.monitor->RunHealthCheck();
    // The restart is granted although the run began with the flag set, because the healthy check
    // in between cleared it. Without that check the count would be 0.
    EXPECT_EQ(restarted.restarts, 1);
}

TEST(SystemHealthMonitor, APanTiltHeadThatIsNotReadyIsReconnectedUntilItAnswers)
{
    HealthMonitorRig rig;
    rig.RunAutomation(false, true);
    rig.monitor->Start("", 0);
    EXPECT_FALSE(rig.monitor->HoldsDAQDevicePool());
    ASSERT_NE(rig.monitor->GetPTZPart(), nullptr);
    // The cast is unchecked and relies on the rig putting a FakeHead behind the general head
    // pointer. The test needs the fake's own fields, the ready switch and the reconnect counter.
    auto* head = static_cast<FakeHead*>(rig.head.Get());
    head->ready = false;
    rig.monitor->RunHealthCheck();
    rig.monitor->RunHealthCheck();
    EXPECT_TRUE(rig.mode->HasSystemFailure());
    EXPECT_TRUE(HealthMonitorRig::HasErrorBit(PTZHealthMonitor::ErrorBit));
    EXPECT_EQ(rig.CountErrors("There are problems with the P&T device."), 1);
    rig.monitor->GetPTZPart()->OnRecoveryTimer();
    // The timer step asks the head to reconnect, but the recovery goes on: its end depends on the
    // head being ready, not on the request having been made.
    EXPECT_EQ(head->reconnects, 1);
    EXPECT_TRUE(rig.monitor->GetPTZPart()->IsRecovering());

    head->ready = true;
    rig.monitor->GetPTZPart()->OnRecoveryTimer();
    // The step looks at readiness before it reconnects. The head already answers, so the counter
    // stays at 1 and the recovery ends without disturbing the connection.
    EXPECT_EQ(head->reconnects, 1);
    EXPECT_FALSE(rig.monitor->GetPTZPart()->IsRecovering());
    EXPECT_FALSE(HealthMonitorRig::HasErrorBit(PTZHealthMonitor::ErrorBit));
    rig.monitor->RunHealthCheck();
    EXPECT_FALSE(rig.mode->HasSystemFailure());
}

TEST(SystemHealthMonitor, StartingTwiceThrowsAndAFailedStartLeavesNothing)
{
    HealthMonitorRig rig;
    rig.RunAutomation(false, false);
    rig.monitor->Start("Health", 0);
    // Written out as a try block because the message text is checked too. The failure line is
    // reached if the second start returns normally.
    try {
        rig.monitor->Start("Health", 0);
        ADD_FAILURE() << "no exception";
    } catch (const CException& error) {
        EXPECT_EQ(error.GetErrorMessage(), CString("Auto-recovering is already running."));
    }
    // Gives back what the first start took, so that the pool and running checks at the end speak
    // about the failed automatic start alone.
    rig.monitor->Stop();
    rig.monitor->ResetAndReleaseDAQ();

    // A health port the device does not have: the automatic start fails, logged, with no part and
    // no share left.
    CRefcountPtr<SettingsProfile> project(new SettingsProfileFile(
        QStringLiteral("p.pproj"), QByteArray("calvetro-stream 1\nSysHealthDO s \"Siren\"\n")));
    // The automatic start turns the failure into a false result and a log entry, where a direct
    // second Start above let the exception through.
    EXPECT_FALSE(SystemHealthMonitorAutoStart(*rig.monitor, *project));
    EXPECT_EQ(rig.CountErrors("System health monitor auto-start failed."), 1);
    EXPECT_FALSE(rig.monitor->IsRunning());
    EXPECT_FALSE(rig.monitor->HoldsDAQDevicePool());
    CRefcountPtr<DAQDevicePool> pool;
    EXPECT_FALSE(rig.mode->GetDAQDevicePool(pool));
}

TEST(SystemHealthSettings, ATimeoutOutOfRangeIsClampedAndReportedOnce)
{
    std::vector<CString> reports;
    // The log is shared by the whole process and remembers what it has reported, so it is emptied
    // first. Otherwise an earlier test could swallow a report expected here.
    SettingsProblemLog::Reset();
    SettingsProblemLog::SetSink([&reports](const CString& text) { reports.push_back(text); });
    struct Case
    {
        const char* stored;
        double read;
    };
    for (const Case& c : {Case{"0.2", 1.0}, Case{"5000", 1000.0}, Case{"2.5", 2.5}}) {
        CRefcountPtr<SettingsProfile> section(new SettingsProfileFile(
            QStringLiteral("p.pproj"),
            QByteArray("calvetro-stream 1\nEnableDAQWatchdog b 1\nDAQWatchdogTimeoutS d ") + c.stored +
                "\n"));
        for (int read = 0; read < 2; ++read) {
            // A new settings object for each read shows that the memory of past reports is not
            // kept in the object: the second read of the same bad value still stays silent.
            SystemHealthSettings settings;
            settings.Read(*section);
            EXPECT_EQ(settings.DAQWatchdogTimeoutS, c.read);
            EXPECT_EQ(settings.GetWatchdogTimeout(), c.read);
        }
    }
    // The sink writes into a local vector through a reference, so it has to be removed before the
    // test returns. A later report would otherwise reach a destroyed vector.
    SettingsProblemLog::SetSink({});
    SettingsProblemLog::Reset();
    // Six reads are made and four of them are out of range, but two reports arrive: one for 0.2
    // and one for 5000. The value 2.5 passes unchanged and adds none.
    EXPECT_EQ(reports.size(), 2u);
}

} // namespace
} // namespace tessaro::test
