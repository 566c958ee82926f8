/*
 * Shows the healthy state on the DAQ pool and puts the outputs back to rest. SystemHealthOutput
 * sets the state when constructed and at each Show, and resets the outputs when it ends. Its
 * destructor and ResetAllDAQOutputs share ResetOutputs but treat errors differently: the
 * destructor stops at the first failing port and logs it, the function goes on past failing ports
 * and logs nothing.
 */
#include "devices/SystemHealthOutput.h"

#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "platform/dravune/CDateTime.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/DAQAnalogOutput.h"
#include "platform/zentaro/DAQWatchdog.h"

#include <QDateTime>

namespace tessaro {

namespace {

// Writes 0 to every digital output and its reset value to every analog output. `keepGoing`: a
// failing port is skipped; otherwise the first failure ends the resetting and is thrown.
void ResetOutputs(DAQDevicePool& pool, const QDateTime& now, bool keepGoing)
{
    // Covers looking up and writing one port. Listing the ports happens outside it, so a failure
    // there is thrown even with `keepGoing`.
    const auto guarded = [keepGoing](const auto& write) {
        try {
            write();
        } catch (const CException&) {
            if (!keepGoing)
                throw;
        }
    };
    for (const CString& port : pool.GetOutputPortNames(DAQDevicePool::PortDigital))
        guarded([&] {
            if (const CRefcountPtr<DAQOutput> output = pool.GetDigitalOutput(port))
                output->Write(0.0, now);
        });
    for (const CString& port : pool.GetOutputPortNames(DAQDevicePool::PortAnalog))
        guarded([&] {
            if (const CRefcountPtr<DAQAnalogOutput> output = pool.GetAnalogOutput(port))
                output->Write(output->GetResetValue(), now);
        });
}

} // namespace

// An unknown port makes the constructor throw, and then the destructor with its resetting does not
// run. A failing first write does not: Show logs it.
SystemHealthOutput::SystemHealthOutput(CRefcountPtr<DAQDevicePool> pool, const CString& port, SystemLog& log)
    : m_pool(std::move(pool)), m_log(log)
{
    if (!port.IsEmpty())
        m_output = m_pool->GetDigitalOutput(port);
    Show(true);
}

SystemHealthOutput::~SystemHealthOutput()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A destructor must not let an exception out, so a CException ends here as a log entry. The
    // health port is written first, so it is tried before another port can end the resetting.
    try {
        if (m_output)
            m_output->Write(0.0, now);
        ResetOutputs(*m_pool, now, false);
    } catch (const CException& error) {
        m_log.Error(TranslateText("TA001864", "Resetting all DAQ outputs to 0 failed.") + " " +
                        error.GetErrorMessage(),
                    CDateTime::GetUTCSystemTime());
    }
}

void SystemHealthOutput::Show(bool healthy)
{
    try {
        // The flag comes first and shares the try block with the write: if setting it fails, the
        // port keeps its last value until the next Show.
        m_pool->SetStatusFlag(HealthyFlag, healthy);
        if (m_output)
            m_output->Write(healthy ? 1.0 : 0.0, QDateTime::currentDateTimeUtc());
    } catch (const CException& error) {
        m_log.RepeatedError(WriteErrorId, error.GetErrorMessage(), CDateTime::GetUTCSystemTime());
    }
}

void ResetAllDAQOutputs(DAQDevicePool& pool)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    try {
        if (DAQWatchdog* watchdog = pool.GetWatchdog())
            watchdog->Deactivate();
    } catch (const CException&) {
        // Resetting goes on: the outputs matter more than the watchdog's state.
    }
    try {
        ResetOutputs(pool, now, true);
    } catch (const CException&) {
        // Listing the ports failed: nothing to reset.
    }
}

} // namespace tessaro
