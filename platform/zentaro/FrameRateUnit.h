#pragma once
// Frame rates with a unit. A rate is either frames per second (unit 0) or a period between frames
// (units 1 to 4: seconds, minutes, hours or days per frame), so slow monitoring rates read
// naturally ("one frame every 5 min").
#include "platform/framework/CString.h"

namespace tessaro {

enum e_FrameRateUnit : int
{
    FrameRateUnitFramesPerSecond = 0,
    FrameRateUnitSecondsPerFrame = 1,
    FrameRateUnitMinutesPerFrame = 2,
    FrameRateUnitHoursPerFrame = 3,
    FrameRateUnitDaysPerFrame = 4,
};

inline constexpr int FrameRateUnitCount = 5;

bool IsValidFrameRateUnit(int unit);
// A rate in the unit as frames per second; 0 for a rate that is not above 0, not finite, or an
// unknown unit.
double FrameRateWithUnitToFPS(double rate, e_FrameRateUnit unit);
// Frames per second as a rate in the unit; 0 for fps not above 0 or an unknown unit.
double FPSToFrameRate(double fps, e_FrameRateUnit unit);
// The rate as text ("%.4g"), with withUnit a blank and the unit's display text. False (text
// "--") for an unknown unit.
bool FrameRateWithUnitToString(double rate, e_FrameRateUnit unit, CString& text, int withUnit);
// The unit's stored name ("FramesPerSecond", ...) and back (case ignored); false for an unknown
// name, leaving the unit unchanged.
CString FrameRateUnitToString(e_FrameRateUnit unit);
bool StringToFrameRateUnit(const CString& text, e_FrameRateUnit& unit);
// The unit as shown ("frames/s", "s/frame", "min/frame", "h/frame", "days/frame").
CString FrameRateUnitToDisplayString(e_FrameRateUnit unit);
// How long `frames` frames last at `fps`: "12.5 s", "4 min 10 s", "2 h 5 min", "3 d 4 h";
// "--" when fps is not above 0.
CString TimeLengthString(double frames, double fps);

} // namespace tessaro
