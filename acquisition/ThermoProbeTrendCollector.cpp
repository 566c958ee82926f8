/*
 * Passes each batch from its engine into a trend object that is replaced at every start.
 * SetParameters starts the engine, which calls back into SetFormat and AddRecords.
 */
#include "acquisition/ThermoProbeTrendCollector.h"

#include "platform/dravune/AppConfig.h"

namespace tessaro {

ThermoProbeTrendCollector::ThermoProbeTrendCollector(ThermoDoc& document,
                                                     const CRefcountPtr<ActionMeasurementSet>& set,
                                                     const ThermoProbeTrendCollectorParameters& parameters)
    : m_engine(document, *this)
{
    SetParameters(set, parameters);
}

void ThermoProbeTrendCollector::SetParameters(const CRefcountPtr<ActionMeasurementSet>& set,
                                              const ThermoProbeTrendCollectorParameters& parameters)
{
    // Stored before Start, because SetFormat reads the full period from here during that call.
    m_parameters = parameters;
    const double deliveryMs = AppConfig::GetDouble("RealtimeSupply", "TrendUpdateRateMs", 1000.0);
    m_engine.Start(set, parameters.aggregateTime, CDateTimeSpan::Milliseconds(deliveryMs));
}

void ThermoProbeTrendCollector::SetFormat(const std::vector<NorvalyMeasurementValue>& format)
{
    // The previous trend, null at first, stays alive until the new one is constructed from it.
    m_trend = new ThermoProbeTrend(m_trend.Get(), format, m_parameters.fullPeriod);
}

void ThermoProbeTrendCollector::AddRecords(const CString&, const ThermoProbeTrendDataBuffer& buffer,
                                           int first, int count)
{
    // The first Start flushes before it calls SetFormat, so an empty batch arrives while there is
    // no trend yet.
    if (m_trend)
        m_trend->AddRecords(buffer, first, count);
}

} // namespace tessaro
