#include "automation/ProcessControlFrameAutomation.h"

#include "app/CalvetroApp.h"
#include "app/Project.h"
#include "automation/ProcessControlMode.h"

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
    CalvetroApp::GetServices().destroyProcessControlMode = [] {
        MainFrameAutomation::Register(nullptr);
        ProcessControlMode::DestroyInstance();
    };
}

} // namespace tessaro
