/*
 * Makes frames on a paced thread and writes them into the reader's buffer. Connect sets up the
 * camera through OnConnect, StartAcquisition fixes the rate and starts Run, and Run calls Tick at
 * each planned time; Tick takes a frame from ProduceFrame, stamps it and delivers a clone. Methods
 * that replace the connection, the pacer or the buffer end the thread first, so m_epoch and
 * m_lastFrame need no lock. m_mutex guards what other threads may use meanwhile: connection state,
 * texts, calibration and the buffer pointer.
 */
#include "platform/zentaro/ThreadedThermoSource.h"

#include "platform/framework/Exceptions.h"
#include "platform/norvaly/CompositeThermo.h"
#include "platform/zentaro/ThermoFrameBuffer.h"

#include <QDateTime>
#include <QtGlobal>

#include <algorithm>
#include <exception>

namespace tessaro {

using Clock = FramePacer::Clock;

// The derived part is already destroyed here, while a running tick would still need its
// ProduceFrame. That is why a derived class has to stop the thread earlier.
ThreadedThermoSource::~ThreadedThermoSource()
{
    // Derived sources stop in their own destructors; this only covers a thread left running.
    StopAcquisition();
}

bool ThreadedThermoSource::Connect(const ThermoSourceParameters& parameters, int)
{
    // Ticks use the epoch, frame index and delivery mode that are reset below, so the thread must
    // be gone first.
    StopAcquisition();
    ThermoSourceParameters chosen = parameters;
    CString name;
    CString error;
    double ownFps = 0.0;
    // Called without the mutex, so IsConnected and GetProperty need not wait for the camera. It
    // gets a copy; a failed attempt leaves m_parameters as they were.
    const bool connected = OnConnect(chosen, name, ownFps, error);
    std::scoped_lock lock(m_mutex);
    m_connected = connected;
    if (!connected) {
        m_failureText = error.IsEmpty() ? CString("The camera could not be connected.") : error;
        m_cameraName.Empty();
        return false;
    }
    m_parameters = std::move(chosen);
    m_cameraName = name;
    // A rate of 0 or less means the camera named none and counts as 25.
    m_ownFps = std::clamp(ownFps > 0.0 ? ownFps : 25.0, MinFrameRate, MaxFrameRate);
    m_failureText.Empty();
    // Time stamps count from this moment and frames from index 0. Stopping and starting again
    // resets neither; only a new connection does.
    m_epoch = m_pacer->Now();
    m_nextIndex = 0;
    m_delivery = Delivery::Live;
    m_ended = false;
    m_calibrating = false;
    return true;
}

void ThreadedThermoSource::Disconnect()
{
    StopAcquisition();
    std::scoped_lock lock(m_mutex);
    m_connected = false;
    m_cameraName.Empty();
}

bool ThreadedThermoSource::IsConnected() const
{
    std::scoped_lock lock(m_mutex);
    return m_connected;
}

bool ThreadedThermoSource::GetConnectParameters(ThermoSourceParameters& parameters) const
{
    std::scoped_lock lock(m_mutex);
    if (!m_connected)
        return false;
    parameters = m_parameters;
    return true;
}

void ThreadedThermoSource::SetConnectParameter(const CString& name, const CString& value)
{
    std::scoped_lock lock(m_mutex);
    // Changes only the kept copy that GetConnectParameters gives. Without a connection nothing is
    // stored, as Connect replaces the whole map.
    if (m_connected)
        m_parameters[name] = value;
}

bool ThreadedThermoSource::GetReconnectParameters(ThermoSourceParameters& parameters) const
{
    return GetConnectParameters(parameters);
}

void ThreadedThermoSource::SetPacer(std::shared_ptr<FramePacer> pacer)
{
    // The thread waits on the old pacer, and StopAcquisition reaches it through m_pacer, so it
    // must end before the pointer changes.
    StopAcquisition();
    m_pacer = pacer ? std::move(pacer) : std::make_shared<SteadyFramePacer>();
}

CString ThreadedThermoSource::GetCameraName() const
{
    std::scoped_lock lock(m_mutex);
    return m_connected ? m_cameraName : CString();
}

bool ThreadedThermoSource::GetProperty(int property, QVariant& value) const
{
    switch (property) {
    case SourcePropertyConfigurable:
    case SourcePropertyHasControls:
    case SourcePropertyControlsDuringAutomation:
        value = QVariant(false);
        return true;
    case SourcePropertyCameraText:
        value = GetCameraName().toQString();
        return true;
    case SourcePropertyFailureText: {
        std::scoped_lock lock(m_mutex);
        value = m_failureText.toQString();
        return true;
    }
    case SourcePropertyCorruptedFrames:
        value = QVariant(qint64(m_corrupted.load()));
        return true;
    default:
        return false;
    }
}

// The default has nothing to prepare. An override can refuse the start by returning false, with a
// text for the user in the second argument.
bool ThreadedThermoSource::OnAcquisitionStart(double, CString&)
{
    return true;
}

bool ThreadedThermoSource::StartAcquisition(ThermoFrameBuffer& buffer)
{
    StopAcquisition();
    double fps = 0.0;
    {
        std::scoped_lock lock(m_mutex);
        if (!m_connected) {
            m_failureText = "The camera is not connected.";
            return false;
        }
        const double requested = buffer.GetRequestedFrameRate();
        // The rate the buffer asks for goes before the camera's own; 0 or less means no request.
        fps = std::clamp(requested > 0.0 ? requested : m_ownFps, MinFrameRate, MaxFrameRate);
    }
    CString error;
    // Asked before the buffer is stored, so after a refusal IsAcquiring still answers false.
    if (!OnAcquisitionStart(fps, error)) {
        SetFailureText(error.IsEmpty() ? CString("The camera does not respond.") : error);
        return false;
    }
    m_fps = fps;
    m_corrupted = 0;
    m_lastFrame = nullptr;
    {
        std::scoped_lock lock(m_mutex);
        m_buffer = &buffer;
        // Forgotten at each start, so an error that also occurred in the last run is reported
        // again.
        m_lastReported.Empty();
        m_failureText.Empty();
        // The parameters in effect may be stored now.
        buffer.WriteImagerEvent(ImagerEvent{ImagerEventParametersChanged, {}});
    }
    // Started before the thread exists, so its first wait meets a running pacer even after an
    // earlier Stop.
    m_pacer->Start();
    // The thread keeps its pacer alive.
    m_thread = std::thread([this, target = &buffer, fps, pacer = m_pacer] { Run(target, fps, *pacer); });
    return true;
}

void ThreadedThermoSource::StopAcquisition()
{
    // Nothing runs, so repeated calls are harmless. The acquisition thread itself must not call
    // this method: it would join itself.
    if (!m_thread.joinable())
        return;
    // Run leaves its loop only when WaitUntil gives false, so the pacer is stopped before the
    // join. The mutex is taken only afterwards, because a tick in progress may need it to finish.
    m_pacer->Stop();
    m_thread.join();
    m_lastFrame = nullptr;
    std::scoped_lock lock(m_mutex);
    m_buffer = nullptr;
}

bool ThreadedThermoSource::IsAcquiring() const
{
    std::scoped_lock lock(m_mutex);
    return m_buffer != nullptr;
}

bool ThreadedThermoSource::ReconnectCamera(const ThermoImageSourceId&,
                                           const ThermoSourceParameters& parameters,
                                           ThermoFrameBuffer& buffer)
{
    StopAcquisition();
    // Counts the reconnects still to be refused: with 2, two calls fail and the third goes on.
    if (m_failReconnects.load() > 0) {
        --m_failReconnects;
        SetFailureText("The camera did not answer.");
        return false;
    }
    // A source still connected keeps its connection: the given parameters are not used and the
    // frame index runs on.
    if (!IsConnected() && !Connect(parameters, 0))
        return false;
    m_delivery = Delivery::Live;
    return StartAcquisition(buffer);
}

void ThreadedThermoSource::SimulateCalibration(int milliseconds)
{
    {
        std::scoped_lock lock(m_mutex);
        // Only a deadline is stored. Tick makes no frames before it and then writes the resume
        // event; a negative duration counts as 0.
        m_calibrating = true;
        m_calibrationEnd = m_pacer->Now() + std::chrono::milliseconds(std::max(milliseconds, 0));
    }
    RaiseImagerEvent(ImagerEventSuspend, "Calibrating");
}

void ThreadedThermoSource::RaiseImagerEvent(int type, const CString& text)
{
    // Written under the mutex: StopAcquisition clears m_buffer under it, so the buffer cannot
    // go away while the event is written.
    std::scoped_lock lock(m_mutex);
    if (m_buffer)
        m_buffer->WriteImagerEvent(ImagerEvent{type, text});
}

void ThreadedThermoSource::SetFailureText(const CString& text)
{
    std::scoped_lock lock(m_mutex);
    m_failureText = text;
}

void ThreadedThermoSource::Run(ThermoFrameBuffer* buffer, double fps, FramePacer& pacer)
{
    // At 25 frames per second this is 40 ms.
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    auto next = pacer.Now();
    for (;;) {
        // The first planned time is the present, so the first frame comes without a delay of one
        // period.
        if (!pacer.WaitUntil(next))
            break;
        const auto tickTime = pacer.Now();
        // Microseconds since the connection plus 1, so even a tick at the epoch itself has a stamp
        // above 0; 40 ms later it is 40001.
        const auto stamp =
            std::chrono::duration_cast<std::chrono::microseconds>(tickTime - m_epoch).count() + 1;
        CString error;
        // A failure costs only this tick: its text is reported below and the loop goes on.
        try {
            Tick(*buffer, stamp, tickTime);
        } catch (const CException& e) {
            error = e.GetErrorMessage();
        } catch (const std::exception& e) {
            error = e.what();
        } catch (...) {
            error = "Unknown failure while making a frame.";
        }
        if (!error.IsEmpty())
            ReportFailure(*buffer, error);
        // Counted from the planned time, not from now, so small delays do not add up.
        next += period;
        const auto now = pacer.Now();
        // With a period of 40 ms and the next tick planned for 100, a clock at 130 keeps the plan;
        // at 150 the tick moves to 150 and the missed one is dropped.
        if (now - next > period)
            next = now; // fell behind: no burst to catch up
    }
}

void ThreadedThermoSource::Tick(ThermoFrameBuffer& buffer, std::int64_t stampMicroseconds,
                                Clock::time_point now)
{
    bool calibrationEnded = false;
    {
        std::scoped_lock lock(m_mutex);
        if (m_calibrating) {
            // Returns before an index is taken, so a calibration leaves no gap in the frame
            // counter.
            if (now < m_calibrationEnd)
                return;
            m_calibrating = false;
            calibrationEnded = true;
        }
    }
    // Written before this tick's frame, so the reader learns of the resumption first.
    if (calibrationEnded)
        buffer.WriteImagerEvent(ImagerEvent{ImagerEventResume, {}});

    switch (m_delivery.load()) {
    case Delivery::Silent:
        return;
    case Delivery::Frozen:
        if (m_lastFrame) {
            // A clone, so the new date does not change the kept frame. No index is taken and no
            // new acquisition stamp is set.
            CThermoPtr repeated = m_lastFrame->Clone(false, false);
            repeated->SetUTCDateTime(QDateTime::currentDateTimeUtc());
            buffer.WriteFrame(repeated);
        }
        return;
    case Delivery::Live:
        break;
    }
    if (m_ended)
        return;
    // Taken before the frame is made: if ProduceFrame throws, the number is used up and the
    // counter shows a gap.
    const std::uint64_t index = m_nextIndex.fetch_add(1);
    CThermoPtr frame = ProduceFrame(index);
    if (!frame) {
        m_ended = true;
        return;
    }
    ThermoAcquisitionStamp stamp;
    stamp.cameraTimeStamp = stampMicroseconds;
    // Runs from 1 to 65535 and leaves out 0: index 65534 gives 65535, index 65535 gives 1.
    stamp.frameCounter = std::uint16_t(index % 65535 + 1);
    stamp.sourceName = GetCameraName();
    frame->SetAcquisitionStamp(stamp);
    // Each camera of a multi-camera frame carries the stamp too (under its own name): the frame
    // statistics and the health check follow every camera by its own image's stamp.
    const CompositeThermo cameras(*frame);
    for (int part = 0; part < cameras.GetImageCount(); ++part) {
        // The frame may itself be one of the images; it already has its stamp and keeps its source
        // name.
        if (CThermo* image = cameras.GetImage(part); image && image != frame.Get()) {
            ThermoAcquisitionStamp own = stamp;
            own.sourceName = image->GetAcquisitionStamp().sourceName;
            image->SetAcquisitionStamp(own);
        }
    }
    frame->SetUTCDateTime(QDateTime::currentDateTimeUtc());
    m_lastFrame = frame;
    // The reader may change its frame in place (averaging); the kept frame shares the pixels
    // until then and is copied on that write.
    buffer.WriteFrame(frame->Clone(false, false));
}

void ThreadedThermoSource::ReportFailure(ThermoFrameBuffer& buffer, const CString& error)
{
    ++m_corrupted;
    bool isNew = false;
    {
        std::scoped_lock lock(m_mutex);
        m_failureText = error;
        // Every failure is counted, but one with the same text as the last is not told again, or a
        // lasting fault would repeat at the frame rate. The texts A, A, B, A count four times and
        // are reported three times.
        isNew = error != m_lastReported;
        m_lastReported = error;
    }
    if (isNew) {
        qWarning("Image source: a frame could not be made: %s", error.GetString());
        buffer.WriteImagerEvent(ImagerEvent{ImagerEventError, error});
    }
}

} // namespace tessaro
