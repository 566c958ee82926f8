/*
 * Feeds three curves from one collector, all reading the same object and differing only in the
 * value they draw. The destructor, a new binding and ReleaseObjects each drop the sources before
 * the collector goes, because the sources read from it. Until an object is bound there is no
 * collector, and WriteTable leaves the table untouched.
 */
#include "diagrams/CPeTrendMinMax.h"

#include "analysis/AnaObject.h"
#include "app/SharedHelpers.h"
#include "diagrams/CPeTrendSourceObjectValue.h"
#include "diagrams/TrendDataCollectorMultiObject.h"

namespace tessaro {

CPeTrendMinMax::CPeTrendMinMax(ThermoDoc& document, IDiagramColorer* colorer) : CPeTrend(document, colorer) {}

CPeTrendMinMax::~CPeTrendMinMax()
{
    // The collector, a member of this class, is destroyed before the source list of the base, so
    // the sources must go now.
    m_sources.RemoveAndDeleteAll();
}

bool CPeTrendMinMax::AcceptsObject(const AnaObject* object) const
{
    const int family = GetAnaObjectFamily(object);
    return object && (family == AnaFamilyLine || family == AnaFamilyArea);
}

void CPeTrendMinMax::BindObject(AnaObject* object, const std::vector<AnaObject*>&)
{
    // A rejected object leaves the present curves and collector in place.
    if (!AcceptsObject(object))
        return;
    m_boundObject = object;
    // Must precede the assignment below, which destroys the old collector.
    m_sources.RemoveAndDeleteAll();
    m_collector =
        std::make_unique<TrendDataCollectorMultiObject>(GetDocument(), std::vector<AnaObject*>{object});
    // The object is position 0 of the collector's set; all three curves take their statistics
    // over its three values.
    const CPeTrendSourceObjectValue::ValueMap selection{{0, {ValueMaximum, ValueAverage, ValueMinimum}}};
    m_sources.AddSource(new CPeTrendSourceObjectValue(*m_collector, 0, ValueMaximum, selection), true);
    m_sources.AddSource(new CPeTrendSourceObjectValue(*m_collector, 0, ValueAverage, selection), false);
    m_sources.AddSource(new CPeTrendSourceObjectValue(*m_collector, 0, ValueMinimum, selection), false);
    ApplyChartData(object);
    OnDataSourceChange(DiagramChangeValues);
}

void CPeTrendMinMax::ReleaseObjects()
{
    CPeTrend::ReleaseObjects();
    m_collector.reset();
}

CString CPeTrendMinMax::GetTypeName() const
{
    return TranslateText("S0182", "Area Trend");
}

void CPeTrendMinMax::WriteTable(CTableFile& table)
{
    if (m_collector)
        m_collector->WriteTable(table);
}

} // namespace tessaro
