#pragma once
// The key by which filters and probes name one analysis object in a measurement request: the
// record {31, object index, probe type}, where the probe type is that of the object's family
// (spot 0, area 1, line 2) and 7 for any other object.
#include "filters/FilterOutsideAccess.h"

#include <vector>

namespace tessaro {

class AnaObject;

// The measurement field of every object key.
inline constexpr int AnalysisObjectKeyMeasurement = 31;

// The probe type (e_ThermoProbeType) of an object's family; ThermoProbeTypeOther for an object that
// no object probe measures (or null).
int GetProbeTypeOfObject(const AnaObject* object);
FilterMeasurementId MakeAnalysisObjectKey(const AnaObject& object);
// The first object of the list whose key has the key's index and probe type; null when none.
AnaObject* FindAnalysisObjectByKey(const FilterMeasurementId& key, const std::vector<AnaObject*>& objects);

} // namespace tessaro
