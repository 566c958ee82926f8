#pragma once
// The pictures of the mouse tools' group cursors (AnaToolCursorId): drawings of the program's own,
// each with its hot spot. Each is registered at start-up as the maker of its id's cursor
// (AddAnaToolCursor), called when the cursor is first needed; each is made once and kept until the
// application object goes (cursors are pixmaps). User-interface thread only.
#include <QCursor>

namespace tessaro {

// The picture cursor of that number, 32 x 32 at 96 dots per inch; `found` tells whether the number
// has a picture (the standard arrow otherwise). When a picture cannot be read, a standard cursor of
// the same meaning stands in.
QCursor GetAnaToolCursorPicture(int cursorId, bool& found);

} // namespace tessaro
