/*
 * Chooses round tick positions for number and time axes and writes their labels. A step is picked
 * from the span and the wanted number of ticks, the ticks are multiples of it inside the range,
 * and the step handed back is what the label functions use to choose decimals or a clock format.
 * Time axes use clock and day steps first and turn to calendar months and years when those give
 * too many ticks. An unusable span gives step 0 and no ticks.
 */
#include "platform/dravune/ChartTicks.h"

#include "platform/dravune/CDateTime.h"

#include <QDate>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace tessaro {

namespace {

// No axis needs more ticks than this, whatever a caller asks.
constexpr int MaxTicksCap = 1000;

// At least 1, so the divisions by the result are defined.
int ClampTicks(int maxTicks)
{
    return std::clamp(maxTicks, 1, MaxTicksCap);
}

// Decimals that print step exactly (up to 12).
int DecimalsFor(double step)
{
    // A step of 0.25 is tried as 0.25, 2.5 and 25; the last is whole, so it gets 2 decimals.
    for (int decimals = 0; decimals < 12; ++decimals) {
        const double scaled = step * std::pow(10.0, decimals);
        if (std::fabs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, scaled))
            return decimals;
    }
    return 12;
}

} // namespace

// Rounds the raw step up to 1, 2, 2.5, 5 or 10 times a power of ten. A span of 110 with 5 ticks
// gives raw 22 and magnitude 10; 10 and 20 are too small, so the step is 25. The small tolerance
// keeps a raw step that is a rounding error above 20 at 20.
double NiceTickStep(double span, int maxTicks)
{
    if (!(span > 0.0) || !std::isfinite(span))
        return 0.0;
    const double raw = span / ClampTicks(maxTicks);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double mantissa : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (mantissa * magnitude >= raw * (1.0 - 1e-9))
            return mantissa * magnitude;
    }
    return 10.0 * magnitude;
}

// maxTicks limits the intervals, so there can be one tick more: 0 to 100 with 5 gives step 20 and
// six ticks.
std::vector<double> NiceTickValues(double minimum, double maximum, int maxTicks, double* step)
{
    std::vector<double> values;
    const double tickStep = NiceTickStep(maximum - minimum, maxTicks);
    if (step)
        *step = tickStep;
    if (tickStep <= 0.0)
        return values;
    // Lets a tick that rounding puts just outside an end of the range still count.
    const double tolerance = tickStep * 1e-6;
    const double first = std::ceil((minimum - tolerance) / tickStep);
    for (int i = 0; i <= MaxTicksCap; ++i) {
        // Multiplied afresh for each tick, so rounding errors do not add up along the axis.
        double value = (first + i) * tickStep;
        if (value > maximum + tolerance)
            break;
        if (std::fabs(value) < tickStep * 1e-9)
            value = 0.0;
        values.push_back(value);
    }
    return values;
}

// Moves both ends outwards to multiples of the step: 3 to 97 with 5 ticks has step 20 and becomes
// 0 to 100.
void WidenToNiceTicks(double& minimum, double& maximum, int maxTicks)
{
    if (!std::isfinite(minimum) || !std::isfinite(maximum))
        return;
    if (minimum > maximum)
        std::swap(minimum, maximum);
    if (minimum == maximum) {
        // A single value gets a range around it: 0 becomes -0.5 to 0.5, and 200 becomes 190 to
        // 210.
        const double half = minimum == 0.0 ? 0.5 : std::fabs(minimum) * 0.05;
        minimum -= half;
        maximum += half;
    }
    const double step = NiceTickStep(maximum - minimum, maxTicks);
    if (step <= 0.0)
        return;
    // The 1e-9 keeps an end that already lies on a multiple from moving a whole step further.
    minimum = std::floor(minimum / step + 1e-9) * step;
    maximum = std::ceil(maximum / step - 1e-9) * step;
}

