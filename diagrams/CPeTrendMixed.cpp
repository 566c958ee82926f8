/*
 * Builds trend curves from a selection of objects and their values. ApplySelection does the work
 * for every change, and BindObject only wraps one object in a selection and passes it on.
 * CollectSelection goes the other way and reads the selection back from the present sources. The
 * bound object is not stored but looked up in the collector's set, so it changes with the
 * collector.
 */
#include "diagrams/CPeTrendMixed.h"

#include "analysis/AnaObject.h"
#include "app/SharedHelpers.h"
#include "diagrams/CPeTrendSelectedObjects.h"
#include "diagrams/TrendDataCollectorMultiObject.h"
#include "diagrams/TrendDataObject.h"

namespace tessaro {

CPeTrendMixed::CPeTrendMixed(ThermoDoc& document, IDiagramColorer* colorer, bool pointsOnly)
    : CPeTrend(document, colorer), m_pointsOnly(pointsOnly)
{}

CPeTrendMixed::~CPeTrendMixed()
{
    // The sources read the collector, which would otherwise be destroyed before them.
    m_sources.RemoveAndDeleteAll();
}

void CPeTrendMixed::BindObject(AnaObject* object, const std::vector<AnaObject*>&)
{
    CPeTrendSelectedObjects selection;
    // Binding a single object selects its value number 0 only.
    selection.SelectValue(CPeTrendSelectedObjects::KeyOf(object), 0);
    ApplySelection(selection);
}

void CPeTrendMixed::ReleaseObjects()
{
    CPeTrend::ReleaseObjects();
    m_collector.reset();
}

void CPeTrendMixed::ApplySelection(const CPeTrendSelectedObjects& selection)
{
    // The old sources must be gone before the assignment below destroys the collector they read.
    m_sources.RemoveAndDeleteAll();
    if (selection.IsEmpty())
        return;
    m_collector = std::make_unique<TrendDataCollectorMultiObject>(GetDocument(), selection);
    selection.CreateSources(*m_collector, m_sources);
    // Needs the new collector, since GetBoundObject returns the first object of its set.
    ApplyChartData(GetBoundObject());
}

AnaObject* CPeTrendMixed::GetBoundObject() const
{
    return m_collector ? m_collector->GetSet().GetSourceObject(0) : nullptr;
}

CString CPeTrendMixed::GetTypeName() const
{
    return m_pointsOnly ? TranslateText("S0180", "Point Trend") : TranslateText("TA000116", "Mixed Trend");
}

CString CPeTrendMixed::GetCaption() const
{
    CString caption = GetTypeName();
    if (!m_collector)
        return caption;
    std::vector<CString> groups;
    std::vector<CString> labels;
    m_collector->GetObjectGroups(groups, labels);
    CString joined;
    // The labels are joined with nothing between them: "A" and "B" give "Mixed Trend - AB".
    // Without labels the dash is left out too.
    for (const CString& list : labels)
        joined += list;
    if (!joined.IsEmpty())
        caption += CString(" - ") + joined;
    return caption;
}

bool CPeTrendMixed::AcceptsObject(const AnaObject* object) const
{
    return m_pointsOnly ? IsSpotObject(object) : IsTrendObject(object);
}

void CPeTrendMixed::WriteTable(CTableFile& table)
{
    if (m_collector)
        m_collector->WriteTable(table);
}

void CPeTrendMixed::CollectSelection(CPeTrendSelectedObjects& selection) const
{
    if (m_collector)
        selection.CollectFromSources(*m_collector, m_sources);
}

} // namespace tessaro
