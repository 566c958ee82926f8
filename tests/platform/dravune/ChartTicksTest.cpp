// Ticks of chart axes: nice numeric steps and ranges, calendar-aligned time steps, tick labels.
#include "platform/dravune/ChartTicks.h"
#include "platform/dravune/CDateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tessaro {
namespace {

// Runs the tick functions over tables of inputs and expected results, comparing doubles with a
// tolerance where rounding may differ. The numeric cases go from choosing a step, to listing its
// multiples in a range, to widening a range to whole steps. Labels are tested apart from that,
// with the step passed in, because the step decides how much a label shows. The time cases work in
// days, the unit of CDateTime::GetDays, so seconds are divided by 86400 on the way in and
// multiplied back for the checks.
TEST(ChartTicks, NiceStepIsOneTwoTwoAndAHalfOrFiveTimesAPowerOfTen)
{
    struct Case
    {
        double span;
        int maxTicks;
        double step;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The step is the span divided by the tick count, rounded up to the next nice number: 7 / 5 =
    // 1.4 gives 2, and 9.4 / 6 = 1.57 gives 2. A zero, negative or infinite span gives 0, and a
    // tick count of 0 counts as one.
    for (const Case& c : {Case{10, 5, 2}, Case{1, 10, 0.1}, Case{7, 5, 2}, Case{100, 4, 25},
                          Case{0.3, 3, 0.1}, Case{9.4, 6, 2}, Case{1e6, 5, 2e5}, Case{0, 5, 0},
                          Case{-1, 5, 0}, Case{inf, 5, 0}, Case{10, 0, 10}}) {
        EXPECT_DOUBLE_EQ(NiceTickStep(c.span, c.maxTicks), c.step) << c.span << " / " << c.maxTicks;
    }
}

TEST(ChartTicks, TickValuesAreTheStepMultiplesInsideTheRangeWithCleanZero)
{
    double step = 0.0;
    // The span 1.35 over 6 ticks is 0.225, so the step is 0.25 and the ticks run from -0.25 to
    // 1.0.
    const std::vector<double> ticks = NiceTickValues(-0.3, 1.05, 6, &step);
    EXPECT_DOUBLE_EQ(step, 0.25);
    ASSERT_EQ(ticks.size(), 6u);
    EXPECT_DOUBLE_EQ(ticks.front(), -0.25);
    EXPECT_EQ(ticks[1], 0.0);
    // Negative zero equals 0.0, so the sign needs a check of its own.
    EXPECT_FALSE(std::signbit(ticks[1]));
    EXPECT_DOUBLE_EQ(ticks.back(), 1.0);
    // Range ends that are ticks themselves are kept despite rounding.
    EXPECT_EQ(NiceTickValues(0.1, 0.7, 6).size(), 7u);
    EXPECT_TRUE(NiceTickValues(1, 1, 5).empty());
}

TEST(ChartTicks, RangesWidenOutwardsToWholeSteps)
{
    struct Case
    {
        double minimum, maximum;
        double wantMinimum, wantMaximum;
    };
    // 44.2 / 6 = 7.4 gives a step of 10, so -3.2..41 becomes -10..50. Equal ends open up around
    // their value, and reversed ends are exchanged.
    for (const Case& c : {Case{20.3, 29.7, 20, 30}, Case{-3.2, 41, -10, 50}, Case{0, 100, 0, 100},
                          Case{0, 0, -0.6, 0.6}, Case{5, 5, 4.7, 5.3}, Case{30, 20, 20, 30}}) {
        double minimum = c.minimum, maximum = c.maximum;
        WidenToNiceTicks(minimum, maximum, 6);
        EXPECT_NEAR(minimum, c.wantMinimum, 1e-9) << c.minimum << ".." << c.maximum;
        EXPECT_NEAR(maximum, c.wantMaximum, 1e-9) << c.minimum << ".." << c.maximum;
    }
}

TEST(ChartTicks, NumberLabelsShowTheDecimalsOfTheStep)
{
    struct Case
    {
        double value, step;
        bool exponent;
        const char* text;
    };
    for (const Case& c :
         {Case{0.25, 0.25, true, "0.25"}, Case{1500, 500, true, "1500"}, Case{20, 2.5, true, "20.0"},
          Case{-1e-17, 0.1, true, "0.0"}, Case{-0.0, 1, true, "0"}, Case{2e6, 1e6, true, "2e+06"},
          Case{2e6, 1e6, false, "2000000"}, Case{0.00005, 0.00001, true, "5e-05"}}) {
        EXPECT_EQ(FormatTickNumber(c.value, c.step, c.exponent).str(), c.text) << c.value;
    }
}

TEST(ChartTicks, TimeTicksFallOnWholeClockAndCalendarSteps)
{
    const double start = CDateTime::FromFields(2026, 12, 15, 10, 3, 7).GetDays();
    struct Case
    {
        double spanSeconds;
        int maxTicks;
        double stepSeconds;
    };
    // Here too the step rounds up: 600 s over 6 ticks is 100 s and becomes two minutes, and 20
    // days over 4 is 5 days and becomes a week.
    for (const Case& c : {Case{10, 5, 2}, Case{600, 6, 120}, Case{600, 60, 10}, Case{3 * 3600, 4, 3600},
                          Case{3 * 86400, 4, 86400}, Case{20 * 86400, 4, 7 * 86400}}) {
        double step = 0.0;
        const std::vector<double> ticks =
            TimeTickValues(start, start + c.spanSeconds / 86400.0, c.maxTicks, &step);
        EXPECT_NEAR(step * 86400.0, c.stepSeconds, 1e-6) << c.spanSeconds;
        ASSERT_FALSE(ticks.empty()) << c.spanSeconds;
        EXPECT_LE(int(ticks.size()), c.maxTicks) << c.spanSeconds;
        for (double tick : ticks) {
            const double units = tick * 86400.0 / c.stepSeconds;
            EXPECT_NEAR(units, std::round(units), 1e-4) << c.spanSeconds;
            EXPECT_GE(tick, start - 1e-9);
        }
    }
    // Two years: quarters, each on the first day of its month.
    double step = 0.0;
    const std::vector<double> quarters =
        TimeTickValues(start, CDateTime::FromFields(2028, 12, 1).GetDays(), 9, &step);
    ASSERT_FALSE(quarters.empty());
    for (double tick : quarters) {
        const QDate date = CDateTime(tick).ToQDateTime().date();
        EXPECT_EQ(date.day(), 1);
        EXPECT_EQ((date.month() - 1) % 3, 0) << date.toString().toStdString();
    }
    // The range starts on 15 December, so the first quarter inside it is January.
    EXPECT_EQ(CDateTime(quarters.front()).ToQDateTime().date(), QDate(2027, 1, 1));
}

TEST(ChartTicks, TimeLabelsFollowTheStep)
{
    const double time = CDateTime::FromFields(2026, 12, 15, 10, 30, 0).GetDays();
    EXPECT_EQ(FormatTimeTick(time, 10.0 / 86400.0, false).str(), "10:30:00");
    EXPECT_EQ(FormatTimeTick(time, 1.0 / 1440.0, false).str(), "10:30");
    EXPECT_EQ(FormatTimeTick(time, 1.0 / 1440.0, true).str(), "2026-12-15 10:30");
    EXPECT_EQ(FormatTimeTick(std::floor(time), 1.0, false).str(), "2026-12-15");
}

} // namespace
} // namespace tessaro
