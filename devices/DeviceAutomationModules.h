#pragma once
// DeviceAutomationModules: the devices layer's modules of automation mode (measurement and alarm
// outputs, Python automation, shutter and pan-tilt automation, the system-health monitor), one
// object for the program, which the process-control mode starts and stops through the registered
// ProcessControlDeviceModules.
//
// InstallDeviceAutomationModules makes the program's object and registers it; call once at
// start-up. User-interface thread only.
#include "automation/ProcessControlDeviceModules.h"
#include "devices/AlarmActuatorController.h"
#include "devices/AnalogActuatorController.h"
#include "devices/CameraShutterController.h"
#include "devices/PTZAutomationController.h"
#include "devices/PythonController.h"
#include "devices/SystemHealthMonitor.h"

namespace tessaro {

class DeviceAutomationModules final : public ProcessControlDeviceModules
{
public:
    bool AnalogActuatorsLoad(ProcessControlSession& session) override;
    bool PythonAutomationAutoStart(ProcessControlSession& session) override;
    bool AlarmActuatorsLoadAndAutoStart() override;
    bool AnalogActuatorsAutoStart(ProcessControlSession& session) override;
    bool ShutterAutomationAutoStart() override;
    bool PTZAutomationAutoStart(ProcessControlSession& session) override;
    bool SystemHealthMonitorAutoStart() override;
    void RunPythonStartScript() override;

    void StopSystemHealthMonitor() override;
    void StopAlarmActuatorController() override;
    void StopAnalogActuatorController() override;
    void StopCameraShutterController() override;
    void StopPTZAutomationController() override;
    void StopPythonController() override;
    void ResetAndReleaseDAQ() override;

    AnalogActuatorController& GetAnalogActuatorController() { return m_analogActuators; }
    SystemHealthMonitor& GetSystemHealthMonitor() { return m_systemHealthMonitor; }
    AlarmActuatorController& GetAlarmActuatorController() { return m_alarmActuators; }
    PTZAutomationController& GetPTZAutomationController() { return m_ptzAutomation; }
    CameraShutterController& GetCameraShutterController() { return m_cameraShutter; }
    PythonController& GetPythonController() { return m_python; }

private:
    SystemHealthMonitor m_systemHealthMonitor;
    AlarmActuatorController m_alarmActuators;
    AnalogActuatorController m_analogActuators;
    AnalogActuatorSetPtr m_analogSet; // loaded at start step 4, started at step 14
    CameraShutterController m_cameraShutter;
    PTZAutomationController m_ptzAutomation;
    PythonController m_python;
};

void InstallDeviceAutomationModules();
// The measurement-output controller of the program's modules (the setup page starts it, the
// automation panel's pane 4 follows it).
AnalogActuatorController& GetProgramAnalogActuatorController();
// The system-health monitor of the program's modules (the "General" page starts it).
SystemHealthMonitor& GetProgramSystemHealthMonitor();
// The alarm-output controller of the program's modules (the "Alarms and Signals" page starts it,
// the automation panel's pane 3 follows it).
AlarmActuatorController& GetProgramAlarmActuatorController();
// The pan-tilt automation of the program's modules (the "P&T Control" page starts it).
PTZAutomationController& GetProgramPTZAutomationController();
// The camera-shutter controller of the program's modules (the "Shutter Control" page starts it).
CameraShutterController& GetProgramCameraShutterController();
// The Python controller of the program's modules (the "Python Script" page starts it).
PythonController& GetProgramPythonController();

} // namespace tessaro
