// The averaging filters: rate normalisation, the separable frame path with its line edge rules
// and the window means of small rectangles, the object variants, persistence and the class rows.
#include "filters/AnaFilterAverage.h"
#include "filters/FilterClassTable.h"

#include "PixelFilterSupport.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

using namespace test;

// Runs averaging filters on generated frames and compares the two arrays that RunFilter returns,
// result and working, with values from independent reference helpers. A null object means a run
// over the whole frame; an object limits the run to its pixels plus the border given as the last
// argument. The later tests load filters from stored form and create them through the class table,
// checking rate, name, class id and dynamic type.
CRefcountPtr<AnaFilterAverage> MakeAverage(int rate)
{
    return new AnaFilterAverage(AnaFilterAverage::GetClassInfo(), rate);
}

TEST(AverageFilter, RatesNormaliseToOneThreeOrFive)
{
    // Values are raised to the next odd rate and clamped to 1..5: 2 gives 3, 4 gives 5, while -3
    // and 0 end at 1 and 9 at 5.
    const std::pair<int, int> cases[] = {{-3, 1}, {0, 1}, {1, 1}, {2, 3}, {3, 3}, {4, 5}, {5, 5}, {9, 5}};
    for (const auto& [given, expected] : cases) {
        EXPECT_EQ(NormalizeAverageRate(given), expected) << given;
        EXPECT_EQ(MakeAverage(given)->GetRate(), expected) << given;
        // Integer division gives the window's reach on each side: rate 5 has border 2, rate 3 has
        // border 1 and rate 1 has border 0.
        EXPECT_EQ(MakeAverage(given)->GetBorder(), expected / 2) << given;
    }
}

// Frames small and large (direct window means and the separable path), narrow and flat (lines
// shorter than the window), both rates.
TEST(AverageFilter, FrameRunMatchesTheReferenceOnRandomFrames)
{
    const struct
    {
        int width, height, rate;
    } cases[] = {{7, 5, 3},   {7, 5, 5},  {70, 50, 3}, {70, 50, 5}, {300, 200, 3}, {1, 100, 3},
                 {100, 1, 5}, {2, 80, 5}, {64, 1, 3},  {33, 32, 5}, {4, 4, 5},     {129, 67, 5}};
    unsigned seed = 1;
    for (const auto& c : cases) {
        // Each case takes the next seed, so its pixel values differ from the other cases but stay
        // the same from run to run.
        const Frame frame = RandomFrame(c.width, c.height, seed++);
        CRefcountPtr<AnaFilterAverage> filter = MakeAverage(c.rate);
        const RunArrays run = RunFilter(*filter, nullptr, frame);
        const Frame expected = RefAverageRect(frame, c.rate, QRect(0, 0, c.width, c.height));
        EXPECT_EQ(CountDifferences(run.result, expected.values, kOneFloatStep), 0)
            << c.width << "x" << c.height << " rate " << c.rate;
        // A frame run has to leave the averages in the working array as well as in the result.
        EXPECT_EQ(CountDifferences(run.working, expected.values, kOneFloatStep), 0)
            << c.width << "x" << c.height << " rate " << c.rate;
    }
}

TEST(AverageFilter, SeparablePathCountsTheFirstValueTwiceAtTheCorner)
{
    // The frame has to be large enough for the separable path. Plain window means would divide the
    // corner by its four pixels: (10 + 20 + 40 + 80) / 4 = 37.5.
    Frame frame = RandomFrame(300, 200, 7);
    // Across, the rows give (2 * 10 + 20) / 3 = 13.33 and (2 * 40 + 80) / 3 = 53.33; down, (2 *
    // 13.33 + 53.33) / 3 = 26.67. That is the same as weights 4, 2, 2 and 1 over 9.
    frame.at(0, 0) = 10.0;
    frame.at(1, 0) = 20.0;
    frame.at(0, 1) = 40.0;
    frame.at(1, 1) = 80.0;
    const RunArrays run = RunFilter(*MakeAverage(3), nullptr, frame);
    // The mean in double, rounded once to a pixel value.
    EXPECT_EQ(run.result[0], PixelValue((4 * 10.0 + 2 * 20.0 + 2 * 40.0 + 80.0) / 9));
}

TEST(AverageFilter, NoValuePixelsCountAsPracticallyZero)
{
    Frame frame{3, 3, std::vector<PixelValue>(9, 9.0)};
    frame.at(1, 1) = PixelNoValue;
    const RunArrays run = RunFilter(*MakeAverage(3), nullptr, frame);
    // The corner window holds four pixels, three of them 9. The no-value pixel still counts in the
    // divisor, so the mean is 6.75 and not 9.
    EXPECT_NEAR(run.result[0], 27.0 / 4, 1e-12);
    // The centre window covers all nine pixels, eight of them 9, which gives 8.
    EXPECT_NEAR(run.result[4], 72.0 / 9, 1e-12);
}

