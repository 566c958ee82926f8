#pragma once
// The pictures of the mouse tools' group cursors (connection 333, move 334, copy 335, zoom 339,
// pan 340): drawings of the program's own, each with its hot spot, made into cursors on first use
// and kept until the application object goes. User-interface thread only.
#include <QCursor>

namespace tessaro {

// The cursor of that number, 32 x 32 at 96 dots per inch; `found` tells whether the number has a
// picture (the standard arrow otherwise). When a picture cannot be read, a standard cursor of the
// same meaning stands in.
QCursor GetAnaToolCursorPicture(int cursorId, bool& found);

} // namespace tessaro
