#include "automation/StartAutomationMode.h"

#include "app/SystemLog.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "automation/UnattendedImageRecorder.h"
#include "automation/UnattendedImageRecorderSettings.h"

#include <cstdint>

namespace tessaro {

bool StartAutomationMode(ProcessControlMode& mode)
{
    const ProcessControlMode::BusyGuard busy(mode);
    const CRefcountPtr<ProcessControlSession> session(
        new ProcessControlSession(ProcessControlSession::ProgramCacheAccess(&mode.GetMeasurementCache())));
    // A new automation run starts without the errors of the previous one.
    SystemLog::Instance().ClearErrorState(~std::uint32_t(0));
    // Each module reads its own project section and logs its own failure; one that fails stops
    // what was started before it.
    if (!UnattendedImageRecorderAutoStart(mode.GetUnattendedImageRecorder(),
                                          GetUnattendedImageRecorderSection())) {
        mode.StopAutomationMode();
        return false;
    }
    mode.OnAutomationModeStarted(session);
    return mode.IsAutomationModeRunning();
}

bool StartAutomationMode()
{
    return StartAutomationMode(ProcessControlMode::Instance());
}

} // namespace tessaro
