#pragma once
// SystemHealthOutput: the health output of the system-health monitor. Show (healthy) sets the
// pool's status flag 4 (which also feeds an armed watchdog) and writes 1 or 0 to the digital
// output named by "SysHealthDO" (none when the name is empty); write errors are aggregated in the
// event log under id 64. When it ends it writes 0 and resets every DAQ output.
//
// ResetAllDAQOutputs disarms the pool's watchdog and resets every output (digital ports to 0,
// analog ports to their reset value); a failing port does not keep the others from being reset.
//
// User-interface thread only.
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"
#include "platform/zentaro/DAQDevicePool.h"

namespace tessaro {

class SystemLog;

class SystemHealthOutput
{
public:
    static constexpr int WriteErrorId = 64;
    static constexpr int HealthyFlag = 4;

    // Looks the port up (throws CException for a port the pool does not know) and shows healthy.
    SystemHealthOutput(CRefcountPtr<DAQDevicePool> pool, const CString& port, SystemLog& log);
    ~SystemHealthOutput();
    SystemHealthOutput(const SystemHealthOutput&) = delete;
    SystemHealthOutput& operator=(const SystemHealthOutput&) = delete;

    void Show(bool healthy);
    bool HasOutput() const { return m_output != nullptr; }

private:
    CRefcountPtr<DAQDevicePool> m_pool;
    CRefcountPtr<DAQOutput> m_output;
    SystemLog& m_log;
};

void ResetAllDAQOutputs(DAQDevicePool& pool);

} // namespace tessaro
