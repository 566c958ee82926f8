#pragma once
// ThermoProbeTrendCollector: the live trend of a document's probe measurements. It owns a
// collector engine that feeds its trend (a ThermoProbeTrend with the parameters' full period);
// a new start (SetParameters) makes a new trend that takes over the records of the previous one
// for the measurements both sets share. Batches go to the trend as often as the core setting
// "TrendUpdateRateMs" of the section "RealtimeSupply" says (1000 ms by default), read at every
// start. User-interface thread only.
#include "acquisition/ThermoProbeTrendCollectorDestination.h"
#include "acquisition/ThermoProbeTrendCollectorImpl.h"
#include "acquisition/ThermoProbeTrendCollectorParameters.h"
#include "platform/zentaro/ThermoProbeTrend.h"

namespace tessaro {

class ThermoProbeTrendCollector : public ThermoProbeTrendCollectorDestination
{
public:
    ThermoProbeTrendCollector(ThermoDoc& document, const CRefcountPtr<ActionMeasurementSet>& set,
                              const ThermoProbeTrendCollectorParameters& parameters);

    // Stores the parameters and restarts the engine with the set.
    void SetParameters(const CRefcountPtr<ActionMeasurementSet>& set,
                       const ThermoProbeTrendCollectorParameters& parameters);
    // Delivers everything the engine holds to the trend.
    void Flush() { m_engine.Flush(); }
    const ThermoProbeTrendPtr& GetTrend() const { return m_trend; }
    const ThermoProbeTrendCollectorParameters& GetParameters() const { return m_parameters; }
    ThermoProbeTrendCollectorImpl& GetEngine() { return m_engine; }

    void SetFormat(const std::vector<NorvalyMeasurementValue>& format) override;
    void AddRecords(const CString& frameTag, const ThermoProbeTrendDataBuffer& buffer, int first,
                    int count) override;

private:
    ThermoProbeTrendCollectorImpl m_engine;
    ThermoProbeTrendPtr m_trend;
    ThermoProbeTrendCollectorParameters m_parameters;
};

} // namespace tessaro
