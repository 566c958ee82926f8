#include "platform/norvaly/CHistogram.h"
#include "platform/norvaly/NoValue.h"
#include "platform/norvaly/ParallelRows.h"

#include "common/TestImages.h"

#include <gtest/gtest.h>
#include <oneapi/tbb/global_control.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace tessaro;
using tessaro::test::TemperatureImage;

namespace {

struct Direct
{
    std::int64_t count = 0;
    double min = std::numeric_limits<double>::infinity();
    double max = -std::numeric_limits<double>::infinity();
    double mean = 0.0;
    double stddev = 0.0;
};

// Two-pass statistics in long double, over the pixels of `rect` that are not no-value.
Direct DirectStatistics(const CThermo& thermo, const QRect& rect, double lowerLimit)
{
    Direct d;
    long double sum = 0.0L;
    const PixelValue* values = thermo.GetResultArray();
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const double v = FromPixel(values[y * thermo.GetWidth() + x]);
            if (IsNoValue(v) || v < lowerLimit)
                continue;
            ++d.count;
            sum += v;
            d.min = std::min(d.min, v);
            d.max = std::max(d.max, v);
        }
    d.mean = static_cast<double>(sum / d.count);
    long double squares = 0.0L;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const double v = FromPixel(values[y * thermo.GetWidth() + x]);
            if (IsNoValue(v) || v < lowerLimit)
                continue;
            squares += (v - d.mean) * (v - d.mean);
        }
    d.stddev = static_cast<double>(std::sqrt(squares / d.count));
    return d;
}

// Two histograms' minimum, maximum, average and standard deviation are the same bits.
void ExpectSameStatistics(const CHistogram& a, const CHistogram& b)
{
    double min[2] = {};
    double max[2] = {};
    double average[2] = {};
    a.GetMinMaxValueUnchecked(min[0], max[0], average[0]);
    b.GetMinMaxValueUnchecked(min[1], max[1], average[1]);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(min[0]), std::bit_cast<std::uint64_t>(min[1]));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(max[0]), std::bit_cast<std::uint64_t>(max[1]));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(average[0]), std::bit_cast<std::uint64_t>(average[1]));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(a.GetStdDev()), std::bit_cast<std::uint64_t>(b.GetStdDev()));
}

CThermoPtr NoisyImageWithHoles(int width, int height)
{
    std::mt19937 random(7);
    std::normal_distribution<double> noise(1000.0, 5.0); // large mean, small spread: tests stability
    return TemperatureImage(
        width, height, [&](int x, int y) { return (x * 7 + y * 3) % 11 == 0 ? NoValue : noise(random); });
}

} // namespace

TEST(CHistogramTest, StatisticsMatchADirectComputationAndSkipNoValuePixels)
{
    CThermoPtr thermo = NoisyImageWithHoles(97, 61);
    CHistogram histogram(64);
    CalculateHistogram(histogram, *thermo, HistogramModifiers{});
    const Direct d = DirectStatistics(*thermo, thermo->GetImageRect(), std::numeric_limits<double>::lowest());

    double min = 0.0;
    double max = 0.0;
    double average = 0.0;
    ASSERT_TRUE(histogram.GetMinMaxValue(min, max, average));
    EXPECT_EQ(min, d.min);
    EXPECT_EQ(max, d.max);
    EXPECT_NEAR(average, d.mean, 1e-10);
    EXPECT_NEAR(histogram.GetStdDev(), d.stddev, 1e-9);
    EXPECT_EQ(histogram.GetPixelCount(), d.count);
    EXPECT_EQ(histogram.GetAreaPixelCount(), 97 * 61);
    EXPECT_LT(histogram.GetPixelCount(), histogram.GetAreaPixelCount());

    std::int64_t binned = 0;
    for (int bin = 0; bin < histogram.GetBinCount(); ++bin)
        binned += histogram.GetBin(bin);
    EXPECT_EQ(binned, d.count);
    EXPECT_EQ(histogram.GetValue(0), d.min);
    EXPECT_EQ(histogram.GetValue(histogram.GetBinCount()), d.max);
}

