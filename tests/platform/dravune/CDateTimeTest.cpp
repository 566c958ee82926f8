/*
 * Checks date values kept as a count of days, their conversion to and from Qt's dates and local
 * time, their texts, and a counter of elapsed milliseconds. Dates go through the day count and
 * back, so a loss of precision or a shifted origin shows up as a difference. The date format lives
 * in a profile shared by the process, which the test points at a temporary folder. The counter
 * runs on hand-driven tick sources, so its tests need no waiting.
 */
#include "platform/dravune/CDateTime.h"
#include "common/ManualTickSource.h"
#include "platform/dravune/CTickCounter.h"
#include "platform/dravune/WinAppRegistry.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

using namespace tessaro;

TEST(CDateTimeTest, DayCountsMatchTheCalendar)
{
    // Day 0 is 30 December 1899, so 1 January 1900 is day 2; the time is the fraction, with noon
    // adding 0.5.
    EXPECT_DOUBLE_EQ(CDateTime::FromFields(1899, 12, 30).GetDays(), 0.0);
    EXPECT_DOUBLE_EQ(CDateTime::FromFields(1900, 1, 1).GetDays(), 2.0);
    EXPECT_DOUBLE_EQ(CDateTime::FromFields(2000, 1, 1, 12).GetDays(), 36526.5);
    // An impossible date gives the zero value instead of rolling over into March.
    EXPECT_TRUE(CDateTime::FromFields(2025, 2, 30).IsZero()) << "invalid date";

    const CDateTime t = CDateTime::FromFields(2025, 3, 14, 23, 59, 58, 7);
    EXPECT_EQ(t.ToQDateTime(), QDateTime(QDate(2025, 3, 14), QTime(23, 59, 58, 7), Qt::UTC));
    EXPECT_EQ(t.GetMSecString(), CString("007"));
    EXPECT_EQ(t.GetTimeString(true), CString("23:59:58")) << "the time alone, with seconds";
    EXPECT_EQ(t.GetTimeString(false), CString("23:59"));
    EXPECT_EQ(t.GetDateString(0), CString("14.03.2025"));
    EXPECT_EQ(t.GetDateString(1), CString("03/14/2025"));
    EXPECT_EQ(t.GetDateString(2), CString("2025-03-14"));
    EXPECT_NEAR((t + CDateTimeSpan::Seconds(2.0) - t).GetInSeconds(), 2.0, 1e-3);
}

TEST(CDateTimeTest, MillisecondsSurviveTheRoundTripThroughDays)
{
    // A day count in a double keeps well under a millisecond for the years the program meets.
    for (int ms = 0; ms < 1000; ms += 37) {
        // Most of these times have no exact binary fraction of a day, so the way back must round
        // to the nearest millisecond; cutting off could lose one and break the equality.
        const QDateTime original(QDate(2031, 7, 9), QTime(8, 15, 42, ms), Qt::UTC);
        EXPECT_EQ(CDateTime::FromQDateTime(original).ToQDateTime(), original);
    }
}

TEST(CDateTimeTest, UtcAndLocalConvertBothWays)
{
    const CDateTime utc = CDateTime::FromFields(2024, 6, 1, 10, 30);
    const QDateTime expectedLocal = QDateTime(QDate(2024, 6, 1), QTime(10, 30), Qt::UTC).toLocalTime();
    EXPECT_EQ(utc.GetUTCAsLocal(), CDateTime::FromQDateTime(expectedLocal));
    EXPECT_EQ(utc.GetUTCAsLocal().GetLocalAsUTC(), utc);

    const double nowUtc = CDateTime::GetUTCSystemTime().GetDays();
    // The expected value is the milliseconds since day 0 divided by the 86400000 in a day; the
    // five seconds allow for the time between the two clock readings.
    const double now =
        QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC).msecsTo(QDateTime::currentDateTimeUtc()) /
        86400000.0;
    EXPECT_LT(std::fabs(nowUtc - now) * 86400.0, 5.0);
}

TEST(CDateTimeTest, DateFormatIsStoredInTheProfile)
{
    QTemporaryDir dir;
    WinAppRegistry::SetProfilePath(dir.path() + "/profile.ini");
    EXPECT_TRUE(CDateTime::SetDateFormat(0));
    EXPECT_EQ(WinAppRegistry("CONFIG").GetInt("DateFormat", -1), 0);
    EXPECT_EQ(CDateTime::GetDateFormat(), 0);
    // Format -1 means the stored one, here 0, which puts the day first.
    EXPECT_EQ(CDateTime::FromFields(2025, 1, 2).GetDateString(-1), CString("02.01.2025"));
    // An unknown format is refused and the stored 0 stays in force.
    EXPECT_FALSE(CDateTime::SetDateFormat(3));
    EXPECT_EQ(CDateTime::GetDateFormat(), 0);
    EXPECT_TRUE(CDateTime::SetDateFormat(2));
    // The profile path is static, so it must stop naming the temporary folder before that folder
    // is removed.
    WinAppRegistry::SetProfilePath(QString());

    EXPECT_EQ(CDateTime::GetDateWildcard(0, 2), CString("DD.MM.YYYY"));
    EXPECT_EQ(CDateTime::GetDateWildcard(1, 1), CString("MM/YYYY"));
    EXPECT_EQ(CDateTime::GetDateWildcard(2, 0), CString("YYYY"));
}

TEST(CTickCounterTest, CountsItsSourcesTicksAndAdjustingTheStartBackMakesTheRateDueAtOnce)
{
    using std::chrono::milliseconds;
    test::ManualTickSource ticks;
    CTickCounter counter(ticks);
    EXPECT_EQ(counter.GetElapsed(), 0);
    ticks.Advance(milliseconds(499));
    // The limit is inclusive: 499 ms is not yet 500, and one more tick makes it due.
    EXPECT_FALSE(counter.IsElapsed(500));
    ticks.Advance(milliseconds(1));
    EXPECT_TRUE(counter.IsElapsed(500));
    EXPECT_DOUBLE_EQ(counter.GetElapsedSeconds(), 0.5);

    counter.Start();
    EXPECT_EQ(counter.GetElapsed(), 0);
    // A negative adjustment moves the start into the past, so 500 ms have elapsed although the
    // source has not advanced.
    counter.AdjustStart(-500);
    EXPECT_TRUE(counter.IsElapsed(500));
    EXPECT_EQ(counter.GetElapsed(), 500);
}

TEST(CTickCounterTest, AnotherSourceCountsFromItsOwnNow)
{
    using std::chrono::milliseconds;
    test::ManualTickSource first;
    test::ManualTickSource second;
    second.Advance(milliseconds(5000));
    CTickCounter counter(first);
    first.Advance(milliseconds(300));

    // The second source already stands at 5000 ms, so a start kept from the first would show up as
    // a large jump; changing the source has to restart the count at 0.
    counter.SetSource(second);
    EXPECT_EQ(counter.GetElapsed(), 0);
    first.Advance(milliseconds(1000)); // the former source no longer counts
    EXPECT_EQ(counter.GetElapsed(), 0);
    second.Advance(milliseconds(20));
    EXPECT_EQ(counter.GetElapsed(), 20);
}
