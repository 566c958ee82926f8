/*
 * Evaluates a session's measurements and conditions on the frames of the followed live document.
 * Start activates both sets and attaches the document; the supply then calls OnProcessFrame, and
 * the results end up in the frame's automation state and, for measured frames, in the measurement
 * cache. Frames are skipped until EnableProcessing sets the flag that Stop clears. m_mutex guards
 * the session, the document and the flag, and is held while a frame is evaluated; joining or
 * leaving the supply and announcing a start, stop or document happen outside it.
 */
#include "automation/ActionFunctionMonitor.h"

#include "acquisition/RealtimeSupply.h"
#include "acquisition/ThermoDocLiveSource.h"
#include "analysis/AnaObject.h"
#include "analysis/AnalysisObjects.h"
#include "app/AppMessageTypes.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "automation/ProcessControlMode.h"
#include "automation/ProcessControlModeHolders.h"
#include "automation/ProcessControlSession.h"
#include "corrections/ThermoDocProbedDataCopy.h"
#include "document/ThermoDoc.h"
#include "filters/AnaFilterList.h"
#include "filters/FilterClassTable.h"
#include "filters/ThermoDocProbedData.h"
#include "platform/dravune/CDateTime.h"
#include "platform/framework/Exceptions.h"
#include "platform/norvaly/NorvalyAutomationCache.h"
#include "platform/norvaly/NorvalyProcessingMark.h"
#include "platform/zentaro/ActionConditionSet.h"
#include "platform/zentaro/ActionMeasurementSet.h"
#include "platform/zentaro/DAQDevicePool.h"
#include "platform/zentaro/NorvalyMeasurementWithCacheThermoProbeValueSource.h"
#include "platform/zentaro/PTZDevice.h"
#include "platform/zentaro/Python.h"
#include "probes/ProbedThermoDoc.h"

#include <exception>
#include <utility>

