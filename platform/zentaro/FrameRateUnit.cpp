/*
 * Converts frame rates between frames per second and periods per frame, and turns rates, units and
 * durations into text. The unit functions share one table whose rows must stay in the order of
 * e_FrameRateUnit, because a unit's value is its index; a unit passed in is checked before it is
 * used that way.
 */
#include "platform/zentaro/FrameRateUnit.h"

#include <cmath>

namespace tessaro {

namespace {

struct UnitInfo
{
    const char* stored;
    const char* display;
    double secondsPerUnit; // 0 for the frequency unit
};

constexpr UnitInfo Units[FrameRateUnitCount] = {
    {"FramesPerSecond", "frames/s", 0.0},    {"SecondsPerFrame", "s/frame", 1.0},
    {"MinutesPerFrame", "min/frame", 60.0},  {"HoursPerFrame", "h/frame", 3600.0},
    {"DaysPerFrame", "days/frame", 86400.0},
};

// NaN and infinity fail here too, so callers can treat them like a rate of 0.
bool Positive(double value)
{
    return std::isfinite(value) && value > 0.0;
}

} // namespace

bool IsValidFrameRateUnit(int unit)
{
    return unit >= 0 && unit < FrameRateUnitCount;
}

double FrameRateWithUnitToFPS(double rate, e_FrameRateUnit unit)
{
    if (!IsValidFrameRateUnit(unit) || !Positive(rate))
        return 0.0;
    if (unit == FrameRateUnitFramesPerSecond)
        return rate;
    // 5 min/frame gives 1 / (5 * 60) = 0.00333 frames/s.
    return 1.0 / (rate * Units[unit].secondsPerUnit);
}

double FPSToFrameRate(double fps, e_FrameRateUnit unit)
{
    if (!IsValidFrameRateUnit(unit) || !Positive(fps))
        return 0.0;
    if (unit == FrameRateUnitFramesPerSecond)
        return fps;
    // The same formula serves the way back: 0.01 frames/s in s/frame is 1 / (0.01 * 1) = 100.
    return 1.0 / (fps * Units[unit].secondsPerUnit);
}

bool FrameRateWithUnitToString(double rate, e_FrameRateUnit unit, CString& text, int withUnit)
{
    if (!IsValidFrameRateUnit(unit)) {
        text = "--";
        return false;
    }
    text.Format("%.4g", rate);
    if (withUnit)
        text += CString(" ") + Units[unit].display;
    return true;
}

CString FrameRateUnitToString(e_FrameRateUnit unit)
{
    return IsValidFrameRateUnit(unit) ? CString(Units[unit].stored) : CString();
}

bool StringToFrameRateUnit(const CString& text, e_FrameRateUnit& unit)
{
    const CString trimmed = CString(text).Trim();
    for (int u = 0; u < FrameRateUnitCount; ++u) {
        if (trimmed.CompareNoCase(Units[u].stored) == 0) {
            unit = static_cast<e_FrameRateUnit>(u);
            return true;
        }
    }
    return false;
}

CString FrameRateUnitToDisplayString(e_FrameRateUnit unit)
{
    return IsValidFrameRateUnit(unit) ? CString(Units[unit].display) : CString();
}

CString TimeLengthString(double frames, double fps)
{
    if (!Positive(fps) || !std::isfinite(frames) || frames < 0)
        return "--";
    const double seconds = frames / fps;
    CString text;
    if (seconds < 60.0) {
        text.Format("%.1f s", seconds);
        return text;
    }
    // Rounding comes before the choice of units, so 3599.6 s becomes 3600 and shows as "1 h 0
    // min", not as 59 min 60 s.
    const auto whole = static_cast<long long>(std::llround(seconds));
    // The smaller part is cut, not rounded: 7590 s gives 2 h and 390 / 60 = 6 min.
    if (whole < 3600)
        text.Format("%lld min %lld s", whole / 60, whole % 60);
    else if (whole < 86400)
        text.Format("%lld h %lld min", whole / 3600, whole % 3600 / 60);
    else
        text.Format("%lld d %lld h", whole / 86400, whole % 86400 / 3600);
    return text;
}

} // namespace tessaro
