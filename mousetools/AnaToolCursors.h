#pragma once
// The cursors of the mouse tools: a registry of cursor makers keyed by cursor id. The module that
// owns the cursor pictures enters a maker per id at start-up (AddAnaToolCursor); a maker is called
// lazily, when the cursor is needed (a QCursor cannot be made before the application object
// exists). For an id without a maker a standard shape stands in.
#include <QCursor>

#include <functional>
#include <vector>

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

using AnaToolCursorMaker = std::function<QCursor()>;
// Enters the maker of the id's cursor; false (logged) when the id has one.
bool AddAnaToolCursor(int cursorId, AnaToolCursorMaker maker);
// The ids that have a maker, ascending.
std::vector<int> GetAnaToolCursorIds();

// The cursor of the id (the arrow for unknown ids without a picture).
QCursor GetAnaToolCursor(int cursorId);

} // namespace tessaro
