/*
 * Turns condition events into routine executions and carries them from the worker to the
 * user-interface thread. OnConditionTriggered fills m_pending, OnProcessFrame gives the pending
 * executions each pass and at pass 2 moves the ready ones into the frame's record, and
 * OnFrameDelivered takes them out and runs them. Start and Stop frame this work: m_routines is set
 * exactly while running and m_mutex guards it together with the pending list. Calls into a single
 * execution go through Guarded, so one that throws is logged and the loop goes on.
 */
#include "automation/ActionRoutineController.h"

#include "acquisition/NorvalyAutomationExtra.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "automation/ActionFunctionMonitor.h"
#include "automation/CalvetroActionRoutine.h"
#include "automation/CatchingCall.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlModeHolders.h"
#include "automation/ProcessControlSession.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/CDateTime.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/NorvalyProcessingMark.h"
#include "platform/zentaro/ActionFunction.h"
#include "platform/zentaro/ActionRoutineExe.h"
#include "platform/zentaro/ActionRoutineSet.h"
#include "platform/zentaro/PTZDevice.h"
#include "platform/zentaro/Python.h"

#include <utility>

namespace tessaro {

namespace {

// The event-log id of failures in the automation's frame work (aggregated by text).
constexpr int FrameWorkErrorId = 64;

// Runs the work; what it throws goes to the event log as a repeated error, so that one failing
// execution keeps neither the others nor the frame from going on.
template <class Work>
void Guarded(Work&& work)
{
    CString text;
    if (!CatchingCall(work, "Unknown error in an action routine.", text))
        SystemLog::Instance().RepeatedError(FrameWorkErrorId, text, CDateTime::GetUTCSystemTime());
}

} // namespace

ActionRoutineController::ActionRoutineController(ProcessControlMode& mode) : m_mode(mode) {}

ActionRoutineController::~ActionRoutineController()
{
    Stop();
}

void ActionRoutineController::Start(bool wait, ProcessControlSession& session)
{
    // Checked before a device is requested, so a second Start leaves the running session and its
    // shares untouched.
    if (IsRunning())
        throw CCustomException("Action routines are already running.");
    const CRefcountPtr<ActionRoutineSet> routines = session.GetRoutineSet();
    // Each share goes back when the start fails before the controller keeps it.
    PTZDeviceHolder panTilt(m_mode);
    PythonInterpreterHolder python(m_mode);
    if (routines->CheckTraitPresent(ActionRoutine::TraitPanTilt))
        m_mode.ConnectPTZDevice(wait, panTilt.Ref());
    // The interpreter is requested only when a routine has the Python trait; otherwise the holder
    // stays empty and io.python is null.
    if (routines->CheckTraitPresent(ActionRoutine::TraitPython) && !m_mode.GetPython(python.Ref()))
        throw CCustomException(TranslateText("TA002383", "Python interpreter is not available."));

    ActionIO io;
    io.panTilt = panTilt.Get();
    io.python = python.Get();
    routines->Activate(io);
    {
        const CLock2 lock(m_mutex);
        // The members are set only after Activate has succeeded, so a throw above leaves the
        // controller not running. Detach moves each share out of its holder, and from here Stop
        // gives it back.
        m_session = &session;
        m_routines = routines;
        m_ptzDevice = panTilt.Detach();
        m_python = python.Detach();
    }
    // Subscribed last and outside the mutex, so the first event already finds m_routines set.
    m_mode.GetConditionMonitor().GetEventSource().AddSink(*this);
    m_follower.Enable(GetThermoDocInstance());
    SystemLog::Instance().Info(TranslateText("TA002272", "Action controller started."),
                               CDateTime::GetUTCSystemTime());
}

void ActionRoutineController::Stop()
{
    CRefcountPtr<ActionRoutineSet> routines;
    CRefcountPtr<PTZDevice> panTilt;
    CRefcountPtr<Python> python;
    {
        // Everything is taken out under the lock and worked on after it; an event arriving in
        // between sees a null m_routines and an empty pending list and does nothing.
        const CLock2 lock(m_mutex);
        if (!m_routines)
            return;
        m_session = nullptr;
        routines = std::exchange(m_routines, nullptr);
        m_pending.clear();
        panTilt = std::exchange(m_ptzDevice, nullptr);
        python = std::exchange(m_python, nullptr);
    }
    routines->Deactivate();
    // Leaving the supply waits for a worker pass in progress, and that pass needs m_mutex, so
    // holding the mutex here could deadlock.
    m_follower.Disable();
    m_mode.GetConditionMonitor().GetEventSource().RemoveSink(*this);
    m_mode.ReleasePTZDevice(panTilt);
    m_mode.ReleasePython(python);
    SystemLog::Instance().Info(TranslateText("TA002273", "Action controller stopped."),
                               CDateTime::GetUTCSystemTime());
}

bool ActionRoutineController::IsRunning() const
{
    const CLock2 lock(m_mutex);
    return m_routines != nullptr;
}

void ActionRoutineController::OnConditionTriggered(ActionFunction* condition)
{
    const CLock2 lock(m_mutex);
    if (!m_routines || !condition)
        return;
    for (int i = 0; i < m_routines->Count(); ++i) {
        const auto* routine = dynamic_cast<const CalvetroActionRoutine*>(m_routines->GetRoutine(i));
        if (!routine || !IsSameActionFunction(routine->TriggerCondition(), condition->GetName()))
            continue;
        // Guarded per routine: when creating one execution throws, the later routines with the
        // same trigger still get theirs. A false result adds nothing.
        Guarded([&] {
            CRefcountPtr<ActionRoutineExe> execution;
            if (routine->CreateExecution(m_session, execution))
                m_pending.push_back(execution);
        });
    }
}

void ActionRoutineController::OnProcessFrame(RealtimeSupply* supply, ProcessFrameArgs* args)
{
    if (!args || !IsProcessingFrame(args->frame.Get()))
        return;
    CThermo* frame = args->frame.Get();
    const CLock2 lock(m_mutex);
    for (const CRefcountPtr<ActionRoutineExe>& pending : m_pending)
        if (auto* execution = dynamic_cast<CalvetroActionRoutineExe*>(pending.Get()))
            Guarded([&] { execution->OnProcessFramePass(args->pass, supply, frame); });
    // Before pass 2 the list stays as it is, so the same executions see the frame's next pass.
    if (args->pass != 2)
        return;
    m_ready.clear();
    for (const CRefcountPtr<ActionRoutineExe>& pending : m_pending) {
        auto* execution = dynamic_cast<CalvetroActionRoutineExe*>(pending.Get());
        // Stays false when IsReady throws, so a failing execution is dropped with those not ready.
        bool ready = false;
        if (execution)
            Guarded([&] { ready = execution->IsReady(1); });
        if (ready)
            m_ready.emplace_back(execution);
    }
    // The ready ones survive this because m_ready holds its own references.
    m_pending.clear();
    if (m_ready.empty())
        return;
    // The swap hands the list over without copying. The clear below releases what the record held
    // before or, without a record, the ready executions themselves, unrun.
    if (NorvalyAutomationExtra* extra = GetOrCreateAutomationExtra(frame))
        m_ready.swap(extra->executions);
    m_ready.clear();
}

void ActionRoutineController::OnFrameDelivered(RealtimeSupply* supply, DeliveredFrame* delivered)
{
    NorvalyAutomationExtra* extra = delivered ? NorvalyAutomationExtra::Of(delivered->frame.Get()) : nullptr;
    if (!extra || extra->executions.empty())
        return;
    // Taken off the frame first: each execution runs once, whatever a run does meanwhile.
    const std::vector<CalvetroActionRoutineExePtr> executions = std::exchange(extra->executions, {});
    ThermoDoc* document = m_follower.GetAttachedDocument();
    for (const CalvetroActionRoutineExePtr& execution : executions)
        Guarded([&] { execution->Run(supply, document, delivered->frame.Get()); });
}

} // namespace tessaro
