#pragma once
// ThermoDocRealtimeSupplyEventSink: the listener of a live document link (ThermoDocRealtimeSupply):
// the supply's operations and two more, called when the link adds the listener to a supply and
// right before it removes it. Both empty by default; user-interface thread.
#include "acquisition/RealtimeSupplyEventSink.h"

namespace tessaro {

class ThermoDocRealtimeSupplyEventSink : public RealtimeSupplyEventSink
{
public:
    virtual void OnRealtimeSupplyAttached(RealtimeSupply* /*supply*/) {}
    virtual void OnRealtimeSupplyDetached(RealtimeSupply* /*supply*/) {}
};

} // namespace tessaro
