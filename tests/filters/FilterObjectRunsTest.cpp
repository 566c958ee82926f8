// The line runs of the neighbourhood filters keep their scratch in the filter workspace: a run on a
// workspace that served other runs (other lines, another frame size) gives bit for bit what a run
// on a fresh workspace gives, and a steady-state run allocates nothing.
#include "filters/AnaFilterAverage.h"
#include "filters/AnaFilterConvolution.h"
#include "filters/AnaFilterMedian.h"
#include "filters/AnaFilterMorphology.h"

#include "PixelFilterSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>

// Counts the allocations of the calling thread (a run under test is serial; pool threads do not
// disturb the figure). Sanitizer builds keep their own allocator and skip the count.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define CALVETRO_TEST_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define CALVETRO_TEST_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef CALVETRO_TEST_COUNT_ALLOCATIONS
#define CALVETRO_TEST_COUNT_ALLOCATIONS 1
#endif

namespace {
thread_local long t_allocations = 0;
} // namespace

#if CALVETRO_TEST_COUNT_ALLOCATIONS
void* operator new(std::size_t size)
{
    ++t_allocations;
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}
#endif

namespace tessaro {
namespace {

using namespace test;

struct LineFilterCase
{
    const char* name;
    std::function<CRefcountPtr<AnaFilter>()> make;
    int border; // the run's total border
};

// A 5 x 5 kernel that weighs every cell differently, so that a value computed from stale
// neighbours shows.
CRefcountPtr<AnaFilter> Sharpening()
{
    convolution_kernel kernel;
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 5; ++column)
            kernel.weights[row][column] = row == 2 && column == 2 ? 40 : -(row + column);
    kernel.divisor = 20.0;
    CRefcountPtr<AnaFilterConvolution> filter(new AnaFilterConvolution(AnaFilterConvolution::GetClassInfo()));
    filter->SetKernel(kernel, "");
    return CRefcountPtr<AnaFilter>(filter.Get());
}

const std::vector<LineFilterCase>& LineFilterCases()
{
    static const std::vector<LineFilterCase> cases = {
        {"average 5",
         [] { return CRefcountPtr<AnaFilter>(new AnaFilterAverage(AnaFilterAverage::GetClassInfo(), 5)); },
         2},
        {"median 3",
         [] { return CRefcountPtr<AnaFilter>(new AnaFilterMedian(AnaFilterMedian::GetClassInfo(), 3)); }, 2},
        {"convolution", Sharpening, 2},
        {"dilation",
         [] { return CRefcountPtr<AnaFilter>(new AnaFilterDilation(AnaFilterDilation::GetClassInfo())); }, 1},
        {"erosion",
         [] { return CRefcountPtr<AnaFilter>(new AnaFilterErosion(AnaFilterErosion::GetClassInfo())); }, 3},
    };
    return cases;
}

// A line whose squares overlap, that runs along the frame's edge, repeats a pixel and leaves the
// frame.
std::vector<QPoint> CrookedLine(int width, int height)
{
    return {QPoint(1, 1),          QPoint(2, 2),          QPoint(3, 2),          QPoint(3, 2),
            QPoint(width - 2, 4),  QPoint(width - 1, 5),  QPoint(width, 6),      QPoint(5, height - 1),
            QPoint(6, height - 1), QPoint(7, height - 2), QPoint(-3, height / 2)};
}

TestObject Line(std::vector<QPoint> pixels)
{
    TestObject line(AnaFilterObject::FamilyLine, QRect(0, 0, 1, 1));
    line.linePixels = std::move(pixels);
    return line;
}

void ExpectSameRun(const RunArrays& actual, const RunArrays& expected, const std::string& what)
{
    EXPECT_EQ(CountDifferences(actual.working, expected.working), 0) << what;
    EXPECT_EQ(CountDifferences(actual.result, expected.result), 0) << what;
}

TEST(FilterObjectRuns, LineRunsOnAUsedWorkspaceEqualRunsOnAFreshOne)
{
    const Frame large = RandomFrame(40, 30, 71);
    const Frame small = RandomFrame(17, 13, 72);
    TestObject first = Line(CrookedLine(large.width, large.height));
    TestObject second = Line({QPoint(8, 3), QPoint(9, 4), QPoint(10, 4), QPoint(16, 12)});
    for (const LineFilterCase& item : LineFilterCases()) {
        CRefcountPtr<AnaFilter> filter = item.make();
        const RunArrays freshFirst = RunFilter(*filter, &first, large, item.border);
        const RunArrays freshSecond = RunFilter(*filter, &second, small, item.border);
        // The first run's pixels are computed (it changes the frame), so a mark left over would show.
        ASSERT_GT(CountDifferences(freshFirst.working, large.values), 0) << item.name;

        FilterWorkspace used;
        ExpectSameRun(RunFilter(*filter, &first, large, item.border, used), freshFirst,
                      std::string(item.name) + ": first run");
        ExpectSameRun(RunFilter(*filter, &first, large, item.border, used), freshFirst,
                      std::string(item.name) + ": same line again");
        ExpectSameRun(RunFilter(*filter, &second, small, item.border, used), freshSecond,
                      std::string(item.name) + ": smaller frame");
        ExpectSameRun(RunFilter(*filter, &first, large, item.border, used), freshFirst,
                      std::string(item.name) + ": larger frame again");
    }
}

TEST(FilterObjectRuns, ASteadyStateLineRunAllocatesNothing)
{
#if !CALVETRO_TEST_COUNT_ALLOCATIONS
    GTEST_SKIP() << "the allocation count needs the program's own allocator";
#endif
    // A 1280 x 1024 frame: a per-run mark of the frame's size would be large, and any other
    // per-run buffer shows as well.
    const Frame frame = RandomFrame(1280, 1024, 73);
    TestObject line = Line(CrookedLine(frame.width, frame.height));
    for (const LineFilterCase& item : LineFilterCases()) {
        std::vector<PixelValue> working = frame.values;
        std::vector<PixelValue> result(frame.values.size(), kUntouched);
        CThermoPtr image = CThermo::Create(frame.width, frame.height);
        FilterWorkspace workspace;
        AnaFilterList list(&workspace);
        FilterOutsideAccessNull access;
        FilterApplyContext context(list, nullptr, *image, item.border, workspace, access);
        CRefcountPtr<AnaFilter> filter = item.make();
        filter->Apply(&line, working.data(), result.data(), frame.width, frame.height, context);

        const long before = t_allocations;
        filter->Apply(&line, working.data(), result.data(), frame.width, frame.height, context);
        EXPECT_EQ(t_allocations - before, 0) << item.name;
    }
}

} // namespace
} // namespace tessaro