std::vector<double> TimeTickValues(double minDays, double maxDays, int maxTicks, double* stepDays)
{
    std::vector<double> values;
    if (stepDays)
        *stepDays = 0.0;
    const double span = maxDays - minDays;
    if (!(span > 0.0) || !std::isfinite(span))
        return values;
    const int count = ClampTicks(maxTicks);
    constexpr double second = 1.0 / 86400.0;
    static constexpr std::array<double, 20> uniform = {
        1 * second,   2 * second,   5 * second,   10 * second,  15 * second,   30 * second, 60 * second,
        120 * second, 300 * second, 600 * second, 900 * second, 1800 * second, 1.0 / 24.0,  2.0 / 24.0,
        3.0 / 24.0,   6.0 / 24.0,   12.0 / 24.0,  1.0,          2.0,           7.0};
    // The steps rise, so the first that fits is the finest. One day with 6 ticks passes over 3
    // hours (8 intervals) and takes 6 hours (4).
    for (double step : uniform) {
        if (span / step <= count) {
            if (stepDays)
                *stepDays = step;
            const double first = std::ceil(minDays / step - 1e-7);
            for (int i = 0; i <= MaxTicksCap; ++i) {
                const double value = (first + i) * step;
                if (value > maxDays + step * 1e-7)
                    break;
                values.push_back(value);
            }
            return values;
        }
    }
    // Calendar steps: months, then years.
    const QDate start = CDateTime(minDays).ToQDateTime().date();
    const QDate end = CDateTime(maxDays).ToQDateTime().date();
    if (!start.isValid() || !end.isValid())
        return values;
    // Counts both end months: January 2023 to March 2024 is 15, which with 6 ticks gives a step of
    // 3 months.
    const int months = (end.year() - start.year()) * 12 + end.month() - start.month() + 1;
    int monthStep = 0;
    for (int candidate : {1, 3, 6, 12}) {
        if (months / candidate <= count) {
            monthStep = candidate;
            break;
        }
    }
    if (monthStep == 0)
        monthStep = 12 * std::max(1, int(NiceTickStep(months / 12.0, count)));
    // An average month, as calendar ticks are not evenly spaced.
    if (stepDays)
        *stepDays = monthStep * 30.4375;
    // Stepping from 1 January puts quarterly ticks on January, April, July and October. For a
    // start on 15 May the loop stops at 1 April; that tick lies before minDays and is left out
    // below.
    QDate date(start.year(), 1, 1);
    while (date.addMonths(monthStep) <= start)
        date = date.addMonths(monthStep);
    for (int i = 0; i <= MaxTicksCap; ++i, date = date.addMonths(monthStep)) {
        const double value = CDateTime::FromFields(date.year(), date.month(), date.day()).GetDays();
        if (value > maxDays)
            break;
        if (value >= minDays)
            values.push_back(value);
    }
    return values;
}

CString FormatTickNumber(double value, double step, bool allowExponent)
{
    char text[64];
    const double magnitude = std::fabs(value);
    // Zero is excluded because it would otherwise pass the test for tiny values.
    if (allowExponent && value != 0.0 && (magnitude >= 1e6 || magnitude < 1e-4)) {
        std::snprintf(text, sizeof text, "%g", value);
        return CString(text);
    }
    // The decimals come from the step, so labels of one axis line up: 0.5 with step 0.25 is
    // "0.50". Without a usable step there are six.
    const int decimals = step > 0.0 && std::isfinite(step) ? DecimalsFor(step) : 6;
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    CString result(text);
    // "-0", "-0.0" ...: a zero has no sign.
    if (result.GetLength() > 0 && result[0] == '-' && std::fabs(value) * std::pow(10.0, decimals) < 0.5)
        return CString(text + 1);
    return result;
}

// Steps of a day or more show just the date, whatever withDate says; shorter ones show the time,
// with seconds when the step is under a minute. The tolerances absorb rounding in stepDays.
CString FormatTimeTick(double days, double stepDays, bool withDate)
{
    const CDateTime time(days);
    constexpr double minute = 1.0 / 1440.0;
    if (stepDays >= 1.0 - 1e-9)
        return time.GetDateString(-1);
    const QString format = stepDays < minute - 1e-12 ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm");
    const CString clock(time.ToQDateTime().toString(format));
    return withDate ? time.GetDateString(-1) + " " + clock : clock;
}

} // namespace tessaro
