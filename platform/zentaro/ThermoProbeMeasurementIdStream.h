#pragma once
// The stored form of a measurement id inside a persistence stream: a block of its own with the
// probe's internal name ("probe_name") and the measurement code ("code"). Windows and settings
// that keep measurement ids write one such block per id under their own key.
#include "platform/zentaro/ThermoProbeMeasurementId.h"

namespace tessaro {

class IIStream;
class IOStream;

// Writes the id as the value of the key just written (a block).
void SaveThermoProbeMeasurementId(IOStream& out, const ThermoProbeMeasurementId& id);
// Reads the pending value as an id block (unknown keys skipped). False, leaving `id` unchanged,
// when the block holds no valid id (ThermoProbeMeasurementId::IsValid).
bool LoadThermoProbeMeasurementId(IIStream& in, ThermoProbeMeasurementId& id);

} // namespace tessaro
