/*
 * Turns live frames into trend records and hands them to a destination in batches.
 * OnFrameDelivered measures a frame, and Collect either gathers the record with others of its time
 * bucket in the aggregation buffer or puts it straight into the output buffer. Deliver empties the
 * output buffer from the front. Start, Stop and the supply's stop, loss and detach events flush
 * both buffers, so waiting records are not held back until another frame comes.
 */
#include "acquisition/ThermoProbeTrendCollectorImpl.h"

#include "acquisition/ThermoProbeTrendCollectorDestination.h"
#include "corrections/ThermoDocProbedDataRef.h"
#include "document/ThermoDoc.h"
#include "filters/ThermoDocProbedData.h"
#include "platform/norvaly/NorvalyProcessingMark.h"
#include "platform/zentaro/ProbedThermoImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tessaro {

ThermoProbeTrendCollectorImpl::ThermoProbeTrendCollectorImpl(
    ThermoDoc& document, ThermoProbeTrendCollectorDestination& destination)
    : m_document(document), m_destination(destination), m_supply(*this),
      m_probedData(new ThermoDocProbedDataRef(document, false)), m_tempBuffer(new ThermoDocProbeTempBuffer()),
      m_aggregationBuffer(new ThermoProbeTrendDataBuffer()), m_outputBuffer(new ThermoProbeTrendDataBuffer())
{
    // Enabled last, since this may attach at once. Until Start provides a set, frames are reported
    // as not measured.
    m_supply.Enable(&m_document);
}

ThermoProbeTrendCollectorImpl::~ThermoProbeTrendCollectorImpl()
{
    m_set = nullptr;
    m_supply.Disable();
}

void ThermoProbeTrendCollectorImpl::Start(const CRefcountPtr<ActionMeasurementSet>& set,
                                          CDateTimeSpan aggregation, CDateTimeSpan delivery)
{
    // The waiting records have the old format, so they must leave before the destination and both
    // buffers switch to the new one.
    Flush();
    m_aggregation = aggregation;
    m_delivery = delivery;
    m_set = set;
    m_format = set ? set->GetFormat() : std::vector<NorvalyMeasurementValue>();
    m_origin = CDateTime();
    m_destination.SetFormat(m_format);
    m_aggregationBuffer->Recreate(m_format);
    m_outputBuffer->Recreate(m_format);
}

void ThermoProbeTrendCollectorImpl::Stop()
{
    Flush();
    // The link stays attached: later frames still reach OnFrameCollected, with measured false.
    m_set = nullptr;
}

void ThermoProbeTrendCollectorImpl::Flush()
{
    // A single waiting record needs no aggregation. A flush closes the bucket early, so a later
    // frame from the same bucket produces a second record for it.
    if (m_aggregationBuffer->GetRecordCount() > 1)
        m_aggregationBuffer->Aggregate();
    m_outputBuffer->AddRecords(*m_aggregationBuffer, 0, m_aggregationBuffer->GetRecordCount());
    m_aggregationBuffer->Clear();
    Deliver(m_outputBuffer->GetRecordCount());
}

void ThermoProbeTrendCollectorImpl::OnRealtimeSupplyStopped(RealtimeSupply*)
{
    Flush();
}

void ThermoProbeTrendCollectorImpl::OnCameraLost(RealtimeSupply*)
{
    Flush();
}

void ThermoProbeTrendCollectorImpl::OnRealtimeSupplyDetached(RealtimeSupply*)
{
    Flush();
}

void ThermoProbeTrendCollectorImpl::OnFrameDelivered(RealtimeSupply*, DeliveredFrame* delivered)
{
    const CThermoPtr frame = delivered ? delivered->frame : CThermoPtr();
    if (!m_set || !IsProcessingFrame(frame.Get())) {
        m_destination.OnFrameCollected(frame, false);
        return;
    }
    std::vector<double> record;
    Measure(*frame, delivered->deliveryRate, record);
    Collect(CDateTime::FromQDateTime(frame->UTCDateTime()), record);
    m_destination.OnFrameCollected(frame, true);
}

