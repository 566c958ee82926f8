#pragma once
// What the measurement codes and probe types are shown with: the unit of a code's values and the
// group name of a probe type (the trend dialogs and windows group and label measurements so).
#include "platform/framework/CString.h"
#include "platform/norvaly/MeasurementUnit.h"

namespace tessaro {

// The unit of a measurement code's values: temperatures (0 to 3, 17, 18), their deviations
// (4, 5: temperature differences), pixel counts (6), relative areas (7), the signal set (10 to 15,
// 19, 20), milliseconds (21), condition states (23); every other code counts plain numbers.
e_MeasurementUnit MeasurementUnit(int code);
// The shown name of a probe type's group ("Spots", "Areas", ...); empty for no probe type.
CString ProbeGroupDisplayName(int type);

} // namespace tessaro
