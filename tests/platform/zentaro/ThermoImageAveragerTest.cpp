// The frame averager: the mean of the last n frames, in place, starting anew for another size.
#include "platform/zentaro/ThermoImageAverager.h"

#include "platform/norvaly/VectorClones.h"

#include "common/TestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace tessaro;

namespace {

// Feeds generated frames one after another to a ThermoImageAverager and compares each one, after
// AverageImage has rewritten it, with a mean the test works out again from the inputs. The
// generators are plain functions of frame and pixel number, so any frame still in the averager's
// history can be recomputed instead of stored. The expected history grows from one frame to n,
// then slides, and starts again at one when the frame size or the kind of data changes. The order
// of calls matters, because each result depends on the frames passed in before it.
void ExpectRoundedRawMeans();

CThermoPtr Flat(std::uint16_t counts, int width = 4, int height = 3)
{
    // The same count everywhere makes the expected mean independent of the pixel that a test looks
    // at.
    return test::RawImage(width, height, [counts](int, int) { return counts; });
}

TEST(ThermoImageAverager, AFrameBecomesTheMeanOfTheLastFrames)
{
    ThermoImageAverager averager(3);
    // With three frames held, the fourth result drops the 100: (200 + 400 + 700) / 3 = 433.3,
    // stored as 433. The first two results are means of one and two frames, so a history that is
    // not yet full divides by the frames it has, not by 3.
    const std::uint16_t inputs[] = {100, 200, 400, 700, 1000};
    const std::uint16_t expected[] = {100, 150, 233, 433, 700};
    for (int i = 0; i < 5; ++i) {
        CThermoPtr frame = Flat(inputs[i]);
        averager.AverageImage(*frame);
        EXPECT_EQ(frame->RawData()[5], expected[i]) << i;
    }
    EXPECT_EQ(averager.GetHistoryCount(), 3);
}

// Every pixel is the rounded mean (sum + n / 2) / n in whole counts, for any count of frames held,
// up to full-scale counts, while the ring of frames wraps around several times; on every vector
// level the processor has, over a frame whose pixels end in a partial block of the kernels.
TEST(ThermoImageAverager, RawMeansAreRoundedExactlyForEveryFrameCount)
{
    for (const VectorLevel level : {VectorLevel::Baseline, VectorLevel::Avx2, VectorLevel::Avx512}) {
        // The levels are compared by their numeric order, and one above what the processor offers
        // is skipped, since its instructions could not run here.
        if (int(level) > int(HighestVectorLevel()))
            continue;
        // The helper's ASSERT leaves only the helper, so the loop goes on to the next level after
        // a failure; the trace tells which level a message belongs to.
        SCOPED_TRACE(VectorLevelName(level));
        const VectorLevelCap cap(level);
        ExpectRoundedRawMeans();
    }
}

// The same for temperature frames: each pixel is the mean of the held frames as a float, and every
// vector level gives the baseline's bits.
TEST(ThermoImageAverager, SourceMeansAreTheSameOnEveryVectorLevel)
{
    // 701 * 3 = 2103 pixels, which is 131 blocks of 16 and 7 left over, so the code for the tail
    // of a frame is exercised too.
    constexpr int width = 701;
    constexpr int height = 3;
    constexpr int n = 4;
    // The values run from 20 to about 81.9 and differ between neighbouring pixels and frames, so a
    // mean taken from the wrong slot or pixel does not match.
    const auto value = [](int frame, int pixel) {
        return float(20.0 + double((pixel * 7919 + frame * 104729) % 6007) / 97.0);
    };
    // Each call starts with a new averager and the same nine frames, so two results can differ
    // only through the vector level in force during the call.
    const auto run = [&] {
        std::vector<float> all;
        ThermoImageAverager averager(n);
        // Nine frames for a history of four fill the ring and then replace every slot at least
        // once.
        for (int frame = 0; frame < 2 * n + 1; ++frame) {
            CThermoPtr image = test::TemperatureImage(
                width, height, [&](int x, int y) { return double(value(frame, y * width + x)); },
                test::TemperatureArrays::Source);
            averager.AverageImage(*image);
            const int held = std::min(frame + 1, n);
            const float* means = static_cast<const CThermo&>(*image).SourceTemperatures();
            for (int pixel = 0; pixel < width * height; ++pixel) {
                double sum = 0;
                // The window ends at the current frame: for frame 5 with four held, k runs from 2
                // to 5.
                for (int k = frame - held + 1; k <= frame; ++k)
                    sum += double(value(k, pixel));
                // Floats near 80 are about 0.000008 apart, so the tolerance leaves room for
                // rounding but not for a wrong frame in the sum.
                EXPECT_NEAR(means[pixel], sum / held, 1e-4) << "frame " << frame << " pixel " << pixel;
            }
            all.insert(all.end(), means, means + width * height);
        }
        return all;
    };
    std::vector<float> baseline;
    {
        // The cap is held in its own block so that it ends before the loop sets the next one.
        const VectorLevelCap cap(VectorLevel::Baseline);
        baseline = run();
    }
    for (const VectorLevel level : {VectorLevel::Avx2, VectorLevel::Avx512}) {
        if (int(level) > int(HighestVectorLevel()))
            continue;
        const VectorLevelCap cap(level);
        const std::vector<float> means = run();
        // Comparing bytes is stricter than comparing floats, as it also tells 0.0 from -0.0. Both
        // vectors come from the same run, so they have the same length.
        EXPECT_EQ(std::memcmp(means.data(), baseline.data(), means.size() * sizeof(float)), 0)
            << VectorLevelName(level);
    }
}

// Sums are rebuilt from the generator for every frame, so an error that builds up in the
// averager's own sums would show in later frames.
void ExpectRoundedRawMeans()
{
    constexpr int width = 701;
    constexpr int height = 3;
    const auto counts = [](int frame, int pixel) -> std::uint16_t {
        // Full-scale pixels give the largest sum: ten frames make 655350, far beyond 16 bits.
        if (pixel % 16 == 0)
            return 65535;
        // Alternating neighbours put the mean on a half: for n = 2, 65534 + 65535 = 131069, and
        // (131069 + 1) / 2 = 65535, so halves round up even at the top of the range.
        if (pixel % 16 == 1)
            return std::uint16_t(frame % 2 ? 65535 : 65534);
        return std::uint16_t((pixel * 7919u + unsigned(frame) * 104729u) % 65536u);
    };
    for (const int n : {2, 3, 5, 7, 10}) {
        ThermoImageAverager averager(n);
        // 3n + 1 frames cover every fill level from 1 to n and then replace each slot at least
        // twice.
        for (int frame = 0; frame < 3 * n + 1; ++frame) {
            CThermoPtr image =
                test::RawImage(width, height, [&](int x, int y) { return counts(frame, y * width + x); });
            averager.AverageImage(*image);
            const int held = std::min(frame + 1, n);
            for (int pixel = 0; pixel < width * height; ++pixel) {
                std::uint32_t sum = 0;
                for (int k = frame - held + 1; k <= frame; ++k)
                    sum += counts(k, pixel);
                const auto expected = std::uint16_t((sum + std::uint32_t(held) / 2) / std::uint32_t(held));
                ASSERT_EQ(image->RawData()[pixel], expected)
                    << "n " << n << " frame " << frame << " pixel " << pixel;
            }
        }
    }
}

TEST(ThermoImageAverager, OneFrameOrAnotherSizeLeavesFramesAsTheyAre)
{
    // A history of one holds just the current frame, so its mean is the frame itself.
    ThermoImageAverager single(1);
    CThermoPtr frame = Flat(321);
    single.AverageImage(*frame);
    EXPECT_EQ(frame->RawData()[0], 321);

    ThermoImageAverager averager(4);
    CThermoPtr a = Flat(100);
    averager.AverageImage(*a);
    // The new size discards the 100 instead of mixing it in, so the result is 500 and the history
    // counts one frame.
    CThermoPtr larger = Flat(500, 6, 5);
    averager.AverageImage(*larger);
    EXPECT_EQ(larger->RawData()[0], 500);
    EXPECT_EQ(averager.GetHistoryCount(), 1);

    // Setting a new length also empties the history; the next frame would start it afresh.
    averager.SetSize(2);
    EXPECT_EQ(averager.GetHistoryCount(), 0);
}

TEST(ThermoImageAverager, AveragingWritesItsOwnCopyOfSharedPixels)
{
    ThermoImageAverager averager(2);
    CThermoPtr first = Flat(100);
    averager.AverageImage(*first);
    CThermoPtr kept = Flat(300);
    // The clone shares its pixels with the kept frame, so writing the mean (100 + 300) / 2 = 200
    // straight into them would change the kept 300 as well.
    CThermoPtr delivered = kept->Clone(false, false);
    averager.AverageImage(*delivered);
    EXPECT_EQ(delivered->RawData()[0], 200);
    EXPECT_EQ(static_cast<const CThermo&>(*kept).RawData()[0], 300);
}

// The ring's buffers, its sums and the frames' own storage are reused from frame to frame: a
// size or kind change in the middle of the ring, frames delivered shared with a kept copy and
// frames with computed arrays must each give the mean of the frames since the last change only,
// computed from this frame's counts, never from a buffer's leftovers.
TEST(ThermoImageAverager, ReusedBuffersNeverLeakValuesOfEarlierFrames)
{
    struct Step
    {
        int width;
        int height;
        bool temperature;
        bool shared;
        bool arrays;
    };
    // The expected history lengths are 1, 2, 3, 3, 1, 2, 1, 1, 2, 3, 1, 2, 3, 3. Size changes go
    // from 15 pixels to 14 and back, and the switches to temperatures and back keep the size, so
    // the kind alone must restart the history.
    const Step steps[] = {
        {5, 3, false, false, false}, {5, 3, false, true, true},  {5, 3, false, false, false},
        {5, 3, false, true, false},  {7, 2, false, true, false}, {7, 2, false, false, true},
        {5, 3, false, false, false}, {5, 3, true, true, false},  {5, 3, true, false, true},
        {5, 3, true, true, false},   {5, 3, false, true, true},  {5, 3, false, false, false},
        {5, 3, false, true, false},  {5, 3, false, false, true},
    };
    constexpr int n = 3;
    ThermoImageAverager averager(n);
    std::vector<std::vector<double>> held; // the values of the frames since the last change
    int width = 0;
    int height = 0;
    bool temperature = false;
    for (int index = 0; index < int(std::size(steps)); ++index) {
        const Step& step = steps[index];
        // Whole multiples of 17, divided by 8 for temperatures, are exact in binary, and so are
        // their sums. That is why the results can be compared for equality rather than within a
        // tolerance.
        const auto value = [index](int x, int y) { return double((index * 37 + x * 11 + y * 5) % 53) * 17; };
        CThermoPtr made =
            step.temperature
                ? test::TemperatureImage(
                      step.width, step.height, [&](int x, int y) { return 20.0 + value(x, y) / 8; },
                      test::TemperatureArrays::Source)
                : test::RawImage(step.width, step.height,
                                 [&](int x, int y) { return std::uint16_t(1000 + value(x, y)); });
        CThermoPtr frame = step.shared ? made->Clone(false, false) : made;
        // The arrays are made before averaging, so they hold values of the delivered frame and
        // have to be renewed afterwards.
        if (step.arrays)
            frame->AllocTemps(true, true);
        const auto read = [&](const CThermo& image) {
            std::vector<double> values;
            for (int i = 0; i < image.PixelCount(); ++i)
                values.push_back(step.temperature ? double(image.SourceTemperatures()[i])
                                                  : double(image.RawData()[i]));
            return values;
        };
        // Read before averaging, because without sharing the frame and this image are the same
        // object and the originals are overwritten.
        const std::vector<double> original = read(*made);
        if (step.width != width || step.height != height || step.temperature != temperature)
            held.clear();
        width = step.width;
        height = step.height;
        temperature = step.temperature;
        held.push_back(original);
        if (int(held.size()) > n)
            held.erase(held.begin());

        averager.AverageImage(*frame);

        const CThermo& averaged = *frame;
        const std::vector<double> values = read(averaged);
        for (int i = 0; i < int(values.size()); ++i) {
            double sum = 0;
            for (const std::vector<double>& frameValues : held)
                sum += frameValues[i];
            const double count = double(held.size());
            // Raw means round as whole counts, with held / 2 cut to an integer: a sum of 3500 over
            // three frames gives 3501 / 3 = 1167. Temperature means are rounded once, to float.
            const double expected = step.temperature
                                        ? double(float(sum / count))
                                        : double(std::uint32_t((sum + double(held.size() / 2)) / count));
            ASSERT_EQ(values[i], expected) << "frame " << index << " pixel " << i;
        }
        EXPECT_EQ(averager.GetHistoryCount(), int(held.size())) << index;
        if (step.shared)
            EXPECT_EQ(read(*made), original) << "the kept copy changed, frame " << index;
        if (step.arrays) {
            // The arrays follow the averaged data, not the frame as it was delivered.
            const CThermoPtr fresh = frame->Clone(false, false);
            fresh->AllocTemps(true, true);
            for (int i = 0; i < int(frame->PixelCount()); ++i)
                ASSERT_EQ(averaged.GetResultArray()[i], fresh->GetResultArray()[i]) << index << " " << i;
        }
    }
}

TEST(ThermoImageAverager, TemperatureFramesAreAveragedToo)
{
    ThermoImageAverager averager(2);
    CThermoPtr a = test::TemperatureImage(3, 2, test::Constant(20.0), test::TemperatureArrays::Source);
    CThermoPtr b = test::TemperatureImage(3, 2, test::Constant(30.0), test::TemperatureArrays::Source);
    averager.AverageImage(*a);
    averager.AverageImage(*b);
    EXPECT_FLOAT_EQ(static_cast<const CThermo&>(*b).SourceTemperatures()[4], 25.0f);
}

} // namespace
