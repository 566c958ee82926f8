// The median filter: the small selection rules, the fast median of column medians for frames and
// areas, the exact median for spots and lines, stored sizes, names and the class row.
#include "filters/AnaFilterMedian.h"
#include "filters/FilterClassTable.h"

#include "PixelFilterSupport.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

using namespace test;

// Runs the median filter on random and hand-made frames and compares the output arrays with
// reference functions applied to the untouched input. Whole-frame runs must leave the same values
// in the result and working arrays. Object runs are checked against an expected pair of arrays
// built from the neighbourhood pixels, the object's own pixels and a value function, which is the
// exact median for spots and lines and the fast one for areas. The remaining tests fix the
// selection rules, the mapping of sizes and the ways a filter is created.
CRefcountPtr<AnaFilterMedian> MakeMedian(int size)
{
    return new AnaFilterMedian(AnaFilterMedian::GetClassInfo(), size);
}

TEST(MedianFilter, SmallSelectionRulesMatchTheirDefinitionOnRandomSamples)
{
    std::mt19937 random(5);
    std::uniform_int_distribution<int> value(0, 6); // small range: many ties
    for (int n = 1; n <= 7; ++n)
        for (int round = 0; round < 2000; ++round) {
            std::vector<PixelValue> samples(static_cast<std::size_t>(n));
            for (PixelValue& s : samples)
                s = value(random);
            EXPECT_EQ(SmallSelect(samples.data(), n), RefSmallSelect({samples.begin(), samples.end()})) << n;
        }
    const PixelValue corner[] = {1, 4, 2, 3};
    // Sorted, the samples are 1 2 3 4 and the result is the second smallest. An even count picks a
    // sample and does not average to 2.5.
    EXPECT_EQ(SmallSelect(corner, 4), 2.0);
}

TEST(MedianFilter, FrameRunIsTheFastMedianOfColumnMediansOnRandomFrames)
{
    const struct
    {
        // Several frames are smaller than the window: with 2x2 and size 3, or 12x1 and size 7,
        // every window leaves the frame. The 64x48 frames also have wide interiors.
        int width, height, size;
    } cases[] = {{9, 7, 3}, {9, 7, 5}, {9, 7, 7},   {1, 12, 5},  {12, 1, 7},
                 {2, 2, 3}, {3, 8, 7}, {64, 48, 3}, {64, 48, 5}, {64, 48, 7}};
    unsigned seed = 20;
    for (const auto& c : cases) {
        const Frame frame = RandomFrame(c.width, c.height, seed++);
        const RunArrays run = RunFilter(*MakeMedian(c.size), nullptr, frame);
        std::vector<PixelValue> expected(frame.values.size());
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                expected[std::size_t(y * c.width + x)] = RefFastMedian(frame, c.size / 2, x, y);
        EXPECT_EQ(CountDifferences(run.result, expected), 0)
            << c.width << "x" << c.height << " size " << c.size;
        EXPECT_EQ(CountDifferences(run.working, expected), 0)
            << c.width << "x" << c.height << " size " << c.size;
    }
}

TEST(MedianFilter, IsolatedHotPixelDisappearsExceptInTheTopLeftCorner)
{
    Frame frame{8, 6, std::vector<PixelValue>(48, 20.0)};
    frame.at(4, 3) = 90.0;
    frame.at(0, 0) = 70.0;
    const RunArrays run = RunFilter(*MakeMedian(3), nullptr, frame);
    // The 3x3 window holds one 90 and eight 20s, so the outlier cannot be the median.
    EXPECT_EQ(run.result[std::size_t(3 * 8 + 4)], 20.0);
    // The corner window is clipped to two columns of two samples. The 70 survives only because
    // picking from 70 and 20 gives 70, first within column 0 and then between the column medians
    // 70 and 20.
    EXPECT_EQ(run.result[0], 70.0);
}

