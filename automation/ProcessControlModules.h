#pragma once
// ProcessControlModules: the modules automation mode starts and stops, one operation per step of
// the automatic start (StartAutomationMode), of the announcement of a started automation mode and
// of the stop (ProcessControlMode). The process-control mode owns one and calls it in the fixed
// orders; ProcessControlProgramModules is the program's, tests put their own in its place
// (ProcessControlMode::Environment::createModules).
//
// Contract of the operations:
// - the setup dialog's starts run the module from the project's settings and throw on errors;
// - an auto-start step reads its own project section, starts its module only when that section
//   asks for it, catches its own errors and writes them to the event log; it answers false when
//   it failed (true also when it started nothing);
// - a stop does nothing when its module is not running.
//
// User-interface thread only.
namespace tessaro {

class ProcessControlSession;
class ProjectLoadingMonitor;

class ProcessControlModules
{
public:
    virtual ~ProcessControlModules() = default;

    // ---- Loading steps: nothing runs yet when one fails ------------------------------------------
    // The project's conditions into the session.
    virtual bool LoadConditions(ProcessControlSession& session) = 0;
    // The measurement-output settings into the set that AnalogActuatorsAutoStart starts.
    virtual bool AnalogActuatorsLoad(ProcessControlSession& session) = 0;
    // Starts the project-loading monitor; `loadPosted` tells that one of its conditions already
    // holds, so that the loading of another project has been posted.
    virtual bool ProjectLoadingMonitorAutoStart(bool& loadPosted) = 0;

    // ---- Auto-start steps, in start order: a failure stops automation mode -----------------------
    // The image composition over the current thermal document.
    virtual bool RecomposerMonitorAutoStart(ProcessControlSession& session) = 0;
    virtual bool PythonAutomationAutoStart(ProcessControlSession& session) = 0;
    virtual bool AutoStartConditionMonitor(ProcessControlSession& session) = 0;
    virtual bool UnattendedImageRecorderAutoStart(ProcessControlSession& session) = 0;
    virtual bool UnattendedTrendRecorderAutoStart(ProcessControlSession& session) = 0;
    // The RTP and the RTSP streamer.
    virtual bool ImageStreamersAutoStart(ProcessControlSession& session) = 0;
    virtual bool AlarmActuatorsLoadAndAutoStart(ProcessControlSession& session) = 0;
    virtual bool AnalogActuatorsAutoStart(ProcessControlSession& session) = 0;
    // Loads the action routines and starts the action-routine controller.
    virtual bool LoadAndStartActions(ProcessControlSession& session) = 0;
    virtual bool ShutterAutomationAutoStart(ProcessControlSession& session) = 0;
    virtual bool PTZAutomationAutoStart(ProcessControlSession& session) = 0;
    virtual bool SystemHealthMonitorAutoStart(ProcessControlSession& session) = 0;

    // ---- The setup dialog's start: errors are thrown -------------------------------------------------
    // Starts the project-loading monitor without waiting for devices; `loadPosted` tells that one
    // of its conditions already holds, so that the loading of another project has been posted.
    virtual void ProjectLoadingMonitorStart(bool& loadPosted) = 0;
    // Starts the image composition over the current thermal document without waiting.
    virtual void RecomposerMonitorStart() = 0;

    // ---- Announcement of a started automation mode -----------------------------------------------
    // The condition monitor evaluates frames from now on.
    virtual void EnableConditionProcessing() = 0;
    // Runs the start script of the Python automation.
    virtual void RunPythonStartScript() = 0;

    // ---- Stops, in stop order ----------------------------------------------------------------------
    virtual void StopSystemHealthMonitor() = 0;
    virtual void StopAlarmActuatorController() = 0;
    virtual void StopAnalogActuatorController() = 0;
    virtual void StopActionRoutineController() = 0;
    virtual void StopCameraShutterController() = 0;
    virtual void StopPTZAutomationController() = 0;
    virtual void StopUnattendedImageRecorder() = 0;
    virtual void StopUnattendedTrendRecorder() = 0;
    virtual void StopRawImageStreamer() = 0;
    virtual void StopRtspImageStreamer() = 0;
    // Runs the exit script of the Python automation.
    virtual void StopPythonController() = 0;
    virtual void StopConditionMonitor() = 0;
    virtual void StopProjectLoadingMonitor() = 0;
    virtual void StopRecomposerMonitor() = 0;
    // The health monitor resets the outputs it drives and gives its DAQ share back.
    virtual void ResetAndReleaseDAQ() = 0;

    // The project-loading monitor: the panes show its conditions and a project switch holds it
    // back (null: none).
    virtual ProjectLoadingMonitor* GetProjectLoadingMonitor() { return nullptr; }
};

} // namespace tessaro