TEST(CHistogramTest, RegionAndLowerLimitRestrictThePixels)
{
    CThermoPtr thermo =
        TemperatureImage(20, 10, [](int x, int y) { return static_cast<double>(x + 100 * y); });
    // Two rectangles, one reaching outside the image (clipped).
    QRegion region(QRect(2, 1, 3, 2));
    region += QRect(15, 8, 10, 10);
    CHistogram histogram(16);
    CalculateHistogramT(histogram, region, *thermo, HistogramModifiers{1, 300.0});
    // Pixels of the region inside the image: 3 x 2 + 5 x 2 = 16; those >= 300: the second piece.
    EXPECT_EQ(histogram.GetAreaPixelCount(), 16);
    EXPECT_EQ(histogram.GetPixelCount(), 10);
    double min = 0.0;
    double max = 0.0;
    double average = 0.0;
    ASSERT_TRUE(histogram.GetMinMaxValue(min, max, average));
    EXPECT_EQ(min, 815.0);
    EXPECT_EQ(max, 919.0);
    EXPECT_DOUBLE_EQ(average, 867.0);

    // Without the limit flag every valid pixel counts.
    CalculateHistogramT(histogram, region, *thermo, HistogramModifiers{0, 300.0});
    EXPECT_EQ(histogram.GetPixelCount(), 16);
}

TEST(CHistogramTest, EmptyAndFlatSets)
{
    CThermoPtr holes = TemperatureImage(4, 4, test::Constant(NoValue));
    CHistogram histogram;
    CalculateHistogram(histogram, *holes, HistogramModifiers{});
    EXPECT_TRUE(histogram.IsEmpty());
    EXPECT_EQ(histogram.GetAreaPixelCount(), 16);
    double min = 1.0;
    double max = 1.0;
    double average = 1.0;
    EXPECT_FALSE(histogram.GetMinMaxValue(min, max, average));
    histogram.GetMinMaxValueUnchecked(min, max, average);
    EXPECT_TRUE(IsNoValue(min) && IsNoValue(max) && IsNoValue(average));
    EXPECT_TRUE(IsNoValue(histogram.GetStdDev()));

    CThermoPtr flat = TemperatureImage(4, 4, test::Constant(21.0));
    CalculateHistogram(histogram, *flat, HistogramModifiers{});
    EXPECT_EQ(histogram.GetBin(0), 16);
    EXPECT_EQ(histogram.GetStdDev(), 0.0);
}

TEST(CHistogramTest, BinQueries)
{
    // Values 0..99 once each, plus 40 extra pixels of 99: 10 bins of width 9.9.
    CThermoPtr thermo = TemperatureImage(140, 1, [](int x, int) { return x < 100 ? double(x) : 99.0; });
    CHistogram histogram(10);
    CalculateHistogram(histogram, *thermo, HistogramModifiers{});
    EXPECT_EQ(histogram.GetBinCount(), 10);
    EXPECT_EQ(histogram.GetBin(9), 10 + 40);
    EXPECT_EQ(histogram.GetBin(0), 10);
    EXPECT_DOUBLE_EQ(histogram.GetDensity(9), 50.0 / 140.0);
    double low = 0.0;
    double high = 0.0;
    histogram.GetMinMaxDensity(low, high);
    EXPECT_DOUBLE_EQ(high, 50.0 / 140.0);
    EXPECT_EQ(histogram.GetLargeBinIndex(0.2, 1, 0, 1), 9);
    EXPECT_EQ(histogram.GetLargeBinIndex(0.05, 2, 9, -1), 9);
    EXPECT_EQ(histogram.GetLargeBinIndex(0.9, 1, 0, 1), -1);
    EXPECT_EQ(histogram.GetNotEmptyBinIndex(0, 1), 0);
    EXPECT_EQ(histogram.GetBinIndex(99.0), 9);
    EXPECT_EQ(histogram.GetBinIndex(-5.0), 0);
}

// Every accepted pixel lands once in the bin that GetBinIndex names, for an area counted on one
// thread and for one large enough to be counted in blocks of rows.
TEST(CHistogramTest, EachPixelIsCountedInTheBinOfItsValue)
{
    for (const QSize size : {QSize(97, 61), QSize(400, 300)}) {
        CThermoPtr thermo = NoisyImageWithHoles(size.width(), size.height());
        CHistogram histogram(128);
        CalculateHistogram(histogram, *thermo, HistogramModifiers{});
        std::vector<std::int64_t> expected(static_cast<size_t>(histogram.GetBinCount()), 0);
        const PixelValue* values = thermo->GetResultArray();
        for (qint64 i = 0; i < thermo->PixelCount(); ++i)
            if (!IsNoValue(values[i]))
                ++expected[static_cast<size_t>(histogram.GetBinIndex(values[i]))];
        std::vector<std::int64_t> bins;
        for (int bin = 0; bin < histogram.GetBinCount(); ++bin)
            bins.push_back(histogram.GetBin(bin));
        EXPECT_EQ(bins, expected) << size.width() << " x " << size.height();
    }
}

