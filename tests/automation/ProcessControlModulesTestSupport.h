/*
 * Records a start or stop of automation mode as one ordered list of strings, so that a test can
 * compare the whole sequence with an expected one. The modules, the log output and the listener
 * append to the same vector, so their entries lie interleaved in the order in which they happened.
 * Module calls pass through one helper that also reads the mode's state and marks the entry when
 * that state is not the expected one, so a wrong order shows up as a different string. Start steps
 * then look up their outcome in the script by their own name. The fakes keep references, so list,
 * script and mode must outlive them.
 */
#pragma once
// Fakes of the automation tests that start and stop automation mode: modules that log every call
// into one shared list (and fail, throw or post a project load where a script says so), an event
// log output and a mode listener that log into the same list.
#include "app/SystemLog.h"
#include "app/SystemLogOutput.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlModeEventSink.h"
#include "automation/ProcessControlModules.h"
#include "platform/framework/Exceptions.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace tessaro::automation_test {

using Calls = std::vector<std::string>;

// The stops of automation mode as the modules see them, in stop order.
inline const Calls kStopSteps = {
    "StopSystemHealthMonitor",     "StopAlarmActuatorController", "StopAnalogActuatorController",
    "StopActionRoutineController", "StopCameraShutterController", "StopPTZAutomationController",
    "StopUnattendedImageRecorder", "StopUnattendedTrendRecorder", "StopRawImageStreamer",
    "StopRtspImageStreamer",       "StopPythonController",        "StopConditionMonitor",
    "StopProjectLoadingMonitor",   "StopRecomposerMonitor",       "ResetAndReleaseDAQ",
};

