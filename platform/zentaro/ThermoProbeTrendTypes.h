#pragma once
// Trend periods and the limits that keep an in-memory trend within its memory budget.
//
// Periods are numbered from the longest (0, one year) to the shortest (16, ten seconds); 17
// (ThermoProbeTrendPeriodNone) stands for "no period" in stored descriptions and menus. A longer
// period has a smaller number, so "one period shorter" is p + 1.
//
// Memory budget: a live trend keeps the records of its full period and never more than
// ThermoProbeTrendMemoryBudgetBytes of them (a record is its time and one value per measurement,
// 8 bytes each). ThermoProbeTrendMinAggregateTimeS gives the shortest aggregate time at which a
// full period of records fits the budget, so a trend collected with it keeps constant memory for
// as long as it runs.
#include "platform/dravune/CDateTime.h"
#include "platform/framework/CString.h"

#include <cstddef>

namespace tessaro {

enum e_ThermoProbeTrendPeriod : int
{
    ThermoProbeTrendPeriodYear = 0,
    ThermoProbeTrendPeriodSixMonths = 1,
    ThermoProbeTrendPeriodThreeMonths = 2,
    ThermoProbeTrendPeriodMonth = 3,
    ThermoProbeTrendPeriodTwoWeeks = 4,
    ThermoProbeTrendPeriodWeek = 5,
    ThermoProbeTrendPeriodThreeDays = 6,
    ThermoProbeTrendPeriodDay = 7,
    ThermoProbeTrendPeriodTwelveHours = 8,
    ThermoProbeTrendPeriodSixHours = 9,
    ThermoProbeTrendPeriodTwoHours = 10,
    ThermoProbeTrendPeriodHour = 11,
    ThermoProbeTrendPeriodThirtyMinutes = 12,
    ThermoProbeTrendPeriodTenMinutes = 13,
    ThermoProbeTrendPeriodFiveMinutes = 14,
    ThermoProbeTrendPeriodMinute = 15,
    ThermoProbeTrendPeriodTenSeconds = 16,
    ThermoProbeTrendPeriodNone = 17,
};

inline constexpr int ThermoProbeTrendPeriodCount = 17;

// The bytes of records one trend keeps at most.
inline constexpr std::size_t ThermoProbeTrendMemoryBudgetBytes = std::size_t(64) << 20;
// The shortest and the longest aggregate time, in seconds (a day: a year of the most values a trend
// file holds fits the budget at it).
inline constexpr double ThermoProbeTrendAggregateTimeFloorS = 0.001;
inline constexpr double ThermoProbeTrendMaxAggregateTimeValueS = 86400.0;

// True for 0 .. 16.
bool IsValidTrendPeriod(int period);

// The stored text of a period ("1h", "10s", "1y"; "none" for 17) and back (exact text); false
// (period unchanged) for any other text.
CString ToString(e_ThermoProbeTrendPeriod period);
bool FromString(const CString& text, e_ThermoProbeTrendPeriod& period);

// The period as shown ("1 hour", "10 seconds"); empty for an invalid period.
CString ToDisplayStringPeriodLength(e_ThermoProbeTrendPeriod period);

// The menu text of a display period: "Last " and the period as shown ("Last 10 minutes"); empty
// for an invalid period.
CString ToDisplayStringLastPeriod(e_ThermoProbeTrendPeriod period);

// The shortest period a trend window shows of a trend with that full period: ten seconds (the
// shortest the drag handler zooms to) for a valid full period, else the full period itself.
e_ThermoProbeTrendPeriod ShortestDisplayTrendPeriod(e_ThermoProbeTrendPeriod fullPeriod);

// The length of a period; 0 for an invalid one.
CDateTimeSpan GetTrendPeriodTimeSpan(e_ThermoProbeTrendPeriod period);

// The shortest period that is at least as long as the span (16 for a span of 0 or less, 0 for a
// span longer than a year).
e_ThermoProbeTrendPeriod GetUpperBoundTrendPeriod(CDateTimeSpan span);

// The bytes one record of valueCount values takes (time included).
std::size_t ThermoProbeTrendRecordBytes(int valueCount);
// The most records of valueCount values a trend keeps within the budget.
std::size_t ThermoProbeTrendMaxRecordCount(int valueCount);

// The shortest aggregate time (seconds, a multiple of the floor) at which the records of the full
// period with valueCount values fit the memory budget; never below the floor. An invalid period
// counts as the longest.
double ThermoProbeTrendMinAggregateTimeS(int period, int valueCount);
// The longest aggregate time offered.
double ThermoProbeTrendMaxAggregateTimeS();
// The longest period whose records fit the budget at this aggregate time (seconds) with
// valueCount values; 16 when even the shortest does not.
e_ThermoProbeTrendPeriod ThermoProbeTrendLongestTrendPeriod(double aggregateTimeS, int valueCount);

} // namespace tessaro
