// The trend window: the period it shows (sliding, fixed, panned and zoomed), curves drawn from a
// bounded number of nodes however long the trend, a second unit on the right axis, the cursor,
// and the text table of the shown records, which never depends on the user's locale.
#include "platform/zentaro/ThermoProbeTrendWindow.h"
#include "platform/dravune/CDecimalByLocale.h"
#include "platform/zentaro/ThermoProbeTrendDiagramDrag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <string>

namespace tessaro {
namespace {

constexpr double Day0 = 46372.0; // 2026-12-16 00:00 UTC
constexpr double SecondDays = 1.0 / 86400.0;

// Records one second apart from Day0: "point 1 val" rises by 0.5 per record, "area 1 7" (a
// relative area) is 0.25; record 2 has no value for the spot.
ThermoProbeTrendPtr MakeTrend(int records)
{
    ThermoProbeTrendPtr trend(new ThermoProbeTrend(
        {{"point 1 val", ThermoProbeTrendNoValue}, {"area 1 7", ThermoProbeTrendNoValue}}));
    for (int r = 0; r < records; ++r) {
        const double values[2] = {r == 2 ? ThermoProbeTrendNoValue : 20.0 + 0.5 * r, 0.25};
        trend->AddRecord(CDateTime(Day0 + r * SecondDays), values);
    }
    return trend;
}

struct Window
{
    explicit Window(int records, int nodes = 500) : window(nodes, false)
    {
        window.resize(800, 300);
        period = new ThermoProbeTrendPeriod(MakeTrend(records), ThermoProbeTrendPeriodMinute);
        window.SetTrend(period, period->GetTrend()->GetFormat(), nullptr);
    }
    ThermoProbeTrendWindow window;
    ThermoProbeTrendPeriodPtr period;
};

TEST(ThermoProbeTrendPeriod, SlidesWithTheNewestRecordAndHoldsWhatItShowedWhenFixed)
{
    ThermoProbeTrendPeriodPtr period(
        new ThermoProbeTrendPeriod(MakeTrend(120), ThermoProbeTrendPeriodMinute));
    EXPECT_FALSE(period->IsFixed());
    EXPECT_DOUBLE_EQ(period->GetEnd().GetDays(), Day0 + 119 * SecondDays);
    EXPECT_NEAR(period->GetStart().GetDays(), Day0 + 59 * SecondDays, 1e-9);
    int first = 0, last = 0;
    period->GetRecordRange(first, last);
    EXPECT_EQ(first, 59);
    EXPECT_EQ(last, 120);

    period->SwitchToFixedTrendPeriod(CDateTimeSpan::Seconds(2.0));
    EXPECT_TRUE(period->IsFixed());
    e_ThermoProbeTrendPeriod length = ThermoProbeTrendPeriodNone;
    EXPECT_FALSE(period->GetSlidingTrendPeriod(length));
    EXPECT_NEAR(period->GetEnd().GetDays(), Day0 + 121 * SecondDays, 1e-9);
    // New records do not move a fixed period; sliding again follows them.
    const double values[2] = {1.0, 1.0};
    period->GetTrend()->AddRecord(CDateTime(Day0 + 500 * SecondDays), values);
    EXPECT_NEAR(period->GetEnd().GetDays(), Day0 + 121 * SecondDays, 1e-9);
    period->SwitchToSlidingTrendPeriod();
    EXPECT_DOUBLE_EQ(period->GetEnd().GetDays(), Day0 + 500 * SecondDays);
    EXPECT_TRUE(period->GetSlidingTrendPeriod(length));
    EXPECT_EQ(length, ThermoProbeTrendPeriodMinute);

    // A fixed range is ordered, an empty one opened by a second each side.
    period->SetFixedTrendPeriod(CDateTime(Day0 + 10 * SecondDays), CDateTime(Day0));
    EXPECT_DOUBLE_EQ(period->GetStart().GetDays(), Day0);
    period->SetFixedTrendPeriod(CDateTime(Day0), CDateTime(Day0));
    EXPECT_NEAR((period->GetEnd() - period->GetStart()).GetInSeconds(), 2.0, 1e-6);
}

TEST(ThermoProbeTrendWindow, CurvesOfAnyLengthAreDrawnFromAtMostTwoPointsPerNode)
{
    // A day of 10 Hz records is far more than the nodes: the curve keeps its extremes.
    ThermoProbeTrendPtr trend(new ThermoProbeTrend({{"point 1 val", ThermoProbeTrendNoValue}}));
    for (int r = 0; r < 200000; ++r) {
        const double value = r == 123456 ? 500.0 : 20.0 + (r % 7);
        trend->AddRecord(CDateTime(Day0 + r * 0.1 * SecondDays), &value);
    }
    ThermoProbeTrendWindow window(300, false);
    window.resize(1000, 400);
    ThermoProbeTrendPeriodPtr period(new ThermoProbeTrendPeriod(trend, ThermoProbeTrendPeriodDay));
    const CDateTime last = trend->GetData().GetTime(199999);
    period->SetFixedTrendPeriod(trend->GetData().GetTime(0), last + CDateTimeSpan::Seconds(1.0));
    window.SetTrend(period, trend->GetFormat(), nullptr);
    window.GetDiagram().UpdateLazyDataNow();
    const IDiagramDataSource* curve = window.GetDiagram().GetDataSourceList()->GetMainSource();
    const std::vector<ChartPoint>* points = window.GetDiagram().GetPoints(curve);
    ASSERT_NE(points, nullptr);
    EXPECT_LE(points->size(), 2u * 300u + 4u);
    double highest = 0.0;
    for (const ChartPoint& point : *points)
        highest = std::max(highest, point.y);
    EXPECT_NEAR(highest, 500.0, 1e-9);
    // Records added later are drawn after RefreshTrend.
    const double late = 900.0;
    trend->AddRecord(last + CDateTimeSpan::Seconds(0.5), &late);
    window.RefreshTrend();
    window.GetDiagram().UpdateLazyDataNow();
    points = window.GetDiagram().GetPoints(curve);
    ASSERT_NE(points, nullptr);
    EXPECT_TRUE(std::any_of(points->begin(), points->end(),
                            [](const ChartPoint& p) { return std::abs(p.y - 900.0) < 1e-9; }));
}

TEST(ThermoProbeTrendWindow, ASecondUnitIsDrawnAgainstTheRightAxis)
{
    Window one(30);
    one.window.GetDiagram().UpdateLazyDataNow();
    ASSERT_NE(one.window.GetDiagram().GetRightAxis(), nullptr);
    // The relative area shows in percent.
    const std::vector<IDiagramDataSource*> curves =
        one.window.GetDiagram().GetDataSourceList()->GetSourcesList();
    ASSERT_EQ(curves.size(), 2u);
    const std::vector<ChartPoint>* area = one.window.GetDiagram().GetPoints(curves[1]);
    ASSERT_NE(area, nullptr);
    ASSERT_FALSE(area->empty());
    EXPECT_DOUBLE_EQ(area->front().y, 25.0);
}

TEST(ThermoProbeTrendWindow, TheCursorShowsHidesAndReportsItsTime)
{
    Window one(60);
    CDateTime time;
    EXPECT_FALSE(one.window.GetCursorPosition(time));
    one.window.ShowCursor(CDateTime(Day0 + 30 * SecondDays), false);
    ASSERT_TRUE(one.window.GetCursorPosition(time));
    EXPECT_DOUBLE_EQ(time.GetDays(), Day0 + 30 * SecondDays);
    EXPECT_EQ(one.window.GetDiagram().GetCursorCount(), 1);
    one.window.HideCursor();
    EXPECT_FALSE(one.window.GetCursorPosition(time));
    EXPECT_EQ(one.window.GetDiagram().GetCursorCount(), 0);
}

TEST(ThermoProbeTrendDiagramDrag, PansAndZoomsWithinTheShortestAndTheFullPeriod)
{
    Window one(600);
    one.period->SetFixedTrendPeriod(CDateTime(Day0), CDateTime(Day0 + 60 * SecondDays));
    ThermoProbeTrendDiagramDrag drag(one.window, ThermoProbeTrendPeriodFiveMinutes);
    const QRect plot = one.window.GetPlotRect();
    // Dragging right by a quarter of the field shows what was 15 s earlier.
    drag.Pan(plot.left() + plot.width() / 2, plot.left() + plot.width() / 2 + plot.width() / 4);
    EXPECT_NEAR((one.period->GetStart().GetDays() - Day0) / SecondDays, -15.0, 0.2);
    EXPECT_NEAR((one.period->GetEnd() - one.period->GetStart()).GetInSeconds(), 60.0, 1e-6);
    // Zooming in stops at ten seconds, out at the full period.
    drag.Zoom(plot.center().x(), 50);
    EXPECT_NEAR((one.period->GetEnd() - one.period->GetStart()).GetInSeconds(), 10.0, 1e-6);
    drag.Zoom(plot.center().x(), -80);
    EXPECT_NEAR((one.period->GetEnd() - one.period->GetStart()).GetInSeconds(), 300.0, 1e-6);
    // A sliding period becomes fixed where it stands.
    one.period->SwitchToSlidingTrendPeriod();
    drag.Pan(plot.left() + 10, plot.left() + 20);
    EXPECT_TRUE(one.period->IsFixed());
}

TEST(ThermoProbeTrendWindow, TheTextTableHoldsTheShownRecordsWithDecimalPointsInEveryLocale)
{
    Window one(5);
    one.period->SetFixedTrendPeriod(CDateTime(Day0 + 1 * SecondDays), CDateTime(Day0 + 3 * SecondDays));
    const auto table = [&] {
        std::vector<std::vector<CString>> rows;
        one.window.GetTextTable(rows);
        return rows;
    };
    const std::vector<std::vector<CString>> rows = table();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (std::vector<CString>{"Time",
                                             "point 1 Value [\xC2\xB0"
                                             "C]",
                                             "area 1 Relative area [%]"}));
    EXPECT_EQ(rows[1], (std::vector<CString>{"2026-12-16T00:00:01.000Z", "20.5", "25"}));
    EXPECT_EQ(rows[2], (std::vector<CString>{"2026-12-16T00:00:02.000Z", "", "25"}));
    EXPECT_EQ(rows[3], (std::vector<CString>{"2026-12-16T00:00:03.000Z", "21.5", "25"}));
    // The same under a locale with a decimal comma.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8"))
        GTEST_SKIP() << "no German locale";
    CDecimalByLocale comma(true);
    EXPECT_EQ(table(), rows);
    std::setlocale(LC_ALL, previous.c_str());
}

TEST(ThermoProbeTrendWindow, ShownValuesAreTheTrendsValuesOfTheSameSource)
{
    // Shown in another order than the trend holds them, and one the trend lacks.
    Window one(3);
    one.window.SetTrend(one.period,
                        {{"area 1 7", ThermoProbeTrendNoValue},
                         {"point 1 val", ThermoProbeTrendNoValue},
                         {"point 2 val", ThermoProbeTrendNoValue}},
                        nullptr);
    one.period->SetFixedTrendPeriod(CDateTime(Day0), CDateTime(Day0 + 2 * SecondDays));
    std::vector<std::vector<CString>> rows;
    one.window.GetTextTable(rows);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2], (std::vector<CString>{"2026-12-16T00:00:01.000Z", "25", "20.5", ""}));
    one.window.GetDiagram().UpdateLazyDataNow();
    const std::vector<IDiagramDataSource*> curves =
        one.window.GetDiagram().GetDataSourceList()->GetSourcesList();
    ASSERT_EQ(curves.size(), 3u);
    const std::vector<ChartPoint>* spot = one.window.GetDiagram().GetPoints(curves[1]);
    ASSERT_NE(spot, nullptr);
    ASSERT_FALSE(spot->empty());
    EXPECT_NEAR(spot->front().y, 20.0, 1e-9);
    const std::vector<ChartPoint>* missing = one.window.GetDiagram().GetPoints(curves[2]);
    EXPECT_TRUE(!missing || missing->empty());
}

} // namespace
} // namespace tessaro
