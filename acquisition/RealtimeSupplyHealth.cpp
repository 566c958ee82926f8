/*
 * Decides from camera time stamps whether the cameras of a running supply still deliver. OnFrame
 * restarts a camera's stopwatch when its stamp changes, and the timer's Check compares those
 * stopwatches with a limit, then reports and reconnects. Two lists carry the state between checks:
 * m_lost is rebuilt whenever cameras are judged, while m_reported remembers what the listeners
 * were told, so that a lasting loss is not told again at each check. A reconnect attempt does not
 * itself count as recovery; only new stamps do.
 */
#include "acquisition/RealtimeSupplyHealth.h"

#include "acquisition/HealthConfig.h"
#include "acquisition/RealtimeSupply.h"
#include "app/AppMessageTypes.h"
#include "app/SharedHelpers.h"
#include "app/SystemLog.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/ListenerErrorLog.h"
#include "platform/framework/CWaitCursor.h"
#include "platform/norvaly/CompositeThermo.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>

namespace tessaro {

namespace {

bool Contains(const std::vector<ThermoImageSourceId>& list, const ThermoImageSourceId& id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

} // namespace

RealtimeSupplyHealth::RealtimeSupplyHealth(RealtimeSupply& supply)
    : AppMessageSubscriber(AppMessageList::Normal), m_supply(supply)
{
    const HealthConfig config = HealthConfig::Read();
    m_checkPeriodMs = config.checkPeriodMs;
    // Kept in seconds because Check adds it to a frame period and compares the sum with elapsed
    // seconds: 2000 ms becomes 2.0.
    m_noFramesTimeout = config.noFramesTimeoutMs / 1000.0;
    m_cameraReconnectPeriodMs = config.cameraReconnectPeriodMs;
    m_afterReconnectSettleMs = config.afterCameraReconnectSettlePeriodMs;

    m_timer = std::make_unique<QTimer>();
    m_timer->setInterval(m_checkPeriodMs);
    QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), [this] { OnTimer(); });
    m_timer->start();

    if (ThermoImageSource* source = supply.GetImageSource()) {
        source->GetReconnectParameters(m_reconnectParameters);
        std::vector<ThermoImageSourceId> cameras;
        if (source->GetCameraList(cameras)) {
            for (const ThermoImageSourceId& id : cameras)
                m_cameras.push_back(Camera{id, 0, CTickCounter()});
        } else {
            // A source that gives no camera list is watched as one camera with index 0.
            m_cameras.push_back(
                Camera{ThermoImageSourceId{0, GetConnectedImagerName(*source)}, 0, CTickCounter()});
        }
    }
    SetEnabled(1);
}

RealtimeSupplyHealth::~RealtimeSupplyHealth()
{
    SetEnabled(0);
    m_timer->stop();
}

RealtimeSupplyHealth::Camera* RealtimeSupplyHealth::FindCamera(int index, const CString& name)
{
    // With a single entry, index and name are not compared, so every image found in a frame counts
    // for that camera.
    if (m_cameras.size() == 1)
        return &m_cameras.front();
    for (Camera& camera : m_cameras)
        if (camera.id.index == index && camera.id.name == name)
            return &camera;
    return nullptr;
}

void RealtimeSupplyHealth::SetTickSource(const TickSource& source)
{
    for (CTickCounter* counter : {&m_sinceSuspension, &m_sinceIdle, &m_sinceAttempt, &m_sinceReport})
        counter->SetSource(source);
    for (Camera& camera : m_cameras)
        camera.sinceStamp.SetSource(source);
}

// A composite frame carries images of several cameras, so each part restarts only its own camera's
// stopwatch. The same frame may come in twice, from the supply's drain and from Check.
void RealtimeSupplyHealth::OnFrame(CThermo& raw)
{
    const CompositeThermo composite(raw);
    for (int part = 0; part < composite.GetImageCount(); ++part) {
        const CThermo* image = composite.GetImage(part);
        Camera* camera =
            image ? FindCamera(composite.ImageSourceIndex(part), composite.ImageSourceName(part)) : nullptr;
        if (!camera)
            continue;
        const std::int64_t stamp = image->GetCameraTimeStamp();
        // Any different stamp counts as a new frame, a lower one too. Stamps 500, 500, 520 restart
        // the stopwatch at the first and third call.
        if (stamp != camera->lastStamp) {
            camera->lastStamp = stamp;
            camera->sinceStamp.Start();
        }
    }
}

void RealtimeSupplyHealth::OnAppMessage(const AppMessage& message)
{
    if (message.type == AppMsg::IdleTick)
        m_sinceIdle.Start();
}

void RealtimeSupplyHealth::RefreshReconnectParameters()
{
    // The query fills a local copy, so a failed one leaves the stored parameters as they were.
    ThermoImageSource* source = m_supply.GetImageSource();
    ThermoSourceParameters parameters;
    if (source && source->GetReconnectParameters(parameters))
        m_reconnectParameters = parameters;
}

void RealtimeSupplyHealth::Suspend(bool suspend)
{
    m_suspended = suspend;
    m_sinceSuspension.Start();
    // On resuming, the stopwatches start again: the pause is not taken for silence, and the settle
    // period runs anew.
    if (!suspend) {
        m_sinceAttempt.Start();
        for (Camera& camera : m_cameras)
            camera.sinceStamp.Start();
    }
}

