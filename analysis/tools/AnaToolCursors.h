#pragma once
// The group cursors of the mouse tools: pictures of the program's own, each with its hot spot,
// looked up by the cursor's resource number. User-interface thread only (cursors are pixmaps).
#include <QCursor>

namespace tessaro {

enum AnaToolCursorId : int
{
    AnaCursorConnect = 333, // connection tool
    AnaCursorMove = 334,    // over an object that may be dragged
    AnaCursorCopy = 335,    // over an object while copying (Ctrl held or a copy being dragged)
    AnaCursorZoom = 339,    // zoom tool
    AnaCursorPan = 340,     // panning with the middle button
};

// The cursor of that number, 32 x 32 at 96 dots per inch; the standard arrow for an unknown number.
// When the picture cannot be read, a standard cursor of the same meaning stands in.
QCursor GetAnaToolCursor(int cursorId);

} // namespace tessaro
