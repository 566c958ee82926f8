#pragma once
// AnaLineMarker: a cursor marker of a line object: a position along the line (on a profile the
// index into its pixel list, on an area outline the offset from its left or top edge) that the
// profile, envelope and box-line diagrams show as their cursors. Markers are shared: the line's
// list holds one reference, a diagram cursor may hold more, so a marker can outlive its removal
// from the line and the line itself.
//
// The marker's link to its line is weak: the line clears it when it removes the marker, clears its
// markers or is destroyed, so a marker held elsewhere never reaches a dead line (its operations then
// only keep the position). Counting is thread-safe; everything else is user-interface thread only.
#include "platform/dravune/DpiSource.h"
#include "platform/dravune/RefCount.h"

#include <QPoint>

class QPainter;

namespace tessaro {

class AnaLineObj;

class AnaLineMarker : public IRefCounterT<>
{
public:
    AnaLineMarker(AnaLineObj* line, int position) : m_line(line), m_position(position) {}

    int GetPosition() const { return m_position; }
    // Stores the position (no range check) between two view updates of its line, then announces
    // the move (AppMsg::LineMarkersChanged, LineMarkerChange::Moved) for the line.
    void SetPosition(int position);
    // The marker's index in its line's list; -1 when the line no longer holds it.
    int GetIndex() const;
    // The line that holds the marker, or null once the line let it go.
    AnaLineObj* GetLine() const { return m_line; }

    // A white cross of half size GetMarkerCrossHalfSize around the view point.
    void DrawCross(QPainter& painter, const QPoint& viewPoint, DpiSource dpi) const;
    // A cross at both points and a dashed white line between them.
    void DrawSpan(QPainter& painter, const QPoint& first, const QPoint& second, DpiSource dpi) const;

private:
    friend class AnaLineObj;
    ~AnaLineMarker() override = default;
    void Detach() { m_line = nullptr; }

    AnaLineObj* m_line; // not owned; cleared by the line
    int m_position;
};

using AnaLineMarkerPtr = CRefcountPtr<AnaLineMarker>;

// Half the size of a marker's cross: dpi / 24 (4 at 96 dpi).
int GetMarkerCrossHalfSize(DpiSource dpi);

} // namespace tessaro
