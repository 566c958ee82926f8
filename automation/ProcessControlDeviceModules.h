#pragma once
// ProcessControlDeviceModules: the modules of the devices layer (measurement and alarm outputs,
// Python automation, shutter and pan-tilt automation, the system-health monitor) as the program's
// ProcessControlModules starts and stops them. They live in a layer above automation, so that
// layer registers one object at start-up (Register); without one, their steps start nothing and
// succeed, and their stops do nothing. The operations keep the contract of ProcessControlModules.
//
// User-interface thread only. The object is not owned: it unregisters itself before it goes.
namespace tessaro {

class ProcessControlSession;

class ProcessControlDeviceModules
{
public:
    ProcessControlDeviceModules() = default;
    ProcessControlDeviceModules(const ProcessControlDeviceModules&) = delete;
    ProcessControlDeviceModules& operator=(const ProcessControlDeviceModules&) = delete;
    virtual ~ProcessControlDeviceModules();

    virtual bool AnalogActuatorsLoad(ProcessControlSession& session) = 0;
    virtual bool PythonAutomationAutoStart(ProcessControlSession& session) = 0;
    virtual bool AlarmActuatorsLoadAndAutoStart() = 0;
    virtual bool AnalogActuatorsAutoStart(ProcessControlSession& session) = 0;
    virtual bool ShutterAutomationAutoStart() = 0;
    virtual bool PTZAutomationAutoStart(ProcessControlSession& session) = 0;
    virtual bool SystemHealthMonitorAutoStart() = 0;
    virtual void RunPythonStartScript() = 0;

    virtual void StopSystemHealthMonitor() = 0;
    virtual void StopAlarmActuatorController() = 0;
    virtual void StopAnalogActuatorController() = 0;
    virtual void StopCameraShutterController() = 0;
    virtual void StopPTZAutomationController() = 0;
    virtual void StopPythonController() = 0;
    virtual void ResetAndReleaseDAQ() = 0;

    // Makes `modules` the registered one (null: none).
    static void Register(ProcessControlDeviceModules* modules);
    // Clears the registration only when `modules` is the registered one.
    static void Unregister(const ProcessControlDeviceModules* modules);
    // The registered modules, or null.
    static ProcessControlDeviceModules* Get();
};

} // namespace tessaro
