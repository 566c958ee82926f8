// The vector clones of the pixel kernels: every level this processor runs gives the bits the
// baseline gives, for every filter built on the kernels, on frames holding the no-value marker
// (a subnormal), NaN, infinities, negative zeros and subnormals.
#include "platform/norvaly/VectorClones.h"
#include "filters/AnaFilterAverage.h"
#include "filters/AnaFilterConvolution.h"
#include "filters/AnaFilterMedian.h"
#include "filters/AnaFilterMemory.h"
#include "filters/AnaFilterMorphology.h"
#include "filters/TapKernels.h"

#include "PixelFilterSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace tessaro {
namespace {

using namespace test;

// A random frame with special values: every 7th pixel one of the specials in turn. The width is
// not a multiple of any vector length, so the clones' tails run too.
Frame SpecialFrame(unsigned seed)
{
    Frame frame = RandomFrame(77, 41, seed);
    const PixelValue specials[] = {std::numeric_limits<PixelValue>::quiet_NaN(),
                                   std::numeric_limits<PixelValue>::infinity(),
                                   -std::numeric_limits<PixelValue>::infinity(),
                                   -0.0f,
                                   0.0f,
                                   std::numeric_limits<PixelValue>::denorm_min() * 3.0f,
                                   PixelNoValue};
    std::size_t next = 0;
    for (std::size_t i = seed % 7; i < frame.values.size(); i += 7)
        frame.values[i] = specials[next++ % std::size(specials)];
    return frame;
}

template <typename T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b)
{
    // An empty vector may hold no storage at all: memcmp is not given its null pointer.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

convolution_kernel MixedKernel()
{
    // Weights with fractions and a divisor that does not divide them: rounding shows.
    convolution_kernel kernel;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            kernel.weights[r][c] = (r * 5 + c) % 4 == 0 ? 0 : (r + 1) * (c - 2);
    kernel.divisor = 7.0;
    return kernel;
}

template <class Filter>
AnaFilterPtr MakeMorphology(int size, bool fullSquare)
{
    CRefcountPtr<Filter> filter(new Filter(Filter::GetClassInfo()));
    StructItem element = fullSquare ? StructItem() : StructItem::Empty();
    element.size = size;
    if (!fullSquare)
        for (int cell = 0; cell < size * size; cell += 2)
            element.cells[cell] = 1;
    filter->SetElement(element);
    return AnaFilterPtr(filter.Get());
}

struct FilterCase
{
    std::string name;
    AnaFilterPtr (*make)();
};

const FilterCase kCases[] = {
    {"averaging 3x3", [] { return AnaFilterPtr(new AnaFilterAverage(AnaFilterAverage::GetClassInfo(), 3)); }},
    {"averaging 5x5", [] { return AnaFilterPtr(new AnaFilterAverage(AnaFilterAverage::GetClassInfo(), 5)); }},
    {"convolution 5x5",
     [] {
         CRefcountPtr<AnaFilterConvolution> filter(
             new AnaFilterConvolution(AnaFilterConvolution::GetClassInfo()));
         filter->SetKernel(MixedKernel(), "mixed");
         return AnaFilterPtr(filter.Get());
     }},
    {"median 3x3", [] { return AnaFilterPtr(new AnaFilterMedian(AnaFilterMedian::GetClassInfo(), 3)); }},
    {"median 5x5", [] { return AnaFilterPtr(new AnaFilterMedian(AnaFilterMedian::GetClassInfo(), 5)); }},
    {"median 7x7", [] { return AnaFilterPtr(new AnaFilterMedian(AnaFilterMedian::GetClassInfo(), 7)); }},
    {"dilation 3x3", [] { return MakeMorphology<AnaFilterDilation>(3, true); }},
    {"erosion 5x5", [] { return MakeMorphology<AnaFilterErosion>(5, true); }},
    {"dilation 5x5 sparse", [] { return MakeMorphology<AnaFilterDilation>(5, false); }},
    {"memory plus",
     [] {
         return AnaFilterPtr(new AnaFilterMemory(AnaFilterMemory::GetClassInfo(), int(MemoryAction::Plus)));
     }},
    {"memory minus",
     [] {
         return AnaFilterPtr(new AnaFilterMemory(AnaFilterMemory::GetClassInfo(), int(MemoryAction::Minus)));
     }},
    {"memory load",
     [] {
         return AnaFilterPtr(new AnaFilterMemory(AnaFilterMemory::GetClassInfo(), int(MemoryAction::Load)));
     }},
};

// The arrays of two runs one after the other and the memory filter's memory after them.
struct LevelRun
{
    RunArrays arrays;
    std::vector<double> memory;
};

// Both the plain frame and the one with specials; the memory filters run twice, so the second run
// reads a memory the first one wrote.
LevelRun RunAtLevel(VectorLevel level, const FilterCase& filterCase, const Frame& frame)
{
    const VectorLevelCap cap(level);
    const AnaFilterPtr filter = filterCase.make();
    FilterWorkspace workspace;
    RunArrays first = RunFilter(*filter, nullptr, frame, 0, workspace);
    RunArrays second = RunFilter(*filter, nullptr, frame, 0, workspace);
    first.working.insert(first.working.end(), second.working.begin(), second.working.end());
    first.result.insert(first.result.end(), second.result.begin(), second.result.end());
    return {first, FilterMemoryValues(workspace)};
}

TEST(VectorClones, EveryLevelOfThisProcessorGivesTheBaselineBitsForEveryFilter)
{
    const int highest = int(HighestVectorLevel());
    for (const Frame& frame : {RandomFrame(77, 41, 3), SpecialFrame(5), SpecialFrame(11)})
        for (const FilterCase& filterCase : kCases) {
            const LevelRun baseline = RunAtLevel(VectorLevel::Baseline, filterCase, frame);
            for (int level = 1; level <= highest; ++level) {
                SCOPED_TRACE(filterCase.name + " at " + VectorLevelName(VectorLevel(level)));
                const LevelRun clone = RunAtLevel(VectorLevel(level), filterCase, frame);
                EXPECT_TRUE(SameBits(baseline.arrays.working, clone.arrays.working));
                EXPECT_TRUE(SameBits(baseline.arrays.result, clone.arrays.result));
                EXPECT_TRUE(SameBits(baseline.memory, clone.memory));
            }
        }
}

// The memory filter's sums are made from a frame (a part added), exchanged and added over whole
// frames and parts in turn: every level gives the baseline's bits, memory included.
TEST(VectorClones, MemoryFormChangesGiveTheBaselineBitsAtEveryLevel)
{
    const auto runAll = [](VectorLevel level, const Frame& frame) {
        const VectorLevelCap cap(level);
        FilterWorkspace workspace;
        TestObject area(AnaFilterObject::FamilyArea, QRect(5, 3, 40, 20));
        const std::pair<MemoryAction, AnaFilterObject*> steps[] = {
            {MemoryAction::Load, nullptr},  {MemoryAction::Plus, &area},   {MemoryAction::Swap, &area},
            {MemoryAction::Minus, nullptr}, {MemoryAction::Swap, nullptr}, {MemoryAction::Plus, nullptr},
            {MemoryAction::Plus, nullptr},  {MemoryAction::Swap, nullptr},
        };
        std::vector<PixelValue> arrays;
        for (const auto& [action, object] : steps) {
            CRefcountPtr<AnaFilterMemory> filter(
                new AnaFilterMemory(AnaFilterMemory::GetClassInfo(), int(action)));
            const RunArrays run = RunFilter(*filter, object, frame, 1, workspace);
            arrays.insert(arrays.end(), run.working.begin(), run.working.end());
            arrays.insert(arrays.end(), run.result.begin(), run.result.end());
        }
        return std::pair{arrays, FilterMemoryValues(workspace)};
    };
    for (const Frame& frame : {RandomFrame(77, 41, 21), SpecialFrame(13)}) {
        const auto baseline = runAll(VectorLevel::Baseline, frame);
        for (int level = 1; level <= int(HighestVectorLevel()); ++level) {
            SCOPED_TRACE(VectorLevelName(VectorLevel(level)));
            const auto clone = runAll(VectorLevel(level), frame);
            EXPECT_TRUE(SameBits(baseline.first, clone.first));
            EXPECT_TRUE(SameBits(baseline.second, clone.second));
        }
    }
}

TEST(VectorClones, ValueChecksAgreeAtEveryLevel)
{
    // One special value at each position of a short row, so every lane and the tail see it.
    const PixelValue specials[] = {std::numeric_limits<PixelValue>::quiet_NaN(),
                                   std::numeric_limits<PixelValue>::infinity(), -0.0f, PixelNoValue};
    for (int level = 0; level <= int(HighestVectorLevel()); ++level) {
        const VectorLevelCap cap{VectorLevel(level)};
        SCOPED_TRACE(VectorLevelName(VectorLevel(level)));
        std::vector<PixelValue> row(37, 1.5f);
        std::vector<PixelValue> copy(row.size());
        EXPECT_TRUE(CopyCheckingFinite(row.data(), copy.data(), row.size()));
        EXPECT_TRUE(CopyCheckingPlain(row.data(), copy.data(), row.size()));
        for (std::size_t at = 0; at < row.size(); ++at)
            for (const PixelValue special : specials) {
                row.assign(row.size(), 1.5f);
                row[at] = special;
                const bool finite = special == special && special - special == 0.0f;
                const bool plain = special == special && std::signbit(special) == false;
                copy.assign(row.size(), 0.0f);
                EXPECT_EQ(CopyCheckingFinite(row.data(), copy.data(), row.size()), finite) << at;
                EXPECT_EQ(std::memcmp(copy.data(), row.data(), row.size() * sizeof(PixelValue)), 0) << at;
                copy.assign(row.size(), 0.0f);
                EXPECT_EQ(CopyCheckingPlain(row.data(), copy.data(), row.size()), plain) << at;
                EXPECT_EQ(std::memcmp(copy.data(), row.data(), row.size() * sizeof(PixelValue)), 0) << at;
            }
    }
}

TEST(VectorClones, CapsLowerTheLevelAndNestWithoutRaisingIt)
{
    const VectorLevel highest = HighestVectorLevel();
    EXPECT_EQ(ActiveVectorLevel(), highest);
    {
        const VectorLevelCap outer(VectorLevel::Baseline);
        EXPECT_EQ(ActiveVectorLevel(), VectorLevel::Baseline);
        {
            const VectorLevelCap inner(VectorLevel::Avx512);
            EXPECT_EQ(ActiveVectorLevel(), VectorLevel::Baseline);
        }
        EXPECT_EQ(ActiveVectorLevel(), VectorLevel::Baseline);
    }
    EXPECT_EQ(ActiveVectorLevel(), highest);
}

} // namespace
} // namespace tessaro
