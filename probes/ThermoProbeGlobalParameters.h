#pragma once
// What conditions and measurement sets of automation read of the project-wide probe parameters:
// the switch capacity of a measurement unit, in the display form of the unit's delta unit, from
// the cache of ThermoProbeGlobalParamsStore.
#include "platform/dravune/RefCount.h"

namespace tessaro {

class ThermoProbeGlobalParameters : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    // The switch capacity of a measurement unit (e_MeasurementUnit); 0 for a unit without one.
    double GetSwitchCapacity(int unit) const;
};

CRefcountPtr<ThermoProbeGlobalParameters> CreateThermoProbeGlobalParameters();

} // namespace tessaro
