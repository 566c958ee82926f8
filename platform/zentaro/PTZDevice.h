#pragma once
// PTZDevice: a pan-tilt head, made by RealtimeFactoryPTZ from the project's shared section "PTZ".
// Automation moves it to named presets (the pan-tilt action, the patrol), conditions of type "ptz"
// read its position, and the system-health monitor watches whether it is ready and reconnects it.
//
// Reference counted and shared by use count (the process-control mode hands it out). The mode
// shares it wrapped in a ThreadSafePTZDevice; a device made by the factory itself is used by one
// thread at a time. Errors of the device are thrown as CException.
//
// Its presets (Presets, MoveToPreset, GetCurrentPreset) are the PTZDevicePresets interface it
// derives from.
#include "platform/dravune/RefCount.h"
#include "platform/zentaro/PTZDevicePresets.h"

namespace tessaro {

class PTZDevice : public IRefCounterT<CRefCountMultiThreadModel>, public PTZDevicePresets
{
public:
    // Whether the head is connected and answers.
    virtual bool IsReady() const = 0;
    // Drops the connection and connects again (recovering a head that is not ready).
    virtual void Reconnect() = 0;
};

} // namespace tessaro
