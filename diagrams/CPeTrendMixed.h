#pragma once
// CPeTrendMixed: the model of the point and mixed trends, one curve per chosen value of each
// chosen analysis object over the frames of the sequence. The point trend takes spots only; the
// mixed trend spots, lines and areas, of which a line or area gives any of its minimum, maximum
// and average. The choice arrives as a CPeTrendSelectedObjects: applying one replaces the
// collector (the next drawing runs a new Plotting pass) and the curves; an empty one removes the
// curves and keeps the collector. User-interface thread only.
#include "diagrams/CPeTrend.h"

#include <memory>

namespace tessaro {

class CPeTrendSelectedObjects;
class TrendDataCollectorMultiObject;

class CPeTrendMixed : public CPeTrend
{
public:
    CPeTrendMixed(ThermoDoc& document, IDiagramColorer* colorer, bool pointsOnly);
    // The sources go before the collector they read.
    ~CPeTrendMixed() override;

    bool IsPointsOnly() const { return m_pointsOnly; }
    // A trend of the object's first value (a spot's value, a line's or area's minimum);
    // `objects` is not used.
    void BindObject(AnaObject* object, const std::vector<AnaObject*>& objects) override;
    // The sources, then the collector with its objects.
    void ReleaseObjects() override;
    void ApplySelection(const CPeTrendSelectedObjects& selection);
    // The collector's object at position 0; null without a collector.
    AnaObject* GetBoundObject() const override;
    // "Point Trend" or "Mixed Trend".
    CString GetTypeName() const override;
    // The type name, then " - " and the label texts of the trend's objects when there are any.
    CString GetCaption() const override;
    // Spots for the point trend; spots, lines and areas for the mixed trend.
    bool AcceptsObject(const AnaObject* object) const override;
    void WriteTable(CTableFile& table) override;
    // Adds the objects and values of the current curves to the selection.
    void CollectSelection(CPeTrendSelectedObjects& selection) const;

    // Null until a non-empty selection was applied.
    TrendDataCollectorMultiObject* GetCollector() const { return m_collector.get(); }

private:
    bool m_pointsOnly;
    std::unique_ptr<TrendDataCollectorMultiObject> m_collector;
};

} // namespace tessaro
