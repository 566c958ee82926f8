// The memory filter: the five actions over frames and objects, the memory shared through the
// workspace and cleared when the frame size changes, one step per pixel in a line run, names and
// the stored action.
#include "filters/AnaFilterMemory.h"
#include "filters/FilterClassTable.h"

#include "PixelFilterSupport.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

using namespace test;

// Checks the memory filter against a model that keeps one double per pixel and advances it with
// RefStep. The filter's memory lives in the FilterWorkspace, so runs that share a workspace see
// what earlier runs left, and a new workspace starts with zeros. Computing an expected value also
// advances the model, so it must be done once per pixel and run, before the model is compared with
// FilterMemoryValues. The tests cover whole frames, image steps, objects, changes of frame size,
// long sums and stored actions.
CRefcountPtr<AnaFilterMemory> MakeMemory(MemoryAction action)
{
    return new AnaFilterMemory(AnaFilterMemory::GetClassInfo(), int(action));
}

// The pixel step of the actions, written out.
double RefStep(int action, double v, double& m)
{
    // The old value is saved because Swap returns it after the memory is overwritten. With v 5 and
    // m 2, Load leaves 5, Plus 7, Minus -3, Swap 5 and Reset 0; Swap returns 2 and the others
    // return 5.
    const double before = m;
    if (action == 0 || action == 3)
        m = v;
    else if (action == 1)
        m = before + v;
    else if (action == 2)
        m = before - v;
    else if (action == 4)
        m = 0.0;
    // An action outside 0 to 4 falls through the chain above, so it leaves the memory alone and
    // passes the value on.
    return action == 3 ? before : v;
}

// In runs of both arrays, and in image steps on a tall frame, which run in blocks of rows.
TEST(MemoryFilter, EveryActionChangesTheMemoryAndPassesValuesOnAsDefinedOverFrames)
{
    const struct
    {
        int width, height;
        bool imageStep;
    } cases[] = {{7, 5, false}, {7, 70, true}};
    for (const auto& c : cases) {
        const std::size_t count = std::size_t(c.width * c.height);
        // The range goes past both ends of the defined actions: -1, 5, 6 and 7 must act as plain
        // pass-through.
        for (int action = -1; action <= 7; ++action) {
            SCOPED_TRACE(testing::Message()
                         << c.width << "x" << c.height << (c.imageStep ? " image step" : ""));
            // The constructor takes a plain int, so it can be given the undefined actions that
            // MakeMemory's enum parameter is not meant for.
            CRefcountPtr<AnaFilterMemory> filter(
                new AnaFilterMemory(AnaFilterMemory::GetClassInfo(), action));
            // One workspace serves the three frames of an action, so the second and third frames
            // meet a filled memory. The next action starts again from zeros, as does the model
            // below.
            FilterWorkspace workspace;
            std::vector<double> memory(count, 0.0);
            for (unsigned frameIndex = 0; frameIndex < 3; ++frameIndex) {
                const Frame frame = RandomFrame(c.width, c.height, 100 + frameIndex);
                // The working array starts as the input and the result array as a marker value, so
                // in an image step a pixel that was never written shows up as a difference.
                RunArrays run{frame.values, std::vector<PixelValue>(count, PixelValue(kUntouched))};
                if (c.imageStep) {
                    CThermoPtr image = CThermo::Create(c.width, c.height);
                    AnaFilterList list(&workspace);
                    FilterOutsideAccessNull access;
                    FilterApplyContext context(list, nullptr, *image, 0, workspace, access);
                    // A step that passes its input on writes nothing: both arrays hold the input.
                    if (filter->ApplyImage(run.working.data(), run.result.data(), true, c.width, c.height,
                                           context) == AnaFilter::ImageStep::Unchanged)
                        run.result = run.working;
                } else {
                    run = RunFilter(*filter, nullptr, frame, 0, workspace);
                }
                std::vector<PixelValue> expected(count);
                // RefStep takes memory[i] by reference, so this loop also advances the model. The
                // memory comparison below relies on it having run first.
                for (std::size_t i = 0; i < count; ++i)
                    expected[i] = static_cast<PixelValue>(RefStep(action, frame.values[i], memory[i]));
                EXPECT_EQ(CountDifferences(run.result, expected), 0) << action;
                EXPECT_EQ(CountDifferences(run.working, expected), 0) << action;
                EXPECT_EQ(CountDifferences(FilterMemoryValues(workspace), memory), 0) << action;
            }
        }
    }
}

