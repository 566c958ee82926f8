// The arrays of image runs: a filter step writes its output once (or, changing nothing, writes
// nothing), and a list run that passes the outputs on by exchanging the image's working and result
// arrays leaves both arrays holding what running every filter on both arrays gives, also next to
// filters that read or write only part of the arrays.
#include "filters/AnaFilterAverage.h"
#include "filters/AnaFilterConvolution.h"
#include "filters/AnaFilterEmissivity.h"
#include "filters/AnaFilterList.h"
#include "filters/AnaFilterMedian.h"
#include "filters/AnaFilterMemory.h"
#include "filters/AnaFilterMorphology.h"
#include "filters/AnaFilterTempOffset.h"
#include "filters/CDynamicEAByMap.h"
#include "filters/FilterApplyContext.h"
#include "filters/FilterClassTable.h"
#include "filters/FilterOutsideAccess.h"
#include "tests/common/TestImages.h"
#include "tests/filters/PixelFilterSupport.h"
#include "tests/filters/TestFilterClasses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace tessaro {
namespace {
// Own names: the test files of this folder share translation units.
namespace image_runs {

// Width and height differ, so code that mixed them up would address wrong pixels and show as
// differences. The frame has 37 * 29 = 1073 pixels.
constexpr int kWidth = 37;
constexpr int kHeight = 29;

// Adds a constant to the pixels of a rectangle in both arrays and leaves every other pixel of both
// as it is: correct only when both arrays hold its input, as for any filter without a
// single-output step.
class RectShiftFilter final : public test::TestShiftFilter
{
public:
    RectShiftFilter(double shift, QRect rect) : TestShiftFilter(test::TestShiftClass(), shift), m_rect(rect)
    {}

protected:
    // Overrides the ordinary two-array entry and not ApplyImageStep, so a list run has to bring
    // both arrays to the same values before it calls this filter.
    void ApplyToImage(PixelValue* working, PixelValue* result, int width, int height,
                      FilterApplyContext& context) override
    {
        ApplyToRect(m_rect, working, result, width, height, context);
    }

private:
    // In frame pixels. The tests use QRect(5, 4, 11, 9), which covers x 5 to 15 and y 4 to 12 and
    // leaves a margin of untouched pixels on each side.
    QRect m_rect;
};

// Adds one to every value in a single-output step and keeps the write-back flag each run gave it.
class StepSpyFilter final : public test::TestShiftFilter
{
public:
    StepSpyFilter() : TestShiftFilter(test::TestShiftClass(), 1.0) {}
    // Announces ApplyImageStep to the list run, which can then choose the write-back flag that
    // this spy records.
    bool HasSingleOutputImageStep() const override { return true; }
    // One entry per step, in call order, so its length also tells how often the step ran.
    std::vector<bool> writeBacks;

protected:
    // Follows the contract of a single-output step: read working, fill the whole output, and touch
    // working only when writeBack is set. The returned value tells the caller which arrays now
    // hold the new values.
    ImageStep ApplyImageStep(PixelValue* working, PixelValue* output, bool writeBack, int width, int height,
                             FilterApplyContext&) override
    {
        writeBacks.push_back(writeBack);
        for (int i = 0; i < width * height; ++i) {
            output[i] = working[i] + 1.0f;
            // Copied after the output is computed, so each pixel is raised once: an input of 20
            // gives 21 in both arrays, not 22 in one of them.
            if (writeBack)
                working[i] = output[i];
        }
        // Must match what was written. Reporting Both without the copy would leave the old values
        // in working for the next filter.
        return writeBack ? ImageStep::Both : ImageStep::OutputOnly;
    }
};

// A rate of 1 is used below as a filter that changes nothing; 3 and 5 are used as real averaging.
AnaFilterPtr Average(int rate)
{
    return new AnaFilterAverage(AnaFilterAverage::GetClassInfo(), rate);
}

AnaFilterPtr Median(int size)
{
    return new AnaFilterMedian(AnaFilterMedian::GetClassInfo(), size);
}

// Makes an element with the default cells of StructItem, or with the centre as its only active
// cell. A dilation by the latter takes each pixel from itself alone and so changes nothing.
StructItem Element(int size, bool centreOnly = false)
{
    StructItem element;
    element.size = size;
    if (centreOnly) {
        std::fill(std::begin(element.cells), std::end(element.cells), 0);
        // Rows of cells are Grid apart whatever the element's size. For size 5 the centre is row
        // 2, column 2, at index 2 * Grid + 2.
        element.cells[(size / 2) * StructItem::Grid + size / 2] = 1;
    }
    return element;
}

template <class Filter>
AnaFilterPtr Morphology(const StructItem& element)
{
    // Held by its concrete type because the element is set through it. The returned pointer is
    // built before this local holder is destroyed, so the filter outlives the function.
    CRefcountPtr<Filter> filter(new Filter(Filter::GetClassInfo()));
    filter->SetElement(element);
    return filter.Get();
}

// The 5 x 5 window mean as a convolution kernel.
AnaFilterPtr BoxConvolution()
{
    convolution_kernel kernel;
    for (auto& row : kernel.weights)
        std::fill(std::begin(row), std::end(row), 1);
    // The 25 weights of 1 sum to the divisor, so a flat area keeps its value: 25 * 20 / 25 = 20.
    kernel.divisor = 25.0;
    CRefcountPtr<AnaFilterConvolution> filter(new AnaFilterConvolution(AnaFilterConvolution::GetClassInfo()));
    filter->SetKernel(kernel, "box");
    return filter.Get();
}

// An offset of 0 serves the tests as a filter that changes nothing, any other value as one that
// does.
AnaFilterPtr Offset(double kelvin)
{
    TempOffsetParams params;
    params.offset = t_value(kelvin, PixelValueTemperature, true);
    return new AnaFilterTempOffset(GetFilterClassInfo(FilterClassTempOffset), params);
}

// Load, Plus, Minus and Reset are used below as actions that pass the pixel values on unchanged;
// Swap is the one after which the run may continue with other values.
AnaFilterPtr Memory(MemoryAction action)
{
    return new AnaFilterMemory(AnaFilterMemory::GetClassInfo(), int(action));
}

AnaFilterPtr Emissivity(CThermo& image)
{
    CRefcountPtr<AnaFilter> filter =
        AnaFilterEmissivity::GetClassInfo().CreateForImage(nullptr, nullptr, &image, nullptr);
    auto* typed = dynamic_cast<AnaFilterEmissivity*>(filter.Get());
    // Starts from the image's own parameters and replaces emissivity and ambient, so the
    // correction has something to change.
    CCorrectParameterSet set(image);
    set.SetEmissivity(0.8);
    set.SetAmbient(25.0);
    typed->AssignParameters(image, set);
    return filter;
}

// A correction whose emissivity comes from a per-pixel map: its walk writes both arrays.
AnaFilterPtr MappedEmissivity(CThermo& image)
{
    const AnaFilterPtr filter = Emissivity(image);
    std::vector<double> emissivity(std::size_t(image.PixelCount()));
    // Cycles through seven values from 0.5 to about 0.843. As 37 leaves 2 when divided by 7, each
    // row starts two steps further on: pixel 37, the first of row 1, gets 0.5 + 0.4 * 2 / 7, about
    // 0.614. A walk that lost its row or column would therefore pick a wrong emissivity.
    for (std::size_t i = 0; i < emissivity.size(); ++i)
        emissivity[i] = 0.5 + 0.4 * double(i % 7) / 7.0;
    const CRefcountPtr<CDynamicEAByMap> map(new CDynamicEAByMap(std::move(emissivity), {}, "map.emi"));
    // The cast to a reference throws if the filter is of another class, so the map cannot be
    // dropped silently.
    dynamic_cast<AnaFilterEmissivity&>(*filter).SetDynamicEA(map.Get());
    return filter;
}

AnaFilterPtr RectShift(double shift, QRect rect)
{
    return new RectShiftFilter(shift, rect);
}

// A temperature image whose data are a smooth scene (what a correction filter computes from) and
// whose working and result arrays both hold a random frame with no-value pixels.
CThermoPtr MakeImage(const test::Frame& frame)
{
    CThermoPtr image = test::TemperatureImage(
        kWidth, kHeight, [](int x, int y) { return 20.0 + 0.7 * x + 0.3 * y + std::sin(0.5 * x * y); },
        test::TemperatureArrays::SourceAndComputed);
    // Both arrays get the same frame, since a filter without a single-output step expects its
    // input in both. The scene stays in the image's data, so a correction starts from values that
    // have nothing to do with this frame.
    std::copy(frame.values.begin(), frame.values.end(), image->GetWorkingArray());
    std::copy(frame.values.begin(), frame.values.end(), image->GetResultArray());
    return image;
}

// Takes a snapshot, so that values can be compared after later runs have written to the image's
// arrays. The pointer must lead to a full frame of kWidth * kHeight values.
std::vector<PixelValue> Copy(const PixelValue* values)
{
    return std::vector<PixelValue>(values, values + std::size_t(kWidth) * std::size_t(kHeight));
}

struct ListCase
{
    const char* name;
    // Called once for the reference run and once for the list run, so no filter object carries
    // state from one to the other. It gets the image because corrections are created from it.
    std::function<std::vector<AnaFilterPtr>(CThermo&)> filters;
};

// Runs each list twice: first filter by filter through Apply on two plain vectors, then through
// ApplyImageFilters on an image. Both arrays of the image must end equal to the reference.
TEST(ImageRunArrays, ExchangingListRunsEndWithBothArraysAsWhenEveryFilterWritesBoth)
{
    const QRect inner(5, 4, 11, 9);
    const std::vector<ListCase> cases = {
        {"one neighbourhood filter", [](CThermo&) { return std::vector<AnaFilterPtr>{Average(3)}; }},
        {"a partial filter after an exchange",
         [&](CThermo&) {
             // After the averaging step the new values may be in one array only. If the shift then
             // ran without the arrays being made equal, the pixels outside the rectangle would
             // stay different in the two.
             return std::vector<AnaFilterPtr>{Average(3), RectShift(7.0, inner)};
         }},
        {"a partial filter after two exchanges",
         [&](CThermo&) {
             // Two exchanges bring the arrays back to their first places, so an error that depends
             // on an odd or even number of exchanges shows in only one of this case and the one
             // before.
             return std::vector<AnaFilterPtr>{Median(3), Morphology<AnaFilterDilation>(Element(3)),
                                              RectShift(-3.0, inner)};
         }},
        {"a partial filter between exchanges",
         [&](CThermo&) {
             // The shift needs equal arrays before it, and the erosion after it must read the
             // shifted values, not those the convolution left.
             return std::vector<AnaFilterPtr>{BoxConvolution(), RectShift(2.5, inner),
                                              Morphology<AnaFilterErosion>(Element(5)), Median(5)};
         }},
        {"the last filter changes nothing",
         [](CThermo&) {
             // Averaging 1 x 1 writes nothing, so the run cannot count on its last filter to fill
             // both arrays; the median's values must be in both.
             return std::vector<AnaFilterPtr>{Average(5), Median(3), Average(1)};
         }},
        {"filters changing nothing between exchanges",
         [](CThermo&) {
             // The centre-only dilation and the zero offset leave their output array unwritten.
             // Exchanging the arrays after them would hand stale values to the erosion.
             return std::vector<AnaFilterPtr>{Average(3), Morphology<AnaFilterDilation>(Element(3, true)),
                                              Offset(0.0), Morphology<AnaFilterErosion>(Element(3))};
         }},
        {"an offset between neighbourhood filters",
         [](CThermo&) {
             return std::vector<AnaFilterPtr>{Morphology<AnaFilterDilation>(Element(5)), Offset(1.5),
                                              BoxConvolution()};
         }},
        {"an offset last",
         [](CThermo&) {
             return std::vector<AnaFilterPtr>{Median(5), Offset(-2.25)};
         }},
        {"a correction alone", [](CThermo& image) { return std::vector<AnaFilterPtr>{Emissivity(image)}; }},
        {"a correction, then filters, the last changing nothing",
         [](CThermo& image) {
             return std::vector<AnaFilterPtr>{Emissivity(image), Average(3), Median(3), Offset(0.0)};
         }},
        {"a correction walking a map between exchanges",
         [](CThermo& image) {
             // The correction with a map writes both arrays itself, so the median must get its
             // values whichever way the arrays lie after the averaging step.
             return std::vector<AnaFilterPtr>{Average(3), MappedEmissivity(image), Median(3)};
         }},
        {"a memory load and an addition between exchanges",
         [](CThermo&) {
             return std::vector<AnaFilterPtr>{Average(3), Memory(MemoryAction::Load), Median(3),
                                              Memory(MemoryAction::Plus)};
         }},
        {"a memory exchange passing on what was loaded before an exchange",
         [](CThermo&) {
             // The memory has to keep the loaded values while the arrays change places. If it only
             // referred to one of the arrays, the exchange would pass on something else than the
             // frame loaded at the start.
             return std::vector<AnaFilterPtr>{Memory(MemoryAction::Load), Average(5),
                                              Memory(MemoryAction::Swap)};
         }},
        {"a memory exchange between exchanges",
         [](CThermo&) {
             // The averaging reads what the memory exchange passed on, so an error in the exchange
             // spreads into its windows.
             return std::vector<AnaFilterPtr>{Memory(MemoryAction::Load), Median(3),
                                              Memory(MemoryAction::Swap), Average(3)};
         }},
        {"a correction and a partial filter",
         [&](CThermo& image) {
             return std::vector<AnaFilterPtr>{Emissivity(image), RectShift(4.0, inner), Average(5)};
         }},
    };
    const test::Frame frame = test::RandomFrame(kWidth, kHeight, 59);
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every filter on both arrays, one after the other.
        CThermoPtr plain = MakeImage(frame);
        std::vector<PixelValue> working = frame.values;
        std::vector<PixelValue> result = frame.values;
        {
            // This list stays empty; it only supplies the context and its workspace, and the
            // filters are applied by hand.
            AnaFilterList list;
            FilterOutsideAccessNull access;
            FilterApplyContext context(list, nullptr, *plain, 0, list.GetWorkspace(), access);
            for (const AnaFilterPtr& filter : c.filters(*plain))
                filter->Apply(nullptr, working.data(), result.data(), kWidth, kHeight, context);
        }
        // The reference must itself end with equal arrays; only then can its working vector stand
        // for both arrays of the image below.
        ASSERT_EQ(test::CountDifferences(working, result), 0);

        // A new image, so that nothing the reference run did to the first one can influence the
        // list run.
        CThermoPtr image = MakeImage(frame);
        AnaFilterList list;
        list.SetFilters(c.filters(*image), true);
        FilterOutsideAccessNull access;
        ApplyImageFilters(list, *image, access);
        EXPECT_EQ(test::CountDifferences(Copy(image->GetWorkingArray()), working), 0);
        EXPECT_EQ(test::CountDifferences(Copy(image->GetResultArray()), working), 0);
    }
}

TEST(ImageRunArrays, AnObjectTakingTheImagesValuesAfterAnExchangingRunReadsTheFinalOnes)
{
    // The object reads the image's working array around its rectangle after the image run: a run
    // that left the previous step's values there would hand them on.
    const test::Frame frame = test::RandomFrame(kWidth, kHeight, 7);
    CThermoPtr image = MakeImage(frame);
    AnaFilterList imageList;
    // The last filter changes nothing, so the final values are the median's. They must be in the
    // working array too, although no later filter writes them there.
    imageList.SetFilters({Average(3), Median(3), Average(1)}, true);
    FilterOutsideAccessNull access;
    ApplyImageFilters(imageList, *image, access);
    // Taken before the object is evaluated, so the comparison below also proves that the
    // evaluation leaves the image's result array alone.
    const std::vector<PixelValue> filtered = Copy(image->GetResultArray());

    // Covers x 3 to 8 and y 2 to 6, the 30 pixels that the loops below visit.
    test::TestObject object(AnaFilterObject::FamilyArea, QRect(3, 2, 6, 5));
    // The object's own list has no filters, so its buffer should hold the image's filtered values
    // unchanged.
    AnaFilterList own;
    EvaluateObjectThroughFilters(own, object, imageList, *image, access, false);
    EXPECT_EQ(test::CountDifferences(Copy(image->GetResultArray()), filtered), 0);
    // The object's buffer is indexed like the frame, not from the corner of the rectangle: pixel
    // (3, 2) is at 2 * 37 + 3 = 77 in both arrays.
    for (int y = 2; y <= 6; ++y)
        for (int x = 3; x <= 8; ++x)
            EXPECT_TRUE(test::SameValue(own.GetWorkspace().objectPixelBuffer[std::size_t(y * kWidth + x)],
                                        filtered[std::size_t(y * kWidth + x)]))
                << x << "," << y;
}

struct FollowerCase
{
    const char* name;
    std::function<std::vector<AnaFilterPtr>()> followers;
    // The flag the spy's step is expected to get: true when no follower can change a value, false
    // when a later filter still writes the final ones.
    bool writeBack;
};

// Puts the spy first in the list and varies what follows it. The flag must depend on the whole
// rest of the list, not just on the next filter: Average(1) alone gives true, Average(1) before
// Median(3) gives false.
TEST(ImageRunArrays, TheLastFilterThatChangesValuesWritesBothArraysAtOnce)
{
    // Filters after it that change no value leave it the last one to write: it writes both arrays
    // instead of leaving a copy for the end of the run.
    const std::vector<FollowerCase> cases = {
        {"nothing after it", [] { return std::vector<AnaFilterPtr>{}; }, true},
        {"averaging 1 x 1 after it", [] { return std::vector<AnaFilterPtr>{Average(1)}; }, true},
        {"a zero offset after it", [] { return std::vector<AnaFilterPtr>{Offset(0.0)}; }, true},
        {"a dilation of the centre alone after it",
         [] { return std::vector<AnaFilterPtr>{Morphology<AnaFilterDilation>(Element(5, true))}; }, true},
        {"memory actions that pass the values on after it",
         [] {
             // The memory actions may change the memory, but the pixel values pass through, so the
             // spy stays the last to write.
             return std::vector<AnaFilterPtr>{Memory(MemoryAction::Load), Memory(MemoryAction::Minus),
                                              Memory(MemoryAction::Reset)};
         },
         true},
        {"a memory exchange after it", [] { return std::vector<AnaFilterPtr>{Memory(MemoryAction::Swap)}; },
         false},
        {"several that change nothing",
         [] {
             return std::vector<AnaFilterPtr>{Average(1), Offset(0.0)};
         },
         true},
        {"averaging 3 x 3 after it", [] { return std::vector<AnaFilterPtr>{Average(3)}; }, false},
        {"an offset after it", [] { return std::vector<AnaFilterPtr>{Offset(1.0)}; }, false},
        {"a median after one that changes nothing",
         [] {
             return std::vector<AnaFilterPtr>{Average(1), Median(3)};
         },
         false},
    };
    const test::Frame frame = test::RandomFrame(kWidth, kHeight, 23);
    for (const FollowerCase& c : cases) {
        SCOPED_TRACE(c.name);
        CThermoPtr image = MakeImage(frame);
        // Kept by its concrete type beside the list's pointer, so the recorded flags can be read
        // after the run.
        const CRefcountPtr<StepSpyFilter> spy(new StepSpyFilter);
        std::vector<AnaFilterPtr> filters{AnaFilterPtr(spy.Get())};
        for (const AnaFilterPtr& follower : c.followers())
            filters.push_back(follower);
        AnaFilterList list;
        list.SetFilters(filters, true);
        FilterOutsideAccessNull access;
        ApplyImageFilters(list, *image, access);
        // Comparing the whole vector also checks that the step ran exactly once: a second call
        // would add an entry and fail.
        EXPECT_EQ(spy->writeBacks, std::vector<bool>{c.writeBack});
        // With a follower that changes values, or may do so, the final arrays need not be the
        // frame plus one, so only the flag is checked.
        if (!c.writeBack)
            continue;
        // Adds the same float constant to the same values as the spy does, so the sums match
        // exactly and need no tolerance.
        std::vector<PixelValue> expected = frame.values;
        for (PixelValue& value : expected)
            value += 1.0f;
        EXPECT_EQ(test::CountDifferences(Copy(image->GetWorkingArray()), expected), 0);
        EXPECT_EQ(test::CountDifferences(Copy(image->GetResultArray()), expected), 0);
    }
}

struct StepCase
{
    const char* name;
    std::function<AnaFilterPtr(CThermo&)> filter;
    // False for a step that must report Unchanged and leave its output array alone, though the
    // filter still announces a single-output step.
    bool changes;
};

// Calls the step directly, without a list run, once without and once with write-back, and compares
// the returned ImageStep with what was really written.
TEST(ImageRunArrays, AStepWritesItsOutputOnceOrNothingWhenItChangesNothing)
{
    const std::vector<StepCase> cases = {
        {"averaging 3 x 3", [](CThermo&) { return Average(3); }, true},
        {"averaging 5 x 5", [](CThermo&) { return Average(5); }, true},
        {"averaging 1 x 1", [](CThermo&) { return Average(1); }, false},
        {"median 3 x 3", [](CThermo&) { return Median(3); }, true},
        {"median 7 x 7", [](CThermo&) { return Median(7); }, true},
        {"dilation 3 x 3", [](CThermo&) { return Morphology<AnaFilterDilation>(Element(3)); }, true},
        {"erosion 5 x 5", [](CThermo&) { return Morphology<AnaFilterErosion>(Element(5)); }, true},
        {"dilation of the centre alone",
         [](CThermo&) { return Morphology<AnaFilterDilation>(Element(5, true)); }, false},
        {"erosion without an active cell",
         [](CThermo&) {
             StructItem element = Element(3);
             // Clears the centre as well, so the erosion has no neighbour to take a minimum from
             // and must pass the values on.
             std::fill(std::begin(element.cells), std::end(element.cells), 0);
             return Morphology<AnaFilterErosion>(element);
         },
         false},
        {"convolution", [](CThermo&) { return BoxConvolution(); }, true},
        {"offset", [](CThermo&) { return Offset(3.0); }, true},
        {"zero offset", [](CThermo&) { return Offset(0.0); }, false},
        {"correction", [](CThermo& image) { return Emissivity(image); }, true},
        {"memory load", [](CThermo&) { return Memory(MemoryAction::Load); }, false},
        {"memory addition", [](CThermo&) { return Memory(MemoryAction::Plus); }, false},
        {"memory reset", [](CThermo&) { return Memory(MemoryAction::Reset); }, false},
    };
    const test::Frame frame = test::RandomFrame(kWidth, kHeight, 11);
    const PixelValue untouched = PixelValue(test::kUntouched);
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        CThermoPtr image = MakeImage(frame);
        const AnaFilterPtr filter = c.filter(*image);
        // Holds for the steps that change nothing too: the ability belongs to the filter, while
        // whether values change is reported by the step's result.
        EXPECT_TRUE(filter->HasSingleOutputImageStep());
        AnaFilterList list;
        FilterOutsideAccessNull access;
        FilterApplyContext context(list, nullptr, *image, 0, list.GetWorkspace(), access);

        std::vector<PixelValue> working = frame.values;
        // Filled with a marker, so that each pixel the step writes or leaves out can be counted
        // afterwards.
        std::vector<PixelValue> output(frame.values.size(), untouched);
        const AnaFilter::ImageStep once =
            filter->ApplyImage(working.data(), output.data(), false, kWidth, kHeight, context);
        // Without write-back the input is read-only in effect, also for a step that does change
        // values.
        EXPECT_EQ(test::CountDifferences(working, frame.values), 0) << "the input was written";

        std::vector<PixelValue> back = frame.values;
        std::vector<PixelValue> backOutput(frame.values.size(), untouched);
        // The same filter object and workspace serve the second call, so anything left over from
        // the first that altered the result would show in the comparison of the outputs.
        const AnaFilter::ImageStep both =
            filter->ApplyImage(back.data(), backOutput.data(), true, kWidth, kHeight, context);

        if (!c.changes) {
            EXPECT_EQ(once, AnaFilter::ImageStep::Unchanged);
            EXPECT_EQ(both, AnaFilter::ImageStep::Unchanged);
            // The marker must still be in each place: a step that reports Unchanged may not even
            // copy its input to the output, and write-back makes no difference.
            EXPECT_EQ(std::count(output.begin(), output.end(), untouched), std::ptrdiff_t(output.size()));
            EXPECT_EQ(std::count(backOutput.begin(), backOutput.end(), untouched),
                      std::ptrdiff_t(backOutput.size()));
            EXPECT_EQ(test::CountDifferences(back, frame.values), 0);
            continue;
        }
        EXPECT_EQ(once, AnaFilter::ImageStep::OutputOnly);
        EXPECT_EQ(both, AnaFilter::ImageStep::Both);
        // One marker left would mean a pixel the step skipped, for instance at the frame's edge,
        // where a window does not fit.
        EXPECT_EQ(std::count(output.begin(), output.end(), untouched), 0) << "pixels left unwritten";
        // The same output either way, and the working array takes it with write-back.
        EXPECT_EQ(test::CountDifferences(backOutput, output), 0);
        // With write-back both arrays must hold the output, so a caller that gets Both needs no
        // copy of its own.
        EXPECT_EQ(test::CountDifferences(back, output), 0);
    }
}

} // namespace image_runs
} // namespace
} // namespace tessaro
