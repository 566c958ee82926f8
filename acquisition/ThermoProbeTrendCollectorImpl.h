#pragma once
// ThermoProbeTrendCollectorImpl: the engine that turns the live frames of a document into
// time-stamped records of probe measurements and hands them in batches to a destination.
//
// On every processing frame delivered to the document it measures the measurement set on the
// frame (both passes; the values go into the frame's automation state), and collects the record
// (the frame's UTC time and the set's values in the order of its format):
// - aggregation interval A > 0: records of one bucket are merged into one (Aggregate) before they
//   move on; buckets are A long and aligned to midnight (UTC) of the first measured frame after a
//   start (the bucket index is (time - origin) / A, truncated);
// - delivery interval D > 0: once the waiting records span at least D less a millisecond, all but
//   the newest are delivered; the newest opens the next batch. D <= 0 delivers every record.
// Frames that are not processing frames, and every frame while no set is started, are passed on
// unmeasured. Stopping of the supply, loss of the camera and detaching of the supply flush
// (deliver everything, the unfinished bucket aggregated) but keep collecting in the same buckets.
//
// The measurement sets of this library need no devices, so starting and stopping a set activates
// nothing. User-interface thread only; the document and the destination outlive the engine.
#include "acquisition/ThermoDocRealtimeSupply.h"
#include "acquisition/ThermoDocRealtimeSupplyEventSink.h"
#include "platform/dravune/CDateTime.h"
#include "platform/zentaro/ActionMeasurementSet.h"
#include "platform/zentaro/ThermoProbeTrendDataBuffer.h"

namespace tessaro {

class ThermoDoc;
class ThermoDocProbedDataRef;
class ThermoDocProbeTempBuffer;
class ThermoProbeTrendCollectorDestination;

class ThermoProbeTrendCollectorImpl : public ThermoDocRealtimeSupplyEventSink
{
public:
    // Links itself to the document's live supply last, so frames arrive from then on.
    ThermoProbeTrendCollectorImpl(ThermoDoc& document, ThermoProbeTrendCollectorDestination& destination);
    // Detaches without flushing: what is still buffered is dropped.
    ~ThermoProbeTrendCollectorImpl() override;

    ThermoProbeTrendCollectorImpl(const ThermoProbeTrendCollectorImpl&) = delete;
    ThermoProbeTrendCollectorImpl& operator=(const ThermoProbeTrendCollectorImpl&) = delete;

    // (Re)starts with a set: flushes what the previous set collected, announces the new format to
    // the destination and starts new buckets.
    void Start(const CRefcountPtr<ActionMeasurementSet>& set, CDateTimeSpan aggregation,
               CDateTimeSpan delivery);
    // Flushes and releases the set.
    void Stop();
    // Delivers everything buffered, the unfinished bucket aggregated.
    void Flush();
    bool IsStarted() const { return bool(m_set); }

    void OnRealtimeSupplyStopped(RealtimeSupply* supply) override;
    void OnCameraLost(RealtimeSupply* supply) override;
    void OnRealtimeSupplyDetached(RealtimeSupply* supply) override;
    void OnFrameDelivered(RealtimeSupply* supply, DeliveredFrame* frame) override;

private:
    void Measure(CThermo& frame, double deliveryRate, std::vector<double>& record);
    void Collect(CDateTime time, const std::vector<double>& record);
    void Deliver(int count);
    CString GetFrameTag() const;

    ThermoDoc& m_document;
    ThermoProbeTrendCollectorDestination& m_destination;
    ThermoDocRealtimeSupply m_supply;
    CRefcountPtr<ActionMeasurementSet> m_set;
    std::vector<NorvalyMeasurementValue> m_format;
    CDateTimeSpan m_aggregation;
    CDateTimeSpan m_delivery;
    CRefcountPtr<ThermoDocProbedDataRef> m_probedData;
    CRefcountPtr<ThermoDocProbeTempBuffer> m_tempBuffer;
    CDateTime m_origin; // 0: not set since the start
    ThermoProbeTrendDataBufferPtr m_aggregationBuffer;
    ThermoProbeTrendDataBufferPtr m_outputBuffer;
};

} // namespace tessaro