TEST(MemoryFilter, SwapPassesOnTheFrameOfThePreviousRun)
{
    CRefcountPtr<AnaFilterMemory> swap = MakeMemory(MemoryAction::Swap);
    FilterWorkspace workspace;
    const Frame first{2, 1, {1.0, 2.0}};
    const Frame second{2, 1, {3.0, 4.0}};
    // The memory starts as zeros, so the first exchange gives 0 0 and keeps 1 2; the second gives
    // 1 2 and keeps 3 4.
    EXPECT_EQ(RunFilter(*swap, nullptr, first, 0, workspace).result, (std::vector<PixelValue>{0.0, 0.0}));
    EXPECT_EQ(RunFilter(*swap, nullptr, second, 0, workspace).result, (std::vector<PixelValue>{1.0, 2.0}));
}

TEST(MemoryFilter, MemoryIsClearedWhenTheFrameSizeChanges)
{
    CRefcountPtr<AnaFilterMemory> plus = MakeMemory(MemoryAction::Plus);
    FilterWorkspace workspace;
    RunFilter(*plus, nullptr, Frame{4, 2, std::vector<PixelValue>(8, 5.0)}, 0, workspace);
    RunFilter(*plus, nullptr, Frame{4, 2, std::vector<PixelValue>(8, 5.0)}, 0, workspace);
    EXPECT_EQ(FilterMemoryValues(workspace), std::vector<double>(8, 10.0));
    // A 2x4 frame has the same eight pixels as a 4x2 one, so comparing pixel counts would miss the
    // change. Without clearing, the sums would be 11 and not 1.
    RunFilter(*plus, nullptr, Frame{2, 4, std::vector<PixelValue>(8, 1.0)}, 0, workspace);
    EXPECT_EQ(FilterMemoryValues(workspace), std::vector<double>(8, 1.0));
    CRefcountPtr<AnaFilterMemory> swap = MakeMemory(MemoryAction::Swap);
    EXPECT_EQ(RunFilter(*swap, nullptr, Frame{3, 1, {7.0, 8.0, 9.0}}, 0, workspace).result,
              (std::vector<PixelValue>{0.0, 0.0, 0.0}));
}

TEST(MemoryFilter, ObjectRunsStepEveryPixelOfTheNeighbourhoodOnce)
{
    const Frame frame = RandomFrame(12, 10, 140);
    for (int action = 0; action <= 4; ++action) {
        CRefcountPtr<AnaFilterMemory> filter(new AnaFilterMemory(AnaFilterMemory::GetClassInfo(), action));
        // The spot sits in the corner, so its 3x3 neighbourhood is clipped to the 2x2 square
        // listed below.
        TestObject spot(AnaFilterObject::FamilySpot, QRect(0, 0, 1, 1));
        TestObject area(AnaFilterObject::FamilyArea, QRect(3, 3, 4, 3));
        TestObject line(AnaFilterObject::FamilyLine, QRect(0, 0, 1, 1));
        // The squares around these points overlap: pixel (6,6) lies in all four. Stepping it once
        // per square would add its value four times under Plus, while the expected set holds it
        // once.
        line.linePixels = {QPoint(5, 5), QPoint(6, 5), QPoint(6, 6), QPoint(7, 7)};
        const struct
        {
            TestObject* object;
            int border;
            std::set<std::pair<int, int>> pixels;
            std::set<std::pair<int, int>> own;
        } cases[] = {
            {&spot, 1, RectPixels(QRect(0, 0, 2, 2), 12, 10), {{0, 0}}},
            {&area, 0, RectPixels(QRect(3, 3, 4, 3), 12, 10), RectPixels(QRect(3, 3, 4, 3), 12, 10)},
            {&line, 1, SquaresAround(line.linePixels, 1, 12, 10), InsideFrame(line.linePixels, 12, 10)},
        };
        for (const auto& c : cases) {
            FilterWorkspace workspace;
            // A nonzero start value tells the actions apart: Swap must give 2.5 and Reset must
            // visibly change the memory. Pixels outside the neighbourhood must still hold 2.5
            // afterwards.
            std::vector<double> memory(frame.values.size(), 2.5);
            workspace.workBuffer2.assign(memory.begin(), memory.end());
            // The size is set together with the buffer, because a run that finds another frame
            // size clears the memory and the seeded 2.5 would be lost.
            workspace.memoryWidth = frame.width;
            workspace.memoryHeight = frame.height;
            const RunArrays run = RunFilter(*filter, c.object, frame, c.border, workspace);
            // This callback changes the model as a side effect, so the expectation holds only if
            // it is called once for each pixel of the neighbourhood.
            const RunArrays expected = ExpectedObjectRun(frame, c.pixels, c.own, [&](int x, int y) {
                const std::size_t index = std::size_t(y * frame.width + x);
                return RefStep(action, frame.values[index], memory[index]);
            });
            EXPECT_EQ(CountDifferences(run.working, expected.working), 0) << action;
            EXPECT_EQ(CountDifferences(run.result, expected.result), 0) << action;
            EXPECT_EQ(CountDifferences(FilterMemoryValues(workspace), memory), 0) << action;
        }
    }
}

