#pragma once
// ProcessControlProgramModules: the program's ProcessControlModules. The condition monitor, the
// action-routine controller and the image recorder are the process-control mode's; the project
// loading, composition, trend-recorder and streaming modules are held here; the modules of the
// devices layer are reached through the registered ProcessControlDeviceModules (without one their
// steps succeed and their stops do nothing).
//
// User-interface thread only.
#include "automation/ProcessControlModules.h"
#include "automation/ProjectLoadingMonitor.h"
#include "automation/RawImageStreamer.h"
#include "automation/RecomposerMonitor.h"
#include "automation/RtspImageStreamer.h"
#include "automation/UnattendedTrendRecorder.h"

namespace tessaro {

class ProcessControlMode;

class ProcessControlProgramModules final : public ProcessControlModules
{
public:
    // The mode must outlive the object.
    explicit ProcessControlProgramModules(ProcessControlMode& mode);
    // With the project and the project start the project-loading monitor works on.
    ProcessControlProgramModules(ProcessControlMode& mode, ProjectLoadingMonitor::Environment projectLoading);

    bool LoadConditions(ProcessControlSession& session) override;
    bool AnalogActuatorsLoad(ProcessControlSession& session) override;
    bool ProjectLoadingMonitorAutoStart(bool& loadPosted) override;
    bool RecomposerMonitorAutoStart(ProcessControlSession& session) override;
    bool PythonAutomationAutoStart(ProcessControlSession& session) override;
    bool AutoStartConditionMonitor(ProcessControlSession& session) override;
    bool UnattendedImageRecorderAutoStart(ProcessControlSession& session) override;
    bool UnattendedTrendRecorderAutoStart(ProcessControlSession& session) override;
    bool ImageStreamersAutoStart(ProcessControlSession& session) override;
    bool AlarmActuatorsLoadAndAutoStart(ProcessControlSession& session) override;
    bool AnalogActuatorsAutoStart(ProcessControlSession& session) override;
    bool LoadAndStartActions(ProcessControlSession& session) override;
    bool ShutterAutomationAutoStart(ProcessControlSession& session) override;
    bool PTZAutomationAutoStart(ProcessControlSession& session) override;
    bool SystemHealthMonitorAutoStart(ProcessControlSession& session) override;

    void ProjectLoadingMonitorStart(bool& loadPosted) override;
    void RecomposerMonitorStart() override;

    void EnableConditionProcessing() override;
    void RunPythonStartScript() override;

    void StopSystemHealthMonitor() override;
    void StopAlarmActuatorController() override;
    void StopAnalogActuatorController() override;
    void StopActionRoutineController() override;
    void StopCameraShutterController() override;
    void StopPTZAutomationController() override;
    void StopUnattendedImageRecorder() override;
    void StopUnattendedTrendRecorder() override;
    void StopRawImageStreamer() override;
    void StopRtspImageStreamer() override;
    void StopPythonController() override;
    void StopConditionMonitor() override;
    void StopProjectLoadingMonitor() override;
    void StopRecomposerMonitor() override;
    void ResetAndReleaseDAQ() override;
    ProjectLoadingMonitor* GetProjectLoadingMonitor() override { return &m_projectLoadingMonitor; }

    RawImageStreamer& GetRawImageStreamer() { return m_rawImageStreamer; }
    RtspImageStreamer& GetRtspImageStreamer() { return m_rtspImageStreamer; }
    UnattendedTrendRecorder& GetUnattendedTrendRecorder() { return m_trendRecorder; }

private:
    ProcessControlMode& m_mode;
    ProjectLoadingMonitor m_projectLoadingMonitor;
    RecomposerMonitor m_recomposerMonitor{m_mode};
    UnattendedTrendRecorder m_trendRecorder;
    RawImageStreamer m_rawImageStreamer;
    RtspImageStreamer m_rtspImageStreamer;
};

} // namespace tessaro
