/*
 * Holds a Python interpreter for one automation run and queues the project's scripts on it. Start
 * decides whether Python is needed at all, then keeps the interpreter, the mode it came from and a
 * copy of the scripts; RunStartScript and Stop work from that copy. The held interpreter pointer
 * is itself the running state, so after a Start that took nothing the other calls return at once.
 * PythonAutomationAutoStart wraps Start for the current project and turns exceptions into a log
 * entry and a false result.
 */
#include "devices/PythonController.h"

#include "app/Project.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "automation/CalvetroActionRoutineFactory.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlModeHolders.h"
#include "automation/ProcessControlSession.h"
#include "automation/RoutineSetStorage.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionMeasurementSet.h"
#include "platform/zentaro/ActionRoutineSet.h"
#include "platform/zentaro/Python.h"

#include <QByteArray>

#include <algorithm>

namespace tessaro {

namespace {

// Loads the stored routines into a temporary set just to test the trait; the session's own set
// isn't touched. Unreadable storage counts as no need for Python.
bool StoredRoutinesNeedPython()
{
    try {
        const CalvetroActionRoutineFactory factory;
        CRefcountPtr<ActionRoutineSet> stored(new ActionRoutineSet());
        ReadRoutineSet(factory, *Project::Instance().GetSection(ActionsSectionName), *stored);
        return stored->CheckTraitPresent(ActionRoutine::TraitPython);
    } catch (const CException&) {
        return false; // loading the actions reports it
    }
}

} // namespace

PythonController::PythonController() = default;

PythonController::~PythonController()
{
    Stop();
}

// The session's own sets are asked first, and storage is read only when the routine set is missing
// or empty. A session with three routines, none of them Python, and no Python condition or
// measurement gives false without reading the project.
bool PythonController::SessionNeedsPython(ProcessControlSession& session)
{
    const ActionRoutineSet* routines = session.GetRoutineSet();
    if (routines && routines->CheckTraitPresent(ActionRoutine::TraitPython))
        return true;
    const ActionConditionSet* conditions = session.GetConditionSet();
    const ActionMeasurementSet* measurements = session.GetMeasurementSet();
    if ((conditions && conditions->CheckTraitPresent(ActionFunction::TraitPython)) ||
        (measurements && measurements->CheckTraitPresent(ActionFunction::TraitPython)))
        return true;
    return (!routines || routines->Count() == 0) && StoredRoutinesNeedPython();
}

// Members are set only after the interpreter has been acquired, so a throw before that leaves the
// controller stopped and Start can be tried again.
void PythonController::Start(ProcessControlMode& mode, ProcessControlSession& session,
                             const PythonAutomationConfig& config)
{
    if (IsRunning())
        throw CCustomException("Python controller is already running.");
    if (!config.HasScripts() && !SessionNeedsPython(session))
        return;
    const CWaitCursor wait;
    PythonInterpreterHolder holder(mode);
    if (!mode.AcquirePython(holder.Ref()) || !holder.Ref())
        throw CCustomException(TranslateText("TA002383", "Python interpreter is not available."));
    // The copy is made before m_python is set, because IsRunning looks at m_python alone and its
    // callers then use m_config unchecked.
    m_config = std::make_unique<PythonAutomationConfig>(config);
    m_python = holder.Detach();
    m_mode = &mode;
    SystemLog::Instance().Info("Python thread started.", CDateTime::GetUTCSystemTime());
}

// Callers make sure the controller is running, since m_python is used unchecked. A refused script
// is logged and dropped: nothing is thrown and it isn't tried again.
void PythonController::Queue(const CString& script, const char* which)
{
    // The program's texts are UTF-8 already: the script goes to Python as it is.
    if (!m_python->RunAsync(QByteArray(script.GetString(), script.GetLength())))
        SystemLog::Instance().Error(FormatString("The Python %s script was not run: the interpreter is still "
                                                 "busy with earlier work.",
                                                 which),
                                    CDateTime::GetUTCSystemTime());
}

void PythonController::RunStartScript()
{
    if (IsRunning() && !m_config->startScript.IsEmpty())
        Queue(m_config->startScript, "start");
}

// Also called by the destructor, so destroying a running controller can block for the stop wait,
// and the mode must still exist then because m_mode is a plain pointer.
void PythonController::Stop()
{
    if (!IsRunning())
        return;
    if (!m_config->exitScript.IsEmpty())
        Queue(m_config->exitScript, "exit");
    // The exit script is queued before this wait, so one time limit covers it together with
    // earlier work such as a start script that is still running. With the default that is 10000 ms
    // for all of it.
    if (!m_python->WaitAsyncOperationsOver(m_stopWaitMs)) {
        SystemLog::Instance().Error("Python thread takes too long to stop, it will be terminated.",
                                    CDateTime::GetUTCSystemTime());
        // The code that runs gets an exception; the interpreter goes on with what is queued once
        // it ends, and is never freed, so nothing is pulled from under it.
        m_python->InterruptAsyncOperations();
    }
    // The interpreter goes back through the mode that supplied it, so both pointers must stay set
    // until this call. Clearing m_python afterwards makes a second Stop return at once.
    m_mode->ReleasePython(m_python);
    m_python = nullptr;
    m_mode = nullptr;
    m_config.reset();
    SystemLog::Instance().Info("Python thread stopped.", CDateTime::GetUTCSystemTime());
}

void PythonController::SetStopWaitMs(int milliseconds)
{
    // Negative values become 0, so -5 is stored as 0.
    m_stopWaitMs = std::max(0, milliseconds);
}

// True means that no exception arrived, not that Python runs: Start also returns normally when
// there are no scripts and nothing in the session needs the interpreter.
bool PythonAutomationAutoStart(PythonController& controller, ProcessControlSession& session)
{
    try {
        PythonAutomationConfig config;
        config.Read(*Project::Instance().GetSection(PythonAutomationConfig::SectionName));
        controller.Start(ProcessControlMode::Instance(), session, config);
        return true;
    } catch (const CException& e) {
        SystemLog::Instance().Error(CString("Python auto-start failed. Error:\n'") + e.GetErrorMessage() +
                                        "'",
                                    CDateTime::GetUTCSystemTime());
        return false;
    }
}

} // namespace tessaro
