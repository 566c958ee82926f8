#pragma once
// CPeTrendMinMax: the model of the area trend, the maximum, average and minimum of one line or
// area object on every frame of the sequence as three curves (the maximum is the main source).
// It owns the collector that measures the object over the frames; binding another object
// replaces the collector, so the next drawing runs a new Plotting pass. User-interface thread
// only.
#include "diagrams/CPeTrend.h"

#include <memory>

namespace tessaro {

class TrendDataCollectorMultiObject;

class CPeTrendMinMax : public CPeTrend
{
public:
    // The collector's values of a line or area object.
    static constexpr int ValueMinimum = 0;
    static constexpr int ValueMaximum = 1;
    static constexpr int ValueAverage = 2;

    CPeTrendMinMax(ThermoDoc& document, IDiagramColorer* colorer);
    // The sources go before the collector they read.
    ~CPeTrendMinMax() override;

    // Lines and areas.
    bool AcceptsObject(const AnaObject* object) const override;
    // Measures the object (when accepted) with a new collector; `objects` is not used.
    void BindObject(AnaObject* object, const std::vector<AnaObject*>& objects) override;
    // The sources, then the collector with its objects.
    void ReleaseObjects() override;
    CString GetTypeName() const override;
    // The collector's table: frame, time, milliseconds, then the object's "Min", "Max", "Avg".
    void WriteTable(CTableFile& table) override;

    // Null until an object is bound.
    TrendDataCollectorMultiObject* GetCollector() const { return m_collector.get(); }

private:
    std::unique_ptr<TrendDataCollectorMultiObject> m_collector;
};

} // namespace tessaro
