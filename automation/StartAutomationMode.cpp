#include "automation/StartAutomationMode.h"

#include "acquisition/RealtimeSupply.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "app/ImageOpeningWaitBox.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlModules.h"
#include "automation/ProcessControlSession.h"
#include "automation/ProcessControlSetupDialog.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "platform/norvaly/NorvalyConditionState.h"
#include "platform/zentaro/ActionConditionSet.h"

#include <cstdint>
#include <memory>

namespace tessaro {

namespace {

// The auto-start steps, in start order: from the first of them on, a failure stops automation mode.
using AutoStartStep = bool (ProcessControlModules::*)(ProcessControlSession&);
constexpr AutoStartStep kAutoStartOrder[] = {
    &ProcessControlModules::RecomposerMonitorAutoStart,
    &ProcessControlModules::PythonAutomationAutoStart,
    &ProcessControlModules::AutoStartConditionMonitor,
    &ProcessControlModules::UnattendedImageRecorderAutoStart,
    &ProcessControlModules::UnattendedTrendRecorderAutoStart,
    &ProcessControlModules::ImageStreamersAutoStart,
    &ProcessControlModules::AlarmActuatorsLoadAndAutoStart,
    &ProcessControlModules::AnalogActuatorsAutoStart,
    &ProcessControlModules::LoadAndStartActions,
    &ProcessControlModules::ShutterAutomationAutoStart,
    &ProcessControlModules::PTZAutomationAutoStart,
    &ProcessControlModules::SystemHealthMonitorAutoStart,
};

// The start's wait box, shown for as long as the start runs.
class StartWaitBox
{
public:
    explicit StartWaitBox(const ProcessControlMode::Environment& env)
    {
        if (env.createStartWaitBox)
            m_box = env.createStartWaitBox();
        if (!m_box)
            return;
        // The box appends the "..." itself.
        const CString text = TranslateText("TA002134", "Starting automation mode ...");
        m_box->BeginWait(text.Right(3) == CString("...") ? text.Left(text.GetLength() - 3) : text);
    }
    ~StartWaitBox()
    {
        if (m_box)
            m_box->UpdateWait(100);
    }
    StartWaitBox(const StartWaitBox&) = delete;
    StartWaitBox& operator=(const StartWaitBox&) = delete;

private:
    std::unique_ptr<ImageOpeningWaitBox> m_box;
};

// The loading steps: nothing has started when one fails or the project-loading monitor has
// posted the loading of another project.
bool LoadModules(ProcessControlModules& modules, ProcessControlSession& session)
{
    if (!modules.LoadConditions(session) || !modules.AnalogActuatorsLoad(session))
        return false;
    bool loadPosted = false;
    return modules.ProjectLoadingMonitorAutoStart(loadPosted) && !loadPosted;
}

// The auto-start steps; false at the first that fails. What an escaping exception or a failure
// leaves started is stopped by the caller.
bool AutoStartModules(ProcessControlModules& modules, ProcessControlSession& session)
{
    for (const AutoStartStep step : kAutoStartOrder) {
        if (!(modules.*step)(session))
            return false;
    }
    return true;
}

} // namespace

bool StartAutomationMode(ProcessControlMode& mode)
{
    const ProcessControlMode::BusyGuard busy(mode);
    const StartWaitBox waitBox(mode.GetEnvironment());
    const CRefcountPtr<ProcessControlSession> session(
        new ProcessControlSession(ProcessControlSession::ProgramCacheAccess(&mode.GetMeasurementCache())));
    ProcessControlModules& modules = mode.GetModules();
    if (!LoadModules(modules, *session))
        return false;
    // A new automation run starts without the errors of the previous one.
    if (SystemLog* log = mode.GetEnvironment().log)
        log->ClearErrorState(~std::uint32_t(0));
    bool started = false;
    try {
        started = AutoStartModules(modules, *session);
    } catch (...) {
        mode.StopAutomationMode();
        throw;
    }
    if (!started) {
        mode.StopAutomationMode();
        return false;
    }
    mode.OnAutomationModeStarted(session);
    return true;
}

bool StartAutomationMode()
{
    return StartAutomationMode(ProcessControlMode::Instance());
}

bool StartImageAcquisitionForAutomation()
{
    const ThermoDoc* document = GetThermoDocInstance();
    RealtimeSupply* supply = document ? GetRealtimeSupply(*document) : nullptr;
    if (!supply)
        return false;
    if (!supply->IsRunning())
        supply->Start();
    if (!supply->IsLiveDisplay())
        supply->SetLiveDisplay(true);
    return true;
}

void GetConditionStates(ProcessControlMode& mode, std::vector<NorvalyConditionState>& states)
{
    CRefcountPtr<ProcessControlSession> session;
    if (const ProcessControlSetupDialog* dialog = ProcessControlSetupDialog::GetOpenDialog())
        session = dialog->GetSession();
    if (!session) {
        session =
            new ProcessControlSession(ProcessControlSession::ProgramCacheAccess(&mode.GetMeasurementCache()));
        // Conditions that do not load leave the states of those that did (logged by the loading).
        session->LoadConditions();
    }
    const ActionConditionSet* conditions = session->GetConditionSet();
    states = conditions ? conditions->GetStates() : std::vector<NorvalyConditionState>();
}

bool CanOpenProcessControlSetup(const ProcessControlMode& mode)
{
    if (!mode.CanOpenSetup())
        return false;
    const ThermoDoc* document = GetThermoDocInstance();
    if (!document)
        return true;
    // A live or empty document: its sequence is not one opened source file.
    const ImageSequence& sequence = document->GetImageSequence();
    return sequence.GetName().IsEmpty() || sequence.IsFromSourceFile() == 0;
}

} // namespace tessaro
