#pragma once
// The cursors of the mouse tools. The module that owns the cursor pictures registers a provider at
// start-up (SetAnaToolCursorProvider); it is asked lazily, when a cursor is first needed (a QCursor
// cannot be made before the application object exists). Without a provider, or when it has no
// picture for the id, a standard shape stands in.
#include <QCursor>

namespace tessaro {

enum AnaToolCursorId : int
{
    AnaCursorConnect = 333, // connection tool
    AnaCursorMove = 334,    // over an object that may be dragged
    AnaCursorCopy = 335,    // over an object while Ctrl is held or a copy is dragged
    AnaCursorZoom = 339,    // zoom tool
    AnaCursorPan = 340,     // middle-button panning
    // The same ids under their longer names.
    AnaToolCursorConnect = AnaCursorConnect,
    AnaToolCursorMove = AnaCursorMove,
    AnaToolCursorCopy = AnaCursorCopy,
    AnaToolCursorZoom = AnaCursorZoom,
    AnaToolCursorPan = AnaCursorPan,
};

// Answers the picture cursor of the id and sets `found`; leaves `found` false when it has none.
using AnaToolCursorProvider = QCursor (*)(int cursorId, bool& found);
void SetAnaToolCursorProvider(AnaToolCursorProvider provider);

// Registers a picture cursor for the id (after the application object exists); it is preferred to
// the provider.
void SetAnaToolCursor(int cursorId, const QCursor& cursor);

// The cursor of the id (the arrow for unknown ids without a picture).
QCursor GetAnaToolCursor(int cursorId);

} // namespace tessaro
