/*
 * Tests the aggregates that reduce a list of frames to one frame, pixel by pixel: smallest,
 * largest, mean, median or simply the first frame. Small tables of numbers become raw or
 * temperature rows, are wrapped as preloaded images, run through Aggregate and are compared with
 * hand-computed results. Further tests cover the class registry, the metadata a result inherits,
 * and refused or unreadable frames. Counting frames and a recording progress object show how often
 * frames are loaded, how a band budget splits the work and where a cancelled run stops.
 */
#include "SqAggregateTestSupport.h"

#include "common/QtPrinters.h"
#include "modes/CSqAggregateAverage.h"
#include "modes/CSqAggregateMax.h"
#include "modes/CSqAggregateMedian.h"
#include "modes/CSqAggregateMin.h"
#include "modes/CSqAggregateThinOut.h"
#include "modes/SqAggregateResolutionEnhance.h"
#include "modes/SqMedianSelect.h"
#include "platform/norvaly/CPreMemoryImage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tessaro {
namespace {

using test::NaN;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Element-wise equality where NaN (no value) equals NaN.
MATCHER_P(SameValues, expected, "")
{
    // Sizes are compared first, since the loop indexes both lists by the length of the first.
    if (arg.size() != expected.size())
        return false;
    for (std::size_t i = 0; i < arg.size(); ++i) {
        const bool bothNaN = std::isnan(arg[i]) && std::isnan(expected[i]);
        // The comparison is exact, without a tolerance, so expected values must be numbers a float
        // holds exactly, such as 1.5 or 11.5. A NaN against a number fails, because NaN differs
        // from everything.
        if (!bothNaN && arg[i] != expected[i])
            return false;
    }
    return true;
}

// The folder's tests are compiled as one unit and share this unnamed namespace, so a helper here
// must not repeat the name and parameters of one in another test source, such as Preloaded.
std::vector<CPreloadImagePtr> MemoryFrames(const std::vector<CThermoPtr>& thermos)
{
    std::vector<CPreloadImagePtr> frames;
    for (const CThermoPtr& thermo : thermos)
        frames.push_back(CPreloadImagePtr(CPreMemoryImage::Create(thermo)));
    return frames;
}

CSqAggregatePtr Make(const CSqAggregate::ClassInfo& info)
{
    return info.Create();
}

TEST(SequenceAggregates, ClassListReadsInReverseRegistrationOrder)
{
    std::vector<QString> names;
    for (const CSqAggregate::ClassInfo* info : CSqAggregate::GetSuperClasses())
        names.push_back(info->GetName().toQString());
    EXPECT_THAT(
        names, ElementsAre("Median", "Maximum", "Minimum", "Average", "Thin out", "Enhance resolution (RE)"));
    std::vector<int> least;
    for (const CSqAggregate::ClassInfo* info : CSqAggregate::GetSuperClasses())
        least.push_back(info->GetMinFrameCount());
    // Same order as the names above: the median needs three frames, resolution enhancement four
    // and the others two.
    EXPECT_THAT(least, ElementsAre(3, 2, 2, 2, 2, 4));
    // A key in use is refused, and so is a class already registered when it comes with a new key.
    // The size check below shows that neither attempt left an entry behind.
    EXPECT_FALSE(CSqAggregate::RegisterClass("median", CSqAggregateMedian::GetClassInfo()));
    EXPECT_FALSE(CSqAggregate::RegisterClass("median_again", CSqAggregateMedian::GetClassInfo()));
    EXPECT_EQ(CSqAggregate::GetSuperClasses().size(), 6u);
}

// The registry holds every aggregate kind under its key, each key finding its own class.
TEST(SequenceAggregates, TheRegistryHoldsEveryAggregateKindUnderItsKey)
{
    // Keys come in alphabetical order, unlike the class list, which follows registration.
    EXPECT_THAT(CSqAggregate::GetClassKeys(),
                ElementsAre("average", "maximum", "median", "minimum", "resolution_enhance", "thin_out"));
    // Addresses are compared, so GetClassInfo has to return the same object on each call and the
    // registry has to hold that object and not a copy.
    EXPECT_EQ(CSqAggregate::FindClass("average"), &CSqAggregateAverage::GetClassInfo());
    EXPECT_EQ(CSqAggregate::FindClass("maximum"), &CSqAggregateMax::GetClassInfo());
    EXPECT_EQ(CSqAggregate::FindClass("median"), &CSqAggregateMedian::GetClassInfo());
    EXPECT_EQ(CSqAggregate::FindClass("minimum"), &CSqAggregateMin::GetClassInfo());
    EXPECT_EQ(CSqAggregate::FindClass("resolution_enhance"), &SqAggregateResolutionEnhance::GetClassInfo());
    EXPECT_EQ(CSqAggregate::FindClass("thin_out"), &CSqAggregateThinOut::GetClassInfo());
    // An unknown key gives null, which callers have to test before use.
    EXPECT_EQ(CSqAggregate::FindClass("mode"), nullptr);
}

// One aggregate over frames given as a table: per frame, per pixel.
struct AggregateCase
{
    const char* name;
    // A reference, so the class info must outlive the case. It also makes the struct copyable but
    // not assignable, which is enough for building the vector and for ValuesIn.
    const CSqAggregate::ClassInfo& info;
    // True builds 16-bit counts with RawRow, false builds float temperatures with SourceRow, where
    // NaN marks a pixel without a value.
    bool raw;
    // The outer index is the frame and the inner one the pixel, so a pixel's values are read down
    // a column of the table.
    std::vector<std::vector<float>> frames;
    std::vector<float> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AggregateCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const AggregateCase& c, std::ostream* out)
{
    *out << c.name;
}

class AggregateTable : public ::testing::TestWithParam<AggregateCase>
{};

TEST_P(AggregateTable, CombinesEveryPixelOverTheFrames)
{
    const AggregateCase& c = GetParam();
    std::vector<CThermoPtr> thermos;
    // All rows of a case go through the same builder, because an aggregate refuses frames of mixed
    // kinds.
    for (const std::vector<float>& frame : c.frames)
        thermos.push_back(c.raw ? test::RawRow(frame) : test::SourceRow(frame));
    CString message;
    const CRefcountPtr<CPreloadImage> result =
        Make(c.info)->Aggregate(MemoryFrames(thermos), nullptr, 10, &message);
    // The result must be checked before it is dereferenced below; on failure the aggregate's own
    // message is shown.
    ASSERT_TRUE(result) << message.toQString().toStdString();
    EXPECT_THAT(test::ValuesOf(*result->GetThermo()), SameValues(c.expected));
}

// Some results need tracing. In AverageRawIsExact the last pixel sums to 131070, more than 16 bits
// hold, so the sum needs a wider type. In MedianOfFourTakesEarlierMiddle pixel 1 has 30, 20, 10,
// 40 in frame order: 10 and 40 go, and 30 precedes 20. In AverageOverValuesOnly pixel 0 is (3 + 5)
// / 2 = 4, divided by the two values present and not by three frames. In
// MedianCountsValuesPerPixel pixel 1 has 9, 1, 4 and gives 4.
const std::vector<AggregateCase> kCases = {
    // Raw counts compare unsigned: 65535 is the largest.
    {"MinimumRaw",
     CSqAggregateMin::GetClassInfo(),
     true,
     {{5, 0, 65535}, {3, 7, 65534}, {9, 1, 65535}},
     {3, 0, 65534}},
    {"MaximumRaw",
     CSqAggregateMax::GetClassInfo(),
     true,
     {{5, 0, 65535}, {3, 7, 65534}, {9, 1, 0}},
     {9, 7, 65535}},
    // The mean of raw counts keeps its fraction.
    {"AverageRawIsExact",
     CSqAggregateAverage::GetClassInfo(),
     true,
     {{1, 10, 65535}, {2, 13, 65535}},
     {1.5f, 11.5f, 65535}},
    {"ThinOutKeepsFirst", CSqAggregateThinOut::GetClassInfo(), true, {{4, 5}, {6, 7}}, {4, 5}},
    // Median conventions: three exact, four one of the middle values in frame order.
    {"MedianOfThree", CSqAggregateMedian::GetClassInfo(), true, {{9, 1, 5}, {1, 5, 9}, {5, 9, 1}}, {5, 5, 5}},
    // 4 frames per pixel {10,40,20,30}: smallest 10 and largest 40 set aside, 20 comes first.
    {"MedianOfFourTakesEarlierMiddle",
     CSqAggregateMedian::GetClassInfo(),
     true,
     {{10, 30, 40}, {40, 20, 10}, {20, 10, 30}, {30, 40, 20}},
     {20, 30, 30}},
    // Six and seven values: the exact (lower) median, where a chain of three-medians would miss it.
    {"MedianOfSixIsExactLowerMiddle",
     CSqAggregateMedian::GetClassInfo(),
     true,
     {{1}, {2}, {3}, {100}, {101}, {102}},
     {3}},
    {"MedianOfSevenIsExact",
     CSqAggregateMedian::GetClassInfo(),
     true,
     {{7}, {6}, {5}, {1}, {2}, {3}, {4}},
     {4}},
    // Source temperatures: no-value pixels are left out, a pixel without values stays without.
    {"MinimumLeavesOutNoValue",
     CSqAggregateMin::GetClassInfo(),
     false,
     {{NaN, 2.5f, NaN}, {3.0f, NaN, NaN}, {4.0f, -1.0f, NaN}},
     {3.0f, -1.0f, NaN}},
    {"MaximumLeavesOutNoValue",
     CSqAggregateMax::GetClassInfo(),
     false,
     {{NaN, 2.5f, NaN}, {3.0f, NaN, NaN}, {4.0f, -1.0f, NaN}},
     {4.0f, 2.5f, NaN}},
    {"AverageOverValuesOnly",
     CSqAggregateAverage::GetClassInfo(),
     false,
     {{NaN, 1.0f, NaN}, {3.0f, 2.0f, NaN}, {5.0f, NaN, NaN}},
     {4.0f, 1.5f, NaN}},
    // Pixel 0 has two values (the first is taken), pixel 1 three, pixel 2 none.
    {"MedianCountsValuesPerPixel",
     CSqAggregateMedian::GetClassInfo(),
     false,
     {{NaN, 9.0f, NaN}, {8.0f, 1.0f, NaN}, {2.0f, 4.0f, NaN}},
     {8.0f, 4.0f, NaN}},
    {"ThinOutKeepsNoValue",
     CSqAggregateThinOut::GetClassInfo(),
     false,
     {{NaN, 1.0f}, {2.0f, 2.0f}},
     {NaN, 1.0f}},
};

// The case name becomes the end of the test name, so it must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, AggregateTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SequenceAggregates, MedianSelectionMatchesTheFullSortForEveryOtherCount)
{
    // Counts 2 and 4 are left out because they follow frame order: 2 takes the first value, 4 the
    // earlier of the two middle ones. Neither has to agree with a sorted list.
    for (int count : {3, 5, 6, 7, 8, 9, 10, 25, 49, 50}) {
        std::vector<std::uint16_t> values;
        // Gives a scattered order: 13, 54, 95, 35 and so on. As 101 is prime and does not divide
        // 7919, the values do not repeat within 101 steps, so up to 50 of them are distinct.
        for (int i = 0; i < count; ++i)
            values.push_back(std::uint16_t((i * 7919 + 13) % 101));
        // The copy is made before the selection, which gets a writable pointer and may reorder the
        // values.
        std::vector<std::uint16_t> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        // Index (count - 1) / 2 is the middle for odd counts and the lower middle for even ones:
        // 12 for 25 values, 24 for 50.
        EXPECT_EQ(SqMedianSelect(values.data(), count), sorted[std::size_t(count - 1) / 2]) << count;
    }
    std::uint16_t two[] = {9, 1};
    // A sort would give the lower value 1; with two values the first one wins.
    EXPECT_EQ(SqMedianSelect(two, 2), 9);
}

TEST(SequenceAggregates, ResultKeepsTheFirstFramesCalibrationAndMetadata)
{
    CThermoPtr first = test::RawRow({1, 2});
    first->SetMetadataValue("camera", "first");
    // The set is copied, changed and written back; changing the local copy alone would not reach
    // the frame.
    CCorrectParameterSet parameters = first->GetCorrectParameterSet();
    parameters.SetEmissivity(0.8);
    first->SetCorrectParameterSet(parameters);
    CThermoPtr second = test::RawRow({3, 4});
    second->SetMetadataValue("camera", "second");
    const CRefcountPtr<CPreloadImage> result =
        Make(CSqAggregateMax::GetClassInfo())->Aggregate(MemoryFrames({first, second}), nullptr, 1);
    ASSERT_TRUE(result);
    const CThermoPtr thermo = result->GetThermo();
    EXPECT_EQ(thermo->GetMetadata().value("camera"), "first");
    EXPECT_DOUBLE_EQ(thermo->GetEmissivity(), 0.8);
    // The maximum is 3 and 4, so a result sharing its pixels with the first frame would have
    // overwritten 1 and 2.
    EXPECT_THAT(test::ValuesOf(*first), ElementsAre(1, 2)) << "the first frame is not changed";
}

// The average's exact mean is the signal its temperatures come from, and an average of averages
// adds the exact means (1.5 and 2.5 give 2, where their counts 1 and 2 would give 1.5).
TEST(SequenceAggregates, AverageKeepsTheExactMeanForTemperaturesAndLaterAverages)
{
    // One aggregate object serves three runs in a row, so a run must not leave sums or counts
    // behind for the next.
    const CSqAggregatePtr average = Make(CSqAggregateAverage::GetClassInfo());
    const CRefcountPtr<CPreloadImage> low =
        average->Aggregate(MemoryFrames({test::RawRow({1000}), test::RawRow({1001})}), nullptr, 1);
    ASSERT_TRUE(low);
    const CThermoPtr thermo = low->GetThermo();
    EXPECT_EQ(thermo->RawData()[0], 1000) << "the counts keep the truncated mean";
    EXPECT_DOUBLE_EQ(thermo->I(0, 0), 1000.5);
    EXPECT_DOUBLE_EQ(thermo->T(0, 0), thermo->I2T(1000.5));
    double exact = 0;
    // Calculating temperatures for a rectangle is another way to the same pixel and has to start
    // from the exact mean too.
    thermo->Calculate(&exact, QRect(0, 0, 1, 1));
    EXPECT_DOUBLE_EQ(exact, thermo->I2T(1000.5));

    const CRefcountPtr<CPreloadImage> high =
        average->Aggregate(MemoryFrames({test::RawRow({1001}), test::RawRow({1002})}), nullptr, 1);
    ASSERT_TRUE(high);
    const CRefcountPtr<CPreloadImage> both =
        average->Aggregate({CPreloadImagePtr(low.Get()), CPreloadImagePtr(high.Get())}, nullptr, 1);
    ASSERT_TRUE(both);
    // The exact means 1000.5 and 1001.5 give 1001. Averaging the truncated counts 1000 and 1001
    // would give 1000.5.
    EXPECT_THAT(test::ValuesOf(*both->GetThermo()), ElementsAre(1001.0f));
}

TEST(SequenceAggregates, ThinOutOfNoFramesIsNullAfterOneProgressReport)
{
    test::RecordingProgress progress;
    // An empty list is no error to guard against beforehand: it gives a null result, and progress
    // is still reported once.
    EXPECT_FALSE(Make(CSqAggregateThinOut::GetClassInfo())->Aggregate({}, &progress, 5));
    EXPECT_EQ(progress.calls, 1);
}

TEST(SequenceAggregates, UnreadableFrameIsLeftOutAndStillAdvancesTheProgress)
{
    test::OnDemandFrame::Counters counters;
    // The unreadable frame comes first, so the layout and metadata have to be taken from the first
    // frame that can be read.
    const std::vector<CPreloadImagePtr> frames = {
        CPreloadImagePtr(test::OnDemandFrame::Create(nullptr, counters)),
        CPreloadImagePtr(test::OnDemandFrame::Create(test::RawRow({4, 8}), counters)),
        CPreloadImagePtr(test::OnDemandFrame::Create(test::RawRow({2, 10}), counters)),
    };
    test::RecordingProgress progress;
    const CRefcountPtr<CPreloadImage> result =
        Make(CSqAggregateAverage::GetClassInfo())->Aggregate(frames, &progress, 4);
    ASSERT_TRUE(result);
    // The sums 6 and 18 are divided by the two readable frames; dividing by three would give 2 and
    // 6.
    EXPECT_THAT(test::ValuesOf(*result->GetThermo()), ElementsAre(3, 9));
    // The total is computed from all three frames, so a skipped frame has to advance the progress
    // as well, or the bar would not reach its end.
    EXPECT_EQ(progress.total, CSqAggregate::ExpectedSteps(3, 4));

    const std::vector<CPreloadImagePtr> none = {
        CPreloadImagePtr(test::OnDemandFrame::Create(nullptr, counters))};
    // With nothing readable there is no frame to size the result by, so it is null.
    EXPECT_FALSE(Make(CSqAggregateMin::GetClassInfo())->Aggregate(none, nullptr, 1));
}

TEST(SequenceAggregates, FrameOfAnotherLayoutIsRefusedWithAMessage)
{
    // The odd frame is placed third, after two that match, so the refusal comes from comparing it
    // with the earlier ones. One differs in size, the other in the kind of data.
    const std::vector<std::pair<CThermoPtr, const char*>> others = {
        {test::RawRow({1, 2, 3}), "wider"},
        {test::SourceRow({1.0f, 2.0f}), "source temperatures after raw counts"},
    };
    for (const auto& [other, what] : others) {
        CString message;
        const CRefcountPtr<CPreloadImage> result =
            Make(CSqAggregateMedian::GetClassInfo())
                ->Aggregate(MemoryFrames({test::RawRow({1, 2}), test::RawRow({3, 4}), other}), nullptr, 1,
                            &message);
        EXPECT_FALSE(result) << what;
        // The message counts frames from one. The space after the 3 keeps a number such as 30 from
        // matching.
        EXPECT_TRUE(message.toQString().startsWith("Frame 3 ")) << message.toQString().toStdString();
    }
}

TEST(SequenceAggregates, CancelledRunYieldsNothingAndNoMessage)
{
    test::RecordingProgress progress;
    // Progress is refused at the second report, long before five frames are done.
    progress.cancelAfter = 2;
    CString message;
    // The five entries are copies of one pointer and share a single thermo, which is fine as the
    // aggregate only reads its sources.
    const std::vector<CThermoPtr> thermos(5, test::RawRow({1, 2}));
    EXPECT_FALSE(
        Make(CSqAggregateMedian::GetClassInfo())->Aggregate(MemoryFrames(thermos), &progress, 1, &message));
    // An empty message with a null result is how a caller tells a cancelled run from a failed one.
    EXPECT_TRUE(message.IsEmpty());
    EXPECT_EQ(progress.total, 2) << "the run stops at the first refused report";
}

TEST(SequenceAggregates, BandedMedianReadsEachFrameOncePerBandAndHoldsOneFrameAtATime)
{
    constexpr int Width = 6;
    constexpr int Height = 5;
    constexpr int Frames = 9;
    std::vector<CThermoPtr> thermos;
    // The pattern mod 23 changes the order of the frames from pixel to pixel, so a median taken
    // from a wrong row or column is likely to show.
    for (int k = 0; k < Frames; ++k)
        thermos.push_back(test::RawImage(
            Width, Height, [k](int x, int y) { return std::uint16_t((k * 37 + x * 11 + y * 5) % 23); }));
    test::OnDemandFrame::Counters counters;
    std::vector<CPreloadImagePtr> frames;
    for (const CThermoPtr& thermo : thermos)
        frames.push_back(CPreloadImagePtr(test::OnDemandFrame::Create(thermo, counters)));

    // The budget below is in bytes for all frames together: 2 rows x 6 pixels x 9 frames x 2 bytes
    // = 216. The five rows are therefore handled as 2, 2 and 1.
    const CSqAggregatePtr median = Make(CSqAggregateMedian::GetClassInfo());
    // Two rows per band: three bands.
    median->SetBandBudget(std::size_t(2) * Width * Frames * sizeof(std::uint16_t));
    const CRefcountPtr<CPreloadImage> result = median->Aggregate(frames, nullptr, 3);
    ASSERT_TRUE(result);
    // Three bands times nine frames make 27 loads. A frame is released before the next is loaded,
    // so at most one is held, and none remains loaded after the run.
    EXPECT_EQ(counters.loads, 3 * Frames);
    EXPECT_EQ(counters.mostLoaded, 1);
    EXPECT_EQ(counters.loadedNow, 0);

    const CThermoPtr thermo = result->GetThermo();
    for (int p = 0; p < Width * Height; ++p) {
        std::vector<std::uint16_t> values;
        for (const CThermoPtr& frame : thermos)
            values.push_back(frame->RawData()[p]);
        // An independent reference: nth_element puts the value of rank 4 of the nine in its place
        // without using the selection under test.
        std::nth_element(values.begin(), values.begin() + (Frames - 1) / 2, values.end());
        ASSERT_EQ(thermo->RawData()[p], values[(Frames - 1) / 2]) << p;
    }
}

TEST(SequenceAggregates, CombinePixelsOverFramesInMemory)
{
    // The caller's target is overwritten and its old content takes no part; otherwise the zeros
    // here would win the minimum.
    CThermoPtr result = test::RawRow({0, 0});
    CString message;
    ASSERT_TRUE(
        Make(CSqAggregateMin::GetClassInfo())
            ->CombinePixels({test::RawRow({4, 1}), test::RawRow({2, 3})}, *result, nullptr, 1, &message));
    EXPECT_THAT(test::ValuesOf(*result), ElementsAre(2, 1));
    // A target of one pixel does not fit frames of two and must be refused, not partly filled.
    CThermoPtr small = test::RawRow({0});
    EXPECT_FALSE(
        Make(CSqAggregateMin::GetClassInfo())
            ->CombinePixels({test::RawRow({4, 1}), test::RawRow({2, 3})}, *small, nullptr, 1, &message));
}

} // namespace
} // namespace tessaro

