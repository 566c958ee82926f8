#pragma once
// ActionIO: the devices an automation set may use while it is active (the DAQ device pool, the
// pan-tilt device, the Python interpreter), each missing when the caller has none. The caller
// keeps its shares of the devices for as long as the set is active; the set only borrows them.
//
// CheckActionIO is the one check both kinds of set make before they activate: each device their
// members need must be given, else a CCustomException names the first one missing.

namespace tessaro {

class DAQDevicePool;
class PTZDevice;
class Python;

struct ActionIO
{
    DAQDevicePool* daqPool = nullptr;
    PTZDevice* panTilt = nullptr;
    Python* python = nullptr;
};

// Which devices the members of a set need.
struct ActionIONeeds
{
    bool daqPool = false;
    bool panTilt = false;
    bool python = false;
};

// Throws CCustomException when a needed device is missing, checked in the order DAQ pool,
// pan-tilt device, Python; `users` begins the message ("The action routines").
void CheckActionIO(const ActionIO& io, const ActionIONeeds& needs, const char* users);

} // namespace tessaro