TEST(AverageFilter, RateOneLeavesEveryTargetUnchangedAndStillHandsObjectPixelsOn)
{
    const Frame frame = RandomFrame(12, 9, 3);
    CRefcountPtr<AnaFilterAverage> filter = MakeAverage(1);
    const RunArrays image = RunFilter(*filter, nullptr, frame);
    // A frame run at rate 1 writes nothing to the result, so a caller finds the values only in the
    // working array.
    EXPECT_EQ(image.working, frame.values);
    EXPECT_EQ(CountDifferences(image.result, std::vector<PixelValue>(frame.values.size(), kUntouched)), 0);

    TestObject spot(AnaFilterObject::FamilySpot, QRect(4, 5, 1, 1));
    TestObject area(AnaFilterObject::FamilyArea, QRect(2, 2, 5, 4));
    TestObject line(AnaFilterObject::FamilyLine, QRect(1, 1, 6, 1));
    for (TestObject* object : {&spot, &area, &line}) {
        // The border of 2 is wider than the filter's own border of 0; even so, no working pixel
        // may change.
        const RunArrays run = RunFilter(*filter, object, frame, 2);
        EXPECT_EQ(CountDifferences(run.working, frame.values), 0);
        // The empty list stands where other object runs name their computed pixels. Nothing is
        // computed at rate 1, so the lambda's 0.0 is only a filler and the object's pixels are
        // expected with their frame values.
        const RunArrays expected =
            ExpectedObjectRun(frame, {}, RectPixels(object->GetRect(), 12, 9), [](int, int) { return 0.0; });
        EXPECT_EQ(CountDifferences(run.result, expected.result), 0) << object->GetAnaObjectFamily();
    }
}

TEST(AverageFilter, ObjectRunsAverageTheNeighbourhoodTheBorderReaches)
{
    const Frame frame = RandomFrame(90, 60, 11);
    const int width = frame.width, height = frame.height;
    for (int rate : {3, 5}) {
        CRefcountPtr<AnaFilterAverage> filter = MakeAverage(rate);
        // Reads the original frame, so where neighbourhoods overlap, a filter that averaged
        // already averaged pixels would not match.
        const auto mean = [&](int x, int y) { return RefWindowMean(frame, rate, x, y); };
        // A spot in a corner and one inside.
        for (QPoint pixel : {QPoint(0, 0), QPoint(40, 30)}) {
            TestObject spot(AnaFilterObject::FamilySpot, QRect(pixel, QSize(1, 1)));
            const RunArrays run = RunFilter(*filter, &spot, frame, 1);
            // With border 1 the corner spot's 3 x 3 square is cut to the 2 x 2 pixels inside the
            // frame. The working array changes over that square, the result only at the spot
            // itself.
            const RunArrays expected = ExpectedObjectRun(frame, SquaresAround({pixel}, 1, width, height),
                                                         {{pixel.x(), pixel.y()}}, mean);
            EXPECT_EQ(CountDifferences(run.working, expected.working, kOneFloatStep), 0) << rate;
            EXPECT_EQ(CountDifferences(run.result, expected.result, kOneFloatStep), 0) << rate;
        }
        // A line with overlapping neighbourhoods, partly outside the frame.
        TestObject line(AnaFilterObject::FamilyLine, QRect(0, 0, 1, 1));
        // The pixel at x = -1 goes into the neighbourhood list unfiltered, but InsideFrame drops
        // it from the pixels expected in the result.
        line.linePixels = {QPoint(-1, 3), QPoint(0, 4), QPoint(1, 5), QPoint(2, 5), QPoint(3, 6)};
        const RunArrays lineRun = RunFilter(*filter, &line, frame, 2);
        const RunArrays lineExpected =
            ExpectedObjectRun(frame, SquaresAround(line.linePixels, 2, width, height),
                              InsideFrame(line.linePixels, width, height), mean);
        EXPECT_EQ(CountDifferences(lineRun.working, lineExpected.working, kOneFloatStep), 0) << rate;
        EXPECT_EQ(CountDifferences(lineRun.result, lineExpected.result, kOneFloatStep), 0) << rate;
        // A small area (window means) and a large one (separable path with its edge rules).
        for (QRect rect : {QRect(10, 10, 8, 6), QRect(1, 2, 60, 40)}) {
            TestObject area(AnaFilterObject::FamilyArea, rect);
            // The filter averages the area plus its border: 8 x 6 grows to 12 x 10, and 60 x 40 at
            // (1, 2) becomes 64 x 44 at (-1, 0), one column beyond the left edge.
            const QRect widened = rect.adjusted(-2, -2, 2, 2);
            // The reference needs the widened rectangle, not the whole frame, because the
            // separable path's edge rules depend on where its lines begin and end.
            const Frame averaged = RefAverageRect(frame, rate, widened);
            const RunArrays run = RunFilter(*filter, &area, frame, 2);
            const RunArrays expected =
                ExpectedObjectRun(frame, RectPixels(widened, width, height), RectPixels(rect, width, height),
                                  [&](int x, int y) { return averaged.at(x, y); });
            EXPECT_EQ(CountDifferences(run.working, expected.working, kOneFloatStep), 0) << rate;
            EXPECT_EQ(CountDifferences(run.result, expected.result, kOneFloatStep), 0) << rate;
        }
    }
}

