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
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionMeasurementSet.h"
#include "platform/zentaro/ActionRoutineSet.h"
#include "platform/zentaro/Python.h"

namespace tessaro {

namespace {

constexpr int StopWaitMs = 10000;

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

void PythonController::Start(ProcessControlMode& mode, ProcessControlSession& session)
{
    if (IsRunning())
        throw CCustomException("Python controller is already running.");
    if (!SessionNeedsPython(session))
        return;
    PythonInterpreterHolder holder(mode);
    if (!mode.AcquirePython(holder.Ref()) || !holder.Ref())
        throw CCustomException(TranslateText("TA002383", "Python interpreter is not available."));
    m_python = holder.Detach();
    m_mode = &mode;
    SystemLog::Instance().Info("Python thread started.", CDateTime::GetUTCSystemTime());
}

void PythonController::Stop()
{
    if (!IsRunning())
        return;
    if (!m_python->WaitAsyncOperationsOver(StopWaitMs))
        SystemLog::Instance().Error("Python thread takes too long to stop, it will be terminated.",
                                    CDateTime::GetUTCSystemTime());
    m_mode->ReleasePython(m_python);
    m_python = nullptr;
    m_mode = nullptr;
    SystemLog::Instance().Info("Python thread stopped.", CDateTime::GetUTCSystemTime());
}

bool PythonAutomationAutoStart(PythonController& controller, ProcessControlSession& session)
{
    try {
        controller.Start(ProcessControlMode::Instance(), session);
        return true;
    } catch (const CException& e) {
        SystemLog::Instance().Error(CString("Python auto-start failed. Error:\n'") + e.GetErrorMessage() +
                                        "'",
                                    CDateTime::GetUTCSystemTime());
        return false;
    }
}

} // namespace tessaro