void RealtimeSupplyHealth::OnTimer()
{
    // A blocked user-interface thread sees no idle tick: frames may be waiting undrained.
    if (m_sinceIdle.GetElapsed() < IdleLimitMs)
        Check();
}

void RealtimeSupplyHealth::Check()
{
    if (m_suspended) {
        // A pause that is never ended lapses here. The camera stopwatches are not restarted, so
        // the silence during the pause counts in this same check.
        if (m_sinceSuspension.GetElapsed() < SuspensionLimitMs)
            return;
        m_suspended = false;
    }
    // Frames the worker has passed on but the busy user-interface thread has not drained yet
    // count too: a display that lags behind is not a lost camera.
    if (const CThermoPtr newest = m_supply.GetThread().GetNewestRawFrame())
        OnFrame(*newest);
    const double fps = m_supply.GetAcquisitionFps();
    // At 50 frames per second and a timeout of 2 s the limit is 2.02 s; at 0.1 it is 12 s, so a
    // slow camera is not judged between two frames. An unknown rate (0) leaves the timeout alone.
    const double limit = (fps > 0 ? 1.0 / fps : 0.0) + m_noFramesTimeout;
    m_lost.clear();
    for (const Camera& camera : m_cameras)
        if (camera.sinceStamp.GetElapsedSeconds() > limit)
            m_lost.push_back(camera.id);

    if (m_lost.empty()) {
        // Reached only when no camera is lost; a partial recovery is not announced.
        if (m_lossReported)
            ReportRestored();
        m_reported.clear();
        return;
    }
    if (m_sinceAttempt.GetElapsed() < m_afterReconnectSettleMs)
        return;
    // With A reported, losing A and B is a new loss and both are named. With A and B reported,
    // finding only A lost stays quiet.
    const bool newLoss =
        m_reported.empty() || std::any_of(m_lost.begin(), m_lost.end(),
                                          [this](const auto& id) { return !Contains(m_reported, id); });
    if (newLoss) {
        ReportLost(m_lost);
        m_reported = m_lost;
    }
    // ReportLost has just restarted this stopwatch after a new loss, so the first attempt comes a
    // full reconnect period after the report.
    if (m_sinceReport.GetElapsed() < m_cameraReconnectPeriodMs)
        return;
    if (m_sinceAttempt.GetElapsed() >= m_cameraReconnectPeriodMs) {
        Reconnect(m_lost);
        // Restarted after the attempt returns, and also when no listener allowed it; the settle
        // period counts from here.
        m_sinceAttempt.Start();
    }
}

void RealtimeSupplyHealth::ReportLost(const std::vector<ThermoImageSourceId>& lost)
{
    m_sinceReport.Start();
    // Set before the listeners are told, so IsHealthy already answers false inside OnCameraLost.
    m_lossReported = true;
    CString names;
    for (const ThermoImageSourceId& id : lost) {
        if (!names.IsEmpty())
            names += ", ";
        names += id.name;
    }
    SystemLog::Instance().Error(
        FormatString(TranslateText("TA001914", "Connection to camera(s) '%s' was lost.").GetString(),
                     names.GetString()),
        CDateTime::GetUTCSystemTime());
    // Told from the check timer: a failing listener is reported, never passed into the event loop.
    ListenerErrorLog::Guard(
        [this] { m_supply.NotifySinks(&RealtimeSupplyEventSink::OnCameraLost, &m_supply); });
    RefreshDocumentTitle();
}

void RealtimeSupplyHealth::ReportRestored()
{
    m_lossReported = false;
    ListenerErrorLog::Guard(
        [this] { m_supply.NotifySinks(&RealtimeSupplyEventSink::OnCameraRestored, &m_supply); });
    RefreshDocumentTitle();
}

void RealtimeSupplyHealth::Reconnect(const std::vector<ThermoImageSourceId>& lost)
{
    int allow = 0;
    ListenerErrorLog::Guard(
        [&] { m_supply.NotifySinks(&RealtimeSupplyEventSink::OnQueryReconnect, &m_supply, &allow); });
    // Unless a listener sets allow, it stays 0 and nothing is tried.
    ThermoImageSource* source = m_supply.GetImageSource();
    if (!allow || !source)
        return;
    SystemLog& log = SystemLog::Instance();
    for (const ThermoImageSourceId& id : lost) {
        log.Info(FormatString(TranslateText("TA001911", "Trying to reconnect to %s...").GetString(),
                              id.name.GetString()),
                 CDateTime::GetUTCSystemTime());
        // The result only selects the log text. The call runs on the user-interface thread, hence
        // the wait cursor, whose scope ends before the outcome is logged.
        int result = 0;
        {
            const CWaitCursor waitCursor;
            result =
                tessaro::Reconnect(*source, id, m_reconnectParameters, m_supply.GetThread().GetFrameBuffer());
        }
        if (result)
            log.Info(FormatString(
                         TranslateText("TA001912", "Connection to %s was successfully restored.").GetString(),
                         id.name.GetString()),
                     CDateTime::GetUTCSystemTime());
        else
            log.Error(FormatString(TranslateText("TA001913", "Reconnecting to %s failed.").GetString(),
                                   id.name.GetString()),
                      CDateTime::GetUTCSystemTime());
    }
}

void RealtimeSupplyHealth::RefreshDocumentTitle()
{
    if (ThermoDoc* document = m_supply.GetDocument())
        document->UpdateTitle(nullptr);
}

} // namespace tessaro
