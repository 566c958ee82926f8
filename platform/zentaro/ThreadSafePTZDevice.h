#pragma once
// ThreadSafePTZDevice: the pan-tilt device as automation shares it: a PTZDevice wrapped around the
// device the factory made. Any thread may call it at any time, and no call waits for the head:
// moves are queued and run in order on the wrapper's own command thread, so callers holding locks
// (the pan-tilt action runs on the frame worker under two) never block on device I/O. Queries
// answer what the command thread last learnt. A failed command surfaces through the patrol's
// AcknowledgeLastError and the event log, not as an exception to the caller that queued it.
// ThreadSafePTZDeviceImpl is the implementation.
#include "platform/zentaro/PTZDevice.h"

namespace tessaro {

class ThreadSafePTZDevice : public PTZDevice
{
public:
    // The wrapped device (for the thread that created the wrapper, before it is shared).
    virtual PTZDevice* GetDevice() const = 0;
    // The text of the last failed command, once: later calls give an empty text until another
    // command fails. The patrol takes the errors of its moves from here; a wrapper that keeps no
    // errors answers an empty text.
    virtual CString AcknowledgeLastError() { return CString(); }
};

} // namespace tessaro
