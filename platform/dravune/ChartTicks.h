#pragma once
// Tick positions and labels of chart axes: numeric axes step by 1, 2, 2.5 or 5 times a power of
// ten; time axes (values in days, CDateTime) step by whole seconds, minutes, hours, days, months
// or years. Pure functions; any thread.
#include "platform/framework/CString.h"

#include <vector>

namespace tessaro {

// The nice step (1, 2, 2.5 or 5 x 10^k) that divides span into at most maxTicks intervals.
// A span that is zero, negative or not finite gives 0.
double NiceTickStep(double span, int maxTicks);

// The multiples of NiceTickStep (max - min, maxTicks) inside [min, max] (a tolerance of a
// millionth of the step keeps the ends); *step receives the step when asked.
std::vector<double> NiceTickValues(double minimum, double maximum, int maxTicks, double* step = nullptr);

// Widens [min, max] outwards to whole nice steps; an empty range becomes one step wide around its
// value (0..1 around 0).
void WidenToNiceTicks(double& minimum, double& maximum, int maxTicks);

// Ticks of a time axis over [minDays, maxDays]: whole seconds (1, 2, 5, 10, 15, 30), minutes (the
// same), hours (1, 2, 3, 6, 12), days (1, 2, 7), months (1, 3, 6) or years (multiples of
// NiceTickStep), the smallest step that gives at most maxTicks ticks.
std::vector<double> TimeTickValues(double minDays, double maxDays, int maxTicks, double* stepDays = nullptr);

// A numeric tick label with as many decimals as the step needs ("0.25", "1500", "1e+06" only
// beyond 1e6 when exponents are allowed); "-0" prints as "0".
CString FormatTickNumber(double value, double step, bool allowExponent = true);

// A time tick label: "HH:mm:ss" for steps below a minute, "HH:mm" below a day, the date in the
// user's format from a day on; withDate puts the date before the time of the shorter steps.
CString FormatTimeTick(double days, double stepDays, bool withDate);

} // namespace tessaro
