#pragma once
// PeDiagramLineCursor: a vertical cursor of a diagram that shows one marker of a line or rectangle
// object (AnaLineMarker). Its position is the marker's index along the line; dragging it moves
// the marker and its counterparts on connected lines. The profile and envelope diagrams derive
// their cursors from it (the mapping between index and axis is theirs). User-interface thread
// only.
#include "analysis/AnaLineMarker.h"
#include "platform/dravune/CDiagramCursor.h"

#include <functional>

namespace tessaro {

class AnaObject;
class CDiagram;

class PeDiagramLineCursor : public CDiagramCursor
{
public:
    PeDiagramLineCursor(const IDiagramColorer& colorer, AnaLineMarkerPtr marker);

    AnaLineMarker* GetMarker() const { return m_marker.Get(); }
    // The marker's index.
    double GetPosition() const override;
    void SetPosition(double position) override;
    // Moves the marker (and its counterparts) to the index at the point.
    void Move(const QPoint& point) override;
    // "A" for the first marker, "B" for the second ...
    CString GetLabel() override;
    virtual AnaObject* GetBoundObject() const = 0;

private:
    AnaLineMarkerPtr m_marker;
};

// Makes a kind's cursor for a marker.
using PeDiagramLineCursorFactory = std::function<CRefcountPtr<PeDiagramLineCursor>(AnaLineMarkerPtr marker)>;

// Replaces the diagram's cursors by one cursor per marker of the line object (none for another object).
void ReplaceLineCursors(CDiagram& diagram, AnaObject* object, const PeDiagramLineCursorFactory& factory);
// Brings the diagram's cursors in line with the object's markers: cursors of markers the object no
// longer holds leave, markers without a cursor get one. True when something changed.
bool SyncLineCursors(CDiagram& diagram, AnaObject* object, const PeDiagramLineCursorFactory& factory);

} // namespace tessaro