// The memory is kept as floats while it holds pixel values only and as doubles once it sums:
// whole-frame and object runs of every action in turn over one workspace must see and leave the
// values a memory of doubles holds, across every change of form (a part added to a loaded frame,
// a whole frame loaded over sums, an exchange out of sums, object runs on either form).
TEST(MemoryFilter, RunsInTurnSeeTheMemoryAsDoublesHoldIt)
{
    enum Cover
    {
        Whole,
        Spot,
        Area,
        Line,
    };
    // The order matters, since each step starts from the memory the last one left. Counting from
    // 0, pixel (4,4) is loaded in step 3 and added to in step 4, so the whole-frame Swap in step 5
    // gives the sum of frames 3 and 4 there, while pixel (0,0) still gives its value from frame 1.
    const struct
    {
        MemoryAction action;
        Cover cover;
    } steps[] = {
        {MemoryAction::Swap, Whole},  {MemoryAction::Load, Whole},  {MemoryAction::Swap, Spot},
        {MemoryAction::Load, Area},   {MemoryAction::Plus, Area},   {MemoryAction::Swap, Whole},
        {MemoryAction::Plus, Whole},  {MemoryAction::Plus, Whole},  {MemoryAction::Swap, Line},
        {MemoryAction::Load, Whole},  {MemoryAction::Minus, Whole}, {MemoryAction::Load, Spot},
        {MemoryAction::Reset, Area},  {MemoryAction::Swap, Whole},  {MemoryAction::Minus, Line},
        {MemoryAction::Reset, Whole}, {MemoryAction::Plus, Spot},   {MemoryAction::Swap, Whole},
        {MemoryAction::Swap, Whole},
    };
    const int width = 12;
    const int height = 10;
    FilterWorkspace workspace;
    // The model lives outside the loop, like the workspace, so both carry their state through the
    // whole sequence.
    std::vector<double> memory(std::size_t(width * height), 0.0);
    unsigned seed = 300;
    int stepIndex = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "step " << stepIndex++);
        // Each step gets a new random frame, so a value kept from the wrong step is unlikely to
        // match by chance.
        const Frame frame = RandomFrame(width, height, seed++);
        CRefcountPtr<AnaFilterMemory> filter = MakeMemory(step.action);
        const int action = int(step.action);
        const auto value = [&](int x, int y) {
            const std::size_t index = std::size_t(y * width + x);
            return RefStep(action, frame.values[index], memory[index]);
        };
        TestObject spot(AnaFilterObject::FamilySpot, QRect(10, 1, 1, 1));
        TestObject area(AnaFilterObject::FamilyArea, QRect(2, 3, 5, 4));
        TestObject line(AnaFilterObject::FamilyLine, QRect(0, 0, 1, 1));
        line.linePixels = {QPoint(1, 8), QPoint(2, 8), QPoint(3, 7), QPoint(11, 9)};
        RunArrays run;
        RunArrays expected;
        switch (step.cover) {
        case Whole: {
            run = RunFilter(*filter, nullptr, frame, 0, workspace);
            expected.working.resize(frame.values.size());
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    expected.working[std::size_t(y * width + x)] = static_cast<PixelValue>(value(x, y));
            // The values are copied and not computed again, because a second call of the callback
            // would step the model twice.
            expected.result = expected.working;
            break;
        }
        case Spot:
            // With border 1 the spot at (10,1) covers columns 9 to 11 and rows 0 to 2, which
            // touches the top and right edges of the 12x10 frame without being clipped.
            run = RunFilter(*filter, &spot, frame, 1, workspace);
            expected =
                ExpectedObjectRun(frame, RectPixels(QRect(9, 0, 3, 3), width, height), {{10, 1}}, value);
            break;
        case Area:
            run = RunFilter(*filter, &area, frame, 1, workspace);
            expected = ExpectedObjectRun(frame, RectPixels(QRect(1, 2, 7, 6), width, height),
                                         RectPixels(QRect(2, 3, 5, 4), width, height), value);
            break;
        case Line:
            run = RunFilter(*filter, &line, frame, 1, workspace);
            // The last line point (11,9) is the bottom right pixel of the frame, so its square is
            // clipped to 2x2.
            expected = ExpectedObjectRun(frame, SquaresAround(line.linePixels, 1, width, height),
                                         InsideFrame(line.linePixels, width, height), value);
            break;
        }
        EXPECT_EQ(CountDifferences(run.working, expected.working), 0);
        EXPECT_EQ(CountDifferences(run.result, expected.result), 0);
        const std::vector<double> held = FilterMemoryValues(workspace);
        ASSERT_EQ(held.size(), memory.size());
        EXPECT_EQ(CountDifferences(held, memory), 0);
    }
}

