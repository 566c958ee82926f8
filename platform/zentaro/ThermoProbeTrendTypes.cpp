/*
 * Answers questions about trend periods from one constant table indexed by the period number.
 * Texts and lengths are looked up after a check of that number, so a number outside the table
 * never indexes it, while the two searches rely on the table's order from long to short. The
 * memory limits build on each other: the bytes of a record give a record count, the count gives
 * the shortest aggregate time, and that decides the longest period.
 */
#include "platform/zentaro/ThermoProbeTrendTypes.h"

#include <algorithm>
#include <cmath>

namespace tessaro {

namespace {

struct PeriodInfo
{
    const char* stored;
    const char* display;
    double seconds;
};

constexpr double Minute = 60.0;
constexpr double Hour = 3600.0;
constexpr double Day = 86400.0;

// The rows must stay in the order of the enum values, with lengths falling from row to row:
// lookups index by the enum, and both searches below return the first row that fits.
constexpr PeriodInfo Periods[ThermoProbeTrendPeriodCount] = {
    {"1y", "1 year", 365 * Day},
    {"6mo", "6 months", 182 * Day},
    {"3mo", "3 months", 91 * Day},
    {"1mo", "1 month", 30 * Day},
    {"2w", "2 weeks", 14 * Day},
    {"1w", "1 week", 7 * Day},
    {"3d", "3 days", 3 * Day},
    {"1d", "1 day", Day},
    {"12h", "12 hours", 12 * Hour},
    {"6h", "6 hours", 6 * Hour},
    {"2h", "2 hours", 2 * Hour},
    {"1h", "1 hour", Hour},
    {"30min", "30 minutes", 30 * Minute},
    {"10min", "10 minutes", 10 * Minute},
    {"5min", "5 minutes", 5 * Minute},
    {"1min", "1 minute", Minute},
    {"10s", "10 seconds", 10.0},
};

constexpr const char* NoneText = "none";

} // namespace

bool IsValidTrendPeriod(int period)
{
    return period >= 0 && period < ThermoProbeTrendPeriodCount;
}

CString ToString(e_ThermoProbeTrendPeriod period)
{
    return IsValidTrendPeriod(period) ? CString(Periods[period].stored) : CString(NoneText);
}

bool FromString(const CString& text, e_ThermoProbeTrendPeriod& period)
{
    if (text == NoneText) {
        period = ThermoProbeTrendPeriodNone;
        return true;
    }
    for (int p = 0; p < ThermoProbeTrendPeriodCount; ++p)
        if (text == Periods[p].stored) {
            period = e_ThermoProbeTrendPeriod(p);
            return true;
        }
    return false;
}

CString ToDisplayStringPeriodLength(e_ThermoProbeTrendPeriod period)
{
    return IsValidTrendPeriod(period) ? CString(Periods[period].display) : CString();
}

CString ToDisplayStringLastPeriod(e_ThermoProbeTrendPeriod period)
{
    return IsValidTrendPeriod(period) ? CString("Last ") + Periods[period].display : CString();
}

e_ThermoProbeTrendPeriod ShortestDisplayTrendPeriod(e_ThermoProbeTrendPeriod fullPeriod)
{
    return IsValidTrendPeriod(fullPeriod) ? ThermoProbeTrendPeriodTenSeconds : fullPeriod;
}

CDateTimeSpan GetTrendPeriodTimeSpan(e_ThermoProbeTrendPeriod period)
{
    return IsValidTrendPeriod(period) ? CDateTimeSpan::Seconds(Periods[period].seconds) : CDateTimeSpan();
}

e_ThermoProbeTrendPeriod GetUpperBoundTrendPeriod(CDateTimeSpan span)
{
    const double seconds = span.GetInSeconds();
    // Starts at the shortest row, so the first one long enough is the answer: 5400 s passes over
    // 1h (3600) and stops at 2h (7200), period 10. Row 0 needs no test, as it also answers for
    // longer spans.
    for (int p = ThermoProbeTrendPeriodCount - 1; p > 0; --p)
        if (Periods[p].seconds >= seconds)
            return e_ThermoProbeTrendPeriod(p);
    return ThermoProbeTrendPeriodYear;
}

std::size_t ThermoProbeTrendRecordBytes(int valueCount)
{
    return sizeof(double) * (1 + std::size_t(std::max(0, valueCount)));
}

std::size_t ThermoProbeTrendMaxRecordCount(int valueCount)
{
    // The integer division drops a record that fits only in part: 10 values take 88 bytes, which
    // gives 762600 records.
    return ThermoProbeTrendMemoryBudgetBytes / ThermoProbeTrendRecordBytes(valueCount);
}

double ThermoProbeTrendMinAggregateTimeS(int period, int valueCount)
{
    const double seconds = Periods[IsValidTrendPeriod(period) ? period : 0].seconds;
    const double records = double(ThermoProbeTrendMaxRecordCount(valueCount));
    // Whole milliseconds, rounded up, so that the period's records never exceed the budget.
    const double milliseconds = std::ceil(seconds * 1000.0 / records);
    // A year with 10 values is 31536000000 ms over 762600 records, about 41353.3, so 41354 ms or
    // 41.354 s.
    return std::max(ThermoProbeTrendAggregateTimeFloorS, milliseconds / 1000.0);
}

double ThermoProbeTrendMaxAggregateTimeS()
{
    return ThermoProbeTrendMaxAggregateTimeValueS;
}

e_ThermoProbeTrendPeriod ThermoProbeTrendLongestTrendPeriod(double aggregateTimeS, int valueCount)
{
    // Longer periods need longer aggregate times, so the first hit from the long end is the
    // longest. At 1 s with 10 values two weeks need 1.587 s and a week 0.794 s, which gives the
    // week. The 1e-9 accepts a time that misses its limit only by rounding.
    for (int p = 0; p < ThermoProbeTrendPeriodCount; ++p)
        if (ThermoProbeTrendMinAggregateTimeS(p, valueCount) <= aggregateTimeS + 1e-9)
            return e_ThermoProbeTrendPeriod(p);
    return ThermoProbeTrendPeriodTenSeconds;
}

} // namespace tessaro