TEST(MedianFilter, ObjectRunsUseTheExactMedianForSpotsAndLinesAndTheFastOneForAreas)
{
    const Frame frame = RandomFrame(40, 30, 33);
    const int width = frame.width, height = frame.height;
    for (int size : {3, 5, 7}) {
        const int h = size / 2;
        CRefcountPtr<AnaFilterMedian> filter = MakeMedian(size);
        const auto exact = [&](int x, int y) { return RefExactMedian(frame, h, x, y); };
        // The three spots take a clipped corner window, a window cut at the last column (39 of 40)
        // and a full interior one.
        for (QPoint pixel : {QPoint(0, 0), QPoint(39, 12), QPoint(20, 15)}) {
            TestObject spot(AnaFilterObject::FamilySpot, QRect(pixel, QSize(1, 1)));
            const RunArrays run = RunFilter(*filter, &spot, frame, h);
            const RunArrays expected = ExpectedObjectRun(frame, SquaresAround({pixel}, h, width, height),
                                                         {{pixel.x(), pixel.y()}}, exact);
            EXPECT_EQ(CountDifferences(run.working, expected.working), 0) << size;
            EXPECT_EQ(CountDifferences(run.result, expected.result), 0) << size;
        }
        TestObject line(AnaFilterObject::FamilyLine, QRect(0, 0, 1, 1));
        // The frame has rows 0 to 29, so the last point lies just below it and InsideFrame drops
        // it from the pixels expected in the result.
        line.linePixels = {QPoint(5, 29), QPoint(6, 28), QPoint(7, 28), QPoint(8, 27), QPoint(9, 30)};
        // The border is one more than the half size, which shows that the computed neighbourhood
        // follows the border passed in and not the window size.
        const RunArrays lineRun = RunFilter(*filter, &line, frame, h + 1);
        const RunArrays lineExpected =
            ExpectedObjectRun(frame, SquaresAround(line.linePixels, h + 1, width, height),
                              InsideFrame(line.linePixels, width, height), exact);
        EXPECT_EQ(CountDifferences(lineRun.working, lineExpected.working), 0) << size;
        EXPECT_EQ(CountDifferences(lineRun.result, lineExpected.result), 0) << size;

        // Grown by 3, the rectangle covers columns 27 to 40 and rows -1 to 13, so it must be
        // clipped at the right and top of the 40x30 frame.
        const QRect rect(30, 2, 8, 9);
        TestObject area(AnaFilterObject::FamilyArea, rect);
        const RunArrays run = RunFilter(*filter, &area, frame, 3);
        const RunArrays expected = ExpectedObjectRun(
            frame, RectPixels(rect.adjusted(-3, -3, 3, 3), width, height), RectPixels(rect, width, height),
            [&](int x, int y) { return RefFastMedian(frame, h, x, y); });
        EXPECT_EQ(CountDifferences(run.working, expected.working), 0) << size;
        EXPECT_EQ(CountDifferences(run.result, expected.result), 0) << size;
    }
}

TEST(MedianFilter, ExactMedianOfInteriorEdgeAndCornerWindows)
{
    Frame frame{3, 3, {9, 1, 8, 2, 7, 3, 6, 4, 5}};
    EXPECT_EQ(ExactMedian(frame.values.data(), 3, 3, 1, 1, 1), 5.0); // fifth smallest of nine
    EXPECT_EQ(ExactMedian(frame.values.data(), 3, 3, 1, 1, 0), 7.0); // 9 1 8 2 7 3: fourth smallest
    Frame corner{2, 2, {1, 4, 2, 3}};
    EXPECT_EQ(ExactMedian(corner.values.data(), 2, 2, 1, 0, 0), 2.0); // the four-sample rule
}

TEST(MedianFilter, SizesMapToThreeFiveOrSevenWhenMadeSetOrLoaded)
{
    // Unsupported sizes fall back to 3 and are not rounded to the nearest one: 8 gives 3, not 7.
    const std::pair<int, int> cases[] = {{3, 3}, {5, 5}, {7, 7}, {8, 3}, {0, 3}, {-2, 3}, {1, 3}, {4, 3}};
    for (const auto& [given, expected] : cases) {
        EXPECT_EQ(MakeMedian(given)->GetSize(), expected);
        // Starting from 5 shows that an unsupported size replaces the old one with 3 and does not
        // leave it in place.
        CRefcountPtr<AnaFilterMedian> set = MakeMedian(5);
        set->SetSize(given);
        EXPECT_EQ(set->GetSize(), expected);
        CRefcountPtr<AnaFilter> loaded = LoadStoredFilter(
            "filter_median", [given = given](IOStream& out) { out.WriteInt("delta", given); });
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(dynamic_cast<AnaFilterMedian&>(*loaded).GetSize(), expected) << given;
        EXPECT_EQ(loaded->GetBorder(), expected / 2);
    }
    EXPECT_EQ(MakeMedian(7)->GetName(), "Median Filter 7x7");
    // Size 5 differs from the default 3, so a size lost in storage would show here.
    EXPECT_EQ(dynamic_cast<AnaFilterMedian&>(*SaveAndLoad(*MakeMedian(5))).GetSize(), 5);
}

TEST(MedianFilter, CommandsMakeSizesWithoutADialog)
{
    const AnaFilter::ClassInfo& info = AnaFilterMedian::GetClassInfo();
    const std::pair<int, int> commands[] = {
        {FilterCommand::MedianSize3, 3}, {FilterCommand::MedianSize5, 5}, {FilterCommand::MedianSize7, 7}};
    for (const auto& [command, size] : commands) {
        CRefcountPtr<AnaFilter> filter = info.CreateFromCommand(nullptr, nullptr, nullptr, command);
        ASSERT_NE(filter, nullptr);
        EXPECT_EQ(dynamic_cast<AnaFilterMedian&>(*filter).GetSize(), size);
    }
    EXPECT_EQ(info.CreateFromCommand(nullptr, nullptr, nullptr, FilterCommand::Convolution), nullptr);
    EXPECT_EQ(dynamic_cast<AnaFilterMedian&>(*info.Create(nullptr, nullptr, nullptr)).GetSize(), 3);
}

} // namespace
} // namespace tessaro
