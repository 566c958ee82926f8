#pragma once
// DAQDevicePool: the DAQ devices of an installation as one pool of named ports, made from the
// project's shared section "DAQ". Conditions of type "daq" read its inputs; the alarm and
// measurement output rules write its outputs; the system-health monitor watches its state, arms
// its watchdog and recovers it.
//
// Construction (by the DAQ implementation) collects configuration errors as texts instead of
// failing: such a pool still lists its ports, so that setup pages can offer them, but refuses
// every write.
//
// Reference counted and shared by use count (the process-control mode hands it out). Every
// operation may be called from the user-interface thread and the frame worker thread at once: an
// implementation locks itself. Errors of the devices are thrown as CException.
//
// CreateDAQDevicePool (below) is how the process-control mode makes the pool from the section.
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"
#include "platform/zentaro/DAQAnalogOutput.h"

#include <vector>

namespace tessaro {

class DAQWatchdog;
class SettingsProfile;

class DAQDevicePool : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    // State for a use (inputs, outputs, or both).
    enum State : int
    {
        StateReady = 0,
        StateNotReady = 1, // 1 and 2: not ready (yet) for that use
        StateNotReadyOther = 2,
        StateRecovering = 3, // 3 and 4: recovering; in 4 the pool waits for Recover
        StateRecoverable = 4,
        StateFailed = 5,
    };
    enum PortKind : int
    {
        PortDigital = 0,
        PortAnalog = 1,
    };
    // The longest port name a section or a condition may give.
    static constexpr int MaxPortNameLength = 64;

    // The state of the devices that serve the given use.
    virtual int GetState(bool inputs, bool outputs) const = 0;
    // Whether the devices are still present: false when the pool cannot tell; count 0 means the
    // devices are gone (the health monitor then restarts an automatically started installation).
    virtual bool QueryDeviceCount(int& count) const = 0;
    // Tries to bring a pool in state 4 back; throws CException when that fails.
    virtual void Recover() = 0;
    // Sets or clears a status flag shown by the devices (flag 1: the program runs automation; flag
    // 4: the system is healthy). Every call also feeds an armed watchdog: the health monitor makes
    // one on each check, so a program that stops checking lets the watchdog expire.
    virtual void SetStatusFlag(int flag, bool on) = 0;

    // The names of the output ports of a kind, in the order of the section.
    virtual std::vector<CString> GetOutputPortNames(int kind) const = 0;
    // The output port of that name; throws CException for a name the pool does not know.
    virtual CRefcountPtr<DAQOutput> GetDigitalOutput(const CString& port) = 0;
    virtual CRefcountPtr<DAQAnalogOutput> GetAnalogOutput(const CString& port) = 0;
    // The devices' watchdog, or null when they have none; owned by the pool.
    virtual DAQWatchdog* GetWatchdog() = 0;

    // The inputs, as conditions of type "daq" read them. A pool without inputs keeps these
    // defaults: no names, and every read throws.
    //
    // The names of the input ports of a kind, in the order of the section.
    virtual std::vector<CString> GetInputPortNames(int kind) const;
    // The value of the input port now (port names compared without case). Throws CException for
    // a name the pool does not know as an input of that kind, and while the inputs are not ready.
    virtual bool ReadDigitalInput(const CString& port);
    virtual double ReadAnalogInput(const CString& port);
    // The range and unit of an analog input; false when it has no fixed range or no such input.
    virtual bool GetAnalogInputRange(const CString& port, double& minimum, double& maximum,
                                     CString& unit) const;
};

// Whether the text may name a port: 1 to DAQDevicePool::MaxPortNameLength characters without
// control characters.
bool IsValidDAQPortName(const CString& name);

// Makes the pool the shared section "DAQ" describes ("Driver" names the devices; "simulated" is
// the one driver, see SimulatedDAQDevice.h for its keys). Every fault of the section is appended
// to `errors` as a text naming the key and its value, and the pool is made nonetheless: it lists
// the ports that were read well, reports state 5 (failed) for every use and refuses every write.
// An unknown or missing driver gives a pool without ports. Never throws for a bad section.
CRefcountPtr<DAQDevicePool> CreateDAQDevicePool(const SettingsProfile& section, std::vector<CString>& errors);

} // namespace tessaro
