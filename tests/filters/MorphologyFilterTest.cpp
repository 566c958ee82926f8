// Dilation and erosion: the extremum under the structuring element for frames and objects,
// elements with inactive cells and other sizes, the stored element and the class rows.
#include "filters/AnaFilterMorphology.h"
#include "filters/FilterClassTable.h"
#include "platform/framework/Exceptions.h"

#include "PixelFilterSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tessaro {
namespace {

using namespace test;

// Compares dilation and erosion with a per-pixel reference, where sign +1 stands for the maximum
// and -1 for the minimum under the structuring element. The helpers build elements, run the filter
// matching the sign and compute the reference frame from the untouched input. Since a NaN or a
// pair of signed zeros makes the outcome depend on the order of comparisons, several tests place
// such values in the interior, along rows and on edges, and compare sign bits as well as values.
// The last tests cover object runs, the stored element and creation.
template <class Filter>
CRefcountPtr<Filter> MakeMorphology(const StructItem& element)
{
    CRefcountPtr<Filter> filter(new Filter(Filter::GetClassInfo()));
    filter->SetElement(element);
    return filter;
}

StructItem Element(int size, std::initializer_list<int> active)
{
    // The item starts with no active cells, so only the listed ones take part. Cells count from
    // the upper left: cell 0 of a size 3 element is the neighbour at (-1,-1).
    StructItem item = StructItem::Empty();
    item.size = size;
    for (int cell : active)
        item.cells[cell] = 1;
    return item;
}

StructItem FullElement(int size)
{
    // This starts from the default item and not from Empty(), so the cells keep their default
    // state and only the size changes.
    StructItem item;
    item.size = size;
    return item;
}

// An image run of the dilation (sign +1) or the erosion (sign -1) with the element.
RunArrays RunMorphology(const StructItem& element, int sign, const Frame& frame)
{
    return sign > 0 ? RunFilter(*MakeMorphology<AnaFilterDilation>(element), nullptr, frame)
                    : RunFilter(*MakeMorphology<AnaFilterErosion>(element), nullptr, frame);
}

StructItem RandomElement(unsigned seed, int size)
{
    // The output of std::mt19937 for a given seed is fixed by the standard, and the remainder is
    // taken directly, so a seed gives the same element on every platform.
    std::mt19937 random(seed);
    StructItem item = StructItem::Empty();
    item.size = size;
    // The loop draws every cell of the array whatever the size, so elements smaller than the array
    // also carry values in cells beyond their own square.
    for (int& cell : item.cells)
        cell = int(random() % 2);
    return item;
}

std::vector<PixelValue> Reference(const Frame& frame, int sign, const StructItem& element)
{
    std::vector<PixelValue> values(frame.values.size());
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            values[std::size_t(y * frame.width + x)] = RefMorphology(frame, sign, element, x, y);
    return values;
}

TEST(MorphologyFilter, FrameRunsTakeTheExtremumUnderTheElementOnRandomFrames)
{
    // The list includes even sizes, a single active cell, an inactive centre (cells 1, 3, 5 and 7
    // of a 3x3 square) and an element with no active cell at all.
    const StructItem elements[] = {StructItem(),        Element(5, {0, 1, 2, 3, 4, 24}),
                                   Element(3, {0}),     Element(3, {1, 3, 5, 7}),
                                   RandomElement(1, 5), RandomElement(2, 4),
                                   RandomElement(3, 2), RandomElement(4, 1),
                                   Element(5, {})};
    // In the 1x7, 6x1 and 2x2 frames a size 5 window leaves the frame at every pixel, so edge
    // handling decides the whole result.
    const std::pair<int, int> sizes[] = {{13, 9}, {1, 7}, {6, 1}, {2, 2}, {41, 23}};
    unsigned seed = 80;
    for (const StructItem& element : elements)
        for (const auto& [width, height] : sizes) {
            const Frame frame = RandomFrame(width, height, seed++);
            const RunArrays dilation = RunFilter(*MakeMorphology<AnaFilterDilation>(element), nullptr, frame);
            const RunArrays erosion = RunFilter(*MakeMorphology<AnaFilterErosion>(element), nullptr, frame);
            EXPECT_EQ(CountDifferences(dilation.result, Reference(frame, +1, element)), 0)
                << "size " << element.size << " " << width << "x" << height;
            // The result was compared with the reference just above, so matching it is enough to
            // check the working array.
            EXPECT_EQ(CountDifferences(dilation.working, dilation.result), 0);
            EXPECT_EQ(CountDifferences(erosion.result, Reference(frame, -1, element)), 0)
                << "size " << element.size << " " << width << "x" << height;
            EXPECT_EQ(CountDifferences(erosion.working, erosion.result), 0);
        }
}

// Frames holding NaN or negative zeros, where the order of comparisons shows in the result.
TEST(MorphologyFilter, SpecialValuesKeepTheComparisonOrderOfTheElement)
{
    Frame frame = RandomFrame(20, 12, 95);
    // Comparisons with NaN are false, so whether it stays or is replaced depends on the order in
    // which the cells are visited.
    frame.at(5, 5) = std::numeric_limits<double>::quiet_NaN();
    // The two zeros lie side by side and compare equal, so the one that wins in a window holding
    // both depends on the visiting order.
    frame.at(9, 6) = -0.0;
    frame.at(10, 6) = 0.0;
    for (int size : {3, 5}) {
        const RunArrays dilation =
            RunFilter(*MakeMorphology<AnaFilterDilation>(FullElement(size)), nullptr, frame);
        const std::vector<PixelValue> expected = Reference(frame, +1, FullElement(size));
        EXPECT_EQ(CountDifferences(dilation.result, expected), 0) << size;
        // Equality does not tell -0.0 from 0.0, so the sign bits need a check of their own.
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(std::signbit(dilation.result[i]), std::signbit(expected[i])) << i;
    }
}

// A frame of positive zeros with one NaN or negative zero: every window holding it gives what the
// element's order gives (which of two equal zeros comes first shows in the sign), wherever along
// the row it lies: among the values a wide vector step takes, a narrower one, the scalar rest, and
// the frame's edges.
TEST(MorphologyFilter, ASpecialValueAnywhereAlongARowKeepsTheElementOrder)
{
    // A row of 45 takes wide steps (the last one over positions taken already); a row of 12 is too
    // short for one and takes a narrower step.
    const int height = 7;
    for (const int width : {45, 12})
        for (const int column : {0, 1, 2, 3, 5, 8, 10, 11, 17, 33, 34, 36, 41, 42, 43, 44})
            for (const double special : {std::numeric_limits<double>::quiet_NaN(), -0.0}) {
                // For the narrow frame this leaves columns 0, 1, 2, 3, 5, 8, 10 and 11.
                if (column >= width)
                    continue;
                Frame frame{width, height, std::vector<PixelValue>(std::size_t(width * height), 0.0f)};
                // Row 3 is the middle of seven, so a size 5 window holding the value spans rows
                // within 1 to 5 around it and the value itself stays off the top and bottom edges.
                frame.at(column, 3) = PixelValue(special);
                for (int size : {2, 3, 4, 5})
                    for (int sign : {+1, -1}) {
                        const StructItem element = FullElement(size);
                        const RunArrays run = RunMorphology(element, sign, frame);
                        const std::vector<PixelValue> expected = Reference(frame, sign, element);
                        // The assertions end the test at the first mismatch; otherwise one wrong
                        // case could report a failure for many pixels in each of the nested loops.
                        ASSERT_EQ(CountDifferences(run.result, expected), 0)
                            << width << " " << column << " " << special << " " << size << " " << sign;
                        for (std::size_t i = 0; i < expected.size(); ++i)
                            ASSERT_EQ(std::signbit(run.result[i]), std::signbit(expected[i]))
                                << column << " " << size << " " << sign << " at " << i;
                    }
            }
}

// Tall frames run in blocks of rows; a NaN or a negative zero in one block leaves the others on
// the fast route, and every block writes its rows back into the working array.
TEST(MorphologyFilter, TallFramesWithSpecialValuesInOneBlockMatchTheElementOrder)
{
    Frame frame = RandomFrame(19, 100, 97);
    frame.at(7, 40) = std::numeric_limits<double>::quiet_NaN();
    frame.at(3, 63) = -0.0;
    frame.at(4, 63) = 0.0;
    // Besides the full squares of size 3 and 5, the list has an even size and a random element,
    // which may have inactive cells.
    for (const StructItem& element : {FullElement(3), FullElement(5), FullElement(4), RandomElement(5, 5)})
        for (int sign : {+1, -1}) {
            const RunArrays run = sign > 0
                                      ? RunFilter(*MakeMorphology<AnaFilterDilation>(element), nullptr, frame)
                                      : RunFilter(*MakeMorphology<AnaFilterErosion>(element), nullptr, frame);
            const std::vector<PixelValue> expected = Reference(frame, sign, element);
            EXPECT_EQ(CountDifferences(run.result, expected), 0) << element.size << " " << sign;
            EXPECT_EQ(CountDifferences(run.working, expected), 0) << element.size << " " << sign;
            for (std::size_t i = 0; i < expected.size(); ++i)
                ASSERT_EQ(std::signbit(run.result[i]), std::signbit(expected[i])) << i;
        }
}

// Full squares take the edge row or column again where the window leaves the frame; a NaN or a
// pair of signed zeros on an edge must still give what the element's order gives.
TEST(MorphologyFilter, SpecialValuesOnTheFrameEdgesMatchTheElementOrder)
{
    // The frame is 17x11, so column 16 and row 10 are the last ones. The places cover three
    // corners and points along the left, top and right edges.
    const struct
    {
        int x;
        int y;
    } places[] = {{0, 0}, {16, 0}, {0, 8}, {16, 10}, {7, 0}, {16, 5}};
    for (const auto& place : places)
        for (const double special : {std::numeric_limits<double>::quiet_NaN(), -0.0}) {
            // The seed depends on the place only, so NaN and negative zero are tried at the same
            // spot of the same random frame.
            Frame frame = RandomFrame(17, 11, 101 + unsigned(place.x + place.y));
            frame.at(place.x, place.y) = special;
            // A positive zero beside the negative one: which of the two wins shows in the sign.
            frame.at(place.x == 0 ? 1 : place.x - 1, place.y) = 0.0;
            for (int size : {2, 3, 4, 5})
                for (int sign : {+1, -1}) {
                    const StructItem element = FullElement(size);
                    const RunArrays run = RunMorphology(element, sign, frame);
                    const std::vector<PixelValue> expected = Reference(frame, sign, element);
                    SCOPED_TRACE(testing::Message() << place.x << "," << place.y << " size " << size
                                                    << " sign " << sign << " special " << special);
                    EXPECT_EQ(CountDifferences(run.result, expected), 0);
                    EXPECT_EQ(CountDifferences(run.working, expected), 0);
                    for (std::size_t i = 0; i < expected.size(); ++i)
                        ASSERT_EQ(std::signbit(run.result[i]), std::signbit(expected[i])) << i;
                }
        }
}

TEST(MorphologyFilter, HotPixelGrowsUnderDilationVanishesUnderErosionAndTheCornerElementShifts)
{
    Frame frame{7, 7, std::vector<PixelValue>(49, 1.0)};
    frame.at(3, 3) = 9.0;
    const std::vector<PixelValue> grown =
        RunFilter(*MakeMorphology<AnaFilterDilation>(StructItem()), nullptr, frame).result;
    // The hot pixel at (3,3) spreads over the 3x3 square of columns and rows 2 to 4, and the rest
    // stays at 1.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(grown[std::size_t(y * 7 + x)],
                      std::abs(x - 3) <= 1 && std::abs(y - 3) <= 1 ? 9.0 : 1.0);
    const std::vector<PixelValue> eroded =
        RunFilter(*MakeMorphology<AnaFilterErosion>(StructItem()), nullptr, frame).result;
    // Any 3x3 window holds at least one 1.0 beside the single 9.0, even when clipped at a corner,
    // so the minimum is 1 throughout.
    EXPECT_EQ(eroded, std::vector<PixelValue>(49, 1.0));

