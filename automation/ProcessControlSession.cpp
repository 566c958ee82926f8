/*
 * Holds the state of one automation configuration and does the steps that need it: reading
 * conditions and routines from the project, and handing this session to the condition monitor and
 * the routine controller. Settings flow from the project's sections into the sets built by the
 * constructor; the controllers then receive the session itself. A CException from reading a set or
 * starting a controller becomes an event log entry and the answer false, so the caller decides
 * whether to go on. The measurement history is taken late, on request, because its length depends
 * on the conditions and measurements present by then.
 */
#include "automation/ProcessControlSession.h"

#include "acquisition/RealtimeSupply.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "app/Project.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "automation/ActionFunctionMonitor.h"
#include "automation/ActionRoutineController.h"
#include "automation/CalvetroActionRoutineFactory.h"
#include "automation/ConditionSetStorage.h"
#include "automation/ProcessControlMode.h"
#include "automation/RoutineSetStorage.h"
#include "automation/ThermoProbeMeasurementCache.h"
#include "corrections/ThermoDocProbedDataCopy.h"
#include "document/ThermoDoc.h"
#include "filters/ThermoDocProbedData.h"
#include "platform/dravune/CDateTime.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/NorvalyAutomationCache.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionMeasurementSet.h"
#include "platform/zentaro/ActionRoutineSet.h"
#include "platform/zentaro/PTZPatrol.h"
#include "platform/zentaro/RealtimeFactory.h"

#include <algorithm>
#include <utility>