namespace tessaro {

namespace {

// The event-log id of the monitor's aggregated errors.
constexpr int ErrorId = 64;

void LogRepeatedError(const char* what)
{
    SystemLog::Instance().RepeatedError(ErrorId, CString(what), CDateTime::GetUTCSystemTime());
}

// Runs the work and writes what it throws to the event log.
template <class Work>
void Guarded(Work&& work)
{
    // Nothing thrown gets past this point, because the callers are callbacks of the supply, the
    // message list and the condition set, which must be able to go on with the next frame or
    // message.
    try {
        work();
    } catch (const std::exception& error) {
        LogRepeatedError(error.what());
    } catch (...) {
        LogRepeatedError("unknown error");
    }
}

// The frame's time in seconds, the time base of the value source and the history.
double FrameSeconds(const CThermo& frame)
{
    // Converted before the division, so the milliseconds survive: 1500 ms becomes 1.5.
    return double(frame.UTCDateTime().toMSecsSinceEpoch()) / 1000.0;
}

} // namespace

ActionFunctionMonitor::ActionFunctionMonitor(ProcessControlMode& mode) : AppMessageSubscriber(1), m_mode(mode)
{
    SetEnabled(1);
}

ActionFunctionMonitor::~ActionFunctionMonitor()
{
    // The mode stops automation first; what is still held is only let go.
    if (m_liveSource)
        m_liveSource->RemoveSink(*this);
    // The session is reference counted and may outlive the monitor, so it must keep neither the
    // sink nor a pointer to the value source owned here. A source set by someone else stays.
    if (m_session) {
        m_session->GetConditionSet()->RemoveEventSink(this);
        if (m_session->GetValueSource() == m_valueSource.get())
            m_session->SetValueSource(nullptr);
    }
}

// Throws when a session is already running, a needed device cannot be had or a set refuses to
// activate. The devices stay in local holders and m_session is assigned last, so a failed start
// leaves the monitor not running.
void ActionFunctionMonitor::Start(bool wait, ProcessControlSession& session)
{
    {
        const CLock2 lock(m_mutex);
        if (m_session)
            throw CCustomException("Condition monitor is already running.");
        DAQDevicePoolHolder daqPool(m_mode);
        PTZDeviceHolder ptzDevice(m_mode);
        ActionConditionSet& conditions = *session.GetConditionSet();
        ActionMeasurementSet& measurements = *session.GetMeasurementSet();
        // Devices are acquired only when a function's traits ask for them; otherwise the holder
        // stays as constructed and its content is passed on in the ActionIO below.
        if (conditions.CheckTraitPresent(ActionFunction::TraitDAQ) ||
            measurements.CheckTraitPresent(ActionFunction::TraitDAQ))
            m_mode.AcquireReadyDAQDevicePool(wait, true, false, daqPool.Ref());
        if (conditions.CheckTraitPresent(ActionFunction::TraitPanTilt))
            m_mode.ConnectPTZDevice(wait, ptzDevice.Ref());
        // Python conditions and measurements run on the interpreter the session's Python
        // controller holds for the run; without one the sets refuse to activate.
        PythonInterpreterHolder python(m_mode);
        if (conditions.CheckTraitPresent(ActionFunction::TraitPython) ||
            measurements.CheckTraitPresent(ActionFunction::TraitPython))
            m_mode.GetPython(python.Ref());
        try {
            // Comes before the activation, so that measurements the conditions put into the set
            // are activated with the others.
            conditions.CreateMeasurements(measurements);
            const ActionIO io{daqPool.Get(), ptzDevice.Get(), python.Get()};
            measurements.Activate(io);
            conditions.Activate(io);
            conditions.AddEventSink(this);
        } catch (...) {
            // Both sets are deactivated whichever step threw, so Deactivate must also cope with a
            // set that was not activated yet. The event sink is added last and needs no undoing
            // here.
            measurements.Deactivate();
            conditions.Deactivate();
            throw;
        }
        m_session = &session;
        m_daqPool = daqPool.Detach();
        m_ptzDevice = ptzDevice.Detach();
        m_python = python.Detach();
    }
    // Done after the lock is released, since joining the supply may wait for a worker that wants
    // the mutex. Without a live document the monitor runs all the same, and OnAppMessage attaches
    // one when it appears.
    if (ThermoDoc* document = GetThermoDocInstance())
        AttachDocument(document);
    SystemLog::Instance().Info(TranslateText("TA001807", "Condition monitoring started."),
                               CDateTime::GetUTCSystemTime());
    m_listeners.NotifySinks(&ActionFunctionMonitorEventSink::OnMonitorStarted, this);
}

void ActionFunctionMonitor::Stop()
{
    if (!IsRunning())
        return;
    // Comes first for two reasons: leaving the supply ends the flow of frames before the sets are
    // deactivated, and the detaching still needs m_session to clear its value source and to find
    // out whether objects were monitored.
    DetachDocument();
    {
        const CLock2 lock(m_mutex);
        ActionConditionSet& conditions = *m_session->GetConditionSet();
        m_session->GetMeasurementSet()->Deactivate();
        conditions.Deactivate();
        conditions.RemoveEventSink(this);
        m_session = nullptr;
        m_processingEnabled = 0;
        // Released only after both sets are deactivated, because they were activated with these
        // devices.
        m_mode.ReleaseDAQDevicePool(m_daqPool);
        m_mode.ReleasePTZDevice(m_ptzDevice);
        m_mode.ReleasePython(m_python);
    }
    SystemLog::Instance().Info(TranslateText("TA001808", "Condition monitoring stopped."),
                               CDateTime::GetUTCSystemTime());
    m_listeners.NotifySinks(&ActionFunctionMonitorEventSink::OnMonitorStopped, this);
}

bool ActionFunctionMonitor::IsRunning() const
{
    const CLock2 lock(m_mutex);
    return m_session != nullptr;
}

CRefcountPtr<ProcessControlSession> ActionFunctionMonitor::GetSession() const
{
    const CLock2 lock(m_mutex);
    return m_session;
}

// Copies the states under the mutex, so a caller waits for a frame being evaluated and does not
// see half of its results. An empty list with true means a running session without states; with
// false, nothing is running and the list has been cleared.
bool ActionFunctionMonitor::GetConditionStates(std::vector<NorvalyConditionState>& states) const
{
    const CLock2 lock(m_mutex);
    const ActionConditionSet* conditions = m_session ? m_session->GetConditionSet() : nullptr;
    states = conditions ? conditions->GetStates() : std::vector<NorvalyConditionState>();
    return m_session != nullptr;
}

void ActionFunctionMonitor::EnableProcessing()
{
    bool notify = false;
    {
        const CLock2 lock(m_mutex);
        // The document is announced here only if it was attached while processing was off. With
        // Start followed by EnableProcessing the announcement comes from here; for a document
        // loaded later, AttachDocument finds the flag set and makes it itself.
        notify = !m_processingEnabled && m_liveSource;
    }
    // Before the flag: no frame is evaluated before the listeners know the document.
    if (notify)
        NotifyDocumentAttached();
    const CLock2 lock(m_mutex);
    m_processingEnabled = 1;
}

// Returns without effect when nothing runs, a source is already followed, or the document is null
// or has no supply. ContentLoaded and LiveSourceAttached may therefore both arrive for one
// document, and the second is ignored.
void ActionFunctionMonitor::AttachDocument(ThermoDoc* document)
{
    RealtimeSupply* source = nullptr;
    {
        const CLock2 lock(m_mutex);
        if (!m_session || m_liveSource || !document)
            return;
        source = GetRealtimeSupply(*document);
        if (!source)
            return;
        m_document = document;
    }
    // The probed copy and the value source must exist before the sink is added, so that the first
    // frame already finds them.
    RebuildProbedDocument();
    bool notify = false;
    {
        const CLock2 lock(m_mutex);
        notify = m_processingEnabled != 0;
    }
    if (notify)
        NotifyDocumentAttached();
    {
        const CLock2 lock(m_mutex);
        m_liveSource = source;
    }
    // Outside the mutex: registering waits for a worker pass in progress, which may want it.
    source->AddSink(*this);
    source->ClearFrameQueue();
}

// Also works with nothing attached. The order matters: once the sink is gone no worker pass uses
// the copy, the value source or the cache, and only then are they dropped.
void ActionFunctionMonitor::DetachDocument()
{
    RealtimeSupply* source = nullptr;
    {
        const CLock2 lock(m_mutex);
        // Taking the pointer out under the lock makes a second call find null, so the sink is
        // removed once.
        source = std::exchange(m_liveSource, nullptr);
    }
    // Outside the mutex: leaving waits for a worker pass in progress, which may want it.
    if (source)
        source->RemoveSink(*this);
    // Must run before m_document is cleared, as the objects are reached through it.
    SetObjectsMonitored(false);
    const CLock2 lock(m_mutex);
    if (m_session) {
        m_session->SetProbedDocCopy(nullptr);
        // The session holds a plain pointer to the source, so it is cleared before the reset below
        // destroys the object.
        if (m_session->GetValueSource() == m_valueSource.get())
            m_session->SetValueSource(nullptr);
    }
    m_valueSource.reset();
    m_document = nullptr;
    m_cache = nullptr;
}

// Used when a document is attached and again after a collection has been read, to replace the copy
// the worker evaluates with one of the document's present state.
void ActionFunctionMonitor::RebuildProbedDocument()
{
    ThermoDoc* document = nullptr;
    {
        const CLock2 lock(m_mutex);
        if (!m_session || !m_document)
            return;
        document = m_document;
    }
    // Built outside the mutex (the document belongs to this thread): the worker goes on meanwhile.
    const CRefcountPtr<ThermoDocProbedDataCopy> copy(new ThermoDocProbedDataCopy(document));
    const CLock2 lock(m_mutex);
    // The session may have ended while the copy was being built without the lock; the new copy is
    // then discarded.
    if (!m_session)
        return;
    m_session->SetProbedDocCopy(copy);
    m_session->GetProbeTempBuffer(); // made here, so that the worker only reads it
    // A rebuild keeps the existing source and cache, so the measurement history goes on across it;
    // they are created only while the session has no source.
    if (!m_session->GetValueSource()) {
        m_session->GetMeasurementCache(m_cache);
        m_valueSource = std::make_unique<NorvalyMeasurementWithCacheThermoProbeValueSource>(m_cache);
        m_session->SetValueSource(m_valueSource.get());
    }
}

// Replaces the session's probed copy by one with a subtraction filter, unless it has one already.
// The shared copy is not changed in place; a duplicate is altered and then swapped in under the
// mutex.
void ActionFunctionMonitor::EnsureProbedSubtractionFilter(const ProcessControlSession& session)
{
    CRefcountPtr<ThermoDocProbedDataCopy> current;
    {
        const CLock2 lock(m_mutex);
        if (m_session.Get() != &session)
            return;
        current = m_session->GetProbedDocCopy();
    }
    if (!current || current->GetFilters().FindByClassId(FilterClassSubtraction))
        return;
    // The worker may be reading the current copy: a new one takes its place, built outside the mutex.
    const CRefcountPtr<ThermoDocProbedDataCopy> copy(new ThermoDocProbedDataCopy(*current));
    copy->GetFilters().EnsureSubtractionFilter();
    const CLock2 lock(m_mutex);
    // If the session or its copy was replaced meanwhile, the duplicate stems from an outdated
    // state and is dropped without another try.
    if (m_session.Get() != &session || m_session->GetProbedDocCopy() != current)
        return;
    m_session->SetProbedDocCopy(copy);
    m_session->SetPythonProbedCopy(nullptr);
}

void ActionFunctionMonitor::NotifyDocumentAttached()
{
    // Outside the mutex: a listener follows the document's supply too, and registering there waits
    // for a worker pass that may be waiting for the monitor.
    ThermoDoc* document = nullptr;
    // A counted reference, so the session stays alive during the notification even if the monitor
    // lets go of it.
    CRefcountPtr<ProcessControlSession> session;
    {
        const CLock2 lock(m_mutex);
        document = m_document;
        session = m_session;
    }
    m_listeners.NotifySinks(&ActionFunctionMonitorEventSink::OnDocumentAttached, this, document, session);
    SetObjectsMonitored(true);
}

// Takes no lock itself: the caller must hold m_mutex, as SetObjectsMonitored and the frame path
// do. False without a session.
bool ActionFunctionMonitor::MeasuresObjects() const
{
    return m_session && (m_session->GetConditionSet()->CheckTraitPresent(ActionFunction::TraitAnalysis) ||
                         m_session->GetMeasurementSet()->CheckTraitPresent(ActionFunction::TraitAnalysis));
}

void ActionFunctionMonitor::SetObjectsMonitored(bool on)
{
    ThermoDoc* document = nullptr;
    {
        const CLock2 lock(m_mutex);
        // The same test decides on switching on and off, so the session must still be set when the
        // objects are switched off.
        if (!MeasuresObjects())
            return;
        document = m_document;
    }
    if (!document)
        return;
    for (AnaObject* object : document->GetAnalysisObjects().GetObjects())
        if (object->GetKind() != AnaKindLabel)
            object->SetMonitored(on);
}

void ActionFunctionMonitor::OnAppMessage(const AppMessage& message)
{
    if (!IsRunning())
        return;
    Guarded([&] {
        switch (message.type) {
        case AppMsg::CollectionReadEnd:
            RebuildProbedDocument();
            break;
        case AppMsg::ContentLoaded:
        case AppMsg::LiveSourceAttached:
            // A sender that is not a ThermoDoc gives null here, which AttachDocument ignores.
            AttachDocument(dynamic_cast<ThermoDoc*>(message.sender));
            break;
        case AppMsg::ContentReset:
        case AppMsg::LiveSourceDetaching: {
            bool followed = false;
            {
                const CLock2 lock(m_mutex);
                // The document is converted to its message-sender base before comparing, since
                // both pointers must refer to the same base part. Only the comparison is locked;
                // DetachDocument has to run without the mutex.
                followed = m_document && message.sender == static_cast<AppMessageSender*>(m_document);
            }
            if (followed)
                DetachDocument();
            break;
        }
        default:
            break;
        }
    });
}

void ActionFunctionMonitor::OnProcessFrame(RealtimeSupply* /*supply*/, ProcessFrameArgs* args)
{
    // A frame offered in several passes is evaluated in pass 1 only.
    if (!args || args->pass != 1 || !IsProcessingFrame(args->frame.Get()))
        return;
    Guarded([&] {
        const CLock2 lock(m_mutex);
        // Tested under the lock, because Stop may have cleared both since the supply began this
        // pass. The lock then lasts for the whole evaluation, so the session cannot go away in the
        // middle of it.
        if (m_session && m_processingEnabled)
            ProcessFrame(*args->frame, args->interval);
    });
}

// Expects m_mutex held and a session set. Works on a copy of the frame's automation state and puts
// it back at the end or on failure.
void ActionFunctionMonitor::ProcessFrame(CThermo& frame, double interval)
{
    const double time = FrameSeconds(frame);
    ProcessControlSession& session = *m_session;
    ThermoDocProbedDataCopy* copy = session.GetProbedDocCopy().Get();
    CRefcountPtr<ThermoDocProbeTempBuffer> buffer;
    if (copy)
        buffer = session.GetProbeTempBuffer();

    // The document's filters, for the parties that take filtered frames.
    if (copy && session.HasFilteredImageUsers() && frame.AllocTemps(true, true)) {
        FilterOutsideAccessProbedData access(copy, &frame, buffer.Get(), false);
        ApplyImageFilters(copy->GetFilters(), frame, access);
    }

    NorvalyAutomationState state = *frame.GetAutomationState();
    CRefcountPtr<ProbedThermoImage> probed;
    // Without a probed copy or an analysis trait in either set no probed image is made, and the
    // measurements are updated with null.
    const bool measured = copy && MeasuresObjects();
    if (measured)
        probed = CreateProbedThermoDoc(copy, &frame, buffer.Get(), 0);
    try {
        EvaluateFrame(time, probed.Get(), frame, interval, state);
    } catch (...) {
        // What was evaluated before the failure is the frame's.
        frame.SetAutomationState(std::move(state));
        throw;
    }
    frame.SetAutomationState(std::move(state));
    // Read from the frame because the local state has been moved away. A frame whose evaluation
    // threw does not get here and leaves no entry in the history.
    if (measured && m_cache)
        m_cache->Add(time, *frame.GetAutomationState());
}

// The order carries the data: the first measurement update fills the values, the value source
// takes them with the frame's time, the conditions read them through that source, and the second
// measurement update follows once the condition states are known.
void ActionFunctionMonitor::EvaluateFrame(double time, ProbedThermoImage* probed, const CThermo& frame,
                                          double interval, NorvalyAutomationState& state)
{
    ActionMeasurementSet& measurements = *m_session->GetMeasurementSet();
    measurements.Update(0, probed, interval, state.measurementValues);
    // Without a followed document there is no history: the values of this frame only.
    NorvalyMeasurementWithCacheThermoProbeValueSource frameOnly{CRefcountPtr<NorvalyAutomationCache>()};
    NorvalyMeasurementWithCacheThermoProbeValueSource* values = m_session->GetValueSource();
    if (!values)
        values = &frameOnly;
    values->SetActualValues(time, state.measurementValues, (frame.GetFlags() & CThermo::FlagMarker) != 0);
    // The set reports its own states only: the states the frame came with (the image
    // composition's panel conditions) follow them, for the outputs downstream.
    std::vector<NorvalyConditionState> attached = std::move(state.conditionStates);
    // A moved-from vector has unspecified content, so it is emptied explicitly before the set
    // fills it.
    state.conditionStates.clear();
    const auto keepAttached = [&] {
        state.conditionStates.insert(state.conditionStates.end(), std::make_move_iterator(attached.begin()),
                                     std::make_move_iterator(attached.end()));
    };
    try {
        m_session->GetConditionSet()->Update(&frame, *values, interval, state.conditionStates);
    } catch (...) {
        // Keeps the incoming states on failure too. With two states on the frame and three
        // reported by the set, the list ends with five, the set's first; after a throw it holds
        // those reported so far plus the two.
        keepAttached();
        throw;
    }
    keepAttached();
    measurements.Update(1, probed, interval, state.measurementValues);
}

// When the set's update raises this, it runs on the frame's thread with m_mutex held. A listener
// must therefore not wait for a thread that may itself be waiting for the monitor.
void ActionFunctionMonitor::OnConditionTriggered(ActionFunction* condition)
{
    // A failing listener must not end the condition set's update: the others are told anyway.
    Guarded(
        [&] { m_listeners.NotifySinks(&ActionFunctionMonitorEventSink::OnConditionTriggered, condition); });
}

// The same rule for listeners applies as in OnConditionTriggered; what they throw goes to the
// event log.
void ActionFunctionMonitor::OnConditionStateChanged(ActionFunction* condition)
{
    Guarded([&] {
        m_listeners.NotifySinks(&ActionFunctionMonitorEventSink::OnConditionStateChanged, condition);
    });
}

} // namespace tessaro
