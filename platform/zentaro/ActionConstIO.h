#pragma once
// ActionConstIO: the devices an action routine's options page may look at (the DAQ device pool,
// the pan-tilt device, the Python interpreter), each missing when the caller has none. A read-only
// view of ActionIO: the page lists what the devices offer (ports, presets) and never drives them.
// The caller keeps its shares of the devices while the page is open.
#include "platform/zentaro/ActionIO.h"

namespace tessaro {

struct ActionConstIO
{
    ActionConstIO() = default;
    explicit ActionConstIO(const ActionIO& io) : daqPool(io.daqPool), panTilt(io.panTilt), python(io.python)
    {}

    const DAQDevicePool* daqPool = nullptr;
    const PTZDevice* panTilt = nullptr;
    const Python* python = nullptr;
};

} // namespace tessaro