void ThermoProbeTrendCollectorImpl::Measure(CThermo& frame, double deliveryRate, std::vector<double>& record)
{
    // The values go into the frame's automation state, where later stages read them too.
    NorvalyAutomationState state = frame.GetAutomationState().value_or(NorvalyAutomationState{});
    const CRefcountPtr<ProbedThermoImage> probed =
        CreateProbedThermoDoc(*m_probedData, frame, *m_tempBuffer, 0);
    // A rate of 25 gives an interval of 0.04; a rate of 0 or less gives 0 instead of a division by
    // zero.
    const double interval = deliveryRate > 0.0 ? 1.0 / deliveryRate : 0.0;
    // Both passes work on the same value list, so pass 1 is handed what pass 0 left there.
    for (int pass = 0; pass < 2; ++pass)
        m_set->Update(pass, probed.Get(), interval, state.measurementValues);
    // Columns follow m_format, not the order of the measured values. A source without a value
    // keeps ThermoProbeTrendNoValue, and the first match wins.
    record.assign(m_format.size(), ThermoProbeTrendNoValue);
    for (std::size_t i = 0; i < m_format.size(); ++i)
        for (const NorvalyMeasurementValue& value : state.measurementValues)
            if (value.source == m_format[i].source) {
                record[i] = value.value;
                break;
            }
    // Must follow the loop above, because the move takes the measurement values out of state.
    frame.SetAutomationState(std::move(state));
}

void ThermoProbeTrendCollectorImpl::Collect(CDateTime time, const std::vector<double>& record)
{
    // The origin is the start of the first record's UTC day, so buckets line up with the clock
    // rather than with the first frame. It stays until the next Start.
    if (m_origin.IsZero())
        m_origin = CDateTime(std::floor(time.GetDays()));
    if (m_aggregation.GetInDays() > 0.0) {
        // Buckets count whole milliseconds from the origin. Frame times are whole milliseconds,
        // but a day count near 46,000 holds them only to about a microsecond: a quotient of day
        // counts would put about half of all exact bucket boundaries into the bucket before.
        const std::int64_t bucketMs =
            std::max<std::int64_t>(1, std::llround(m_aggregation.GetInSeconds() * 1000.0));
        // With 10 s buckets, 9,999 ms after the origin falls into bucket 0 and 10,000 ms into
        // bucket 1. The lower limit of 1 on bucketMs keeps a span below half a millisecond from
        // dividing by zero.
        const auto bucket = [&](CDateTime t) {
            return std::llround((t - m_origin).GetInSeconds() * 1000.0) / bucketMs;
        };
        const int waiting = m_aggregationBuffer->GetRecordCount();
        // A bucket is closed by the first record of another one, so its result appears one record
        // late.
        if (waiting > 0 && bucket(m_aggregationBuffer->GetTime(waiting - 1)) != bucket(time)) {
            m_aggregationBuffer->Aggregate();
            m_outputBuffer->AddRecords(*m_aggregationBuffer, 0, 1);
            m_aggregationBuffer->Clear();
        }
        // Added after the old bucket is closed, so this record opens the new one.
        m_aggregationBuffer->AddRecord(time, record);
    } else {
        m_outputBuffer->AddRecord(time, record);
    }
    // Nothing is in the output buffer while the first bucket is still filling.
    const int records = m_outputBuffer->GetRecordCount();
    if (records == 0)
        return;
    if (m_delivery.GetInDays() > 0.0) {
        // The tolerance of 1 ms absorbs rounding: for a delivery of 1 s, a span of 0.9995 s gives
        // -0.0005 and delivers, while 0.998 s gives -0.002 and waits. The newest record stays
        // behind to begin the next span, so of five records four go out.
        if (m_outputBuffer->TimeSpan().GetInSeconds() - m_delivery.GetInSeconds() > -0.001)
            Deliver(records - 1);
    } else {
        Deliver(records);
    }
}

void ThermoProbeTrendCollectorImpl::Deliver(int count)
{
    // The records are erased right after this call, so the destination must copy what it wants to
    // keep.
    m_destination.AddRecords(GetFrameTag(), *m_outputBuffer, 0, count);
    m_outputBuffer->EraseRecords(0, count);
}

CString ThermoProbeTrendCollectorImpl::GetFrameTag() const
{
    const CThermo* image = m_document.GetThermo();
    return image ? image->GetMessageText() : CString();
}

} // namespace tessaro