namespace tessaro {
namespace {

TEST(SequenceAggregates, ProgressIsSpreadOverEveryBandOfTheMedian)
{
    // Four bands of one row: each pass over the 8 frames earns 2 of the 8 frame units.
    std::vector<CThermoPtr> thermos(8,
                                    test::RawImage(2, 4, [](int x, int y) { return std::uint16_t(x + y); }));
    std::vector<CPreloadImagePtr> frames;
    for (const CThermoPtr& thermo : thermos)
        frames.push_back(CPreloadImagePtr(CPreMemoryImage::Create(thermo)));
    test::RecordingProgress progress;
    const CSqAggregatePtr median = CSqAggregateMedian::GetClassInfo().Create();
    // Enough for one row: 2 pixels x 8 frames x 2 bytes = 32 bytes, so the four rows make four
    // passes.
    median->SetBandBudget(2 * 8 * sizeof(std::uint16_t));
    ASSERT_TRUE(median->Aggregate(frames, &progress, 4));
    // The total depends on frames and steps but not on the number of bands, so a caller can set
    // the range of its progress bar in advance.
    EXPECT_EQ(progress.total, CSqAggregate::ExpectedSteps(8, 4));
    // Calls and total are counted apart: 4 passes x 8 frames give at least 32 calls, although many
    // of them advance the total by nothing.
    EXPECT_GE(progress.calls, 4 * 8) << "every frame read of every band is a chance to cancel";
}

} // namespace
} // namespace tessaro
