// The frame averager: the mean of the last n frames, in place, starting anew for another size.
#include "platform/zentaro/ThermoImageAverager.h"

#include "common/TestImages.h"

#include <gtest/gtest.h>

using namespace tessaro;

namespace {

CThermoPtr Flat(std::uint16_t counts, int width = 4, int height = 3)
{
    return test::RawImage(width, height, [counts](int, int) { return counts; });
}

TEST(ThermoImageAverager, AFrameBecomesTheMeanOfTheLastFrames)
{
    ThermoImageAverager averager(3);
    const std::uint16_t inputs[] = {100, 200, 400, 700, 1000};
    const std::uint16_t expected[] = {100, 150, 233, 433, 700};
    for (int i = 0; i < 5; ++i) {
        CThermoPtr frame = Flat(inputs[i]);
        averager.AverageImage(*frame);
        EXPECT_EQ(frame->RawData()[5], expected[i]) << i;
    }
    EXPECT_EQ(averager.GetHistoryCount(), 3);
}

TEST(ThermoImageAverager, OneFrameOrAnotherSizeLeavesFramesAsTheyAre)
{
    ThermoImageAverager single(1);
    CThermoPtr frame = Flat(321);
    single.AverageImage(*frame);
    EXPECT_EQ(frame->RawData()[0], 321);

    ThermoImageAverager averager(4);
    CThermoPtr a = Flat(100);
    averager.AverageImage(*a);
    CThermoPtr larger = Flat(500, 6, 5);
    averager.AverageImage(*larger);
    EXPECT_EQ(larger->RawData()[0], 500);
    EXPECT_EQ(averager.GetHistoryCount(), 1);

    averager.SetSize(2);
    EXPECT_EQ(averager.GetHistoryCount(), 0);
}

TEST(ThermoImageAverager, AveragingWritesItsOwnCopyOfSharedPixels)
{
    ThermoImageAverager averager(2);
    CThermoPtr first = Flat(100);
    averager.AverageImage(*first);
    CThermoPtr kept = Flat(300);
    CThermoPtr delivered = kept->Clone(false, false);
    averager.AverageImage(*delivered);
    EXPECT_EQ(delivered->RawData()[0], 200);
    EXPECT_EQ(static_cast<const CThermo&>(*kept).RawData()[0], 300);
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