    const Frame ramp = RandomFrame(5, 4, 3);
    const std::vector<PixelValue> shifted =
        RunFilter(*MakeMorphology<AnaFilterDilation>(Element(3, {0})), nullptr, ramp).result;
    // With only the upper left cell active, the output is the input moved right and down by one:
    // pixel (2,1) takes the value of (1,0). In the first row and column that cell lies outside the
    // frame and the pixel keeps its own value.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_TRUE(SameValue(shifted[std::size_t(y * 5 + x)],
                                  x == 0 || y == 0 ? ramp.at(x, y) : ramp.at(x - 1, y - 1)));
}

TEST(MorphologyFilter, ObjectRunsComputeTheNeighbourhoodTheBorderReaches)
{
    const Frame frame = RandomFrame(25, 18, 90);
    const StructItem element = RandomElement(7, 5);
    CRefcountPtr<AnaFilterErosion> filter = MakeMorphology<AnaFilterErosion>(element);
    const auto value = [&](int x, int y) { return RefMorphology(frame, -1, element, x, y); };
    // The spot is the last pixel of the 25x18 frame, so its 5x5 neighbourhood is clipped to
    // columns 22 to 24 and rows 15 to 17.
    TestObject spot(AnaFilterObject::FamilySpot, QRect(24, 17, 1, 1));
    // Erosion runs on a spot here although its class row does not offer it for spots: that rule
    // governs what is offered, not what Apply can compute.
    const RunArrays spotRun = RunFilter(*filter, &spot, frame, 2);
    const RunArrays spotExpected =
        ExpectedObjectRun(frame, SquaresAround({QPoint(24, 17)}, 2, 25, 18), {{24, 17}}, value);
    EXPECT_EQ(CountDifferences(spotRun.working, spotExpected.working), 0);
    EXPECT_EQ(CountDifferences(spotRun.result, spotExpected.result), 0);

    TestObject line(AnaFilterObject::FamilyLine, QRect(0, 0, 1, 1));
    // The 5x5 squares around these neighbouring points overlap, yet the values must come from the
    // original frame and not from pixels already eroded.
    line.linePixels = {QPoint(3, 3), QPoint(4, 4), QPoint(5, 4)};
    const RunArrays lineRun = RunFilter(*filter, &line, frame, 2);
    const RunArrays lineExpected = ExpectedObjectRun(frame, SquaresAround(line.linePixels, 2, 25, 18),
                                                     InsideFrame(line.linePixels, 25, 18), value);
    EXPECT_EQ(CountDifferences(lineRun.working, lineExpected.working), 0);
    EXPECT_EQ(CountDifferences(lineRun.result, lineExpected.result), 0);

    // Grown by 2, the area covers columns 0 to 13 and rows 3 to 12, which reaches the left edge
    // but needs no clipping.
    const QRect rect(2, 5, 10, 6);
    TestObject area(AnaFilterObject::FamilyArea, rect);
    const RunArrays areaRun = RunFilter(*filter, &area, frame, 2);
    const RunArrays areaExpected = ExpectedObjectRun(frame, RectPixels(rect.adjusted(-2, -2, 2, 2), 25, 18),
                                                     RectPixels(rect, 25, 18), value);
    EXPECT_EQ(CountDifferences(areaRun.working, areaExpected.working), 0);
    EXPECT_EQ(CountDifferences(areaRun.result, areaExpected.result), 0);
}

