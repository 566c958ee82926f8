#pragma once
// The cursors of the mouse tools. A picture registered for a cursor (SetAnaToolCursor, done by the
// module that owns the cursor pictures at start-up) is used; without one a standard shape stands in.
#include <QCursor>

namespace tessaro {

enum AnaToolCursorId : int
{
    AnaToolCursorConnect = 333, // connection tool
    AnaToolCursorMove = 334,    // over an object that may be dragged
    AnaToolCursorCopy = 335,    // over an object while Ctrl is held or a copy is dragged
    AnaToolCursorZoom = 339,    // zoom tool
    AnaToolCursorPan = 340,     // middle-button panning
};

QCursor GetAnaToolCursor(int cursorId);
void SetAnaToolCursor(int cursorId, const QCursor& cursor);

} // namespace tessaro