// A small area, reduced on the calling thread, has bit for bit the moments of exactly its accepted
// values in pixel order: whole rows, a single pixel, narrow and wide rectangles, a lower limit,
// and rows of every length (a ragged outline).
TEST(CHistogramTest, SmallAreasHaveTheMomentsOfTheirAcceptedValues)
{
    CThermoPtr thermo = NoisyImageWithHoles(97, 61);
    const PixelValue* values = thermo->GetResultArray();
    struct Case
    {
        QRect rect;
        double lowerLimit;
        bool ragged = false; // row y ends (y * 37) % width pixels after the rectangle's left edge
    };
    for (const Case& c :
         {Case{QRect(0, 0, 97, 61), std::numeric_limits<double>::lowest()},
          Case{QRect(3, 5, 1, 1), std::numeric_limits<double>::lowest()},
          Case{QRect(10, 2, 40, 7), std::numeric_limits<double>::lowest()},
          Case{QRect(0, 0, 97, 3), std::numeric_limits<double>::lowest()}, Case{QRect(5, 4, 9, 50), 1000.0},
          Case{QRect(0, 0, 97, 61), std::numeric_limits<double>::lowest(), true},
          Case{QRect(4, 9, 80, 13), 1000.0, true}}) {
        std::vector<PixelSpan> spans;
        for (int y = c.rect.top(); y <= c.rect.bottom(); ++y)
            spans.push_back({y, c.rect.left(),
                             c.ragged ? c.rect.left() + (y * 37) % c.rect.width() : c.rect.right() + 1});
        const HistogramModifiers modifiers{1, c.lowerLimit};
        CHistogram histogram(64);
        histogram.Calculate(values, thermo->GetWidth(), spans, modifiers);
        std::vector<double> accepted;
        for (const PixelSpan& span : spans)
            for (int x = span.x0; x < span.x1; ++x) {
                const double v = FromPixel(values[span.y * thermo->GetWidth() + x]);
                if (!IsNoValue(v) && v >= c.lowerLimit)
                    accepted.push_back(v);
            }
        const CHistogram::Moments expected = CHistogram::Moments::Of(accepted.data(), accepted.size());
        SCOPED_TRACE(testing::Message() << c.rect.x() << "," << c.rect.y() << " " << c.rect.width() << " x "
                                        << c.rect.height() << " above " << c.lowerLimit);
        ASSERT_GT(expected.count, 0);
        double min = 0.0;
        double max = 0.0;
        double average = 0.0;
        histogram.GetMinMaxValueUnchecked(min, max, average);
        EXPECT_EQ(histogram.GetPixelCount(), expected.count);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(min), std::bit_cast<std::uint64_t>(expected.min));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(max), std::bit_cast<std::uint64_t>(expected.max));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(average), std::bit_cast<std::uint64_t>(expected.mean));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(histogram.GetStdDev()),
                  std::bit_cast<std::uint64_t>(std::sqrt(expected.m2 / static_cast<double>(expected.count))));
    }
}

// The moments of one block against two passes in long double, for sets that defeat naive sums:
// a large mean with a small spread, a first value far from the rest, negative values, every
// length around the eight lanes, and equal values (no spread at all, exactly).
// The lower limit is a double and the pixels are floats: a pixel is kept exactly when its value
// widened to a double is at or above the limit, also for limits between two floats, beyond the
// largest float, infinite or NaN. Rows of values that are all at or above 1 take the path that
// tests a whole row at once; the row with special values takes the one that keeps pixel by
// pixel. The rows are long enough for the vector steps, and every case runs on the calling thread
// and in blocks.
TEST(CHistogramTest, ALowerLimitKeepsExactlyThePixelsAtOrAboveIt)
{
    constexpr PixelValue highest = std::numeric_limits<PixelValue>::max();
    constexpr PixelValue infinity = std::numeric_limits<PixelValue>::infinity();
    const PixelValue justAboveOne = std::nextafter(1.0f, 2.0f);
    const std::vector<PixelValue> mixed = {1.0f,
                                           justAboveOne,
                                           -0.0f,
                                           0.0f,
                                           -1.0f,
                                           highest,
                                           -highest,
                                           infinity,
                                           -infinity,
                                           PixelNoValue,
                                           std::numeric_limits<PixelValue>::quiet_NaN(),
                                           0.5f,
                                           2.0f,
                                           1e-40f,
                                           -1e-40f,
                                           3.0f,
                                           1.0f,
                                           justAboveOne};
    const std::vector<PixelValue> atLeastOne = {1.0f,    justAboveOne, highest, infinity, 2.0f, 3.0f,
                                                1.0f,    justAboveOne, 4.0f,    5.0f,     6.0f, 7.0f,
                                                highest, justAboveOne, 8.0f,    9.0f,     1.0f};
    const double betweenOneAndNext = (1.0 + double(justAboveOne)) / 2.0;
    for (const double limit :
         {1.0, betweenOneAndNext, std::nextafter(1.0, 0.0), 0.0, -0.0, -1e-300, 1e-300, double(highest),
          double(highest) * 1.5, -double(highest) * 1.5, std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::lowest(),
          std::numeric_limits<double>::quiet_NaN()})
        for (const std::vector<PixelValue>* row : {&mixed, &atLeastOne}) {
            SCOPED_TRACE(testing::Message() << "limit " << limit << (row == &mixed ? ", mixed row" : ""));
            std::int64_t expected = 0;
            for (const PixelValue v : *row)
                expected += !IsNoValue(v) && !std::isnan(v) && double(v) >= limit ? 1 : 0;
            for (const int rows : {1, 4000}) {
                std::vector<PixelValue> frame;
                std::vector<PixelSpan> spans;
                for (int y = 0; y < rows; ++y) {
                    frame.insert(frame.end(), row->begin(), row->end());
                    spans.push_back({y, 0, int(row->size())});
                }
                CHistogram histogram(16);
                histogram.Calculate(frame.data(), int(row->size()), spans, HistogramModifiers{1, limit});
                EXPECT_EQ(histogram.GetPixelCount(), expected * rows) << rows << " rows";
            }
        }
}