TEST(MorphologyFilter, StoredElementRoundTripsAndBadLengthsOrSizesAreRefused)
{
    const StructItem element = RandomElement(11, 5);
    CRefcountPtr<AnaFilter> copy = SaveAndLoad(*MakeMorphology<AnaFilterDilation>(element));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(dynamic_cast<AnaFilterMorphology&>(*copy).GetElement(), element);
    // Size 5 reaches two pixels to each side, so the border is 2 after loading, while the default
    // size 3 gives 1.
    EXPECT_EQ(copy->GetBorder(), 2);

    // With no stored element, loading succeeds and gives the default one; only an element that is
    // present but malformed is refused.
    CRefcountPtr<AnaFilter> plain = LoadStoredFilter("filter_erosion", [](IOStream&) {});
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(dynamic_cast<AnaFilterMorphology&>(*plain).GetElement(), StructItem());
    EXPECT_EQ(plain->GetName(), "Erosion");

    // The bytes are cut to the first 100, and the load must throw instead of filling in the
    // missing cells.
    EXPECT_THROW(
        LoadStoredFilter("filter_dilation",
                         [&](IOStream& out) { out.WriteBin("kernel", element.ToBytes().left(100), 0); }),
        CFormatException);
    // The values 0 and 6 lie just outside the sizes 1 to 5 used in these tests, while -1 and 1000
    // are far off. The rest of the element is valid, so the size alone must cause the refusal.
    for (int size : {0, 6, -1, 1000}) {
        StructItem bad = element;
        bad.size = size;
        EXPECT_THROW(LoadStoredFilter("filter_dilation",
                                      [&](IOStream& out) { out.WriteBin("kernel", bad.ToBytes(), 0); }),
                     CFormatException)
            << size;
    }
}

