/*
 * Answers a unit's switch capacity by taking the store's cached storage-form number and converting
 * it to the display form of the unit's delta unit.
 */
#include "probes/ThermoProbeGlobalParameters.h"

#include "platform/norvaly/MeasurementUnit.h"
#include "probes/ThermoProbeGlobalParamsStore.h"

namespace tessaro {

double ThermoProbeGlobalParameters::GetSwitchCapacity(int unit) const
{
    const double stored = ThermoProbeGlobalParamsStore::Instance().GetCachedValue(unit);
    // An invalid unit is not cast or converted; outside 0 to 6 the cache has already answered 0.
    if (!IsValidMeasurementUnit(unit))
        return stored;
    return StorageToDisplay(DeltaUnit(e_MeasurementUnit(unit)), stored);
}

CRefcountPtr<ThermoProbeGlobalParameters> CreateThermoProbeGlobalParameters()
{
    return CRefcountPtr<ThermoProbeGlobalParameters>(new ThermoProbeGlobalParameters());
}

} // namespace tessaro
