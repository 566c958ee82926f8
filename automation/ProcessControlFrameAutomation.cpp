/*
 * Answers the frame's automation questions from the single process-control mode and ties
 * automation to the application's start-up and shut-down. Installing registers callbacks but
 * starts no telnet daemon: that happens when the application calls createAutoStart.
 * destroyProcessControlMode takes the hooks out again and then destroys the mode.
 */
#include "automation/ProcessControlFrameAutomation.h"

#include "acquisition/ImageRecomposerRegistry.h"
#include "acquisition/NorvalyAutomationExtra.h"
#include "app/CalvetroApp.h"
#include "app/Project.h"
#include "automation/ProcessControlMode.h"
#include "automation/RealtimeAutoStart.h"
#include "automation/RecomposerMonitor.h"
#include "automation/StartAutomationMode.h"
#include "automation/TelnetCommandInterpreter.h"
#include "corrections/AutomationConditionStates.h"
#include "corrections/SubtrahendOverrideHook.h"
#include "platform/vossik/TelnetDaemon.h"

#include <memory>

namespace tessaro {

bool ProcessControlFrameAutomation::IsAutomationModeActive() const
{
    return ProcessControlMode::Instance().IsAutomationModeAcquiring();
}

bool ProcessControlFrameAutomation::SaveCurrentProject()
{
    // The qualifier selects the free function; without it the method would call itself without
    // end.
    return tessaro::SaveCurrentProject();
}

void ProcessControlFrameAutomation::StopAutomationMode()
{
    ProcessControlMode::Instance().StopAutomationMode();
}

namespace {

// The program's telnet command interpreter, from start-up to exit.
std::unique_ptr<TelnetCommandInterpreter>& TelnetInterpreter()
{
    static std::unique_ptr<TelnetCommandInterpreter> interpreter;
    return interpreter;
}

} // namespace

void InstallProcessControlServices()
{
    // Registration passes the object's address, so it is static and outlives the main frame's use
    // of it.
    static ProcessControlFrameAutomation automation;
    MainFrameAutomation::Register(&automation);
    CalvetroApp::Services& services = CalvetroApp::GetServices();
    services.createAutoStart = [] {
        RealtimeAutoStart::Instance();
        TelnetInterpreter() = std::make_unique<TelnetCommandInterpreter>();
        TelnetInterpreter()->StartDaemon(TelnetDaemonSettings::Read());
    };
    services.isAutoStartProcessControlMode = [] {
        return RealtimeAutoStart::Instance().IsStartProcessControlMode();
    };
    InstallImageRecomposerFactory();
    SetSubtrahendOverrideProvider([](const CThermo& frame, int index) {
        // A frame without the automation extra gives a null pointer, as the provider's answer for
        // no override.
        const NorvalyAutomationExtra* extra = NorvalyAutomationExtra::Of(&frame);
        return extra ? extra->subtrahendOverride.Get(index) : CThermoPtr();
    });
    SetConditionStatesProvider([](std::vector<NorvalyConditionState>& states) {
        GetConditionStates(ProcessControlMode::Instance(), states);
    });
    // The order matters: providers and telnet commands can reach the mode through Instance, which
    // would make a new mode if it were called after DestroyInstance. They therefore go first, and
    // the mode goes last.
    services.destroyProcessControlMode = [] {
        MainFrameAutomation::Register(nullptr);
        SetConditionStatesProvider(nullptr);
        ImageRecomposerRegistry::Instance().SetFactory(nullptr);
        SetSubtrahendOverrideProvider(nullptr);
        TelnetInterpreter().reset();
        FinishPendingTolvexSentries();
        ProcessControlMode::DestroyInstance();
    };
}

} // namespace tessaro
