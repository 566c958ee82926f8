/*
 * Watches the pan-tilt head and drives its recovery. Check polls the status watch and, on a fault,
 * sets the log's error bit and starts the timer; OnRecoveryTimer then leads to RecoveryStep on
 * each tick. The error bit ties the two together, because the ticks go on only while it is set.
 */
#include "devices/PTZHealthMonitor.h"

#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "automation/ProcessControlModeHolders.h"
#include "devices/SystemHealthMonitor.h"
#include "platform/dravune/CDateTime.h"
#include "platform/framework/Exceptions.h"

namespace tessaro {

PTZHealthMonitor::PTZHealthMonitor(SystemHealthMonitor& monitor, int reconnectPeriodMs)
    : m_monitor(monitor), m_statusWatch(monitor.GetMode()), m_reconnectPeriodMs(reconnectPeriodMs),
      m_recovery([this] { OnRecoveryTimer(); })
{
    SystemLog& log = *m_monitor.GetServices().log;
    // The destructor leaves the bit as it is, so one set under an earlier monitor is dropped here.
    log.ClearErrorState(ErrorBit);
    log.Info(TranslateText("TA001854A", "P&T health monitor started."), CDateTime::GetUTCSystemTime());
}

PTZHealthMonitor::~PTZHealthMonitor()
{
    m_monitor.GetServices().log->Info(TranslateText("TA001855A", "P&T health monitor stopped."),
                                      CDateTime::GetUTCSystemTime());
    m_recovery.Stop();
}

bool PTZHealthMonitor::Check()
{
    m_monitor.GetMode().AcknowledgePatrolError();
    // The timer's steps do the polling during a recovery; returning here keeps the problem from
    // being logged again at each check.
    if (IsRecovering())
        return false;
    bool connected = false;
    bool ready = false;
    m_statusWatch.Poll(connected, ready);
    // A head that is not connected passes as healthy; only connected without ready goes on.
    if (!connected || ready)
        return true;
    SystemLog& log = *m_monitor.GetServices().log;
    log.SetErrorState(ErrorBit);
    log.Error(TranslateText("TA001856A", "There are problems with the P&T device."),
              CDateTime::GetUTCSystemTime());
    m_recovery.Start(m_reconnectPeriodMs);
    return false;
}

void PTZHealthMonitor::OnRecoveryTimer()
{
    if (m_monitor.GetServices().log->GetErrorState() & ErrorBit)
        RecoveryStep();
    else
        m_recovery.Stop();
}

void PTZHealthMonitor::RecoveryStep()
{
    SystemLog& log = *m_monitor.GetServices().log;
    ProcessControlMode& mode = m_monitor.GetMode();
    bool connected = false;
    bool ready = false;
    m_statusWatch.Poll(connected, ready);
    if (connected && !ready) {
        PTZDeviceHolder device(mode);
        if (mode.GetPTZDevice(device.Ref()) && device.Get()) {
            log.Info(TranslateText("TA001857A", "Recovering P&T device..."), CDateTime::GetUTCSystemTime());
            try {
                device.Get()->Reconnect();
            } catch (const CException& error) {
                // The timer is not stopped here: the poll below decides, and a head still not
                // ready gets another attempt at the next tick.
                log.Error(error.GetErrorMessage(), CDateTime::GetUTCSystemTime());
            }
        }
    }
    m_statusWatch.Poll(connected, ready);
    if (connected && !ready)
        return;
    // A head that is no longer connected also ends the recovery, but the restored message depends
    // on ready alone.
    m_recovery.Stop();
    if (ready) {
        log.ClearErrorState(ErrorBit);
        log.Info(TranslateText("TA001858A", "P&T device has been restored."), CDateTime::GetUTCSystemTime());
    }
}

} // namespace tessaro