// Frames added up keep the digits of a sum of doubles: a float memory would drift by hundreds of
// its last places over a thousand frames of 0.1.
TEST(MemoryFilter, AThousandFramesAddUpAsDoubles)
{
    CRefcountPtr<AnaFilterMemory> plus = MakeMemory(MemoryAction::Plus);
    CRefcountPtr<AnaFilterMemory> swap = MakeMemory(MemoryAction::Swap);
    FilterWorkspace workspace;
    const Frame frame{3, 1, {0.1f, 1.0f / 3.0f, 273.15f}};
    std::vector<double> sums(3, 0.0);
    for (int i = 0; i < 1000; ++i) {
        RunFilter(*plus, nullptr, frame, 0, workspace);
        // The pixel value is widened only after it was stored as a PixelValue, so the model adds
        // the same rounded number that the filter reads.
        for (std::size_t p = 0; p < 3; ++p)
            sums[p] += double(frame.values[p]);
    }
    // Exact equality is right here: the same thousand additions in the same order give the same
    // doubles.
    EXPECT_EQ(FilterMemoryValues(workspace), sums);
    const std::vector<PixelValue> out = RunFilter(*swap, nullptr, frame, 0, workspace).result;
    // The sum is narrowed to a pixel value only on the way out, so rounding happens once and not
    // at each addition.
    for (std::size_t p = 0; p < 3; ++p)
        EXPECT_EQ(out[p], static_cast<PixelValue>(sums[p])) << p;
}

TEST(MemoryFilter, NamesStoredActionsAndDefaults)
{
    // Action 7 is kept as loaded, but its name has nothing after the prefix.
    const std::pair<int, const char*> names[] = {{0, "Memory: Load"}, {1, "Memory: +"},     {2, "Memory: -"},
                                                 {3, "Memory: <->"},  {4, "Memory: Reset"}, {7, "Memory: "}};
    for (const auto& [action, name] : names) {
        CRefcountPtr<AnaFilter> loaded = LoadStoredFilter(
            "filter_memoty", [action = action](IOStream& out) { out.WriteInt("action", action); });
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(dynamic_cast<AnaFilterMemory&>(*loaded).GetAction(), action);
        EXPECT_EQ(loaded->GetName(), name);
        EXPECT_EQ(loaded->GetBorder(), 0);
    }
    // With nothing stored, the action is Reset and not the zero value, which is Load.
    CRefcountPtr<AnaFilter> plain = LoadStoredFilter("filter_memoty", [](IOStream&) {});
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(dynamic_cast<AnaFilterMemory&>(*plain).GetAction(), int(MemoryAction::Reset));
    // Minus differs from the default Reset, so an action lost in storage would show.
    EXPECT_EQ(dynamic_cast<AnaFilterMemory&>(*SaveAndLoad(*MakeMemory(MemoryAction::Minus))).GetAction(), 2);
    const AnaFilter::ClassInfo& info = AnaFilterMemory::GetClassInfo();
    CRefcountPtr<AnaFilter> made = info.CreateFromCommand(nullptr, nullptr, nullptr, FilterCommand::Memory);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(dynamic_cast<AnaFilterMemory&>(*made).GetAction(), int(MemoryAction::Reset));
}

} // namespace
} // namespace tessaro
