/*
 * Runs a set of analog outputs from start to stop. The ports are bound first, then the set is
 * published under the mutex, and from then on each processing frame is measured against the
 * session's value source and written out. The frame path works only from the published members, so
 * a null m_set turns a late frame into one that writes nothing. Binding, unbinding, pool calls and
 * listener calls stay outside the mutex. The two free functions at the end build a set from the
 * settings and start the controller with it, turning a CException into a log entry and a false
 * result.
 */
#include "devices/AnalogActuatorController.h"

#include "acquisition/NorvalyAutomationExtra.h"
#include "acquisition/RealtimeSupplyEventSink.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlModeHolders.h"
#include "automation/ProcessControlSession.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/NorvalyProcessingMark.h"
#include "platform/zentaro/ActionMeasurementSet.h"
#include "platform/zentaro/NorvalyMeasurementWithCacheThermoProbeValueSource.h"

#include <utility>

namespace tessaro {

AnalogActuatorController::Services AnalogActuatorController::Services::Program()
{
    // The mode and the live document are looked up at each call, so they are not needed yet when
    // the services are built; the log's address is taken once, here.
    Services services;
    // The return type is spelled out because the lambda would otherwise deduce a value and try to
    // copy the mode.
    services.mode = []() -> ProcessControlMode& { return ProcessControlMode::Instance(); };
    services.liveDocument = [] { return GetThermoDocInstance(); };
    services.log = &SystemLog::Instance();
    return services;
}

AnalogActuatorController::AnalogActuatorController(Services services)
    : EventSourceT<AnalogActuatorControllerEventSink>(true), m_services(std::move(services))
{}

AnalogActuatorController::~AnalogActuatorController()
{
    // Ends the frame calls and unbinds the ports while the members they use still exist.
    Stop();
}

void AnalogActuatorController::Start(bool wait, ProcessControlSession& session,
                                     const AnalogActuatorSetPtr& set)
{
    // The mutex is not held between this check and the publishing below, so the pair relies on
    // starts and stops sharing one thread.
    if (IsRunning())
        throw CCustomException("Analog actuators are already running.");
    if (!set)
        throw CCustomException("No measurement outputs to start.");

    ProcessControlMode& mode = m_services.mode();
    DAQDevicePoolHolder pool(mode);
    if (set->HasOutputs())
        mode.AcquireReadyDAQDevicePool(wait, false, true, pool.Ref());
    // A throw here leaves m_set null, so the controller still counts as stopped and a later Start
    // can be tried.
    BindOutputs(pool.Get(), *set);

    {
        CLock2 lock(&m_mutex);
        m_session = CRefcountPtr<ProcessControlSession>(&session);
        m_pool = pool.Detach();
        m_set = set;
        m_updateStatus = 0;
        m_values.clear();
        // One value per output in set order, because UpdateOutputs addresses m_values by the
        // output's index. A null output adds no value; the sizes then differ and UpdateOutputs
        // returns early.
        for (int i = 0; i < set->Count(); ++i)
            if (const AnalogActuator* output = set->GetAnalog(i))
                m_values.push_back({output->GetName(), ActionMeasurement::Undef, output->GetOutputUnit()});
    }
    // Must follow the publishing block, since UsesDAQOutputs answers from m_pool.
    if (UsesDAQOutputs())
        mode.AddDeviceUser(*this);
    // Frames are followed only once the set, the session and the values are complete.
    m_follower.Enable(m_services.liveDocument ? m_services.liveDocument() : nullptr);
    if (m_services.log)
        m_services.log->Info(TranslateText("TA001834", "Analog actuator controller started."),
                             CDateTime::GetUTCSystemTime());
    // Told last, so a listener that calls GetSet or IsRunning already sees the running state.
    NotifySinks(&AnalogActuatorControllerEventSink::OnControllerStarted, *this);
}

void AnalogActuatorController::Stop()
{
    if (!IsRunning())
        return;
    // Taken out under the mutex, released outside it.
    CRefcountPtr<ProcessControlSession> session;
    AnalogActuatorSetPtr set;
    CRefcountPtr<DAQDevicePool> pool;
    {
        // Taking the lock waits for a frame update in progress, which holds it to its end. Later
        // frames find m_set null and write nothing, so the unbinding below cannot meet a port
        // write.
        CLock2 lock(&m_mutex);
        session = std::exchange(m_session, nullptr);
        set = std::exchange(m_set, nullptr);
        pool = std::exchange(m_pool, nullptr);
        m_updateStatus = 0;
        m_values.clear();
    }
    m_follower.Disable();
    // The local reference keeps the set alive here, although the member is already null.
    UnbindOutputs(*set);
    ProcessControlMode& mode = m_services.mode();
    mode.RemoveDeviceUser(*this);
    if (pool)
        mode.ReleaseDAQDevicePool(pool);
    NotifySinks(&AnalogActuatorControllerEventSink::OnControllerStopped, *this);
    if (m_services.log)
        m_services.log->Info(TranslateText("TA001835", "Analog actuator controller stopped."),
                             CDateTime::GetUTCSystemTime());
}

bool AnalogActuatorController::IsRunning() const
{
    CLock2 lock(&m_mutex);
    return m_set != nullptr;
}

bool AnalogActuatorController::UsesDAQOutputs() const
{
    CLock2 lock(&m_mutex);
    return m_pool != nullptr;
}

AnalogActuatorSetPtr AnalogActuatorController::GetSet() const
{
    CLock2 lock(&m_mutex);
    return m_set;
}

int AnalogActuatorController::GetUpdateStatus() const
{
    CLock2 lock(&m_mutex);
    return m_updateStatus;
}

std::vector<AnalogOutputValue> AnalogActuatorController::GetValues() const
{
    CLock2 lock(&m_mutex);
    return m_values;
}

void AnalogActuatorController::BindOutputs(DAQDevicePool* pool, const AnalogActuatorSet& set)
{
    try {
        for (int i = 0; i < set.Count(); ++i)
            if (AnalogActuator* output = set.GetAnalog(i))
                output->BindOutput(pool);
    } catch (...) {
        // Runs over the whole set, including outputs the loop had not reached, so UnbindOutput has
        // to accept an output without a binding.
        UnbindOutputs(set);
        throw;
    }
}

void AnalogActuatorController::UnbindOutputs(const AnalogActuatorSet& set)
{
    for (int i = 0; i < set.Count(); ++i)
        if (AnalogActuator* output = set.GetAnalog(i))
            output->UnbindOutput();
}

void AnalogActuatorController::OnFrameProcessed(RealtimeSupply*, ProcessFrameArgs* args)
{
    if (!args || !IsProcessingFrame(args->frame.Get()))
        return;
    CThermo& frame = *args->frame;
    int status = 0;
    std::vector<AnalogOutputValue> values;
    {
        CLock2 lock(&m_mutex);
        UpdateOutputs(frame);
        // The frame's copy is taken under the mutex: a Stop on the user-interface thread empties
        // the values under it.
        status = m_updateStatus;
        values = m_values;
    }
    // Filled from the local copies once the mutex is free. A processing frame that arrives after
    // Stop gets status 0 and no values.
    if (NorvalyAutomationExtra* extra = GetOrCreateAutomationExtra(&frame)) {
        extra->analogState = status;
        extra->analogOutputValues = std::move(values);
    }
}

void AnalogActuatorController::UpdateOutputs(CThermo& frame)
{
    if (!m_set || !m_session)
        return;
    const ThermoProbeValueSource* source = m_session->GetValueSource();
    // The index into m_values below is valid only while both counts agree.
    if (!source || int(m_values.size()) != m_set->Count())
        return;

    m_updateStatus = 0;
    const std::optional<NorvalyAutomationState>& state = frame.GetAutomationState();
    const NorvalyAutomationState* states = state ? &*state : nullptr;
    // The status is already 0 here, while m_values keeps the numbers of the last update.
    if (!m_set->IsAlterOutputsConditionMet(states))
        return;

    bool anyUpdated = false;
    bool anySkipped = false;
    const QDateTime frameTime = frame.UTCDateTime();
    for (int i = 0; i < m_set->Count(); ++i) {
        const AnalogActuator* output = m_set->GetAnalog(i);
        // A skipped output keeps its old entry in m_values and gets no port write, but it counts
        // towards the partial status.
        if (!output || !IsActuatorPanelLive(output->GetPanelIndex(), frame) ||
            !IsActuatorConditionMet(output->GetUpdateCondition(), states)) {
            anySkipped = true;
            continue;
        }
        AnalogOutputValue& value = m_values[std::size_t(i)];
        double measured = 0;
        QDateTime time;
        // A failed measurement still leads to a write and counts as updated; only a skipped output
        // lowers the status to partial.
        if (output->Measure(*source, frameTime, measured, time)) {
            value.value = output->ScaleValue(measured);
        } else {
            value.value = ActionMeasurement::Undef;
            time = QDateTime::currentDateTimeUtc();
        }
        output->WriteOutput(value.value, time, m_services.log);
        anyUpdated = true;
    }
    // With three outputs, three updates give 1, two updates and one skip give 2, and three skips
    // give 0.
    m_updateStatus = anyUpdated ? (anySkipped ? 2 : 1) : 0;
}

// ---- Automatic start ------------------------------------------------------------------------------

bool AnalogActuatorsLoad(ProcessControlSession& session, const SettingsProfile* section, SystemLog* log,
                         AnalogActuatorSetPtr& set)
{
    set = AnalogActuatorSetPtr(new AnalogActuatorSet);
    try {
        // Without a section the set stays empty and loading still succeeds;
        // AnalogActuatorsAutoStart then has nothing to start.
        if (section)
            set->LoadFromText(*section);
    } catch (const CException& e) {
        set = nullptr;
        if (log)
            log->Error(FormatString("Loading measurement outputs settings failed. Error:\n'%s'",
                                    e.GetErrorMessage().GetString()),
                       CDateTime::GetUTCSystemTime());
        return false;
    }
    // Done only after a successful load, so a set that failed to load adds nothing to the
    // session's measurements.
    if (ActionMeasurementSet* measurements = session.GetMeasurementSet())
        set->AddMeasurements(*measurements);
    return true;
}

bool AnalogActuatorsAutoStart(AnalogActuatorController& controller, ProcessControlSession& session,
                              const AnalogActuatorSetPtr& set, SystemLog* log)
{
    if (!set || set->IsEmpty())
        return true;
    try {
        // Waiting is requested here, so this call can block its thread until the device pool is
        // ready.
        controller.Start(true, session, set);
        return true;
    } catch (const CException& e) {
        if (log)
            log->Error(
                FormatString(TranslateText("TA001846", "Measurement outputs: auto-start failed. Error:\n'%s'")
                                 .GetString(),
                             e.GetErrorMessage().GetString()),
                CDateTime::GetUTCSystemTime());
        return false;
    }
}

} // namespace tessaro
