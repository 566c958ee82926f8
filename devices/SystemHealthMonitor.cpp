/*
 * Builds the monitoring parts, polls them from one timer and merges their answers into a single
 * healthy state. That state goes to the health output and, inverted, to the mode's system-failure
 * flag. Whether the monitor runs is not stored but follows from which parts exist. The DAQ pool
 * share has a longer life than the parts: Stop ends the parts, ResetAndReleaseDAQ gives the share
 * back afterwards, and a new Start in between uses the share still held.
 */
#include "devices/SystemHealthMonitor.h"

#include "app/CalvetroApp.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "automation/RealtimeAutoStart.h"
#include "devices/DAQHealthMonitor.h"
#include "devices/DAQWatchdogKeeper.h"
#include "devices/ImageAcquisitionAutoRecover.h"
#include "devices/PTZHealthMonitor.h"
#include "devices/SystemHealthOutput.h"
#include "devices/SystemHealthSettings.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/CModuleReloader.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/framework/Exceptions.h"
#include "probes/ThermoProbeGlobalParamsStore.h"

#include <QCoreApplication>
#include <QTimer>

#include <utility>

namespace tessaro {

namespace {

// The user's profile remembers a restart for devices that were gone, across runs.
constexpr const char* RestartProfileSection = "Health";
constexpr const char* RestartedForLostDAQKey = "RestartedForLostDAQ";

} // namespace

// The mode, document and configuration are functions, so they are looked up when needed and not
// when the monitor is constructed.
SystemHealthMonitor::Services SystemHealthMonitor::Services::Program()
{
    Services services;
    services.mode = []() -> ProcessControlMode& { return ProcessControlMode::Instance(); };
    services.liveDocument = [] { return GetThermoDocInstance(); };
    services.log = &SystemLog::Instance();
    services.config = [] { return HealthConfig::Read(); };
    services.isAutoStartAutomation = [] { return RealtimeAutoStart::Instance().IsStartProcessControlMode(); };
    // Posted: stopping automation mode ends the monitor's parts, the caller among them.
    services.restartProgram = [] {
        QTimer::singleShot(0, qApp, [] {
            StopAutomationAndAcquisition();
            if (CalvetroApp* app = CalvetroApp::Get())
                app->GetModuleReloader().Restart(0);
        });
    };
    services.wasRestartedForLostDAQ = [] {
        return WinAppRegistry(RestartProfileSection).GetInt(RestartedForLostDAQKey, 0) != 0;
    };
    services.setRestartedForLostDAQ = [](bool restarted) {
        WinAppRegistry profile(RestartProfileSection);
        // Writes the profile only when the answer changes; a missing key reads as 0, not
        // restarted.
        if ((profile.GetInt(RestartedForLostDAQKey, 0) != 0) != restarted)
            profile.SetInt(RestartedForLostDAQKey, restarted ? 1 : 0);
    };
    return services;
}

SystemHealthMonitor::SystemHealthMonitor(Services services) : m_services(std::move(services)) {}

SystemHealthMonitor::~SystemHealthMonitor()
{
    // A stopped monitor can still hold the pool share, so IsRunning alone does not tell whether
    // there is something to clean up.
    if (!IsRunning() && !m_pool)
        return;
    Stop();
    ResetAndReleaseDAQ();
}

bool SystemHealthMonitor::IsRunning() const
{
    return m_camera || m_daq || m_watchdog || m_ptz || m_output;
}

bool SystemHealthMonitor::UsesDAQOutputs() const
{
    return m_output && m_output->HasOutput();
}

void SystemHealthMonitor::Start(const CString& healthOutputPort, double watchdogTimeoutS)
{
    // Thrown before anything is changed, so the running parts are not disturbed.
    if (IsRunning())
        throw CCustomException("Auto-recovering is already running.");
    ProcessControlMode& mode = GetMode();
    const HealthConfig config = m_services.config ? m_services.config() : HealthConfig();
    m_checkPeriodMs = config.checkPeriodMs;
    try {
        m_camera = std::make_unique<ImageAcquisitionAutoRecover>(
            *this, m_services.liveDocument ? m_services.liveDocument() : nullptr);
        if (mode.IsDAQInUse(true, true) || !healthOutputPort.IsEmpty()) {
            // After a Stop without ResetAndReleaseDAQ the share is still held and is not acquired
            // a second time.
            if (!m_pool)
                mode.AcquireDAQDevicePool(m_pool);
            // Must come before the parts are made: it disarms the watchdog and zeroes the digital
            // outputs, while the constructor of SystemHealthOutput already writes 1 to the health
            // port.
            ResetAllDAQOutputs(*m_pool);
            m_daq = std::make_unique<DAQHealthMonitor>(*this, m_pool, config.daqReconnectPeriodMs);
            // Made even without a port name; it then sets only the pool's status flag.
            m_output = std::make_unique<SystemHealthOutput>(m_pool, healthOutputPort, *m_services.log);
            if (watchdogTimeoutS > 0)
                m_watchdog = std::make_unique<DAQWatchdogKeeper>(m_pool, watchdogTimeoutS,
                                                                 config.daqWatchdogStartDelayMs,
                                                                 *m_services.log, m_services.tick);
            m_pool->SetStatusFlag(1, true);
        }
        if (mode.IsPTZInUse())
            m_ptz = std::make_unique<PTZHealthMonitor>(*this, config.ptzReconnectPeriodMs);
    } catch (...) {
        // Parts made before the failure would make IsRunning true and block the next Start. They
        // end before the share is given back because they work on the pool.
        DeleteParts();
        if (m_pool)
            mode.ReleaseDAQDevicePool(m_pool);
        throw;
    }
    if (UsesDAQOutputs() && !m_deviceUser) {
        mode.AddDeviceUser(*this);
        m_deviceUser = true;
    }
    mode.SetSystemFailure(false);
    // The timer is kept across Stop and Start and connected only once; connecting at each start
    // would run several checks per period.
    if (!m_checkTimer) {
        m_checkTimer = std::make_unique<QTimer>();
        QObject::connect(m_checkTimer.get(), &QTimer::timeout, m_checkTimer.get(),
                         [this] { RunHealthCheck(); });
    }
    m_checkTimer->start(m_checkPeriodMs);
}

void SystemHealthMonitor::Stop()
{
    if (!IsRunning())
        return;
    // Stopped first, so that no timed check starts while the parts are being ended.
    if (m_checkTimer)
        m_checkTimer->stop();
    if (m_pool) {
        // A DAQ device that fails here must not keep the parts from being ended, so the error is
        // only logged.
        try {
            m_pool->SetStatusFlag(1, false);
        } catch (const CException& error) {
            m_services.log->Error(error.GetErrorMessage(), CDateTime::GetUTCSystemTime());
        }
    }
    DeleteParts();
}

void SystemHealthMonitor::DeleteParts()
{
    // Deregistered while m_output still exists, because UsesDAQOutputs answers from it.
    if (m_deviceUser) {
        GetMode().RemoveDeviceUser(*this);
        m_deviceUser = false;
    }
    m_camera.reset();
    m_daq.reset();
    m_output.reset();
    m_watchdog.reset();
    m_ptz.reset();
}

// Call it after Stop, as the DAQ parts still work with the pool while they exist. The outputs are
// reset before the release, while the share is still held.
void SystemHealthMonitor::ResetAndReleaseDAQ()
{
    if (!m_pool)
        return;
    ResetAllDAQOutputs(*m_pool);
    ProcessControlMode& mode = GetMode();
    mode.ReleaseDAQDevicePool(m_pool);
    mode.SetSystemFailure(false);
}

void SystemHealthMonitor::RunHealthCheck()
{
    if (!IsRunning())
        return;
    if (m_watchdog)
        m_watchdog->Tick();
    bool healthy = true;
    if (m_camera)
        healthy = m_camera->IsCameraHealthy();
    // Check stands left of && so that it runs even when `healthy` is already false. With the
    // camera lost and the DAQ device fine, true && false gives false, yet the DAQ check has run;
    // the other order would skip it and the recovery it may start.
    if (m_daq)
        healthy = m_daq->Check() && healthy;
    if (m_ptz)
        healthy = m_ptz->Check() && healthy;
    if (m_output)
        m_output->Show(healthy);
    // Set at every check, so the failure flag clears by itself once all existing parts are healthy
    // again.
    GetMode().SetSystemFailure(!healthy);
}

void SystemHealthMonitor::RearmWatchdog()
{
    if (m_watchdog)
        m_watchdog->Rearm();
}

// Reading the settings, reloading and starting share one try block, so a CException from each of
// them ends as the same log entry and false. A disabled watchdog reaches Start as timeout 0.
bool SystemHealthMonitorAutoStart(SystemHealthMonitor& monitor, const SettingsProfile& section)
{
    try {
        SystemHealthSettings settings;
        settings.Read(section);
        ThermoProbeGlobalParamsStore::Instance().Reload();
        monitor.Start(settings.SysHealthDO, settings.GetWatchdogTimeout());
        return true;
    } catch (const CException& error) {
        monitor.GetServices().log->Error(
            FormatString(TranslateText("TA001851", "System health monitor auto-start failed. Error:\n'%s'")
                             .GetString(),
                         error.GetErrorMessage().GetString()),
            CDateTime::GetUTCSystemTime());
        return false;
    }
}

} // namespace tessaro
