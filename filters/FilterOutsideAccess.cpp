/*
 * Turns a measurement id into text, casting its plain integers to the probe enums whose internal
 * names it looks up.
 */
#include "filters/FilterOutsideAccess.h"

#include "platform/zentaro/ThermoProbeTypes.h"

namespace tessaro {

CString FormatMeasurementId(const FilterMeasurementId& id)
{
    return FormatString("%s %d %s", InternalName(static_cast<e_ThermoProbeType>(id.probeType)).GetString(),
                        id.objectIndex + 1,
                        InternalName(static_cast<e_ThermoProbeMeasurement>(id.measurement)).GetString());
}

} // namespace tessaro
