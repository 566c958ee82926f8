#pragma once
// CPeChart::ChartData: the per-object options of the diagrams that show an analysis object, kept
// as an attachment of the object ("chart_data") so that they travel with it through the analysis
// collection: the bound type of the value axis, whether the details table is shown, and whether a
// single profile is coloured by temperature. GetChartData finds (and on request creates) it.
// User-interface thread only.
#include "analysis/AnaObject.h"
#include "platform/dravune/IPersistentImpl.h"

namespace tessaro {

// Bound types of the value axis.
inline constexpr int DiagramBoundImageScale = 0;
inline constexpr int DiagramBoundAutoScale = 1;

namespace CPeChart {

class ChartData : public IPersistentImpl<ChartData, AnaObjectAttachment>
{
public:
    static constexpr const char* FactoryName = "chart_data";

    int bound_type = DiagramBoundAutoScale;
    bool show_details = false;
    bool temperature_colors = true;

protected:
    void SaveImpl(IOStream& out) const override;
    void BeforeLoadImpl(IIStream& in) override;
    bool LoadImpl(IIStream& in, const CString& key) override;
};

} // namespace CPeChart

// The object's chart data; with `create`, attached with the defaults when it has none. Null for a
// null object, or when there is none and `create` is false.
CPeChart::ChartData* GetChartData(AnaObject* object, bool create);

} // namespace tessaro
