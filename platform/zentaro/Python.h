#pragma once
// Python: the embedded Python interpreter as automation shares it (the process-control mode
// creates one, with the program's extension modules, and hands it out by use count). Python
// actions compile and call code on it, and the automation scripts run on it.
//
// The interpreter runs queued work on its own thread, one piece at a time; queueing returns at
// once from any thread. Errors raised by the Python code are written to the interpreter's output
// (the Messages pane), never thrown to the caller.
#include "platform/dravune/RefCount.h"

#include <QByteArray>

namespace tessaro {

class Python : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    // Queues a script (UTF-8 text) to run in the interpreter's main module after the work queued
    // or running now; false when the interpreter refuses more work.
    virtual bool RunAsync(const QByteArray& utf8Script) = 0;
    // Waits at most that long for the queued work to end; false when it did not.
    virtual bool WaitAsyncOperationsOver(int milliseconds) = 0;
    // Raises an exception in the Python code that runs now, so that it ends early unless it
    // catches it; no thread is stopped. False when nothing runs (also where the interpreter
    // offers no such interruption, as by default).
    virtual bool InterruptAsyncOperations() { return false; }
};

} // namespace tessaro
