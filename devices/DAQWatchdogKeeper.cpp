/*
 * Takes the DAQ watchdog from disarmed to armed after a start delay, and back to waiting when it
 * has to be armed anew. Tick does the arming, and Rearm only resets the flag and the counter so
 * that a later Tick arms again. The armed flag says that arming was attempted, not that it worked.
 * The watchdog is fetched from the pool at each use and may be null.
 */
#include "devices/DAQWatchdogKeeper.h"

#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "platform/dravune/CDateTime.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/DAQWatchdog.h"

namespace tessaro {

namespace {

void LogError(SystemLog& log, const CString& text, const CException& error)
{
    log.Error(text + " " + error.GetErrorMessage(), CDateTime::GetUTCSystemTime());
}

} // namespace

DAQWatchdogKeeper::DAQWatchdogKeeper(CRefcountPtr<DAQDevicePool> pool, double timeoutS, int startDelayMs,
                                     SystemLog& log, const TickSource* tick)
    : m_pool(std::move(pool)), m_timeoutS(timeoutS), m_startDelayMs(startDelayMs), m_log(log),
      m_sinceStart(tick ? *tick : TickSource::Steady())
{
    try {
        if (DAQWatchdog* watchdog = m_pool->GetWatchdog())
            watchdog->Deactivate();
    } catch (const CException&) {
        // A watchdog that cannot be disarmed now is armed (and reported) after the start delay.
    }
}

DAQWatchdogKeeper::~DAQWatchdogKeeper()
{
    try {
        if (DAQWatchdog* watchdog = m_pool->GetWatchdog()) {
            watchdog->Deactivate();
            // Disarming is tried in any case but reported only after an arming attempt, so a
            // keeper that ends within the start delay logs nothing.
            if (m_armed)
                m_log.Info(TranslateText("TA001863", "DAQ watchdog is deactivated."),
                           CDateTime::GetUTCSystemTime());
        }
    } catch (const CException& error) {
        if (m_armed)
            LogError(m_log, TranslateText("TA001861", "DAQ watchdog deactivation failed."), error);
    }
}

void DAQWatchdogKeeper::Tick()
{
    if (m_armed || !m_sinceStart.IsElapsed(m_startDelayMs))
        return;
    // Set before the attempt, so that a failing activation is logged once and not repeated at
    // every check.
    m_armed = true;
    try {
        if (DAQWatchdog* watchdog = m_pool->GetWatchdog()) {
            watchdog->Activate(m_timeoutS);
            m_log.Info(TranslateText("TA001859", "DAQ watchdog is activated."),
                       CDateTime::GetUTCSystemTime());
        }
    } catch (const CException& error) {
        LogError(m_log, TranslateText("TA001860", "DAQ watchdog activation failed."), error);
    }
}

void DAQWatchdogKeeper::Rearm()
{
    // While not armed, an arming is still ahead in Tick; restarting the counter would only put it
    // off.
    if (!m_armed)
        return;
    try {
        DAQWatchdog* watchdog = m_pool->GetWatchdog();
        if (watchdog && watchdog->GetState() != DAQWatchdog::StateActive) {
            // Without this restart the time already elapsed would let the very next Tick arm, with
            // no new delay.
            m_sinceStart.Start();
            m_armed = false;
        }
    } catch (const CException& error) {
        LogError(m_log, TranslateText("TA001862", "DAQ watchdog error."), error);
    }
}

} // namespace tessaro
