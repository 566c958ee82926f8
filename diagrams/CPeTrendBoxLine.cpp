/*
 * Shows envelope curves along a line or rectangle, with one collector that measures the object and
 * several sources that read it. Binding tears down the cursors and sources, replaces the
 * collector, then builds the sources and the cursor again. The cursor's position is the index of a
 * point along the object, and the main source translates between that index and the axis. Whatever
 * destroys the collector must remove the sources first.
 */
#include "diagrams/CPeTrendBoxLine.h"

#include "analysis/AnaLineObj.h"
#include "analysis/AnaObjectKind.h"
#include "analysis/AnaRectObj.h"
#include "app/SharedHelpers.h"
#include "diagrams/CPeTrendSourceBoxLines.h"
#include "diagrams/TrendDataCollectorBoxEnvelope.h"
#include "platform/dravune/CDiagramAxis.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace tessaro {

CPeTrendBoxLine::CPeTrendBoxLine(ThermoDoc& document, IDiagramColorer* colorer)
    : CPeDiagram(colorer), m_document(document)
{}

CPeTrendBoxLine::~CPeTrendBoxLine()
{
    // Has to be done here: m_collector is a member of this class and would be destroyed before the
    // base class's source list, leaving the sources with a dead collector.
    ClearCursors();
    m_sources.RemoveAndDeleteAll();
}

bool CPeTrendBoxLine::AcceptsObject(const AnaObject* object) const
{
    return TrendDataCollectorBoxEnvelope::IsBoxLineObject(object);
}

void CPeTrendBoxLine::BindObject(AnaObject* object, const std::vector<AnaObject*>&)
{
    // A rejected object leaves the earlier binding, its curves and its cursor as they were.
    if (!AcceptsObject(object))
        return;
    m_boundObject = object;
    ClearCursors();
    m_sources.RemoveAndDeleteAll();
    m_collector = std::make_unique<TrendDataCollectorBoxEnvelope>(m_document, object);
    // The flag true makes the maximum the main source, which the cursor asks for its point count
    // and x values. The last constructor argument is 0 for the envelope curves and 1 for those of
    // the current frame.
    m_sources.AddSource(new CPeTrendSourceBoxLines(*m_collector, CPeTrendSourceBoxLines::KindMaximum, 0),
                        true);
    m_sources.AddSource(new CPeTrendSourceBoxLines(*m_collector, CPeTrendSourceBoxLines::KindMinimum, 0),
                        false);
    m_sources.AddSource(new CPeTrendSourceBoxLines(*m_collector, CPeTrendSourceBoxLines::KindAverage, 0),
                        false);
    // Comes after the sources are added, since without a main source the cursor's position is 0.
    UpdateCursorFromObject();
    ApplyChartData(object);
    OnDataSourceChange(DiagramChangeValues);
}

void CPeTrendBoxLine::ReleaseObjects()
{
    CPeDiagram::ReleaseObjects();
    m_collector.reset();
}

CString CPeTrendBoxLine::GetTypeName() const
{
    return m_collector ? m_collector->GetName() : CPeDiagram::GetTypeName();
}

CString CPeTrendBoxLine::GetCaption() const
{
    return GetAnaObjectTitle(GetTypeName(), m_boundObject);
}

CPeTrendSourceBoxLines* CPeTrendBoxLine::GetMainBoxSource() const
{
    return dynamic_cast<CPeTrendSourceBoxLines*>(m_sources.GetMainPeSource());
}

CPeTrendSourceBoxLines* CPeTrendBoxLine::FindCurrentFrameSource(int kind) const
{
    // The value kind alone is not enough to find the curve: the envelope has a source of the same
    // kind, so the current-frame test must come with it.
    for (CPeDiagramSource* source : m_sources.GetSources())
        if (auto* box = dynamic_cast<CPeTrendSourceBoxLines*>(source))
            if (box->IsCurrentFrameCurve() && box->GetValueKind() == kind)
                return box;
    return nullptr;
}

void CPeTrendBoxLine::ToggleCurrentFrameCurve(int kind, bool on)
{
    if (!m_collector)
        return;
    CPeTrendSourceBoxLines* present = FindCurrentFrameSource(kind);
    // Nothing to do when the curve is already in the wanted state. Past this point present is null
    // if on is true and not null if it is false, so the removal below gets a real source.
    if (on == (present != nullptr))
        return;
    if (on)
        m_sources.AddSource(new CPeTrendSourceBoxLines(*m_collector, kind, 1), false);
    else
        m_sources.RemoveAndDelete(present);
}

