/*
 * Carries out the start, announcement and stop steps of automation mode by handing each one to the
 * module that does the work. A step goes one of four ways: to the session, to a module fetched
 * from the mode, to a module held as a member, or to the registered device modules through
 * DeviceStep and WithDevices. The order of the steps is the caller's business; nothing here checks
 * that a module was started before it is stopped. The bool of a start step is the answer of
 * whatever stands behind it.
 */
#include "automation/ProcessControlProgramModules.h"

#include "automation/ActionFunctionMonitor.h"
#include "automation/ActionRoutineController.h"
#include "automation/ProcessControlDeviceModules.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "automation/UnattendedImageRecorder.h"
#include "automation/UnattendedImageRecorderSettings.h"
#include "document/ThermoDoc.h"

namespace tessaro {

namespace {

// Runs the step of the registered device modules; without them the step succeeds.
template <class Step>
bool DeviceStep(Step step)
{
    // The registration is looked up anew at each step, so it is never kept beyond one call. The ||
    // stops at a null pointer: the step is then not run and the answer is true, so a program
    // without a devices layer still gets through its start sequence.
    ProcessControlDeviceModules* devices = ProcessControlDeviceModules::Get();
    return !devices || step(*devices);
}

// Runs the call on the registered device modules; without them nothing.
template <class Call>
void WithDevices(Call call)
{
    // A stop has no answer to give, so a null registration just skips the call.
    if (ProcessControlDeviceModules* devices = ProcessControlDeviceModules::Get())
        call(*devices);
}

} // namespace

// Passes a default-built Environment on to the other constructor; what that stands for is decided
// by ProjectLoadingMonitor.
ProcessControlProgramModules::ProcessControlProgramModules(ProcessControlMode& mode)
    : ProcessControlProgramModules(mode, ProjectLoadingMonitor::Environment())
{}

// Members are built in the order of the header, not of this list. m_mode must stay first there,
// because the in-class initialiser of m_recomposerMonitor already uses it. The raw image streamer
// is given the address of the mode's condition monitor, one more reason why the mode has to
// outlive this object.
ProcessControlProgramModules::ProcessControlProgramModules(ProcessControlMode& mode,
                                                           ProjectLoadingMonitor::Environment projectLoading)
    : m_mode(mode), m_projectLoadingMonitor(mode, std::move(projectLoading)),
      m_rawImageStreamer(&mode.GetConditionMonitor())
{}

// ---- Start ---------------------------------------------------------------------------------------

bool ProcessControlProgramModules::LoadConditions(ProcessControlSession& session)
{
    return session.LoadConditions();
}

bool ProcessControlProgramModules::AnalogActuatorsLoad(ProcessControlSession& session)
{
    return DeviceStep(
        [&](ProcessControlDeviceModules& devices) { return devices.AnalogActuatorsLoad(session); });
}

bool ProcessControlProgramModules::ProjectLoadingMonitorAutoStart(bool& loadPosted)
{
    // loadPosted goes through by reference, so the caller gets it from the monitor in addition to
    // the bool.
    return m_projectLoadingMonitor.AutoStart(loadPosted);
}

bool ProcessControlProgramModules::RecomposerMonitorAutoStart(ProcessControlSession& /*session*/)
{
    // The document is fetched at the moment of the start, so the monitor gets the instance of that
    // time.
    return m_recomposerMonitor.AutoStart(GetThermoDocInstance());
}

bool ProcessControlProgramModules::PythonAutomationAutoStart(ProcessControlSession& session)
{
    return DeviceStep(
        [&](ProcessControlDeviceModules& devices) { return devices.PythonAutomationAutoStart(session); });
}

bool ProcessControlProgramModules::AutoStartConditionMonitor(ProcessControlSession& session)
{
    // The mode is passed explicitly: the session's overload without an argument takes
    // ProcessControlMode::Instance(), which need not be the mode this object was built with.
    return session.AutoStartConditionMonitor(m_mode);
}

bool ProcessControlProgramModules::UnattendedImageRecorderAutoStart(ProcessControlSession& /*session*/)
{
    // The tessaro:: qualifier is needed. An unqualified name would find this member function
    // first, whose single parameter does not fit, and the call would not compile.
    return tessaro::UnattendedImageRecorderAutoStart(m_mode.GetUnattendedImageRecorder(),
                                                     GetUnattendedImageRecorderSection());
}

bool ProcessControlProgramModules::UnattendedTrendRecorderAutoStart(ProcessControlSession& session)
{
    return tessaro::UnattendedTrendRecorderAutoStart(m_trendRecorder, session);
}

bool ProcessControlProgramModules::ImageStreamersAutoStart(ProcessControlSession& session)
{
    // Both streamers share one step and one answer here, while each has its own stop method.
    return tessaro::ImageStreamersAutoStart(m_rawImageStreamer, m_rtspImageStreamer, session);
}

bool ProcessControlProgramModules::AlarmActuatorsLoadAndAutoStart(ProcessControlSession& /*session*/)
{
    return DeviceStep(
        [](ProcessControlDeviceModules& devices) { return devices.AlarmActuatorsLoadAndAutoStart(); });
}

bool ProcessControlProgramModules::AnalogActuatorsAutoStart(ProcessControlSession& session)
{
    return DeviceStep(
        [&](ProcessControlDeviceModules& devices) { return devices.AnalogActuatorsAutoStart(session); });
}

bool ProcessControlProgramModules::LoadAndStartActions(ProcessControlSession& session)
{
    // Again the mode is handed over, so that the routines run on the controller which
    // StopActionRoutineController stops.
    return session.LoadAndStartActions(m_mode);
}

bool ProcessControlProgramModules::ShutterAutomationAutoStart(ProcessControlSession& /*session*/)
{
    return DeviceStep(
        [](ProcessControlDeviceModules& devices) { return devices.ShutterAutomationAutoStart(); });
}

bool ProcessControlProgramModules::PTZAutomationAutoStart(ProcessControlSession& session)
{
    return DeviceStep(
        [&](ProcessControlDeviceModules& devices) { return devices.PTZAutomationAutoStart(session); });
}

bool ProcessControlProgramModules::SystemHealthMonitorAutoStart(ProcessControlSession& /*session*/)
{
    return DeviceStep(
        [](ProcessControlDeviceModules& devices) { return devices.SystemHealthMonitorAutoStart(); });
}

// ---- The setup dialog's start ---------------------------------------------------------------------

void ProcessControlProgramModules::ProjectLoadingMonitorStart(bool& loadPosted)
{
    // There is no bool here: the set-up dialog looks at loadPosted and ends its own start early
    // when it is set.
    m_projectLoadingMonitor.Start(false, loadPosted);
}

void ProcessControlProgramModules::RecomposerMonitorStart()
{
    m_recomposerMonitor.Start(false, GetThermoDocInstance());
}

// ---- Announcement ----------------------------------------------------------------------------------

void ProcessControlProgramModules::EnableConditionProcessing()
{
    m_mode.GetConditionMonitor().EnableProcessing();
}

void ProcessControlProgramModules::RunPythonStartScript()
{
    WithDevices([](ProcessControlDeviceModules& devices) { devices.RunPythonStartScript(); });
}

// ---- Stop ------------------------------------------------------------------------------------------

void ProcessControlProgramModules::StopSystemHealthMonitor()
{
    WithDevices([](ProcessControlDeviceModules& devices) { devices.StopSystemHealthMonitor(); });
}

void ProcessControlProgramModules::StopAlarmActuatorController()
{
    WithDevices([](ProcessControlDeviceModules& devices) { devices.StopAlarmActuatorController(); });
}

void ProcessControlProgramModules::StopAnalogActuatorController()
{
    WithDevices([](ProcessControlDeviceModules& devices) { devices.StopAnalogActuatorController(); });
}

void ProcessControlProgramModules::StopActionRoutineController()
{
    m_mode.GetActionRoutineController().Stop();
}

void ProcessControlProgramModules::StopCameraShutterController()
{
    WithDevices([](ProcessControlDeviceModules& devices) { devices.StopCameraShutterController(); });
}

void ProcessControlProgramModules::StopPTZAutomationController()
{
    WithDevices([](ProcessControlDeviceModules& devices) { devices.StopPTZAutomationController(); });
}

void ProcessControlProgramModules::StopUnattendedImageRecorder()
{
    // This is the mode's recorder, the same one the set-up dialog's recorder page starts, so one
    // stop serves both ways of starting.
    m_mode.GetUnattendedImageRecorder().Stop();
}

void ProcessControlProgramModules::StopUnattendedTrendRecorder()
{
    // The set-up dialog starts this same member through GetUnattendedTrendRecorder.
    m_trendRecorder.Stop();
}

void ProcessControlProgramModules::StopRawImageStreamer()
{
    m_rawImageStreamer.Stop();
}

void ProcessControlProgramModules::StopRtspImageStreamer()
{
    m_rtspImageStreamer.Stop();
}

void ProcessControlProgramModules::StopPythonController()
{
    WithDevices([](ProcessControlDeviceModules& devices) { devices.StopPythonController(); });
}

void ProcessControlProgramModules::StopConditionMonitor()
{
    m_mode.GetConditionMonitor().Stop();
}

void ProcessControlProgramModules::StopProjectLoadingMonitor()
{
    m_projectLoadingMonitor.Stop();
}

void ProcessControlProgramModules::StopRecomposerMonitor()
{
    m_recomposerMonitor.Stop();
}

void ProcessControlProgramModules::ResetAndReleaseDAQ()
{
    WithDevices([](ProcessControlDeviceModules& devices) { devices.ResetAndReleaseDAQ(); });
}

} // namespace tessaro
