#pragma once
// DAQOutput: one output port of the DAQ device pool (DAQDevicePool), as the output rules of
// automation drive it: a digital output takes 0 or 1, an analog output (DAQAnalogOutput) a value
// within its range.
//
// Reference counted; the pool hands it out and the rule keeps it while it runs. Written from the
// frame worker thread and from the user-interface thread (resetting all outputs at start and
// stop): an implementation serialises writes to one port. Errors of the device are thrown as
// CException.
#include "platform/dravune/RefCount.h"
#include "platform/framework/CString.h"

class QDateTime;

namespace tessaro {

class DAQOutput : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    // Names the port after its user (the output rule), for the device's own diagnostics.
    virtual void SetLabel(const CString& label) = 0;
    // Sets the port to the value, stamped with the UTC time of the measurement it shows. A pool
    // created with configuration errors refuses every write with a CException.
    virtual void Write(double value, const QDateTime& utcTime) = 0;
};

} // namespace tessaro