void CPeTrendBoxLine::SetVerticalScan(bool vertical)
{
    // Changes the object only, while IsVerticalScan asks the collector for the direction.
    if (auto* rectangle = dynamic_cast<AnaRectObj*>(m_boundObject))
        rectangle->SetVerticalScan(vertical);
}

bool CPeTrendBoxLine::IsVerticalScan() const
{
    return m_collector && m_collector->IsVerticalScan();
}

PeDiagramLineCursorFactory CPeTrendBoxLine::GetCursorFactory()
{
    // The factory captures this trend by pointer and must not be used after the trend is gone.
    return [this](AnaLineMarkerPtr marker) {
        return CRefcountPtr<PeDiagramLineCursor>(new TrendBoxLineCursor(*this, std::move(marker)));
    };
}

void CPeTrendBoxLine::UpdateCursorFromObject()
{
    auto* line = dynamic_cast<AnaLineObj*>(m_boundObject);
    if (!line || line->GetMarkerCount() == 0)
        return;
    const AnaLineMarkerPtr first = line->GetMarker(0);
    if (GetCursorCount() > 0) {
        // A cursor already on the first marker is kept; when the first marker is another one, all
        // cursors are dropped and a new one is made.
        auto* cursor = dynamic_cast<TrendBoxLineCursor*>(GetCursor(0));
        if (cursor && cursor->GetMarker() == first.Get())
            return;
        ClearCursors();
    }
    if (CRefcountPtr<PeDiagramLineCursor> cursor = GetCursorFactory()(first))
        AddCursor(cursor.Get());
}

// ---- The cursor -------------------------------------------------------------------------------------

TrendBoxLineCursor::TrendBoxLineCursor(CPeTrendBoxLine& trend, AnaLineMarkerPtr marker)
    : PeDiagramLineCursor(*trend.GetColorer(), std::move(marker)), m_trend(trend)
{}

double TrendBoxLineCursor::GetPosition() const
{
    const CPeTrendSourceBoxLines* main = m_trend.GetMainBoxSource();
    const int count = main ? main->GetBoxCollector().GetPointCount() : 0;
    const double position = PeDiagramLineCursor::GetPosition();
    // With 10 points, a marker position of 12.7 is truncated to 12 and clamped to 9. With no
    // points the answer is 0, which also avoids a clamp with an upper bound of -1.
    return count > 0 ? std::clamp(std::trunc(position), 0.0, double(count - 1)) : 0.0;
}

bool TrendBoxLineCursor::GetInfoString(int line, CString& name, CString& value, ColorRef& colour)
{
    // The line number is the index in the source list, so adding or removing a current-frame curve
    // changes the number of lines.
    const std::vector<CPeDiagramSource*> sources = m_trend.GetSourceList().GetSources();
    if (line < 0 || line >= int(sources.size()))
        return false;
    auto* box = dynamic_cast<CPeTrendSourceBoxLines*>(sources[std::size_t(line)]);
    return box && box->GetCursorLine(int(GetPosition()), value, name, colour);
}

int TrendBoxLineCursor::Position2I(double, const IAxis& axis)
{
    CPeTrendSourceBoxLines* main = m_trend.GetMainBoxSource();
    if (!main)
        return 0;
    // The point index is first turned into the x value of that point, as the axis shows the main
    // source's x values and not indices.
    return CDiagramCursor::Position2I(main->GetBoxLineX(int(GetPosition())), axis);
}

double TrendBoxLineCursor::I2Position(int pixel, const IAxis& axis)
{
    CPeTrendSourceBoxLines* main = m_trend.GetMainBoxSource();
    const int count = main ? main->GetBoxCollector().GetPointCount() : 0;
    if (count <= 1)
        return 0.0;
    // Caps the point at the last index, for example 9 for 10 points.
    return std::min(main->GetBoxLinePoint(axis.PixelToValue(pixel)), count - 1);
}

AnaObject* TrendBoxLineCursor::GetBoundObject() const
{
    const CPeTrendSourceBoxLines* main = m_trend.GetMainBoxSource();
    // Null for a rectangle, because only a line object passes the cast.
    return main ? dynamic_cast<AnaLineObj*>(main->GetBoundObject()) : nullptr;
}

} // namespace tessaro
