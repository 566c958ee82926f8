/*
 * Shows a rectangle's envelope and ties a cursor to each of its line markers. Binding lets the
 * base class build the sources, then replaces the cursors through a factory that hands each one a
 * marker. The cursors keep no envelope data: they look up the diagram's main source on every call
 * and convert between envelope rows and axis values through it.
 */
#include "diagrams/CPeDiagramEnvelope.h"

#include "analysis/AnaHistObj.h"
#include "app/SharedHelpers.h"
#include "diagrams/CPeDiagramSourceEnvelope.h"
#include "platform/dravune/CDiagramAxis.h"
#include "platform/dravune/CDiagramColorer.h"
#include "platform/norvaly/ValueText.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace tessaro {

void CPeDiagramEnvelope::BindObject(AnaObject* object, const std::vector<AnaObject*>& objects)
{
    // The test is repeated because the base call does not report a rejection, and the cursors must
    // not be replaced for an object that was not bound.
    if (!AcceptsObject(object))
        return;
    CPeDiagram::BindObject(object, objects);
    ReplaceLineCursors(*this, object, GetCursorFactory());
}

CString CPeDiagramEnvelope::GetTypeName() const
{
    return TranslateText("S0177", "Envelope Profile");
}

bool CPeDiagramEnvelope::AcceptsObject(const AnaObject* object) const
{
    return object && object->GetKind() == AnaHistObj::KindRect && dynamic_cast<const AnaRectObj*>(object);
}

void CPeDiagramEnvelope::AddSource(AnaObject* object, bool, bool main, ColorRef, CPeDiagramSourceList& list)
{
    // The envelope needs neither the colour nor the `single` flag. The list deletes the source in
    // RemoveAndDeleteAll.
    list.AddSource(new CPeDiagramSourceEnvelope(object), main);
}

CPeDiagramSourceEnvelope* CPeDiagramEnvelope::GetMainEnvelopeSource() const
{
    return dynamic_cast<CPeDiagramSourceEnvelope*>(m_sources.GetMainPeSource());
}

bool CPeDiagramEnvelope::GetVerticalScan() const
{
    const auto* rectangle = dynamic_cast<const AnaRectObj*>(m_boundObject);
    return rectangle && rectangle->GetVerticalScan();
}

void CPeDiagramEnvelope::SetVerticalScan(bool vertical)
{
    // The flag lives in the rectangle, not in the diagram; without a bound rectangle the call does
    // nothing.
    if (auto* rectangle = dynamic_cast<AnaRectObj*>(m_boundObject))
        rectangle->SetVerticalScan(vertical);
}

PeDiagramLineCursorFactory CPeDiagramEnvelope::GetCursorFactory()
{
    // The factory captures the diagram and its cursors keep a reference to it, so neither may be
    // used after the diagram is gone.
    return [this](AnaLineMarkerPtr marker) {
        return CRefcountPtr<PeDiagramLineCursor>(new DiagramEnvelopeCursor(*this, std::move(marker)));
    };
}

DiagramEnvelopeCursor::DiagramEnvelopeCursor(CPeDiagramEnvelope& diagram, AnaLineMarkerPtr marker)
    : PeDiagramLineCursor(*diagram.GetColorer(), std::move(marker)), m_diagram(diagram)
{}

AnaObject* DiagramEnvelopeCursor::GetBoundObject() const
{
    const CPeDiagramSourceEnvelope* main = m_diagram.GetMainEnvelopeSource();
    return main ? main->GetBoundObject() : nullptr;
}

int DiagramEnvelopeCursor::GetRow() const
{
    CPeDiagramSourceEnvelope* main = m_diagram.GetMainEnvelopeSource();
    const int count = main ? int(main->GetEnvelope().size()) : 0;
    if (count <= 0)
        return -1;
    if (count == 1)
        return 0;
    // The marker may lie beyond the envelope: with 100 rows, position 250 gives row 99.
    return std::clamp(int(GetPosition()), 0, count - 1);
}

// The position passed in is ignored. The marker's row, mapped to an axis value by the source,
// decides the pixel, and INT_MIN stands for no place at all.
int DiagramEnvelopeCursor::Position2I(double, const IAxis& axis)
{
    CPeDiagramSourceEnvelope* main = m_diagram.GetMainEnvelopeSource();
    const int row = GetRow();
    if (!main || row < 0)
        return INT_MIN;
    return CDiagramCursor::Position2I(main->GetPosition(row), axis);
}

double DiagramEnvelopeCursor::I2Position(int pixel, const IAxis& axis)
{
    CPeDiagramSourceEnvelope* main = m_diagram.GetMainEnvelopeSource();
    const int count = main ? int(main->GetEnvelope().size()) : 0;
    const int span = main ? main->GetSpan() : 0;
    if (count <= 0 || span <= 0)
        return 0.0;
    const double v = axis.PixelToValue(pixel);
    double index = 0.0;
    if (main->IsPixelUnit()) {
        // Pixel axis values count from 1 and rows from 0: 40.7 gives row 39, and 0.2 is held at
        // row 0.
        index = std::clamp(std::trunc(v - 1.0), 0.0, double(span - 1));
    } else {
        const double length = main->GetWorldLength();
        // The share of the length is scaled to the last row. With length 2.0 and span 101, the
        // value 0.5 gives row 25.
        index = length > 0.0 ? std::trunc(std::clamp(v, 0.0, length) / length * (span - 1)) : 0.0;
    }
    // A NaN passes through std::clamp unchanged, so it is replaced before it can become a marker
    // position.
    if (!std::isfinite(index))
        index = 0.0;
    return std::clamp(index, 0.0, double(count - 1));
}

bool DiagramEnvelopeCursor::GetInfoString(int row, CString& name, CString& value, ColorRef& colour)
{
    CPeDiagramSourceEnvelope* main = m_diagram.GetMainEnvelopeSource();
    const int index = GetRow();
    if (!main || index < 0 || row < 0 || row > 1)
        return false;
    const auto& pair = main->GetEnvelope()[std::size_t(index)];
    const CThermo* thermo = main->GetBoundObject() ? main->GetBoundObject()->GetThermo() : nullptr;
    // Row 0 is the maximum, held in `second`, and row 1 the minimum, held in `first`.
    if (row == 0) {
        name = GetLabel() + TranslateText("S0175", "hi");
        value = T2SU(thermo, pair.second, -1, true);
        colour = 0x5050C0;
    } else {
        name = GetLabel() + TranslateText("S0176", "lo");
        value = T2SU(thermo, pair.first, -1, true);
        colour = 0xC05050;
    }
    return true;
}

} // namespace tessaro
