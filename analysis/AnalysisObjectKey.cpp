/*
 * Builds the record that names an analysis object by index and probe type, and finds the object a
 * record names; both directions use GetProbeTypeOfObject, so they agree on the type.
 */
#include "analysis/AnalysisObjectKey.h"

#include "analysis/AnaObject.h"
#include "platform/zentaro/ThermoProbeTypes.h"

namespace tessaro {

int GetProbeTypeOfObject(const AnaObject* object)
{
    switch (GetAnaObjectFamily(object)) {
    case AnaFamilySpot:
        return ThermoProbeTypePoint;
    case AnaFamilyLine:
        return ThermoProbeTypeLine;
    case AnaFamilyArea:
        return ThermoProbeTypeArea;
    default:
        return ThermoProbeTypeOther;
    }
}

FilterMeasurementId MakeAnalysisObjectKey(const AnaObject& object)
{
    FilterMeasurementId key;
    key.measurement = AnalysisObjectKeyMeasurement;
    key.objectIndex = object.GetIndex();
    key.probeType = GetProbeTypeOfObject(&object);
    return key;
}

AnaObject* FindAnalysisObjectByKey(const FilterMeasurementId& key, const std::vector<AnaObject*>& objects)
{
    // The measurement field is not compared and null entries are passed over; among objects with
    // equal keys the first wins.
    for (AnaObject* object : objects)
        if (object && object->GetIndex() == key.objectIndex && GetProbeTypeOfObject(object) == key.probeType)
            return object;
    return nullptr;
}

} // namespace tessaro
