#include "automation/ProcessControlFrameAutomation.h"

#include "acquisition/ImageRecomposerRegistry.h"
#include "app/CalvetroApp.h"
#include "app/Project.h"
#include "automation/ProcessControlMode.h"
#include "automation/RecomposerMonitor.h"
#include "automation/RealtimeAutoStart.h"
#include "automation/StartAutomationMode.h"
#include "acquisition/NorvalyAutomationExtra.h"
#include "corrections/AutomationConditionStates.h"
#include "corrections/SubtrahendOverrideHook.h"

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
    InstallImageRecomposerFactory();
    SetSubtrahendOverrideProvider([](const CThermo& frame, int index) {
        const NorvalyAutomationExtra* extra = NorvalyAutomationExtra::Of(&frame);
        return extra ? extra->subtrahendOverride.Get(index) : CThermoPtr();
    });
    SetConditionStatesProvider([](std::vector<NorvalyConditionState>& states) {
        GetConditionStates(ProcessControlMode::Instance(), states);
    });
    services.destroyProcessControlMode = [] {
        MainFrameAutomation::Register(nullptr);
        SetConditionStatesProvider(nullptr);
        ImageRecomposerRegistry::Instance().SetFactory(nullptr);
        SetSubtrahendOverrideProvider(nullptr);
        FinishPendingTolvexSentries();
        ProcessControlMode::DestroyInstance();
    };
}

} // namespace tessaro
