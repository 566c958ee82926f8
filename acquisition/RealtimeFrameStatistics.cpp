/*
 * Turns the times of delivered frames into frame rates. OnFrameDelivered feeds the counters, and
 * Update computes the rates once the counted frames span the minimum time, empties the counters
 * and tells the supply's sinks. The rate at which the worker selects processing frames comes
 * instead from the difference between two readings of its thread statistics. Computed rates stay
 * in place until the next computation, so CopyRates gives the latest finished window. The text
 * functions at the end work on such a copy and share nothing with the counters.
 */
#include "acquisition/RealtimeFrameStatistics.h"

#include "acquisition/RealtimeSupply.h"
#include "app/SharedHelpers.h"
#include "platform/framework/TextTranslation.h"
#include "platform/norvaly/CompositeThermo.h"
#include "platform/zentaro/ThermoImageSource.h"

#include <QVariant>

namespace tessaro {

namespace {

double UtcSeconds(const CThermo& frame)
{
    return double(frame.UTCDateTime().toMSecsSinceEpoch()) / 1000.0;
}

double Seconds(const CDateTime& time)
{
    return time.GetDays() * 86400.0;
}

// Looks at the two 64-bit integer types alone; a value of another type, even a non-zero one, does
// not count as corrupted.
bool IsCorruptedValue(const QVariant& value)
{
    const int type = value.typeId();
    return (type == QMetaType::LongLong || type == QMetaType::ULongLong) && value.toLongLong() != 0;
}

} // namespace

void RealtimeFrameStatistics::Counter::Add(double time)
{
    if (count == 0)
        first = time;
    ++count;
    last = time;
}

// Frames at 0, 1, 2, 3 and 4 s are five frames but four intervals, so the rate is 4 / 4 = 1 per
// second. A single frame, or frames at practically the same time, have no usable span and are
// divided by the elapsed clock time instead.
double RealtimeFrameStatistics::Counter::Rate(double elapsedSeconds) const
{
    if (count > 1 && last - first > 1e-6)
        return double(count - 1) / (last - first);
    return elapsedSeconds > 0 ? double(count) / elapsedSeconds : 0.0;
}

RealtimeFrameStatistics::RealtimeFrameStatistics(RealtimeSupply& supply) : m_supply(supply) {}

void RealtimeFrameStatistics::Reset()
{
    m_delivered.Clear();
    m_shown.Clear();
    m_cameras.clear();
    m_rates.delivered = 0;
    // An empty list makes FormatAcquisitionRates write dashes until the first window is complete.
    m_rates.perCamera.clear();
    m_rates.shown = 0;
    m_ticks1.Start();
    m_processing.Clear();
    m_rates.processingSelection = 0;
    m_rates.processingDelivered = 0;
    // Frames the worker counted before the reset must not enter the next selection rate.
    TakeProcessingBaseline();
    m_ticks2.Start();
    m_startTime = CDateTime::GetLocalSystemTime();
}

void RealtimeFrameStatistics::TakeProcessingBaseline()
{
    RealtimeSupplyThreadStats stats;
    m_supply.GetThread().GetStats(stats);
    m_baselineCount = stats.processingFrames;
    m_baselineTime = stats.lastProcessingTime;
    m_haveBaseline = true;
}

void RealtimeFrameStatistics::OnFrameDelivered(const CThermo& frame, bool processing, bool shown)
{
    const double time = UtcSeconds(frame);
    if (processing)
        m_processing.Add(time);
    if (shown)
        m_shown.Add(time);
    m_delivered.Add(time);
    const CompositeThermo composite(const_cast<CThermo&>(frame));
    for (int part = 0; part < composite.GetImageCount(); ++part) {
        const int index = composite.ImageSourceIndex(part);
        const CThermo* image = composite.GetImage(part);
        if (index < 0 || index > 255 || !image)
            continue;
        if (std::size_t(index) >= m_cameras.size())
            m_cameras.resize(std::size_t(index) + 1);
        Counter& camera = m_cameras[std::size_t(index)];
        const std::int64_t stamp = image->GetCameraTimeStamp();
        // A composed frame can carry an image of a slower camera that was already counted, so a
        // camera counts only when its own stamp advances. An image with stamp 0 is not counted.
        if (stamp > camera.lastCameraStamp) {
            camera.lastCameraStamp = stamp;
            camera.Add(time);
        }
    }
}

void RealtimeFrameStatistics::Update()
{
    // Both updates run before the test, since each has its own window to close. Rates computed
    // within the announcing interval are stored without a notification.
    const bool delivered = UpdateDeliveredRates();
    const bool processing = UpdateProcessingRates();
    if ((!delivered && !processing) || !m_ticks3.IsElapsed(AnnounceIntervalMs))
        return;
    m_ticks3.Start();
    m_supply.NotifySinks(&RealtimeSupplyEventSink::OnFrameStatistics, &m_supply, &m_rates);
}

bool RealtimeFrameStatistics::UpdateDeliveredRates()
{
    // The span of the delivered frames alone decides; the shown and per-camera counters are closed
    // along with it, however few frames they hold.
    if (!m_delivered.Spans(MinimumSpanSeconds))
        return false;
    const double elapsed = m_ticks1.GetElapsedSeconds();
    if (!(elapsed > 0))
        return false;
    m_ticks1.Start();
    m_rates.delivered = m_delivered.Rate(elapsed);
    m_delivered.Clear();
    m_rates.shown = m_shown.Rate(elapsed);
    m_shown.Clear();
    m_rates.perCamera.clear();
    // A source index without a new image gets 0, which keeps the position in the list equal to the
    // source index.
    for (const Counter& camera : m_cameras)
        m_rates.perCamera.push_back(camera.Rate(elapsed));
    m_cameras.clear();
    return true;
}

bool RealtimeFrameStatistics::UpdateProcessingRates()
{
    if (!m_haveBaseline)
        TakeProcessingBaseline();
    if (!m_processing.Spans(MinimumSpanSeconds))
        return false;
    const double elapsed = m_ticks2.GetElapsedSeconds();
    if (elapsed > 0) {
        m_ticks2.Start();
        m_rates.processingDelivered = m_processing.Rate(elapsed);
        m_processing.Clear();
    }
    RealtimeSupplyThreadStats stats;
    m_supply.GetThread().GetStats(stats);
    if (stats.processingFrames > m_baselineCount && stats.lastProcessingTime > m_baselineTime) {
        // With 120 frames at the baseline and 160 now, 8 s apart, the rate is 40 / 8 = 5 per
        // second.
        const double span = Seconds(stats.lastProcessingTime) - Seconds(m_baselineTime);
        // Without a baseline time (the first computation after a reset) the span is unknown.
        if (!m_baselineTime.IsZero() && span > 0)
            m_rates.processingSelection = double(stats.processingFrames - m_baselineCount) / span;
        // The baseline moves on even when no rate could be computed, which gives the next call a
        // known start time.
        m_baselineCount = stats.processingFrames;
        m_baselineTime = stats.lastProcessingTime;
    }
    return true;
}

bool HasCorruptedFrames(const ThermoImageSource& source)
{
    std::vector<ThermoImageSourceId> cameras;
    QVariant value;
    if (!source.GetCameraList(cameras))
        return source.GetProperty(SourcePropertyCorruptedFrames, value) && IsCorruptedValue(value);
    // A multi-camera source answers for all its cameras through the same property.
    for (std::size_t i = 0; i < cameras.size(); ++i)
        if (source.GetProperty(SourcePropertyCorruptedFrames, value) && IsCorruptedValue(value))
            return true;
    return false;
}

CString FormatRequestedFrameRate(double rate, e_FrameRateUnit unit)
{
    CString text;
    FrameRateWithUnitToString(rate, unit, text, 1);
    return TranslateText("TA001889", "Requested frame rate") + ": " + text;
}

CString FormatProcessingFrameRate(const RealtimeFrameRates* rates, e_FrameRateUnit unit)
{
    CString text = "--";
    if (rates && rates->processingSelection > 0)
        FrameRateWithUnitToString(FPSToFrameRate(rates->processingSelection, unit), unit, text, 1);
    return TranslateText("TA001874", "Processing frame rate") + ": " + text;
}

void FormatAcquisitionRates(bool hide, const RealtimeFrameRates* rates, e_FrameRateUnit unit,
                            CString& acquisition, CString& display)
{
    acquisition = CString(TextTranslation::Translate(QStringLiteral("**(TA001891_Acq. frame rate):"))) + " ";
    display = CString(TextTranslation::Translate(QStringLiteral("**(TA001891A_Display frame rate):"))) + " ";
    // Both texts depend on the per-camera list, because the shown rate is computed in the same
    // window.
    if (hide || !rates || rates->perCamera.empty()) {
        acquisition += "--";
        display += "--";
        return;
    }
    CString cameras;
    for (std::size_t i = 0; i < rates->perCamera.size(); ++i) {
        CString one;
        FrameRateWithUnitToString(FPSToFrameRate(rates->perCamera[i], unit), unit, one, 0);
        if (i > 0)
            cameras += "|";
        cameras += one;
    }
    // The unit follows once after all cameras, so two cameras read as two numbers with a bar
    // between them and one unit.
    acquisition += cameras + " " + FrameRateUnitToDisplayString(unit);
    CString shown;
    FrameRateWithUnitToString(FPSToFrameRate(rates->shown, unit), unit, shown, 1);
    display += shown;
}

} // namespace tessaro
