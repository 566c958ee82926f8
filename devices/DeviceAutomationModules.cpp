#include "devices/DeviceAutomationModules.h"

namespace tessaro {

bool DeviceAutomationModules::AnalogActuatorsLoad(ProcessControlSession& session)
{
    return tessaro::AnalogActuatorsLoad(m_analogActuators, session);
}

bool DeviceAutomationModules::PythonAutomationAutoStart(ProcessControlSession& session)
{
    return tessaro::PythonAutomationAutoStart(m_python, session);
}

bool DeviceAutomationModules::AlarmActuatorsLoadAndAutoStart()
{
    return tessaro::AlarmActuatorsLoadAndAutoStart(m_alarmActuators);
}

bool DeviceAutomationModules::AnalogActuatorsAutoStart(ProcessControlSession& session)
{
    return tessaro::AnalogActuatorsAutoStart(m_analogActuators, session);
}

bool DeviceAutomationModules::ShutterAutomationAutoStart()
{
    return tessaro::ShutterAutomationAutoStart(m_cameraShutter);
}

bool DeviceAutomationModules::PTZAutomationAutoStart(ProcessControlSession& session)
{
    return tessaro::PTZAutomationAutoStart(m_ptzAutomation, session);
}

bool DeviceAutomationModules::SystemHealthMonitorAutoStart()
{
    return tessaro::SystemHealthMonitorAutoStart(m_systemHealthMonitor);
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

void InstallDeviceAutomationModules()
{
    // Goes after main returns, when the process-control mode is long gone.
    static DeviceAutomationModules modules;
    ProcessControlDeviceModules::Register(&modules);
}

} // namespace tessaro
