#pragma once
// DAQAnalogOutput: an analog output port of the DAQ device pool (see DAQOutput): values are
// written in its unit within its range; the value it takes when all outputs are reset (at start
// and stop of automation mode, or when the device's watchdog expires) is its reset value.
#include "platform/zentaro/DAQOutput.h"

namespace tessaro {

class DAQAnalogOutput : public DAQOutput
{
public:
    // The output range and its unit; false when the port has no fixed range (the outputs page then
    // hides the range). Throws CException when the device cannot be asked.
    virtual bool GetRange(double& minimum, double& maximum, CString& unit) const = 0;
    virtual double GetResetValue() const = 0;
};

} // namespace tessaro
