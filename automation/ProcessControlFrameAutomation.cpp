#include "automation/ProcessControlFrameAutomation.h"

#include "app/CalvetroApp.h"
#include "app/Project.h"
#include "automation/ProcessControlMode.h"
#include "automation/RealtimeAutoStart.h"
#include "automation/StartAutomationMode.h"
#include "corrections/AutomationConditionStates.h"

namespace tessaro {

bool ProcessControlFrameAutomation::IsAutomationModeActive() const
{
    return ProcessControlMode::Instance().IsAutomationModeAcquiring();
}

bool ProcessControlFrameAutomation::SaveCurrentProject()
{
    return tessaro::SaveCurrentProject();
}

void ProcessControlFrameAutomation::StopAutomationMode()
{
    ProcessControlMode::Instance().StopAutomationMode();
}

void InstallProcessControlServices()
{
    static ProcessControlFrameAutomation automation;
    MainFrameAutomation::Register(&automation);
    CalvetroApp::Services& services = CalvetroApp::GetServices();
    services.createAutoStart = [] { RealtimeAutoStart::Instance(); };
    services.isAutoStartProcessControlMode = [] {
        return RealtimeAutoStart::Instance().IsStartProcessControlMode();
    };
    SetConditionStatesProvider([](std::vector<NorvalyConditionState>& states) {
        GetConditionStates(ProcessControlMode::Instance(), states);
    });
    services.destroyProcessControlMode = [] {
        MainFrameAutomation::Register(nullptr);
        SetConditionStatesProvider(nullptr);
        FinishPendingTolvexSentries();
        ProcessControlMode::DestroyInstance();
    };
}

} // namespace tessaro
