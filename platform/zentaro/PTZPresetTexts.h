#pragma once
// The texts the automation panel shows for where a pan-tilt head stands: the preset held now and,
// for a patrol, the time left there.
#include "platform/framework/CString.h"

namespace tessaro {

class PTZDevicePresets;
class PTZPatrol;

// The preset the head holds, or "-" while it moves or stands elsewhere.
CString GetPresetDisplayString(const PTZDevicePresets& device);
CString GetPresetDisplayString(const PTZPatrol& patrol);
// The whole seconds of dwelling left at the current preset ("12 s"); empty while the preset is
// held without end or while the head moves.
CString GetPresetRemainingDisplayString(const PTZPatrol& patrol);

} // namespace tessaro