namespace tessaro {

namespace {

double CurrentProcessingFps()
{
    // Each missing link, be it the document or its live supply, ends in 0.0, which
    // CheckMeasurementCacheCapacity takes as "no check".
    const ThermoDoc* document = GetThermoDocInstance();
    const RealtimeSupply* supply = document ? GetRealtimeSupply(*document) : nullptr;
    return supply ? supply->GetProcessingFps() : 0.0;
}

// Works on the caller's own member through the reference, so the buffer made on the first call is
// found again by later ones until Clear drops it.
CRefcountPtr<ThermoDocProbeTempBuffer>& GetOrCreate(CRefcountPtr<ThermoDocProbeTempBuffer>& buffer)
{
    if (!buffer)
        buffer = new ThermoDocProbeTempBuffer();
    return buffer;
}

} // namespace

ProcessControlSession::CacheAccess
ProcessControlSession::ProgramCacheAccess(ThermoProbeMeasurementCache* owner)
{
    // Project name and frame rate are stored as functions, not values: they are asked when the
    // history is taken, so a project or supply that changed after the session was built still
    // counts.
    CacheAccess access;
    access.owner = owner;
    access.projectName = [] { return Project::Instance().GetName(); };
    access.processingFps = CurrentProcessingFps;
    access.log = &SystemLog::Instance();
    return access;
}

// A default CacheAccess has a null owner, so GetMeasurementCache yields null for such a session.
ProcessControlSession::ProcessControlSession() : ProcessControlSession(CacheAccess()) {}

// The three sets are made once and not replaced afterwards; Clear empties two of them in place.
// The plain pointers from GetConditionSet and its siblings therefore stay valid as long as the
// session lives.
ProcessControlSession::ProcessControlSession(CacheAccess access)
    : m_access(std::move(access)), m_conditions(new ActionConditionSet()),
      m_measurements(new ActionMeasurementSet()), m_routines(new ActionRoutineSet())
{}

ProcessControlSession::~ProcessControlSession() = default;

void ProcessControlSession::Clear()
{
    m_conditions->Clear();
    m_measurements->Clear();
    // Dropping the pointer makes the next GetMeasurementCache take a history anew, with a span
    // that fits the sets of that time.
    m_cache = nullptr;
    m_probedDocCopy = nullptr;
    // Only forgotten, not deleted, since the condition monitor owns it.
    m_valueSource = nullptr;
    m_pythonProbedCopy = nullptr;
    m_probeTempBuffer = nullptr;
    m_pythonProbeTempBuffer = nullptr;
    m_patrol = nullptr;
    m_userData2.RemoveAll();
    m_userData.RemoveAll();
}

void ProcessControlSession::AddFilteredImageUser(const void* key)
{
    const std::lock_guard lock(m_filteredUsersMutex);
    // A set keeps a key once and does not count it: two adds with the same key are ended by a
    // single remove, so each user needs a key of its own.
    m_filteredUsers.insert(key);
}

int ProcessControlSession::RemoveFilteredImageUser(const void* key)
{
    const std::lock_guard lock(m_filteredUsersMutex);
    return int(m_filteredUsers.erase(key));
}

bool ProcessControlSession::HasFilteredImageUsers() const
{
    const std::lock_guard lock(m_filteredUsersMutex);
    return !m_filteredUsers.empty();
}

// Call this only after the conditions and measurements are in their sets. The span is worked out
// when the history is taken and then kept until Clear, so a condition added later with a longer
// time shift does not lengthen it. If the owner delivers nothing, m_cache stays null and the next
// call tries again.
void ProcessControlSession::GetMeasurementCache(CRefcountPtr<NorvalyAutomationCache>& cache)
{
    if (!m_cache && m_access.owner) {
        // One history serves both sets, so the longer need wins: 30 seconds for the measurements
        // and 120 for the conditions give a span of 120 seconds.
        const double seconds =
            std::max(m_measurements->GetMaxPastMeasurementTime(), m_conditions->GetMaxPastMeasurementTime());
        const CString project = m_access.projectName ? m_access.projectName() : CString();
        m_access.owner->GetCache(project, CDateTimeSpan::Seconds(seconds), m_cache);
        if (m_cache)
            CheckMeasurementCacheCapacity(*m_cache);
    }
    cache = m_cache;
}

void ProcessControlSession::CheckMeasurementCacheCapacity(const NorvalyAutomationCache& cache) const
{
    const double fps = m_access.processingFps ? m_access.processingFps() : 0.0;
    // Written as a negated comparison so that a NaN rate is turned away together with zero and
    // negative ones.
    if (!(fps > 0.0) || !m_access.log)
        return;
    int needed = 0;
    // Also fills in the record count that the second log entry reports.
    if (cache.IsEnoughCapacity(fps, &needed))
        return;
    // One time stamp is taken for all three entries, so they carry the same time in the log.
    const CDateTime now = CDateTime::GetUTCSystemTime();
    m_access.log->Warning(TranslateText("TA002419",
                                        "Measurement history capacity is not big enough to keep data "
                                        "for the time shifts used in this project."),
                          now);
    m_access.log->Info(
        FormatString(TranslateText("TA002420", "Current maximum record count is %d and %d records "
                                               "are needed.")
                         .GetString(),
                     cache.GetMaxRecords(), needed),
        now);
    m_access.log->Info(
        FormatString(TranslateText("TA002421", "Please use shorter time shifts or increase history "
                                               "capacity in the application ini file (%s).")
                         .GetString(),
                     ThermoProbeMeasurementCache::MaxBufferSizeKey),
        now);
}

CRefcountPtr<ThermoDocProbeTempBuffer> ProcessControlSession::GetProbeTempBuffer()
{
    return GetOrCreate(m_probeTempBuffer);
}

CRefcountPtr<ThermoDocProbeTempBuffer> ProcessControlSession::GetPythonProbeTempBuffer()
{
    return GetOrCreate(m_pythonProbeTempBuffer);
}

void ProcessControlSession::SetProbedDocCopy(const CRefcountPtr<ThermoDocProbedDataCopy>& copy)
{
    m_probedDocCopy = copy;
}

void ProcessControlSession::SetPythonProbedCopy(const CRefcountPtr<ThermoDocProbedData>& copy)
{
    m_pythonProbedCopy = copy;
}

void ProcessControlSession::SetPatrol(const CRefcountPtr<PTZPatrol>& patrol)
{
    m_patrol = patrol;
}

// ---- Conditions --------------------------------------------------------------------------------

bool ProcessControlSession::LoadConditions()
{
    try {
        // Factory and section are fetched inside the try block, so a CException from either is
        // logged like one from the reading itself.
        const ActionConditionFactory& factory = RealtimeFactory::Instance().GetActionConditionFactory();
        const CRefcountPtr<SettingsProfile> section = Project::Instance().GetSection(ConditionSetSection);
        ReadConditionSet(*section, *m_conditions, factory);
        return true;
    } catch (const CException& error) {
        SystemLog::Instance().Error(
            FormatString("Loading conditions failed. Error:\n'%s'", error.GetErrorMessage().GetString()),
            CDateTime::GetUTCSystemTime());
        return false;
    }
}

bool ProcessControlSession::AutoStartConditionMonitor()
{
    // Convenience for the program's single mode; the work is in the overload below.
    return AutoStartConditionMonitor(ProcessControlMode::Instance());
}

bool ProcessControlSession::AutoStartConditionMonitor(ProcessControlMode& mode)
{
    try {
        mode.GetConditionMonitor().Start(true, *this);
        return true;
    } catch (const CException& error) {
        SystemLog::Instance().Error(
            FormatString(
                TranslateText("TA001806", "Condition monitor auto-start failed. Error:\n'%s'").GetString(),
                error.GetErrorMessage().GetString()),
            CDateTime::GetUTCSystemTime());
        return false;
    }
}

// ---- Action routines ----------------------------------------------------------------------------

bool ProcessControlSession::LoadAndStartActions()
{
    return LoadAndStartActions(ProcessControlMode::Instance());
}

bool ProcessControlSession::LoadAndStartActions(ProcessControlMode& mode)
{
    const CRefcountPtr<SettingsProfile> section = Project::Instance().GetSection(ActionsSectionName);
    const CRefcountPtr<CalvetroActionRoutineFactory> factory(new CalvetroActionRoutineFactory());
    try {
        ReadRoutineSet(*factory, *section, *m_routines);
    } catch (const CException& e) {
        SystemLog::Instance().Error(
            FormatString("Loading actions failed. Error:\n'%s'", e.GetErrorMessage().GetString()),
            CDateTime::GetUTCSystemTime());
        return false;
    }
    // A project without routines is a success, and the controller is left alone.
    if (m_routines->Count() == 0)
        return true;
    // A second try block, so that the log tells a controller that would not start from a set that
    // could not be read.
    try {
        mode.GetActionRoutineController().Start(true, *this);
    } catch (const CException& e) {
        SystemLog::Instance().Error(
            FormatString(
                TranslateText("TA002211", "Actions controller auto-start failed. Error:\n'%s'").GetString(),
                e.GetErrorMessage().GetString()),
            CDateTime::GetUTCSystemTime());
        return false;
    }
    return true;
}

} // namespace tessaro
