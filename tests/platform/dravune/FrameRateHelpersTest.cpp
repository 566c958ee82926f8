// The processing sieve and the median frame-rate estimator, driven by the frames' own clock.
#include "platform/dravune/CSieveSpeedByExternalClock.h"
#include "platform/dravune/MedianFrameRate.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

CDateTime AtSeconds(double seconds)
{
    return CDateTime(45000.0 + seconds / 86400.0);
}

// How many of `count` events at `fps` (with an alternating jitter) pass a sieve of `target`.
int Passed(double fps, double target, int count, double jitter)
{
    CSieveSpeedByExternalClock sieve;
    sieve.SetTargetSpeed(target);
    sieve.OnStart();
    int passed = 0;
    for (int i = 0; i < count; ++i) {
        int skip = 0;
        sieve.OnEvent(skip, AtSeconds(i / fps + ((i % 2) ? jitter : -jitter)));
        passed += skip ? 0 : 1;
    }
    return passed;
}

TEST(SieveSpeed, PassesEventsAtTheTargetSpeedByTheExternalClock)
{
    const struct
    {
        double fps, target, jitter;
        int count, passed;
    } cases[] = {
        {25, 12.5, 0.0, 100, 50},                           // every second frame
        {25, 12.5, 0.002, 100, 50},                         // a camera's jitter does not let due frames slip
        {25, 5, 0.0, 100, 20},      {25, 0, 0.0, 100, 100}, // no target: every frame
        {10, 30, 0.0, 50, 50},                              // slower stream than the target: every frame
    };
    for (const auto& c : cases)
        EXPECT_EQ(Passed(c.fps, c.target, c.count, c.jitter), c.passed) << c.fps << " -> " << c.target;
}

TEST(SieveSpeed, FirstEventAfterStartPasses)
{
    CSieveSpeedByExternalClock sieve;
    sieve.SetTargetSpeed(1);
    sieve.OnStart();
    int skip = 0;
    sieve.OnEvent(skip, AtSeconds(0));
    EXPECT_EQ(skip, 0);
    sieve.OnEvent(skip, AtSeconds(0.1));
    EXPECT_EQ(skip, 1);
    sieve.OnStart();
    skip = 0;
    sieve.OnEvent(skip, AtSeconds(0.2));
    EXPECT_EQ(skip, 0);
}

TEST(MedianFrameRate, MedianIntervalIgnoresSingleGapsAndFollowsRateChanges)
{
    MedianFrameRate rate(30, 2.0);
    EXPECT_EQ(rate.FrameRate(), 0.0);
    double t = 0;
    for (int i = 0; i < 20; ++i)
        rate.OnFrame(AtSeconds(t += 0.04));
    EXPECT_NEAR(rate.FrameRate(), 25.0, 0.01);
    rate.OnFrame(AtSeconds(t += 0.5)); // one gap
    EXPECT_NEAR(rate.FrameRate(), 25.0, 0.01);
    EXPECT_NEAR(rate.Delay(), 0.46, 1e-6);
    for (int i = 0; i < 5; ++i)
        rate.OnFrame(AtSeconds(t += 0.2)); // the stream really slowed down
    EXPECT_NEAR(rate.FrameRate(), 5.0, 0.01);
}

} // namespace
} // namespace tessaro