// The call lists one after the other.
inline Calls Concat(std::initializer_list<Calls> parts)
{
    Calls all;
    // Parts are appended in argument order and duplicates are kept: {a, b} and {b} give {a, b, b}.
    // An empty part adds nothing.
    for (const Calls& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// What the steps of one start do besides logging their call.
struct StepScript
{
    // Compared with the full name given to Step, such as "LoadConditions"; left unset, it matches
    // no step.
    std::string failing;  // this step answers false
    // Tested before failing, so a step named in both throws.
    std::string throwing; // this step throws
    // Handed out through the reference argument of both ProjectLoadingMonitorAutoStart and
    // ProjectLoadingMonitorStart.
    bool loadPosted = false;
};

class LoggingModules final : public ProcessControlModules
{
public:
    // The script is kept by reference: a test may change it between two starts, but must not pass
    // a temporary.
    LoggingModules(Calls& calls, const StepScript& script, const ProcessControlMode& mode)
        : m_calls(calls), m_script(script), m_mode(mode)
    {}

    bool LoadConditions(ProcessControlSession&) override { return Step("LoadConditions"); }
    bool AnalogActuatorsLoad(ProcessControlSession&) override { return Step("AnalogActuatorsLoad"); }
    bool ProjectLoadingMonitorAutoStart(bool& loadPosted) override
    {
        // Set before Step, so the caller's variable holds the scripted value even when the step
        // throws or answers false.
        loadPosted = m_script.loadPosted;
        return Step("ProjectLoadingMonitorAutoStart");
    }
    bool RecomposerMonitorAutoStart(ProcessControlSession&) override
    {
        return Step("RecomposerMonitorAutoStart");
    }
    bool PythonAutomationAutoStart(ProcessControlSession&) override
    {
        return Step("PythonAutomationAutoStart");
    }
    bool AutoStartConditionMonitor(ProcessControlSession&) override
    {
        return Step("AutoStartConditionMonitor");
    }
    bool UnattendedImageRecorderAutoStart(ProcessControlSession&) override
    {
        return Step("UnattendedImageRecorderAutoStart");
    }
    bool UnattendedTrendRecorderAutoStart(ProcessControlSession&) override
    {
        return Step("UnattendedTrendRecorderAutoStart");
    }
    bool ImageStreamersAutoStart(ProcessControlSession&) override { return Step("ImageStreamersAutoStart"); }
    bool AlarmActuatorsLoadAndAutoStart(ProcessControlSession&) override
    {
        return Step("AlarmActuatorsLoadAndAutoStart");
    }
    bool AnalogActuatorsAutoStart(ProcessControlSession&) override
    {
        return Step("AnalogActuatorsAutoStart");
    }
    bool LoadAndStartActions(ProcessControlSession&) override { return Step("LoadAndStartActions"); }
    bool ShutterAutomationAutoStart(ProcessControlSession&) override
    {
        return Step("ShutterAutomationAutoStart");
    }
    bool PTZAutomationAutoStart(ProcessControlSession&) override { return Step("PTZAutomationAutoStart"); }
    bool SystemHealthMonitorAutoStart(ProcessControlSession&) override
    {
        return Step("SystemHealthMonitorAutoStart");
    }

    // There is no result to hand back, so Step's answer is dropped: naming this step in failing
    // changes nothing, while naming it in throwing still lets the exception out. The same holds
    // for RecomposerMonitorStart.
    void ProjectLoadingMonitorStart(bool& loadPosted) override
    {
        loadPosted = m_script.loadPosted;
        Step("ProjectLoadingMonitorStart");
    }
    void RecomposerMonitorStart() override { Step("RecomposerMonitorStart"); }

    // The session is kept before the monitor's processing is enabled.
    void EnableConditionProcessing() override
    {
        // The suffix of Call comes on top of this one: with the mode neither running nor busy the
        // entry reads "EnableConditionProcessing while off while not busy".
        Call(m_mode.IsAutomationModeRunning() ? "EnableConditionProcessing"
                                              : "EnableConditionProcessing while off");
    }
    // Goes to Call and not to Step, so the script cannot make it throw.
    void RunPythonStartScript() override { Call("RunPythonStartScript"); }

    // The names logged from here to ResetAndReleaseDAQ must match the entries of kStopSteps letter
    // for letter; rename both together.
    void StopSystemHealthMonitor() override { Call("StopSystemHealthMonitor"); }
    void StopAlarmActuatorController() override { Call("StopAlarmActuatorController"); }
    void StopAnalogActuatorController() override { Call("StopAnalogActuatorController"); }
    void StopActionRoutineController() override { Call("StopActionRoutineController"); }
    void StopCameraShutterController() override { Call("StopCameraShutterController"); }
    void StopPTZAutomationController() override { Call("StopPTZAutomationController"); }
    void StopUnattendedImageRecorder() override { Call("StopUnattendedImageRecorder"); }
    void StopUnattendedTrendRecorder() override { Call("StopUnattendedTrendRecorder"); }
    void StopRawImageStreamer() override { Call("StopRawImageStreamer"); }
    void StopRtspImageStreamer() override { Call("StopRtspImageStreamer"); }
    void StopPythonController() override { Call("StopPythonController"); }
    void StopConditionMonitor() override { Call("StopConditionMonitor"); }
    void StopProjectLoadingMonitor() override { Call("StopProjectLoadingMonitor"); }
    void StopRecomposerMonitor() override { Call("StopRecomposerMonitor"); }
    void ResetAndReleaseDAQ() override { Call("ResetAndReleaseDAQ"); }

private:
    // Start and stop hold the mode's busy guard around every module call.
    void Call(const std::string& name)
    {
        // A call outside the guard is still logged, but as "StopPythonController while not busy",
        // for example, which no longer equals the expected entry.
        m_calls.push_back(m_mode.IsBusy() ? name : name + " while not busy");
    }
    bool Step(const std::string& name)
    {
        // Logged before the script is consulted, so a step that throws or fails still appears in
        // the list.
        Call(name);
        if (name == m_script.throwing)
            throw CCustomException(CString(name.c_str()) + " broke");
        return name != m_script.failing;
    }

    Calls& m_calls;
    const StepScript& m_script;
    const ProcessControlMode& m_mode;
};

class LoggingLogOutput final : public SystemLogOutput
{
public:
    explicit LoggingLogOutput(Calls& calls) : m_calls(calls) {}
    void MessageOutput(int kind, const CString& text, const CDateTime&, const CDateTime&) override
    {
        // Any kind other than information gets the prefix "error: ". The two times are dropped,
        // which keeps expected lists independent of the clock.
        m_calls.push_back((kind == SystemLog::kindInformation ? "info: " : "error: ") + text.str());
    }
    void ShowUp() override {}
    void ClearOutput() override {}
    void SetColor(std::uint32_t, std::uint32_t) override {}

private:
    Calls& m_calls;
};

class LoggingListener final : public ProcessControlModeEventSink
{
public:
    explicit LoggingListener(Calls& calls) : m_calls(calls) {}
    void OnAutomationModeStarted() override { m_calls.push_back("started"); }
    void OnAutomationModeStopped() override { m_calls.push_back("stopped"); }
    // Logs the new state and not just the fact of a change, so a test can tell a raised alarm from
    // a cleared one.
    void OnAlarmActiveChanged(bool active) override { m_calls.push_back(active ? "alarm on" : "alarm off"); }

private:
    Calls& m_calls;
};

} // namespace tessaro::automation_test