TEST(AverageFilter, StoredRateIsNormalisedAndNamed)
{
    const std::pair<int, int> cases[] = {{4, 5}, {9, 5}, {0, 1}, {3, 3}};
    for (const auto& [stored, expected] : cases) {
        // The init capture is needed because C++17 does not let a lambda capture a structured
        // binding directly.
        CRefcountPtr<AnaFilter> loaded = LoadStoredFilter(
            "filter_average", [stored = stored](IOStream& out) { out.WriteInt("rate", stored); });
        ASSERT_NE(loaded, nullptr);
        auto* average = dynamic_cast<AnaFilterAverage*>(loaded.Get());
        ASSERT_NE(average, nullptr);
        EXPECT_EQ(average->GetRate(), expected);
        // The name shows the normalised rate, so a stored 4 reads as 5x5.
        EXPECT_EQ(loaded->GetName(), FormatString("Averaging : %dx%d", expected, expected));
    }
    CRefcountPtr<AnaFilter> copy = SaveAndLoad(*MakeAverage(5));
    ASSERT_NE(copy, nullptr);
    // The reference cast throws std::bad_cast if loading produced another class, which also fails
    // the test.
    EXPECT_EQ(dynamic_cast<AnaFilterAverage&>(*copy).GetRate(), 5);
    CRefcountPtr<AnaFilter> main =
        LoadStoredFilter("filter_average_const", [](IOStream& out) { out.WriteInt("rate", 3); });
    ASSERT_NE(main, nullptr);
    // The stored class name selects the class, so both the id and the dynamic type must be those
    // of the const variant.
    EXPECT_EQ(main->GetClassId(), FilterClassAverageConst);
    EXPECT_NE(dynamic_cast<CFilterAverageConst*>(main.Get()), nullptr);
    EXPECT_EQ(dynamic_cast<AnaFilterAverage&>(*main).GetRate(), 3);
}

TEST(AverageFilter, ClassesMakeTheirFiltersFromCommandsAndDefaults)
{
    for (int id : {FilterClassAverage, FilterClassAverageConst}) {
        const AnaFilter::ClassInfo& info = GetFilterClassInfo(id);
        ASSERT_TRUE(IsFilterClassAvailable(id));
        CRefcountPtr<AnaFilter> three =
            info.CreateFromCommand(nullptr, nullptr, nullptr, FilterCommand::AverageRate3);
        CRefcountPtr<AnaFilter> five =
            info.CreateFromCommand(nullptr, nullptr, nullptr, FilterCommand::AverageRate5);
        ASSERT_NE(three, nullptr);
        ASSERT_NE(five, nullptr);
        EXPECT_EQ(dynamic_cast<AnaFilterAverage&>(*three).GetRate(), 3);
        EXPECT_EQ(dynamic_cast<AnaFilterAverage&>(*five).GetRate(), 5);
        // Commands make the plain averaging filter even for the const class; only the class id
        // tells which row it came from.
        EXPECT_EQ(dynamic_cast<CFilterAverageConst*>(three.Get()), nullptr);
        EXPECT_EQ(three->GetClassId(), id);
        // A command belonging to another filter must give null, not a filter with a default rate.
        EXPECT_EQ(info.CreateFromCommand(nullptr, nullptr, nullptr, FilterCommand::MedianSize3), nullptr);
        CRefcountPtr<AnaFilter> made = info.Create(nullptr, nullptr, nullptr);
        ASSERT_NE(made, nullptr);
        // Without a command the rate is 1, which leaves pixel values unchanged.
        EXPECT_EQ(dynamic_cast<AnaFilterAverage&>(*made).GetRate(), 1);
        // Checks both directions: default creation gives the const type for the const id and must
        // not give it for the plain one.
        EXPECT_EQ(dynamic_cast<CFilterAverageConst*>(made.Get()) != nullptr, id == FilterClassAverageConst);
    }
}

} // namespace
} // namespace tessaro
