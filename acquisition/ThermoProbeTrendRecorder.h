#pragma once
// ThermoProbeTrendRecorder: records the probe measurements of a document's live frames into trend
// files. It owns a collector engine (batches every 5 s, aggregated by the parameters' aggregate
// time) and hands each batch to its record file (ThermoProbeTrendRecordFile), which names the
// files after the recording location and rolls over by size, frame tag and time.
//
// Start throws when there is no location (CCustomException) or when the first file cannot be
// opened (the writer's exception); the recorder is then not recording. A failing roll-over or
// write is logged as an error, stops recording and tells the listeners (failed true). Stop
// flushes the engine first, so the records still buffered are written before the file closes.
// User-interface thread only.
#include "acquisition/ThermoProbeTrendCollectorDestination.h"
#include "acquisition/ThermoProbeTrendCollectorImpl.h"
#include "acquisition/ThermoProbeTrendRecordFile.h"
#include "acquisition/ThermoProbeTrendRecorderEventSink.h"
#include "acquisition/ThermoProbeTrendRecorderParameters.h"
#include "platform/dravune/EventSource.h"

#include <exception>
#include <memory>

namespace tessaro {

class ThermoProbeTrendRecorder : public ThermoProbeTrendCollectorDestination
{
public:
    // The batch interval of the engine.
    static constexpr double DeliverySeconds = 5.0;

    // The clock gives the record files the local time (the system's when empty).
    ThermoProbeTrendRecorder(ThermoDoc& document, const ThermoProbeTrendRecorderParameters& parameters,
                             ThermoProbeTrendRecordFile::LocalClock clock = {});
    // Stops (not failed).
    ~ThermoProbeTrendRecorder() override;

    void Start(const CRefcountPtr<ActionMeasurementSet>& set);
    void Stop(bool failed);
    bool IsRecording() const { return bool(m_file); }
    void SetParameters(const ThermoProbeTrendRecorderParameters& parameters) { m_parameters = parameters; }
    const ThermoProbeTrendRecorderParameters& GetParameters() const { return m_parameters; }
    const EventSourceT<ThermoProbeTrendRecorderEventSink>& GetEventSource() const { return m_events; }
    ThermoProbeTrendCollectorImpl& GetEngine() { return m_engine; }

    void SetFormat(const std::vector<NorvalyMeasurementValue>& format) override;
    void AddRecords(const CString& frameTag, const ThermoProbeTrendDataBuffer& buffer, int first,
                    int count) override;
    void OnFrameCollected(const CThermoPtr& frame, bool measured) override;

private:
    EventSourceT<ThermoProbeTrendRecorderEventSink> m_events;
    ThermoDoc& m_document;
    ThermoProbeTrendCollectorImpl m_engine;
    ThermoProbeTrendRecorderParameters m_parameters;
    ThermoProbeTrendRecordFile::LocalClock m_clock;
    std::unique_ptr<ThermoProbeTrendRecordFile> m_file;
    bool m_starting = false;
    std::exception_ptr m_startError;
};

} // namespace tessaro
