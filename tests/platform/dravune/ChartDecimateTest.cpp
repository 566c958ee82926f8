// Reduction of long curves per pixel column keeps what the pixels show.
#include "platform/dravune/ChartDecimate.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace tessaro
