#pragma once
// The Export command of frame windows whose export lives in a higher layer (the reports): that
// layer installs the handler at start-up, and the windows run it with themselves. Until one is
// installed a window keeps its own export. User-interface thread only.
#include <functional>

class QWidget;

namespace tessaro {

// Runs the Export command for the window; false when nothing was exported.
using WindowExportHandler = std::function<bool(QWidget& window)>;
WindowExportHandler& WindowExportHook();

} // namespace tessaro
