#pragma once
// PTZDevice: a pan-tilt head, made by RealtimeFactoryPTZ from the project's shared section "PTZ".
// Automation moves it to named presets (the pan-tilt action, the patrol), conditions of type "ptz"
// read its position, and the system-health monitor watches whether it is ready and reconnects it.
//
// Reference counted and shared by use count (the process-control mode hands it out). The mode
// shares it wrapped in a ThreadSafePTZDevice; a device made by the factory itself is used by one
// thread at a time. Errors of the device are thrown as CException.
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"

#include <vector>

namespace tessaro {

class PTZDevice : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    // Whether the head is connected and answers.
    virtual bool IsReady() const = 0;
    // The names of the presets, in the head's order (empty when it has none).
    virtual std::vector<CString> Presets() const = 0;
    // Moves to the preset of that name; throws CException for a name the head does not know.
    virtual void MoveToPreset(const CString& name) = 0;
    // The preset the head stands at, or an empty text while it moves or stands elsewhere.
    virtual CString GetCurrentPreset() const = 0;
    // Drops the connection and connects again (recovering a head that is not ready).
    virtual void Reconnect() = 0;
};

} // namespace tessaro
