#pragma once
// The pictures of the mouse tools' group cursors (AnaToolCursorId): drawings of the program's own,
// each with its hot spot. Registering them gives GetAnaToolCursor the pictures in place of its
// standard shapes. User-interface thread only, with the application object in place (cursors are
// pixmaps): the zoom and connection tools register them when they are made, which the tool set
// of every image frame does.
#include <QCursor>

namespace tessaro {

// The picture cursor of that number, 32 x 32 at 96 dots per inch; `found` tells whether the number
// has a picture (the standard arrow otherwise). When a picture cannot be read, a standard cursor of
// the same meaning stands in.
QCursor GetAnaToolCursorPicture(int cursorId, bool& found);

// Registers every picture with SetAnaToolCursor, once while the application object lives; before
// the application object goes, the registered cursors fall back to standard shapes, so that no
// pixmap outlives it.
void RegisterAnaToolCursorPictures();

} // namespace tessaro
