/*
 * Connects the process-control mode to one program-wide set of device controllers. The load and
 * start methods pass a project section or the session, together with the matching controller, to
 * free functions of the same names, and the stop methods forward to the controllers. Analog
 * outputs need two steps, load and then start, with the loaded set kept in a member between them.
 * The installer registers the set, the setup pages, two status panes and the e-mail texts, and the
 * accessors at the end hand out controllers of that same set.
 */
#include "devices/DeviceAutomationModules.h"

#include "app/Project.h"
#include "app/SystemLog.h"
#include "automation/ActionRoutineEmail.h"
#include "automation/ProcessControlPanel.h"
#include "devices/AlarmActuatorSetupDialog.h"
#include "devices/AlarmActuatorStatusDialog.h"
#include "devices/AnalogActuatorListControlDataSource.h"
#include "devices/AnalogActuatorSetupDialog.h"
#include "devices/AnalogActuatorStatusDialog.h"
#include "devices/PTZAutomationSetupDialog.h"
#include "devices/ProcessControlGeneralSetupDialog.h"
#include "devices/ShutterAutomationSetupDialog.h"
#include "devices/PythonAutomationSetupDialog.h"
#include "devices/SystemHealthSettings.h"

#include <memory>
#include <utility>

namespace tessaro {

bool DeviceAutomationModules::AnalogActuatorsLoad(ProcessControlSession& session)
{
    // The counted pointer holds the section for the whole call, as only a raw pointer is passed
    // on.
    const CRefcountPtr<SettingsProfile> section =
        Project::Instance().GetSection(AnalogActuatorSet::SectionName);
    // The qualified name is needed: unqualified, it would find this method instead of the free
    // function. The last argument is the member from which AnalogActuatorsAutoStart later takes
    // the set.
    return tessaro::AnalogActuatorsLoad(session, section.Get(), &SystemLog::Instance(), m_analogSet);
}

bool DeviceAutomationModules::PythonAutomationAutoStart(ProcessControlSession& session)
{
    return tessaro::PythonAutomationAutoStart(m_python, session);
}

bool DeviceAutomationModules::AlarmActuatorsLoadAndAutoStart()
{
    const CRefcountPtr<SettingsProfile> section =
        Project::Instance().GetSection(AlarmActuatorSet::SectionName);
    // Loading and starting are one call here, so nothing has to be kept between steps as it is for
    // the analog outputs.
    return tessaro::AlarmActuatorsLoadAndAutoStart(m_alarmActuators, section.Get(), &SystemLog::Instance());
}

bool DeviceAutomationModules::AnalogActuatorsAutoStart(ProcessControlSession& session)
{
    // The set of the loading step is handed over once.
    const AnalogActuatorSetPtr set = std::exchange(m_analogSet, nullptr);
    // The member is already null at this point, so a second start without a new load passes a null
    // set and not the old one.
    return tessaro::AnalogActuatorsAutoStart(m_analogActuators, session, set, &SystemLog::Instance());
}

bool DeviceAutomationModules::ShutterAutomationAutoStart()
{
    const CRefcountPtr<SettingsProfile> section =
        Project::Instance().GetSection(CameraShutterConditions::SectionName);
    // The section pointer may be null; the shutter start takes that as an empty list, starts
    // nothing and answers true.
    return tessaro::ShutterAutomationAutoStart(m_cameraShutter, section.Get(), &SystemLog::Instance());
}

bool DeviceAutomationModules::PTZAutomationAutoStart(ProcessControlSession& session)
{
    return tessaro::PTZAutomationAutoStart(m_ptzAutomation, session);
}

bool DeviceAutomationModules::SystemHealthMonitorAutoStart()
{
    const CRefcountPtr<SettingsProfile> section =
        Project::Instance().GetSection(SystemHealthSettings::SectionName);
    return tessaro::SystemHealthMonitorAutoStart(m_systemHealthMonitor, *section);
}

void DeviceAutomationModules::RunPythonStartScript()
{
    m_python.RunStartScript();
}

void DeviceAutomationModules::StopSystemHealthMonitor()
{
    m_systemHealthMonitor.Stop();
}

void DeviceAutomationModules::StopAlarmActuatorController()
{
    m_alarmActuators.Stop();
}

void DeviceAutomationModules::StopAnalogActuatorController()
{
    // Drops a set that was loaded but never started, so that it cannot slip into a later session's
    // start.
    m_analogSet = nullptr;
    m_analogActuators.Stop();
}

void DeviceAutomationModules::StopCameraShutterController()
{
    m_cameraShutter.Stop();
}

void DeviceAutomationModules::StopPTZAutomationController()
{
    m_ptzAutomation.Stop();
}

void DeviceAutomationModules::StopPythonController()
{
    m_python.Stop();
}

void DeviceAutomationModules::ResetAndReleaseDAQ()
{
    m_systemHealthMonitor.ResetAndReleaseDAQ();
}

namespace {

// The installer and all accessors go through this function and so share one object. It is made at
// the first call, whichever of them comes first.
DeviceAutomationModules& ProgramModules()
{
    // Goes after main returns, when the process-control mode is long gone.
    static DeviceAutomationModules modules;
    return modules;
}

} // namespace

void InstallDeviceAutomationModules()
{
    // Hands over a plain pointer, which stays valid because the object is static and not owned by
    // the receiver.
    ProcessControlDeviceModules::Register(&ProgramModules());
    RegisterAlarmActuatorSetupPage();
    RegisterAnalogActuatorSetupPage();
    RegisterGeneralSetupPage();
    RegisterPTZAutomationSetupPage();
    RegisterShutterAutomationSetupPage();
    RegisterPythonAutomationSetupPage();
    // Pane 3 of the automation panel: the states of the alarm outputs while they run.
    ProcessControlPanel::PaneMaker alarms;
    alarms.captionKey = "TA001870";
    alarms.captionText = "Alarms and Signals";
    // No dialog is made during installation; the lambda makes one when it is called, for the panel
    // it is given.
    alarms.make = [](ProcessControlPanel& panel) -> QWidget* {
        // The unique pointer owns the dialog until Create has succeeded. On failure the early
        // return deletes it and answers null; on success release passes it to the caller.
        auto status = std::make_unique<AlarmActuatorStatusDialog>(GetProgramAlarmActuatorController(),
                                                                  panel.GetServices().isRealtimeModeLive);
        if (!status->Create(&panel, 1, QRect(0, 0, 100, 100)))
            return nullptr;
        // Lets the dialog show or hide its own pane: true goes to ShowStatusPane, false to
        // ShowPane. The hook holds a reference to the panel, so it must not be called once the
        // panel is gone.
        status->SetPaneVisibilityHook([&panel](bool show) {
            if (show)
                panel.ShowStatusPane(ProcessControlPanel::paneAlarmOutputs);
            else
                panel.ShowPane(ProcessControlPanel::paneAlarmOutputs, false);
        });
        return status.release();
    };
    ProcessControlPanel::AddPaneMaker(ProcessControlPanel::paneAlarmOutputs, std::move(alarms));
    // Pane 4 of the automation panel: the values of the measurement outputs while they run.
    ProcessControlPanel::PaneMaker pane;
    pane.captionKey = "TA001259";
    pane.captionText = "Measurement Outputs";
    pane.make = [](ProcessControlPanel& panel) -> QWidget* {
        // Follows the same ownership steps as the alarm pane. The live-mode service is read from
        // the panel when the pane is made, so the panel's services must be set by then.
        auto status = std::make_unique<AnalogActuatorStatusDialog>(GetProgramAnalogActuatorController(),
                                                                   panel.GetServices().isRealtimeModeLive);
        if (!status->Create(&panel, 1, QRect(0, 0, 100, 100)))
            return nullptr;
        // Has the same lifetime rule as the alarm hook but addresses the analog pane; mixing up
        // the two pane constants would make one dialog switch the other's pane.
        status->SetPaneVisibilityHook([&panel](bool show) {
            if (show)
                panel.ShowStatusPane(ProcessControlPanel::paneAnalogOutputs);
            else
                panel.ShowPane(ProcessControlPanel::paneAnalogOutputs, false);
        });
        return status.release();
    };
    ProcessControlPanel::AddPaneMaker(ProcessControlPanel::paneAnalogOutputs, std::move(pane));
    // The e-mail action's "Alarms and Signals" and "Measurement Outputs" sections list the
    // frame's alarm states and output values.
    EmailOutputStatusTexts texts;
    // Only adapts the signature: the status function takes the frame data by pointer, while this
    // slot gets a reference, so the pointer passed on is never null.
    texts.alarms = [](const NorvalyAutomationExtra& extra, const CString& separator, const CString& lineEnd,
                      CString& text) { return GetAlarmActuatorStatusText(&extra, separator, lineEnd, text); };
    // This function already fits the slot and needs no lambda around it.
    texts.measurements = GetAnalogActuatorStatusText;
    SetEmailOutputStatusTexts(std::move(texts));
}

// Like the accessors below, this works even before the installer has run, since the first call
// makes the modules. The caller gets a reference and must not delete the controller.
AnalogActuatorController& GetProgramAnalogActuatorController()
{
    return ProgramModules().GetAnalogActuatorController();
}

SystemHealthMonitor& GetProgramSystemHealthMonitor()
{
    return ProgramModules().GetSystemHealthMonitor();
}

AlarmActuatorController& GetProgramAlarmActuatorController()
{
    return ProgramModules().GetAlarmActuatorController();
}

PTZAutomationController& GetProgramPTZAutomationController()
{
    return ProgramModules().GetPTZAutomationController();
}

CameraShutterController& GetProgramCameraShutterController()
{
    return ProgramModules().GetCameraShutterController();
}

PythonController& GetProgramPythonController()
{
    return ProgramModules().GetPythonController();
}

} // namespace tessaro
