// The trend data: periods and their limits, record buffers with their aggregation, and the
// in-memory trend that keeps its full period within the memory budget.
#include "platform/norvaly/NoValue.h"
#include "platform/zentaro/ThermoProbeTrend.h"
#include "platform/zentaro/ThermoProbeTrendDataBuffer.h"
#include "platform/zentaro/ThermoProbeTrendTypes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

namespace tessaro {
namespace trend_data_test {

// Checks the trend from its period table up to the trend that holds live records. Times are
// counted in days, so this constant turns seconds into that unit. The limits tie the period, the
// number of values per record and the aggregate time to one memory budget. Records are collected
// in a data buffer, where they can be merged or erased, and are passed on to a trend, which drops
// its oldest ones when its period or the budget is exceeded.
constexpr double Second = 1.0 / 86400.0;
const double Missing = ThermoProbeTrendNoValue;

// The position of a source here is the column of its value in every record.
std::vector<NorvalyMeasurementValue> Format(std::initializer_list<const char*> sources)
{
    std::vector<NorvalyMeasurementValue> format;
    for (const char* source : sources)
        format.push_back({source, Missing});
    return format;
}

// Two NaNs are never equal with ==, while 0.0 and -0.0 are; comparing the bits decides both cases
// by what is stored.
bool SameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

TEST(ThermoProbeTrendPeriodTest, RunFromTheLongestToTheShortestWithTextsThatReadBack)
{
    for (int p = 0; p < ThermoProbeTrendPeriodCount; ++p) {
        const auto period = e_ThermoProbeTrendPeriod(p);
        if (p > 0) {
            // A lower number means a longer period; the limit functions tested below depend on
            // this order.
            EXPECT_LT(GetTrendPeriodTimeSpan(period), GetTrendPeriodTimeSpan(e_ThermoProbeTrendPeriod(p - 1)))
                << p;
        }
        EXPECT_FALSE(ToDisplayStringPeriodLength(period).IsEmpty()) << p;
        // Starts at a value that is not among the periods tested, so a parse that succeeds without
        // storing anything is caught.
        e_ThermoProbeTrendPeriod read = ThermoProbeTrendPeriodNone;
        ASSERT_TRUE(FromString(ToString(period), read)) << p;
        EXPECT_EQ(read, period);
    }
    EXPECT_DOUBLE_EQ(GetTrendPeriodTimeSpan(ThermoProbeTrendPeriodHour).GetInSeconds(), 3600.0);
    EXPECT_DOUBLE_EQ(GetTrendPeriodTimeSpan(ThermoProbeTrendPeriodTenSeconds).GetInSeconds(), 10.0);
    EXPECT_EQ(ToDisplayStringPeriodLength(ThermoProbeTrendPeriodTwoHours), CString("2 hours"));

    e_ThermoProbeTrendPeriod read = ThermoProbeTrendPeriodHour;
    // "none" is a text of its own and succeeds, unlike the empty text, which is refused below.
    EXPECT_TRUE(FromString("none", read));
    EXPECT_EQ(read, ThermoProbeTrendPeriodNone);
    // The text must match exactly: other letter case, surrounding blanks, bare numbers and words
    // are refused, and the period passed in stays.
    for (const char* text : {"", "1H", " 1h", "1h ", "17", "hour"}) {
        read = ThermoProbeTrendPeriodDay;
        EXPECT_FALSE(FromString(text, read)) << text;
        EXPECT_EQ(read, ThermoProbeTrendPeriodDay) << text;
    }
    EXPECT_TRUE(GetTrendPeriodTimeSpan(ThermoProbeTrendPeriodNone).GetInDays() == 0.0);
    EXPECT_TRUE(ToDisplayStringPeriodLength(ThermoProbeTrendPeriodNone).IsEmpty());
}

TEST(ThermoProbeTrendPeriodTest, UpperBoundIsTheShortestPeriodCoveringASpan)
{
    // A span equal to a period is covered by it, and the slightest excess moves on to the next: 10
    // s stays at ten seconds, 10.001 s needs a minute. Negative spans get the shortest period, and
    // spans beyond a year get the year, as nothing longer exists.
    const struct
    {
        double seconds;
        e_ThermoProbeTrendPeriod period;
    } cases[] = {
        {-5.0, ThermoProbeTrendPeriodTenSeconds}, {0.0, ThermoProbeTrendPeriodTenSeconds},
        {10.0, ThermoProbeTrendPeriodTenSeconds}, {10.001, ThermoProbeTrendPeriodMinute},
        {3600.0, ThermoProbeTrendPeriodHour},     {3601.0, ThermoProbeTrendPeriodTwoHours},
        {86400.0, ThermoProbeTrendPeriodDay},     {400 * 86400.0, ThermoProbeTrendPeriodYear},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetUpperBoundTrendPeriod(CDateTimeSpan::Seconds(c.seconds)), c.period) << c.seconds;
}

TEST(ThermoProbeTrendLimitsTest, MinimalAggregateTimeKeepsEveryFullPeriodWithinTheBudget)
{
    EXPECT_DOUBLE_EQ(ThermoProbeTrendMinAggregateTimeS(16, 0), ThermoProbeTrendAggregateTimeFloorS);
    // A year of one value needs several seconds per record; the default history does not.
    EXPECT_DOUBLE_EQ(ThermoProbeTrendMinAggregateTimeS(ThermoProbeTrendPeriodYear, 1), 7.519);
    EXPECT_DOUBLE_EQ(ThermoProbeTrendMinAggregateTimeS(ThermoProbeTrendPeriodTwoHours, 10), 0.01);
    for (int values : {0, 1, 10, 100, 4096})
        for (int p = 0; p < ThermoProbeTrendPeriodCount; ++p) {
            const double aggregate = ThermoProbeTrendMinAggregateTimeS(p, values);
            const double seconds = GetTrendPeriodTimeSpan(e_ThermoProbeTrendPeriod(p)).GetInSeconds();
            // Period divided by aggregate time is the number of records in a full period; times
            // the bytes per record, it is the memory needed.
            EXPECT_LE(seconds / aggregate * double(ThermoProbeTrendRecordBytes(values)),
                      double(ThermoProbeTrendMemoryBudgetBytes))
                << p << " " << values;
            EXPECT_GE(aggregate, ThermoProbeTrendAggregateTimeFloorS);
            EXPECT_LE(aggregate, ThermoProbeTrendMaxAggregateTimeS());
            // The longest period allowed at that aggregate time is this one or a longer one.
            EXPECT_LE(ThermoProbeTrendLongestTrendPeriod(aggregate, values), p) << p << " " << values;
            // Where the next longer period needs a coarser aggregate time, it does not fit at this
            // one, so the answer must be exactly p. When both need the same time, the longer one
            // is a correct answer too, and only the bound above applies.
            if (p > 0 && ThermoProbeTrendMinAggregateTimeS(p - 1, values) > aggregate) {
                EXPECT_EQ(ThermoProbeTrendLongestTrendPeriod(aggregate, values), p) << p << " " << values;
            }
        }
    // At the coarsest aggregate time even records of 4096 values fit for the longest period.
    EXPECT_EQ(ThermoProbeTrendLongestTrendPeriod(ThermoProbeTrendMaxAggregateTimeS(), 4096),
              ThermoProbeTrendPeriodYear);
}

TEST(ThermoProbeTrendDataBufferTest, AggregateAveragesTimesAndValuesWithoutNoValueMarkers)
{
    // Adding three of these gives infinity, so the mean cannot be formed by a plain sum followed
    // by a division.
    const double big = std::numeric_limits<double>::max();
    const struct
    {
        const char* name;
        std::vector<double> values; // one value per record
        double mean;
    } cases[] = {
        {"plain", {1.0, 2.0, 6.0}, 3.0},
        {"measurement-set marker skipped", {1.0, Missing, 3.0}, 2.0},
        {"image-library marker skipped", {NoValue, 4.0, NoValue}, 4.0},
        {"nothing measured", {Missing, NoValue, Missing}, Missing},
        {"largest doubles do not overflow", {big, big, big}, big},
        {"negative", {-1.5, -2.5, -2.0}, -2.0},
    };
    // Near this date doubles are about 0.6 microseconds apart, which is why the mean time is
    // compared within a tolerance.
    const CDateTime start(46000.5);
    for (const auto& c : cases) {
        // The second column holds 0, 1 and 2 and must average to 1 in every case: a marker in the
        // first column leaves out that one value, not the record's time or its other values.
        ThermoProbeTrendDataBuffer buffer(2);
        for (std::size_t r = 0; r < c.values.size(); ++r)
            buffer.AddRecord(start + CDateTimeSpan(Second * double(r * r)), {c.values[r], double(r)});
        buffer.Aggregate();
        ASSERT_EQ(buffer.GetRecordCount(), 1) << c.name;
        // Times 0, 1 and 4 seconds after the start: the mean is 5/3 s after it.
        EXPECT_NEAR((buffer.GetTime(0) - start).GetInSeconds(), 5.0 / 3.0, 1e-5) << c.name;
        EXPECT_TRUE(SameBits(buffer.GetValue(0, 0), c.mean) || buffer.GetValue(0, 0) == c.mean)
            << c.name << ": " << buffer.GetValue(0, 0);
        EXPECT_DOUBLE_EQ(buffer.GetValue(0, 1), 1.0) << c.name;
    }
}

TEST(ThermoProbeTrendDataBufferTest, RangesOfRecordsMoveEraseAndMergeInPlace)
{
    ThermoProbeTrendDataBuffer buffer(1);
    for (int r = 0; r < 10; ++r)
        buffer.AddRecord(CDateTime(1000.0 + r * Second), {double(r)});
    // Ten records one second apart span 9 s, from the first time to the last.
    EXPECT_NEAR(buffer.TimeSpan().GetInSeconds(), 9.0, 1e-6);

    ThermoProbeTrendDataBuffer other(1);
    EXPECT_TRUE(other.AddRecords(buffer, 2, 3));
    // Records 8 to 10 are asked for but 9 is the last, so the whole call is refused and nothing is
    // copied, as the count of 3 below confirms.
    EXPECT_FALSE(other.AddRecords(buffer, 8, 3));
    // A differing number of values per record is refused even when no records are to be copied.
    EXPECT_FALSE(other.AddRecords(ThermoProbeTrendDataBuffer(2), 0, 0));
    ASSERT_EQ(other.GetRecordCount(), 3);
    EXPECT_EQ(other.GetValue(0, 0), 2.0);
    EXPECT_EQ(other.GetValue(2, 0), 4.0);

    // Erasing from the front many times keeps the order and the values.
    for (int r = 0; r < 7; ++r) {
        // One record leaves at the front and one joins at the end in each round, so the count
        // stays at ten and the buffer ends as 7, 8, 9, 100 to 106.
        buffer.EraseRecords(0, 1);
        EXPECT_EQ(buffer.GetValue(0, 0), double(r + 1));
        buffer.AddRecord(CDateTime(2000.0 + r), {100.0 + r});
    }
    ASSERT_EQ(buffer.GetRecordCount(), 10);
    EXPECT_EQ(buffer.GetValue(2, 0), 9.0);
    EXPECT_EQ(buffer.GetValue(3, 0), 100.0);

    buffer.Aggregate(3, 3); // 100, 101, 102 -> 101
    // Three records became one, so 10 - 3 + 1 = 8 remain, and 103 moves up to follow the merged
    // 101.
    ASSERT_EQ(buffer.GetRecordCount(), 8);
    EXPECT_EQ(buffer.GetValue(3, 0), 101.0);
    EXPECT_EQ(buffer.GetValue(4, 0), 103.0);
    // Erasing past the end is cut to what is there, in contrast to AddRecords, which refuses such
    // a range.
    buffer.EraseRecords(6, 100);
    EXPECT_EQ(buffer.GetRecordCount(), 6);
    // A new format drops the records, since their columns no longer fit it.
    buffer.Recreate(Format({"a", "b", "c"}));
    EXPECT_TRUE(buffer.IsEmpty());
    EXPECT_EQ(buffer.GetValueCount(), 3);
    EXPECT_EQ(buffer.TimeSpan().GetInDays(), 0.0);
}

TEST(ThermoProbeTrendTest, TakesOverThePreviousRecordsBySource)
{
    ThermoProbeTrend first(Format({"point 1 val", "area 1 max"}));
    ThermoProbeTrendDataBuffer buffer(2);
    buffer.AddRecord(CDateTime(100.0), {1.0, 2.0});
    buffer.AddRecord(CDateTime(100.0 + Second), {3.0, 4.0});
    ASSERT_TRUE(first.AddRecords(buffer, 0, 2));
    EXPECT_FALSE(first.AddRecords(ThermoProbeTrendDataBuffer(3), 0, 0));

    ThermoProbeTrend second(&first, Format({"area 1 max", "line 1 min"}), ThermoProbeTrendPeriodHour);
    ASSERT_EQ(second.GetRecordCount(), 2);
    EXPECT_EQ(second.GetData().GetTime(1), CDateTime(100.0 + Second));
    EXPECT_EQ(second.GetData().GetValue(0, 0), 2.0);
    EXPECT_EQ(second.GetData().GetValue(1, 0), 4.0);
    EXPECT_EQ(second.GetData().GetValue(1, 1), Missing);
    // Having no previous trend is allowed and gives an empty one.
    EXPECT_EQ(ThermoProbeTrend(nullptr, Format({"x"}), ThermoProbeTrendPeriodHour).GetRecordCount(), 0);
}

TEST(ThermoProbeTrendTest, LiveTrendKeepsItsFullPeriodAndStaysWithinTheBudget)
{
    // One record every 7 s over three minutes into a trend of one minute: the last is at 175 s,
    // so the records from 115 s on stay.
    ThermoProbeTrend trend(Format({"v"}), ThermoProbeTrendPeriodMinute);
    ThermoProbeTrendDataBuffer batch(1);
    for (int s = 0; s < 180; s += 7) {
        batch.Clear();
        batch.AddRecord(CDateTime(45000.0 + s * Second), {double(s)});
        trend.AddRecords(batch, 0, 1);
    }
    // The multiples of 7 from 119 to 175 are nine records; 112 is already more than 60 s before
    // the last.
    ASSERT_EQ(trend.GetRecordCount(), 9);
    EXPECT_EQ(trend.GetData().GetValue(0, 0), 119.0);

    // Records far closer together than the budget allows: the count stops at the budget's.
    const int values = 4000;
    const int cap = int(ThermoProbeTrendMaxRecordCount(values));
    // With a period of a year and records a millisecond apart, the time limit never applies, so
    // the budget alone decides what is dropped.
    ThermoProbeTrend wide(std::vector<NorvalyMeasurementValue>(std::size_t(values), {"v", Missing}),
                          ThermoProbeTrendPeriodYear);
    ThermoProbeTrendDataBuffer many(values);
    const std::vector<double> record(std::size_t(values), 1.0);
    for (int r = 0; r < cap + 50; ++r)
        many.AddRecord(CDateTime(45000.0 + r * Second / 1000.0), record);
    // One call brings 50 records more than fit; the oldest 50 go, so the trend begins with record
    // 50 of the batch.
    wide.AddRecords(many, 0, many.GetRecordCount());
    EXPECT_EQ(wide.GetRecordCount(), cap);
    EXPECT_EQ(wide.GetData().GetTime(0), many.GetTime(50));

    // A trend without period (read from a file) keeps everything.
    ThermoProbeTrend all(Format({"v"}));
    // These records are whole days apart, 179 days in all. AddRecord is given a bare pointer
    // without a length, so it must point to at least as many doubles as the format has values,
    // here one.
    for (int s = 0; s < 180; ++s)
        all.AddRecord(CDateTime(45000.0 + s), &record[0]);
    EXPECT_EQ(all.GetRecordCount(), 180);
}

} // namespace trend_data_test
} // namespace tessaro