TEST(MorphologyFilter, ErosionAppliesToTheImageAndAreasOnlyAndBothMakeDefaultElements)
{
    TestObject spot(AnaFilterObject::FamilySpot, QRect(0, 0, 1, 1));
    TestObject line(AnaFilterObject::FamilyLine, QRect(0, 0, 2, 1));
    TestObject area(AnaFilterObject::FamilyArea, QRect(0, 0, 2, 2));
    const AnaFilter::ClassInfo& erosion = AnaFilterErosion::GetClassInfo();
    const AnaFilter::ClassInfo& dilation = AnaFilterDilation::GetClassInfo();
    // The question is put to the class row, so no filter has to be created to find out where it
    // applies.
    EXPECT_FALSE(erosion.IsApplicableToObject(&spot));
    EXPECT_FALSE(erosion.IsApplicableToObject(&line));
    EXPECT_TRUE(erosion.IsApplicableToObject(&area));
    EXPECT_TRUE(dilation.IsApplicableToObject(&spot));
    EXPECT_TRUE(dilation.IsApplicableToObject(&line));
    for (const AnaFilter::ClassInfo* info : {&erosion, &dilation}) {
        // With null arguments, creation must still give a usable filter: the default 3x3 element
        // with border 1.
        CRefcountPtr<AnaFilter> made = info->Create(nullptr, nullptr, nullptr);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(dynamic_cast<AnaFilterMorphology&>(*made).GetElement(), StructItem());
        EXPECT_EQ(made->GetBorder(), 1);
    }
    // Each class makes a filter for its own command; dilation must answer the erosion command with
    // null, although the two share a base class.
    EXPECT_NE(dilation.CreateFromCommand(nullptr, nullptr, nullptr, FilterCommand::Dilation), nullptr);
    EXPECT_EQ(dilation.CreateFromCommand(nullptr, nullptr, nullptr, FilterCommand::Erosion), nullptr);
    EXPECT_NE(erosion.CreateFromCommand(nullptr, nullptr, nullptr, FilterCommand::Erosion), nullptr);
}

} // namespace
} // namespace tessaro
