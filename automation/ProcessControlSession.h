#pragma once
// ProcessControlSession: one automation configuration in memory: the project's conditions,
// measurements and action routines as engine sets, the name space in which they find each other
// (CalvetroActionSurrounding), and what the modules share while automation mode runs: a background
// worker, named user data, the probed document copies, the measurement value source, the pan-tilt
// patrol, the measurement history and the probe temperature buffers, and the parties that need
// filtered frames.
//
// The measurement history (GetMeasurementCache) is taken once per session from the measurement
// cache owner, under the current project's name, long enough for the longest time shift of the
// conditions and measurements. When the current document has a live supply, the history's
// capacity is checked against the supply's processing frame rate then; a history too short only
// writes three entries to the event log.
//
// Clear empties the session for reuse when automation stops: the conditions, the measurements and
// the run-time data go; the routines, the filtered-image users and the surrounding stay.
//
// Reference counted. Created and cleared on the user-interface thread. The filtered-image users
// are guarded by their own mutex: the streamers register from their threads while the condition
// monitor asks on the live-frame worker thread. Everything else belongs to the user-interface
// thread or to the modules' own locks.
#include "automation/CalvetroActionSurrounding.h"
#include "platform/dravune/AsyncWorker.h"
#include "platform/dravune/CUserDataContainer.h"
#include "platform/dravune/DiagramInterfaces.h"
#include "platform/dravune/IUserData.h"
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"

#include <cstddef>
#include <functional>
#include <mutex>
#include <set>

namespace tessaro {

class ActionConditionSet;
class ActionMeasurementSet;
class ActionRoutineSet;
class NorvalyAutomationCache;
class NorvalyMeasurementWithCacheThermoProbeValueSource;
class ProcessControlMode;
class PTZPatrol;
class SystemLog;
class ThermoDocProbedData;
class ThermoDocProbedDataCopy;
class ThermoDocProbeTempBuffer;
class ThermoProbeMeasurementCache;

class ProcessControlSession final : public IRefCounterT<CRefCountMultiThreadModel>,
                                    public IUserData,
                                    public IDestroyable
{
public:
    // The operations waiting on the background worker at most (AsyncWorker's bound).
    static constexpr int WorkerQueueBound = 10;

    // Where the session takes its measurement history and what the capacity check reads.
    struct CacheAccess
    {
        // Owns the histories by project name (the process-control mode's); null: no history.
        ThermoProbeMeasurementCache* owner = nullptr;
        // The current project's name.
        std::function<CString()> projectName;
        // The processing frames per second of the current document's live supply; 0 when there is
        // none (no capacity check then).
        std::function<double()> processingFps;
        // The event log that receives the capacity warning.
        SystemLog* log = nullptr;
    };
    // The program's: the current project (Project), the current thermal document's live supply
    // and the program's event log, with `owner`'s histories.
    static CacheAccess ProgramCacheAccess(ThermoProbeMeasurementCache* owner);

    // An empty session without a measurement history.
    ProcessControlSession();
    explicit ProcessControlSession(CacheAccess access);
    ~ProcessControlSession() override;
    ProcessControlSession(const ProcessControlSession&) = delete;
    ProcessControlSession& operator=(const ProcessControlSession&) = delete;

    // Empties the conditions and measurements and drops the run-time data (see above).
    void Clear();

    // The project's conditions (section "Conditions") into the condition set; a failure is logged
    // and answers false.
    bool LoadConditions();
    // Starts the condition monitor of the process-control mode with this session (waits allowed);
    // a failure is logged and answers false.
    bool AutoStartConditionMonitor();
    // As above with the monitor of that mode (the program's is ProcessControlMode::Instance).
    bool AutoStartConditionMonitor(ProcessControlMode& mode);
    // The project's action routines (section "Actions") into the routine set, then, when there
    // are any, starts the action-routine controller with this session; a failure is logged and
    // answers false.
    bool LoadAndStartActions();
    // As above with the controller of that mode.
    bool LoadAndStartActions(ProcessControlMode& mode);

    void AddFilteredImageUser(const void* key);
    // The number of keys removed: 0 or 1.
    int RemoveFilteredImageUser(const void* key);
    bool HasFilteredImageUsers() const;

    // The session's measurement history, taken (and checked) on the first call; null without an
    // owner.
    void GetMeasurementCache(CRefcountPtr<NorvalyAutomationCache>& cache);
    // The probe temperature buffers of the condition monitor and the streamers, and of the Python
    // action; each made on first request.
    CRefcountPtr<ThermoDocProbeTempBuffer> GetProbeTempBuffer();
    CRefcountPtr<ThermoDocProbeTempBuffer> GetPythonProbeTempBuffer();

    AsyncWorker& GetWorker() { return m_worker; }
    CUserDataContainer& GetUserData() { return m_userData; }
    CUserDataContainer& GetUserData2() { return m_userData2; }
    const CRefcountPtr<ThermoDocProbedDataCopy>& GetProbedDocCopy() const { return m_probedDocCopy; }
    void SetProbedDocCopy(const CRefcountPtr<ThermoDocProbedDataCopy>& copy);
    const CRefcountPtr<ThermoDocProbedData>& GetPythonProbedCopy() const { return m_pythonProbedCopy; }
    void SetPythonProbedCopy(const CRefcountPtr<ThermoDocProbedData>& copy);
    // The condition monitor's value source: not owned, the monitor creates and deletes it.
    NorvalyMeasurementWithCacheThermoProbeValueSource* GetValueSource() const { return m_valueSource; }
    void SetValueSource(NorvalyMeasurementWithCacheThermoProbeValueSource* source) { m_valueSource = source; }
    const CRefcountPtr<PTZPatrol>& GetPatrol() const { return m_patrol; }
    void SetPatrol(const CRefcountPtr<PTZPatrol>& patrol);
    ActionConditionSet* GetConditionSet() const { return m_conditions; }
    ActionMeasurementSet* GetMeasurementSet() const { return m_measurements; }
    ActionRoutineSet* GetRoutineSet() const { return m_routines; }
    CalvetroActionSurrounding& GetSurrounding() { return m_surrounding; }

private:
    void CheckMeasurementCacheCapacity(const NorvalyAutomationCache& cache) const;

    CacheAccess m_access;
    AsyncWorker m_worker{WorkerQueueBound};
    CUserDataContainer m_userData;
    CUserDataContainer m_userData2;
    CRefcountPtr<ThermoDocProbedDataCopy> m_probedDocCopy;
    CRefcountPtr<ThermoDocProbedData> m_pythonProbedCopy;
    NorvalyMeasurementWithCacheThermoProbeValueSource* m_valueSource = nullptr;
    CRefcountPtr<PTZPatrol> m_patrol;
    CRefcountPtr<ActionConditionSet> m_conditions;
    CRefcountPtr<ActionMeasurementSet> m_measurements;
    CRefcountPtr<ActionRoutineSet> m_routines;
    mutable std::mutex m_filteredUsersMutex; // guards m_filteredUsers
    std::set<const void*> m_filteredUsers;
    CalvetroActionSurrounding m_surrounding{*this};
    CRefcountPtr<NorvalyAutomationCache> m_cache;
    CRefcountPtr<ThermoDocProbeTempBuffer> m_probeTempBuffer;
    CRefcountPtr<ThermoDocProbeTempBuffer> m_pythonProbeTempBuffer;
};

} // namespace tessaro
