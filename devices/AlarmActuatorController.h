#pragma once
// AlarmActuatorController: the automation module that drives the alarm and signal outputs. While
// it runs, every live processing frame has each output of the running AlarmActuatorSet evaluated
// against the frame's condition states (AlarmActuatorSet::UpdateStates) and its value written to
// its digital DAQ port stamped with the frame's UTC time; the program-wide alarm flag follows
// whether an output of type Alarm is on, and the states with the update status are attached to
// the frame's automation record (NorvalyAutomationExtra), from which the status pane, the linked
// analysis objects and the e-mail action read them.
//
// - Every bound output is written on every processing frame, an output that was not evaluated
//   with its kept value. A failing write is logged as repeated error 64 and the other outputs are
//   still written; the alarm flag is still updated.
// - Start binds the ports (a DAQ pool share is taken only when some output has a port; every
//   binding is undone when one fails) before it publishes the set; Stop takes the set out, stops
//   following the live document, then unbinds and gives the pool back. The ports keep their last
//   values (the system-health monitor resets the outputs when automation mode stops); the alarm
//   flag is cleared by the mode's stop.
//
// AlarmActuatorsLoadAndAutoStart is the automatic start step of automation mode.
//
// Threads: Start and Stop run on the user-interface thread, OnFrameProcessed on the live-frame
// worker. m_mutex guards the set, the status and the states during an evaluation and during Start
// and Stop; the frame's records are made under it, the port writes happen after it is released
// (through references taken under it), so a slow DAQ write never blocks Stop. The listeners are
// told on the starting or stopping thread.
#include "acquisition/ThermoDocRealtimeSupply.h"
#include "acquisition/ThermoDocRealtimeSupplyEventSink.h"
#include "automation/ProcessControlMode.h"
#include "devices/AlarmActuator.h"
#include "platform/dravune/EventSource.h"
#include "platform/dravune/Lock.h"
#include "platform/dravune/RefCount.h"
#include "platform/zentaro/DAQDevicePool.h"

#include <functional>
#include <vector>

namespace tessaro {

class AlarmActuatorController;
class SettingsProfile;
class SystemLog;
class ThermoDoc;

class AlarmActuatorControllerEventSink
{
public:
    virtual ~AlarmActuatorControllerEventSink() = default;
    virtual void OnControllerStarted(AlarmActuatorController& /*controller*/) {}
    virtual void OnControllerStopped(AlarmActuatorController& /*controller*/) {}
};

class AlarmActuatorController final : public EventSourceT<AlarmActuatorControllerEventSink>,
                                      public ThermoDocRealtimeSupplyEventSink,
                                      public ProcessControlDeviceUser
{
public:
    // What the controller needs of the program; Program gives the program's.
    struct Services
    {
        // The process-control mode that lends the DAQ pool and keeps the alarm flag.
        std::function<ProcessControlMode&()> mode;
        // The live document followed while running (null: none yet).
        std::function<ThermoDoc*()> liveDocument;
        // The event log (null: nothing is logged).
        SystemLog* log = nullptr;
        // The clock of the prolong times (null: the monotonic clock). Outlives the controller.
        const TickSource* ticks = nullptr;

        static Services Program();
    };

    explicit AlarmActuatorController(Services services = Services::Program());
    // Stops first.
    ~AlarmActuatorController() override;
    AlarmActuatorController(const AlarmActuatorController&) = delete;
    AlarmActuatorController& operator=(const AlarmActuatorController&) = delete;

    // Starts with the set (not null); `wait` lets the DAQ connection wait for the device. Throws
    // CCustomException "Alarm actuators are already running." while running, and what taking the
    // pool or binding a port throws; nothing is started then.
    void Start(bool wait, const AlarmActuatorSetPtr& set);
    // Nothing when not running.
    void Stop();
    bool IsRunning() const;
    // The running set, null when stopped.
    AlarmActuatorSetPtr GetSet() const;
    // The status of the last processing frame.
    int GetUpdateStatus() const;

    // While it runs with a DAQ pool share, the controller tells the mode that it uses the outputs.
    bool UsesDAQOutputs() const override;

    // Processing frames only: evaluates and writes the outputs, sets the alarm flag and attaches
    // the states to the frame.
    void OnFrameProcessed(RealtimeSupply* supply, ProcessFrameArgs* args) override;

    // Takes each output's channel from the pool by its port name and labels it with the output's
    // name; on an exception every output is unbound again and the exception goes on.
    static void BindOutputs(DAQDevicePool& pool, const AlarmActuatorSet& set);
    static void UnbindOutputs(const AlarmActuatorSet& set);

private:
    const TickSource& Ticks() const { return m_services.ticks ? *m_services.ticks : TickSource::Steady(); }

    // A port write prepared under the mutex and made after it.
    struct PendingWrite
    {
        CRefcountPtr<DAQOutput> channel;
        bool value = false;
    };

    Services m_services;
    mutable CMutex m_mutex;
    AlarmActuatorSetPtr m_set;
    CRefcountPtr<DAQDevicePool> m_pool; // held while running when an output has a port
    int m_updateStatus = 0;
    std::vector<AlarmActuatorState> m_states;
    std::vector<PendingWrite> m_writes; // the worker's, reused from frame to frame
    ThermoDocRealtimeSupply m_follower{*this};
};

// Loads the project's alarm outputs from `section` (its "DAQActuators" section; null: none) and
// starts the controller (waiting for the DAQ device) when they hold at least one. A set that
// cannot be read is logged ("Loading alarm settings failed. Error:\n'%s'"), a failing start
// ("Alarm monitoring auto-start failed. Error:\n'%s'"); both answer false. An empty set starts
// nothing and succeeds.
bool AlarmActuatorsLoadAndAutoStart(AlarmActuatorController& controller, const SettingsProfile* section,
                                    SystemLog* log);

} // namespace tessaro