TEST(CHistogramTest, BlockMomentsAreAccurate)
{
    struct Case
    {
        const char* name;
        std::vector<double> values;
    };
    std::mt19937 random(11);
    std::normal_distribution<double> narrow(1.0e6, 1.0e-3);
    std::uniform_real_distribution<double> wide(-40.0, 1500.0);
    std::vector<Case> cases;
    for (std::size_t count : {1, 2, 7, 8, 9, 15, 16, 17, 100, 4099}) {
        Case large{"large mean, small spread", {}};
        Case mixed{"-40 .. 1500", {}};
        for (std::size_t i = 0; i < count; ++i) {
            large.values.push_back(narrow(random));
            mixed.values.push_back(wide(random));
        }
        Case outlier{"far first value", large.values};
        outlier.values.front() = -1.0e6;
        cases.push_back(large);
        cases.push_back(mixed);
        cases.push_back(outlier);
        cases.push_back({"equal values", std::vector<double>(count, 0.1)});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << ", " << c.values.size() << " values");
        long double sum = 0.0L;
        for (const double v : c.values)
            sum += v;
        const long double mean = sum / c.values.size();
        long double squares = 0.0L;
        for (const double v : c.values)
            squares += (v - mean) * (v - mean);
        const CHistogram::Moments moments = CHistogram::Moments::Of(c.values.data(), c.values.size());
        EXPECT_EQ(moments.count, std::int64_t(c.values.size()));
        EXPECT_EQ(moments.min, *std::min_element(c.values.begin(), c.values.end()));
        EXPECT_EQ(moments.max, *std::max_element(c.values.begin(), c.values.end()));
        const double scale = std::max(1.0, std::fabs(double(mean)));
        EXPECT_NEAR(moments.mean, double(mean), 4e-16 * scale);
        const double deviation = std::sqrt(double(squares / c.values.size()));
        EXPECT_NEAR(std::sqrt(moments.m2 / c.values.size()), deviation, 1e-9 * std::max(deviation, 1e-3));
        if (c.values.front() == c.values.back() && c.values.size() > 1 && c.values[1] == c.values.front()) {
            EXPECT_EQ(moments.mean, c.values.front());
            EXPECT_EQ(moments.m2, 0.0);
        }
    }
}

TEST(ParallelRowsTest, ReductionsAreBitIdenticalAcrossRunsAndThreadCounts)
{
    CThermoPtr thermo = NoisyImageWithHoles(640, 480);
    std::vector<std::uint64_t> averages;
    std::vector<std::uint64_t> deviations;
    for (int threads : {1, 2, 3, 8, 1, 8}) {
        tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
        CHistogram histogram(128);
        CalculateHistogram(histogram, *thermo, HistogramModifiers{});
        double min = 0.0;
        double max = 0.0;
        double average = 0.0;
        histogram.GetMinMaxValueUnchecked(min, max, average);
        averages.push_back(std::bit_cast<std::uint64_t>(average));
        deviations.push_back(std::bit_cast<std::uint64_t>(histogram.GetStdDev()));
    }
    for (size_t i = 1; i < averages.size(); ++i) {
        EXPECT_EQ(averages[i], averages[0]);
        EXPECT_EQ(deviations[i], deviations[0]);
    }
}

