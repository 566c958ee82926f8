#pragma once
// AnalogActuatorController: the automation module that drives the measurement outputs. While it
// runs, every live processing frame has each output of the running AnalogActuatorSet measured
// (the session's measurement value source), scaled and written to its analog DAQ port stamped
// with the measurement's time, and the values with an update status are attached to the frame's
// automation record (NorvalyAutomationExtra), from which the status pane and the e-mail action
// read them.
//
// Per processing frame (UpdateOutputs): nothing happens unless the controller runs with a session
// that has a value source. Status 0 and nothing written when the set's general update condition
// is not met (the values keep their last contents). Otherwise each output whose panel is live and
// whose personal update condition is met is measured (no value: ActionMeasurement::Undef, stamped
// now), scaled and written; the others keep their last values. Status: 1 all updated, 2 some, 0
// none. A failing port write is logged as repeated error 64 and the other outputs are still
// written.
//
// Start binds the ports of the set (a DAQ pool share is taken only when some output has a port;
// every binding is undone when one fails) before it publishes the set; Stop takes the set out,
// stops following the live document, then unbinds and gives the pool back. The ports keep their
// last values (the system-health monitor resets the outputs when automation mode stops).
//
// AnalogActuatorsLoad and AnalogActuatorsAutoStart are the two steps of the automatic start of
// automation mode that belong to the measurement outputs.
//
// Threads: Start, Stop and the loading steps run on the user-interface thread, OnFrameProcessed on
// the live-frame worker. m_mutex guards the session, the set, the status and the values; it is
// held for a whole frame update, port writes included, and the frame's record gets a copy of the
// values taken under it (a Stop running meanwhile cannot tear the copy). The listeners are told
// on the starting or stopping thread.
#include "acquisition/ThermoDocRealtimeSupply.h"
#include "acquisition/ThermoDocRealtimeSupplyEventSink.h"
#include "automation/ProcessControlMode.h"
#include "devices/AnalogActuator.h"
#include "platform/dravune/EventSource.h"
#include "platform/dravune/Lock.h"
#include "platform/dravune/RefCount.h"
#include "platform/zentaro/DAQDevicePool.h"

#include <functional>
#include <vector>

namespace tessaro {

class AnalogActuatorController;
class ProcessControlSession;
class SystemLog;
class ThermoDoc;

class AnalogActuatorControllerEventSink
{
public:
    virtual ~AnalogActuatorControllerEventSink() = default;
    virtual void OnControllerStarted(AnalogActuatorController& /*controller*/) {}
    virtual void OnControllerStopped(AnalogActuatorController& /*controller*/) {}
};

class AnalogActuatorController final : public EventSourceT<AnalogActuatorControllerEventSink>,
                                       public ThermoDocRealtimeSupplyEventSink,
                                       public ProcessControlDeviceUser
{
public:
    // What the controller needs of the program; Program gives the program's.
    struct Services
    {
        // The process-control mode that lends the DAQ pool.
        std::function<ProcessControlMode&()> mode;
        // The live document followed while running (null: none yet).
        std::function<ThermoDoc*()> liveDocument;
        // The event log (null: nothing is logged).
        SystemLog* log = nullptr;

        static Services Program();
    };

    explicit AnalogActuatorController(Services services = Services::Program());
    // Stops first.
    ~AnalogActuatorController() override;
    AnalogActuatorController(const AnalogActuatorController&) = delete;
    AnalogActuatorController& operator=(const AnalogActuatorController&) = delete;

    // Starts with the set (not null) and the session; `wait` lets the DAQ connection wait for the
    // device. Throws CCustomException "Analog actuators are already running." while running, and
    // what taking the pool or binding a port throws; nothing is started then.
    void Start(bool wait, ProcessControlSession& session, const AnalogActuatorSetPtr& set);
    // Nothing when not running.
    void Stop();
    bool IsRunning() const;
    // The running set, null when stopped.
    AnalogActuatorSetPtr GetSet() const;
    // The status and the values of the last processing frame (copies).
    int GetUpdateStatus() const;
    std::vector<AnalogOutputValue> GetValues() const;

    // While it runs with a DAQ pool share, the controller tells the mode that it uses the outputs.
    bool UsesDAQOutputs() const override;

    // Processing frames only: updates the outputs, then attaches status and values to the frame.
    void OnFrameProcessed(RealtimeSupply* supply, ProcessFrameArgs* args) override;

    // Sets every output's port from the pool (null: none) and its output range; on an exception
    // every output is unbound again and the exception goes on.
    static void BindOutputs(DAQDevicePool* pool, const AnalogActuatorSet& set);
    static void UnbindOutputs(const AnalogActuatorSet& set);

private:
    // With m_mutex held.
    void UpdateOutputs(CThermo& frame);

    Services m_services;
    mutable CMutex m_mutex;
    CRefcountPtr<ProcessControlSession> m_session;
    AnalogActuatorSetPtr m_set;
    CRefcountPtr<DAQDevicePool> m_pool; // held while running when an output has a port
    int m_updateStatus = 0;
    std::vector<AnalogOutputValue> m_values;
    ThermoDocRealtimeSupply m_follower{*this};
};

// Loads the project's measurement outputs (section "DAQAnalogActuators" of `section`) into a new
// set, and adds their measurements to the session's measurement set. A set that cannot be read is
// logged ("Loading measurement outputs settings failed. Error:\n'%s'") and answers false (`set`
// null).
bool AnalogActuatorsLoad(ProcessControlSession& session, const SettingsProfile* section, SystemLog* log,
                         AnalogActuatorSetPtr& set);
// Starts the controller with the set (waiting for the DAQ device) when it holds outputs; a failure
// is logged ("Measurement outputs: auto-start failed. Error:\n'%s'") and answers false. An empty
// or missing set starts nothing and succeeds.
bool AnalogActuatorsAutoStart(AnalogActuatorController& controller, ProcessControlSession& session,
                              const AnalogActuatorSetPtr& set, SystemLog* log);

} // namespace tessaro
