/*
 * Ties the cursors of a diagram to the markers of a line object. A cursor stores no position of
 * its own: reading and moving both go to the marker, so a marker moved elsewhere shows in the
 * cursor too. ReplaceLineCursors rebuilds the whole set, while SyncLineCursors keeps the cursors
 * that still match and reports whether anything changed.
 */
#include "diagrams/PeDiagramLineCursor.h"

#include "analysis/AnaLineObj.h"
#include "platform/dravune/CDiagram.h"

#include <algorithm>
#include <cmath>

namespace tessaro {

PeDiagramLineCursor::PeDiagramLineCursor(const IDiagramColorer& colorer, AnaLineMarkerPtr marker)
    : CDiagramCursor(colorer), m_marker(std::move(marker))
{
    SetSnapToData(false);
}

double PeDiagramLineCursor::GetPosition() const
{
    return m_marker ? m_marker->GetPosition() : 0.0;
}

void PeDiagramLineCursor::SetPosition(double position)
{
    // The fraction is cut off, so 7.9 moves the marker to index 7. Infinite and NaN positions are
    // ignored because they have no int value.
    if (m_marker && std::isfinite(position))
        MoveLineMarker(*m_marker, int(position));
}

void PeDiagramLineCursor::Move(const QPoint& point)
{
    // Without an axis a pixel can't be turned into an index, so the move is dropped.
    if (GetAxis())
        SetPosition(I2Position(point.x(), *GetAxis()));
}

CString PeDiagramLineCursor::GetLabel()
{
    const int index = m_marker ? m_marker->GetIndex() : -1;
    if (index < 0)
        return CString();
    // Letters repeat after Z: index 25 is "Z" and index 26 is "A" again.
    return CString(QString(QChar('A' + index % 26)).toUtf8().constData());
}

namespace {
AnaLineObj* AsLine(AnaObject* object)
{
    return dynamic_cast<AnaLineObj*>(object);
}
} // namespace

void ReplaceLineCursors(CDiagram& diagram, AnaObject* object, const PeDiagramLineCursorFactory& factory)
{
    diagram.ClearCursors();
    AnaLineObj* line = AsLine(object);
    if (!line)
        return;
    // The factory may return null, and that marker then gets no cursor.
    for (std::size_t i = 0; i < line->GetMarkerCount(); ++i)
        if (CRefcountPtr<PeDiagramLineCursor> cursor = factory(line->GetMarker(i)))
            diagram.AddCursor(cursor.Get());
}

bool SyncLineCursors(CDiagram& diagram, AnaObject* object, const PeDiagramLineCursorFactory& factory)
{
    AnaLineObj* line = AsLine(object);
    if (!line) {
        // Clearing counts as a change only if there was a cursor to clear.
        const bool had = diagram.GetCursorCount() > 0;
        diagram.ClearCursors();
        return had;
    }
    bool changed = false;
    std::vector<AnaLineMarker*> shown;
    for (IDiagramCursor* cursor : diagram.GetCursors()) {
        auto* lineCursor = dynamic_cast<PeDiagramLineCursor*>(cursor);
        // Cursors of other types and those without a marker go as well, so only cursors of the
        // object's current markers remain.
        if (!lineCursor || !lineCursor->GetMarker() || line->FindMarker(lineCursor->GetMarker()) < 0) {
            diagram.RemoveCursor(cursor);
            changed = true;
        } else {
            shown.push_back(lineCursor->GetMarker());
        }
    }
    // Markers not seen in the first pass get their cursor here. With cursors for markers 1 and 2
    // and an object holding 2 and 3, the cursor of 1 goes, that of 2 stays as it is and 3 gets a
    // new one.
    for (std::size_t i = 0; i < line->GetMarkerCount(); ++i) {
        AnaLineMarkerPtr marker = line->GetMarker(i);
        if (std::find(shown.begin(), shown.end(), marker.Get()) != shown.end())
            continue;
        if (CRefcountPtr<PeDiagramLineCursor> cursor = factory(marker)) {
            diagram.AddCursor(cursor.Get());
            changed = true;
        }
    }
    return changed;
}

} // namespace tessaro
