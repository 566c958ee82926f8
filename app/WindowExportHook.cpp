/*
 * Holds the one handler, empty at first; calling it while empty throws std::bad_function_call.
 */
#include "app/WindowExportHook.h"

namespace tessaro {

WindowExportHandler& WindowExportHook()
{
    static WindowExportHandler handler;
    return handler;
}

} // namespace tessaro