TEST(ParallelRowsTest, FloatingPointSumMergesInBlockOrder)
{
    // A sum whose value depends on the order of addition: only a fixed order gives one answer.
    std::vector<double> values(10007);
    std::mt19937 random(3);
    std::uniform_real_distribution<double> magnitude(-1e10, 1e10);
    for (double& v : values)
        v = magnitude(random) * ((random() % 7 == 0) ? 1e-12 : 1.0);
    const auto sum = [&] {
        return ParallelReduceRows(
            0, static_cast<int>(values.size()), 0.0,
            [&](int begin, int end, double& acc) {
                for (int i = begin; i < end; ++i)
                    acc += values[static_cast<size_t>(i)];
            },
            [](double& into, double next) { into += next; });
    };
    std::uint64_t reference = 0;
    {
        tbb::global_control limit(tbb::global_control::max_allowed_parallelism, 1);
        reference = std::bit_cast<std::uint64_t>(sum());
    }
    for (int threads : {2, 4, 16}) {
        tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
        for (int run = 0; run < 5; ++run)
            EXPECT_EQ(std::bit_cast<std::uint64_t>(sum()), reference);
    }
    EXPECT_EQ(ParallelReduceRows(
                  5, 5, 42, [](int, int, int&) {}, [](int&, int) {}),
              42);
}

// Pixels that are not a number count as area pixels only, exactly as the no-value marker does:
// the same statistics and bins, bit for bit, whether they sit alone in a row, fill a row, or the
// row has none; an area counted on one thread and one counted in blocks of rows.
TEST(CHistogramTest, NotANumberPixelsAreSkippedLikeNoValuePixels)
{
    const auto hole = [](int x, int y) { return y % 5 == 1 ? x % 7 == 3 : y % 5 == 3; };
    const auto value = [](int x, int y) { return 20.0 + 0.37 * x + 0.11 * y + (x * y) % 13; };
    for (const QSize size : {QSize(41, 23), QSize(400, 300)}) {
        const CThermoPtr withNaN = TemperatureImage(size.width(), size.height(), [&](int x, int y) {
            return hole(x, y) ? std::numeric_limits<double>::quiet_NaN() : value(x, y);
        });
        const CThermoPtr withMarker = TemperatureImage(
            size.width(), size.height(), [&](int x, int y) { return hole(x, y) ? NoValue : value(x, y); });
        for (const double lowerLimit : {std::numeric_limits<double>::lowest(), 30.0}) {
            SCOPED_TRACE(testing::Message()
                         << size.width() << " x " << size.height() << " above " << lowerLimit);
            CHistogram skipped(32);
            CHistogram marked(32);
            CalculateHistogram(skipped, *withNaN, HistogramModifiers{1, lowerLimit});
            CalculateHistogram(marked, *withMarker, HistogramModifiers{1, lowerLimit});
            ASSERT_GT(marked.GetPixelCount(), 0);
            EXPECT_EQ(skipped.GetPixelCount(), marked.GetPixelCount());
            EXPECT_EQ(skipped.GetAreaPixelCount(), std::int64_t(size.width()) * size.height());
            ExpectSameStatistics(skipped, marked);
            for (int bin = 0; bin < 32; ++bin)
                EXPECT_EQ(skipped.GetBin(bin), marked.GetBin(bin)) << "bin " << bin;
        }
    }
}

// Without bins a histogram takes the same statistics and counts, bit for bit, and leaves every
// bin empty: an area counted on one thread and one counted in blocks of rows.
TEST(CHistogramTest, WithoutBinsTheStatisticsStayTheSame)
{
    for (const QSize size : {QSize(97, 61), QSize(400, 300)}) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        CThermoPtr thermo = NoisyImageWithHoles(size.width(), size.height());
        CHistogram counted(64);
        CHistogram statisticsOnly(64);
        HistogramModifiers modifiers{1, 995.0};
        CalculateHistogram(counted, *thermo, modifiers);
        modifiers.bins = false;
        CalculateHistogram(statisticsOnly, *thermo, modifiers);
        ASSERT_GT(counted.GetPixelCount(), 0);
        EXPECT_EQ(statisticsOnly.GetPixelCount(), counted.GetPixelCount());
        EXPECT_EQ(statisticsOnly.GetAreaPixelCount(), counted.GetAreaPixelCount());
        ExpectSameStatistics(statisticsOnly, counted);
        for (int bin = 0; bin < 64; ++bin)
            EXPECT_EQ(statisticsOnly.GetBin(bin), 0) << "bin " << bin;
    }
}
