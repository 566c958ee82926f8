/*
 * Words the preset a head or patrol reports for display, with a dash for an empty name and an
 * empty text where no countdown applies.
 */
#include "platform/zentaro/PTZPresetTexts.h"

#include "platform/zentaro/PTZDevicePresets.h"
#include "platform/zentaro/PTZPatrol.h"

#include <cmath>

namespace tessaro {

namespace {

CString PresetOrDash(const CString& preset)
{
    return preset.IsEmpty() ? CString("-") : preset;
}

} // namespace

CString GetPresetDisplayString(const PTZDevicePresets& device)
{
    return PresetOrDash(device.GetCurrentPreset());
}

CString GetPresetDisplayString(const PTZPatrol& patrol)
{
    return PresetOrDash(patrol.GetCurrentPreset());
}

CString GetPresetRemainingDisplayString(const PTZPatrol& patrol)
{
    const double seconds = patrol.GetRemainingDwellTime();
    // The comparison is negated so that NaN is turned away together with the -1.0 of an endless
    // hold.
    if (patrol.GetCurrentPreset().IsEmpty() || !(seconds >= 0.0))
        return CString();
    // Rounded up, so 11.2 seconds left shows as "12 s".
    return CString(QString::number(static_cast<long long>(std::ceil(seconds))) + " s");
}

} // namespace tessaro
