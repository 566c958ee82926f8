#pragma once
// AnaLineMarker: a cursor marker of a line object: a position in pixels along the object, drawn as a
// dashed white line one pixel wide across it. Plain value type; user-interface thread for drawing.
#include <QPoint>

class QPainter;

namespace tessaro {

struct AnaLineMarker
{
    int position = 0; // pixels along the object

    // Draws the marker as a dashed white line between the two view points.
    void Draw(QPainter& painter, const QPoint& from, const QPoint& to) const;
    bool operator==(const AnaLineMarker&) const = default;
};

} // namespace tessaro
