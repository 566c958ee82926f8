// Reduction of long curves per pixel column keeps what the pixels show.
#include "platform/dravune/ChartDecimate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace tessaro {
namespace {

// Lowest and highest y of every column.
std::map<int, std::pair<double, double>> ColumnExtremes(std::span<const QPointF> points)
{
    std::map<int, std::pair<double, double>> extremes;
    for (const QPointF& p : points) {
        const int column = int(std::floor(p.x()));
        auto [it, added] = extremes.try_emplace(column, p.y(), p.y());
        it->second.first = std::min(it->second.first, p.y());
        it->second.second = std::max(it->second.second, p.y());
    }
    return extremes;
}

TEST(ChartDecimate, EveryColumnKeepsItsFirstLowestHighestAndLastPointInOrder)
{
    // 10,000 points over 100 columns of a noisy curve with one spike.
    std::vector<QPointF> points;
    unsigned seed = 12345;
    for (int i = 0; i < 10000; ++i) {
        seed = seed * 1103515245u + 12345u;
        const double noise = double((seed >> 16) % 1000) / 100.0;
        points.emplace_back(i / 100.0, 50.0 + noise + (i == 4321 ? 400.0 : 0.0));
    }
    const std::vector<QPointF> reduced = DecimatePerColumn(points);
    EXPECT_LE(reduced.size(), 400u);
    EXPECT_EQ(ColumnExtremes(reduced), ColumnExtremes(points));
    EXPECT_EQ(reduced.front(), points.front());
    EXPECT_EQ(reduced.back(), points.back());
    // Drawing order is kept: the reduced points are a subsequence of the input.
    std::size_t at = 0;
    for (const QPointF& p : reduced) {
        while (at < points.size() && points[at] != p)
            ++at;
        ASSERT_LT(at, points.size()) << "point out of order";
    }
}

TEST(ChartDecimate, ShortRunsAndBreaksPassUnchanged)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<QPointF> points = {{0.5, 1}, {1.5, 2}, {2.2, 3}, {nan, nan}, {2.4, 9}, {3.0, 4}};
    EXPECT_EQ(DecimatePerColumn(points).size(), points.size());
    EXPECT_TRUE(DecimatePerColumn({}).empty());
}

TEST(ChartDecimate, BandColumnsCoverEveryPointOfTheColumn)
{
    // Pixel rows: upper above lower (smaller y).
    const std::vector<ChartBandPoint> band = {{0.1, 50, 40}, {0.5, 55, 30}, {0.9, 52, 35}, {1.2, 60, 20}};
    const std::vector<ChartBandPoint> reduced = DecimateBandPerColumn(band);
    ASSERT_EQ(reduced.size(), 2u);
    EXPECT_DOUBLE_EQ(reduced[0].x, 0.1);
    EXPECT_DOUBLE_EQ(reduced[0].upper, 30);
    EXPECT_DOUBLE_EQ(reduced[0].lower, 55);
    EXPECT_DOUBLE_EQ(reduced[1].upper, 20);
}

bool IsMinusOne(double value)
{
    return value == -1.0;
}

TEST(ChartDecimate, NodesKeepEachNodesLowestAndHighestInOrderReadInPlace)
{
    // Interleaved records (time, a, b): 1000 samples over x 0..100, a spike in b, a gap in a.
    std::vector<double> records;
    for (int i = 0; i < 1000; ++i) {
        const double x = i / 10.0;
        records.insert(records.end(), {x, (i >= 500 && i < 520) ? -1.0 : std::sin(x), i == 777 ? 99.0 : 1.0});
    }
    const std::size_t count = records.size() / 3;
    // Ten nodes of 10 x each: at most two points per node, the b spike kept where it was.
    const std::vector<ChartPoint> b =
        DecimateToNodes(&records[0], &records[2], 3, count, 0.0, 100.0, 10, IsMinusOne);
    ASSERT_LE(b.size(), 20u);
    EXPECT_TRUE(
        std::any_of(b.begin(), b.end(), [](const ChartPoint& p) { return p.y == 99.0 && p.x == 77.7; }));
    for (std::size_t i = 1; i < b.size(); ++i)
        EXPECT_LE(b[i - 1].x, b[i].x);
    // With 100 nodes the gap (x 50 to 52) fills two nodes without value: each gives a NaN point,
    // which breaks the line there; no gap marker is ever drawn as a value.
    const std::vector<ChartPoint> a =
        DecimateToNodes(&records[0], &records[1], 3, count, 0.0, 100.0, 100, IsMinusOne);
    const auto nan = std::count_if(a.begin(), a.end(), [](const ChartPoint& p) { return std::isnan(p.y); });
    EXPECT_EQ(nan, 2);
    for (const ChartPoint& p : a)
        EXPECT_NE(p.y, -1.0);
    // Samples outside the range gather in one node each side.
    const std::vector<ChartPoint> inner =
        DecimateToNodes(&records[0], &records[2], 3, count, 40.0, 60.0, 4, nullptr);
    EXPECT_LE(inner.size(), 12u);
    EXPECT_EQ(inner.front().x, 0.0);
    EXPECT_TRUE(DecimateToNodes(&records[0], &records[2], 3, count, 60.0, 60.0, 4, nullptr).empty());
}

} // namespace
} // namespace tessaro
