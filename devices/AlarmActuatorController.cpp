/*
 * Runs a set of alarm outputs on the live frames. Start obtains the DAQ pool if the set has ports,
 * binds the channels, publishes set and pool under the mutex and then follows the live document.
 * For each processed frame OnFrameProcessed evaluates the set and records the result in the frame
 * under the mutex, then writes the ports and the alarm flag after releasing it. Stop takes set and
 * pool out first, which makes later frames return early, and then undoes the rest. A non-null
 * m_set is what "running" means throughout.
 */
#include "devices/AlarmActuatorController.h"

#include "acquisition/NorvalyAutomationExtra.h"
#include "acquisition/RealtimeSupplyEventSink.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlModeHolders.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/NorvalyProcessingMark.h"

#include <utility>

namespace tessaro {

AlarmActuatorController::Services AlarmActuatorController::Services::Program()
{
    Services services;
    services.mode = []() -> ProcessControlMode& { return ProcessControlMode::Instance(); };
    services.liveDocument = [] { return GetThermoDocInstance(); };
    services.log = &SystemLog::Instance();
    return services;
}

AlarmActuatorController::AlarmActuatorController(Services services)
    : EventSourceT<AlarmActuatorControllerEventSink>(false), m_services(std::move(services))
{}

AlarmActuatorController::~AlarmActuatorController()
{
    Stop();
}

void AlarmActuatorController::Start(bool wait, const AlarmActuatorSetPtr& set)
{
    // Both checks come before anything is acquired, so a refused Start leaves a running set
    // undisturbed.
    if (IsRunning())
        throw CCustomException("Alarm actuators are already running.");
    if (!set)
        throw CCustomException("No alarm outputs to start.");

    ProcessControlMode& mode = m_services.mode();
    // The pool stays with the holder until Detach. If binding throws, m_set and m_pool have not
    // been touched and the controller still counts as stopped.
    DAQDevicePoolHolder pool(mode);
    if (set->HasOutputs()) {
        mode.AcquireReadyDAQDevicePool(wait, false, true, pool.Ref());
        BindOutputs(*pool.Get(), *set);
    }
    {
        // The old states must go: an entry left at condition state 1 would hide the first rising
        // edge of the new run, and its prolong time would not start.
        CLock2 lock(&m_mutex);
        m_updateStatus = 0;
        m_states.clear();
        m_pool = pool.Detach();
        m_set = set;
    }
    if (UsesDAQOutputs())
        mode.AddDeviceUser(*this);
    // Follows the document once set, pool and channels are in place, so the first frame delivered
    // finds a complete run.
    m_follower.Enable(m_services.liveDocument ? m_services.liveDocument() : nullptr);
    if (m_services.log)
        m_services.log->Info(TranslateText("TA001818", "Alarm actuator controller started."),
                             CDateTime::GetUTCSystemTime());
    NotifySinks(&AlarmActuatorControllerEventSink::OnControllerStarted, *this);
}

void AlarmActuatorController::Stop()
{
    if (!IsRunning())
        return;
    // Taken out under the mutex, released outside it: the worker takes the live-frame source's
    // lock before this mutex, so the link is disabled only after the mutex is free again.
    AlarmActuatorSetPtr set;
    CRefcountPtr<DAQDevicePool> pool;
    {
        CLock2 lock(&m_mutex);
        set = std::exchange(m_set, nullptr);
        pool = std::exchange(m_pool, nullptr);
    }
    m_follower.Disable();
    // The local reference keeps the set alive for this, as m_set is already null. Channels are
    // dropped before the pool they came from is released.
    UnbindOutputs(*set);
    ProcessControlMode& mode = m_services.mode();
    mode.RemoveDeviceUser(*this);
    if (pool)
        mode.ReleaseDAQDevicePool(pool);
    // Sinks are told when IsRunning already answers false, and outside the mutex, so they may
    // query the controller.
    NotifySinks(&AlarmActuatorControllerEventSink::OnControllerStopped, *this);
    if (m_services.log)
        m_services.log->Info(TranslateText("TA001819", "Alarm actuator controller stopped."),
                             CDateTime::GetUTCSystemTime());
}

bool AlarmActuatorController::IsRunning() const
{
    CLock2 lock(&m_mutex);
    return m_set != nullptr;
}

// The returned reference keeps the set alive even if Stop runs right afterwards.
AlarmActuatorSetPtr AlarmActuatorController::GetSet() const
{
    CLock2 lock(&m_mutex);
    return m_set;
}

int AlarmActuatorController::GetUpdateStatus() const
{
    CLock2 lock(&m_mutex);
    return m_updateStatus;
}

bool AlarmActuatorController::UsesDAQOutputs() const
{
    CLock2 lock(&m_mutex);
    return m_pool != nullptr;
}

// Binds all ports or none. If the third port is unknown, the channels of the first two are taken
// off again before the error reaches Start. Outputs without a port are passed over and are still
// evaluated.
void AlarmActuatorController::BindOutputs(DAQDevicePool& pool, const AlarmActuatorSet& set)
{
    try {
        for (int i = 0; i < set.Count(); ++i) {
            AlarmActuator* actuator = set.GetAlarm(i);
            if (!actuator || actuator->GetOutputPort().IsEmpty())
                continue;
            CRefcountPtr<DAQOutput> channel = pool.GetDigitalOutput(actuator->GetOutputPort());
            if (!channel)
                throw CCustomException(
                    FormatString("Unknown DAQ output port '%s'.", actuator->GetOutputPort().GetString()));
            channel->SetLabel(actuator->GetDisplayName());
            actuator->SetOutputChannel(channel);
        }
    } catch (...) {
        UnbindOutputs(set);
        throw;
    }
}

void AlarmActuatorController::UnbindOutputs(const AlarmActuatorSet& set)
{
    for (int i = 0; i < set.Count(); ++i)
        if (AlarmActuator* actuator = set.GetAlarm(i))
            actuator->SetOutputChannel(nullptr);
}

void AlarmActuatorController::OnFrameProcessed(RealtimeSupply*, ProcessFrameArgs* args)
{
    if (!args || !IsProcessingFrame(args->frame.Get()))
        return;
    CThermo& frame = *args->frame;
    const std::optional<NorvalyAutomationState>& automation = frame.GetAutomationState();
    const NorvalyAutomationState* states = automation ? &*automation : nullptr;
    bool anyAlarm = false;
    {
        // Set, states and status are read and changed under one lock, so a Stop cannot take the
        // set away during the evaluation.
        CLock2 lock(&m_mutex);
        if (!m_set)
            return;
        m_set->UpdateStates(&frame, states, m_updateStatus, m_states, Ticks());
        // Channels and values are copied out so that the device writes happen without the mutex; a
        // slow port then does not hold up Start, Stop or the getters. The copied reference also
        // keeps a channel alive if Stop unbinds it meanwhile.
        m_writes.resize(m_states.size());
        for (std::size_t i = 0; i < m_states.size(); ++i) {
            const AlarmActuatorState& entry = m_states[i];
            m_writes[i].channel = entry.actuator ? entry.actuator->GetOutputChannel() : nullptr;
            m_writes[i].value = entry.actuator && entry.GetOutputValue();
            anyAlarm = anyAlarm || entry.IsAlarm();
        }
        // The frame's record is made under the mutex: a Start on the user-interface thread
        // empties the states under it. Another kind of extra data is left alone.
        if (NorvalyAutomationExtra* extra = GetOrCreateAutomationExtra(&frame)) {
            extra->alarmState = m_updateStatus;
            extra->alarmActuatorStates.resize(m_states.size());
            for (std::size_t i = 0; i < m_states.size(); ++i)
                extra->alarmActuatorStates[i] = m_states[i].MakeRecord();
        }
    }
    // Writes carry the time of the frame that caused them, not the time of writing.
    const QDateTime time = frame.UTCDateTime();
    for (PendingWrite& write : m_writes) {
        AlarmActuator::WriteOutput(write.channel.Get(), write.value, time, m_services.log);
        // Lets go of the channel while the list keeps its size for the next frame.
        write.channel = nullptr;
    }
    // Set on each evaluated frame, so the flag also falls once no output of type Alarm is on;
    // signals and invisible outputs do not raise it.
    m_services.mode().SetAlarmActive(anyAlarm);
}

// ---- Automatic start ------------------------------------------------------------------------------

bool AlarmActuatorsLoadAndAutoStart(AlarmActuatorController& controller, const SettingsProfile* section,
                                    SystemLog* log)
{
    // Without a section the set stays empty, which counts as success with nothing started. False
    // means that loading or starting failed.
    AlarmActuatorSetPtr set(new AlarmActuatorSet);
    try {
        if (section)
            set->LoadFromText(*section);
    } catch (const CException& e) {
        if (log)
            log->Error(
                FormatString("Loading alarm settings failed. Error:\n'%s'", e.GetErrorMessage().GetString()),
                CDateTime::GetUTCSystemTime());
        return false;
    }
    if (set->IsEmpty())
        return true;
    try {
        // The wait flag is passed on to the acquisition of the device pool. An unknown port
        // arrives here as an exception from Start and ends in the log.
        controller.Start(true, set);
        return true;
    } catch (const CException& e) {
        if (log)
            log->Error(
                FormatString(
                    TranslateText("TA001831", "Alarm monitoring auto-start failed. Error:\n'%s'").GetString(),
                    e.GetErrorMessage().GetString()),
                CDateTime::GetUTCSystemTime());
        return false;
    }
}

} // namespace tessaro
