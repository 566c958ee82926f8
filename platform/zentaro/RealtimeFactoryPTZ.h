#pragma once
// RealtimeFactoryPTZ: makes the pan-tilt device an installation's shared section "PTZ" describes
// (driver and its settings). Used on the user-interface thread when the process-control mode
// creates its device; the mode wraps the result in a ThreadSafePTZDevice.
#include "platform/dravune/RefCount.h"
#include "platform/zentaro/PTZDevice.h"

namespace tessaro {

class RealtimeFactoryPTZ
{
public:
    virtual ~RealtimeFactoryPTZ() = default;
    // A new device connected as the section says; throws CException naming what is wrong with the
    // section or why the head could not be reached.
    virtual CRefcountPtr<PTZDevice> CreateDevice() = 0;
};

} // namespace tessaro
