#include "automation/ActionRoutineController.h"

#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlSession.h"
#include "platform/framework/Exceptions.h"
#include "platform/zentaro/ActionRoutineExe.h"
#include "platform/zentaro/ActionRoutineSet.h"
#include "platform/zentaro/PTZDevice.h"
#include "platform/zentaro/Python.h"

namespace tessaro {

ActionRoutineController::ActionRoutineController(ProcessControlMode& mode) : m_mode(mode) {}

ActionRoutineController::~ActionRoutineController()
{
    Stop();
}

void ActionRoutineController::Start(bool /*wait*/, ProcessControlSession& session)
{
    const CLock2 lock(m_mutex);
    if (m_routines)
        throw CCustomException("Action routines are already running.");
    m_session = &session;
    m_routines = session.GetRoutineSet();
}

void ActionRoutineController::Stop()
{
    const CLock2 lock(m_mutex);
    m_session = nullptr;
    m_routines = nullptr;
    m_pending.clear();
}

bool ActionRoutineController::IsRunning() const
{
    const CLock2 lock(m_mutex);
    return m_routines != nullptr;
}

void ActionRoutineController::OnConditionTriggered(ActionFunction* /*condition*/) {}

void ActionRoutineController::OnProcessFrame(RealtimeSupply* /*supply*/, ProcessFrameArgs* /*args*/) {}

void ActionRoutineController::OnFrameDelivered(RealtimeSupply* /*supply*/, DeliveredFrame* /*frame*/) {}

} // namespace tessaro
