/*
 * Judges the DAQ device in two ways: by counting the pool's devices and by the state that its
 * watch reports. A count of zero leads to a program restart or to a lasting unhealthy answer,
 * while a bad state starts a timer whose steps try to recover the device. The log's error bit ties
 * check and timer together, because the timer goes on only while the bit is set. The restart mark
 * is kept through the services, since members would not survive the restart.
 */
#include "devices/DAQHealthMonitor.h"

#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "devices/SystemHealthMonitor.h"
#include "platform/dravune/CDateTime.h"
#include "platform/framework/Exceptions.h"

namespace tessaro {

DAQHealthMonitor::DAQHealthMonitor(SystemHealthMonitor& monitor, CRefcountPtr<DAQDevicePool> pool,
                                   int reconnectPeriodMs)
    : m_monitor(monitor), m_stateWatch(monitor.GetMode()), m_pool(std::move(pool)),
      m_reconnectPeriodMs(reconnectPeriodMs), m_recovery([this] { OnRecoveryTimer(); })
{
    SystemLog& log = *m_monitor.GetServices().log;
    log.ClearErrorState(ErrorBit);
    log.Info(TranslateText("TA001854", "DAQ health monitor started."), CDateTime::GetUTCSystemTime());
}

DAQHealthMonitor::~DAQHealthMonitor()
{
    m_monitor.GetServices().log->Info(TranslateText("TA001855", "DAQ health monitor stopped."),
                                      CDateTime::GetUTCSystemTime());
    m_recovery.Stop();
}

bool DAQHealthMonitor::Check()
{
    int count = 0;
    bool counted = false;
    try {
        counted = m_pool->QueryDeviceCount(count);
    } catch (const CException&) {
        counted = false; // the pool cannot tell: judged by its state below
    }
    // Only a successful query counts as a loss. One that throws or answers false falls through to
    // the state test and cannot restart the program.
    if (counted && count == 0)
        return OnDevicesGone();
    const SystemHealthMonitor::Services& services = m_monitor.GetServices();
    // Runs at the first count above zero after construction or a loss, not at every check;
    // OnDevicesGone resets the flag.
    if (counted && !m_restartMarkSettled) {
        // The devices are there (again): a later loss may restart the program again.
        m_restartMarkSettled = true;
        if (services.wasRestartedForLostDAQ && services.wasRestartedForLostDAQ() &&
            services.setRestartedForLostDAQ)
            services.setRestartedForLostDAQ(false);
    }
    if (counted && m_devicesGone) {
        m_devicesGone = false;
        // During a recovery the bit must stay set, or OnRecoveryTimer would stop the timer early.
        // RecoveryStep then clears it and logs the restoration itself.
        if (!IsRecovering()) {
            services.log->ClearErrorState(ErrorBit);
            services.log->Info(TranslateText("TA001858", "DAQ device has been restored."),
                               CDateTime::GetUTCSystemTime());
        }
    }
    if (IsRecovering())
        return false;
    bool available = false;
    int state = 0;
    m_stateWatch.Update(available, state);
    // With `available` false the check answers true whatever `state` holds. When available, state
    // 2 passes and state 3 starts the recovery.
    if (available && state > DAQDevicePool::StateNotReadyOther) {
        services.log->SetErrorState(ErrorBit);
        services.log->Error(TranslateText("TA001856", "There are problems with the DAQ device."),
                            CDateTime::GetUTCSystemTime());
        m_recovery.Start(m_reconnectPeriodMs);
        return false;
    }
    return true;
}

bool DAQHealthMonitor::OnDevicesGone()
{
    const SystemHealthMonitor::Services& services = m_monitor.GetServices();
    const bool restartedBefore = services.wasRestartedForLostDAQ && services.wasRestartedForLostDAQ();
    if (!restartedBefore && services.isAutoStartAutomation && services.isAutoStartAutomation() &&
        services.restartProgram) {
        // Set before the restart so that the next run finds it. If that run counts zero devices
        // too, `restartedBefore` is true and it takes the unhealthy path below instead of
        // restarting in a loop.
        if (services.setRestartedForLostDAQ)
            services.setRestartedForLostDAQ(true);
        m_restartMarkSettled = false;
        services.restartProgram();
        return true;
    }
    // Recover cannot bring back devices that are gone: unhealthy until they are seen again.
    m_restartMarkSettled = false;
    if (!m_devicesGone) {
        m_devicesGone = true;
        services.log->SetErrorState(ErrorBit);
        services.log->Error(TranslateText("TA001856", "There are problems with the DAQ device."),
                            CDateTime::GetUTCSystemTime());
    }
    return false;
}

void DAQHealthMonitor::OnRecoveryTimer()
{
    // Once the bit is cleared elsewhere, the next timer call ends the recovery, and Check goes
    // back to judging the state.
    if (m_monitor.GetServices().log->GetErrorState() & ErrorBit)
        RecoveryStep();
    else
        m_recovery.Stop();
}

void DAQHealthMonitor::RecoveryStep()
{
    SystemLog& log = *m_monitor.GetServices().log;
    bool available = false;
    int state = 0;
    m_stateWatch.Update(available, state);
    if (state == DAQDevicePool::StateRecoverable) {
        log.Info(TranslateText("TA001857", "Recovering DAQ device..."), CDateTime::GetUTCSystemTime());
        try {
            m_pool->Recover();
        } catch (const CException& error) {
            // A failed Recover does not end the recovery: the timer keeps running and the next
            // period tries again if the state still allows it.
            log.Error(error.GetErrorMessage(), CDateTime::GetUTCSystemTime());
        }
    }
    // Read again because Recover may have changed the state; a success is then completed in this
    // step instead of one period later.
    m_stateWatch.Update(available, state);
    if (available && state < DAQDevicePool::StateRecovering) {
        m_recovery.Stop();
        log.ClearErrorState(ErrorBit);
        log.Info(TranslateText("TA001858", "DAQ device has been restored."), CDateTime::GetUTCSystemTime());
        m_monitor.RearmWatchdog();
    }
}

} // namespace tessaro
