// The history of frame states: a time is covered only once a record lies at or before it, the
// past time asked for is kept (and only grows), the record count bounds the history, a restart of
// frame time begins a new history, the capacity check for a frame rate, and adding from one
// thread while another clears and reads.
#include "platform/norvaly/NorvalyAutomationCache.h"

#include <gtest/gtest.h>

#include <thread>

namespace tessaro {
namespace {

NorvalyAutomationState StateWithValue(double value)
{
    NorvalyAutomationState state;
    state.processing = true;
    state.measurementValues = {{"point 1 val", value}};
    state.extra = std::make_shared<NorvalyAutomationExtraData>();
    return state;
}

TEST(NorvalyAutomationCache, ATimeIsCoveredFromTheFirstRecordOnAndAnswersTheLastRecordBeforeIt)
{
    NorvalyAutomationCache cache(100);
    cache.IncreasePastTime(10.0);
    EXPECT_FALSE(cache.FindAt(0.0).has_value());
    for (int i = 0; i < 5; ++i)
        cache.Add(1.0 + i, StateWithValue(10.0 * i)); // times 1 .. 5
    struct Case
    {
        double time;
        std::optional<double> value;
    } cases[] = {
        {0.5, std::nullopt}, {1.0, 0.0}, {2.5, 10.0}, {5.0, 40.0}, {99.0, 40.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cache.FindMeasurementValue(c.time, "point 1 val"), c.value) << c.time;
    EXPECT_FALSE(cache.FindMeasurementValue(3.0, "point 2 val").has_value());
    // The live extra data stays with the frame, not in the history.
    EXPECT_EQ(cache.FindAt(3.0)->extra, nullptr);
}

TEST(NorvalyAutomationCache, KeepsThePastTimeAskedForAndDropsOlderRecords)
{
    NorvalyAutomationCache cache(1000);
    cache.IncreasePastTime(3.0);
    cache.IncreasePastTime(2.0); // smaller: no change
    cache.IncreasePastTime(-1.0);
    EXPECT_EQ(cache.GetPastTime(), 3.0);
    for (int i = 0; i <= 100; ++i)
        cache.Add(i * 0.5, StateWithValue(i)); // 0 .. 50 s
    // 50 - 3 = 47 s is still covered, exactly by its record; 46.9 s no longer.
    EXPECT_EQ(cache.FindMeasurementValue(47.0, "point 1 val"), 94.0);
    EXPECT_FALSE(cache.FindAt(46.9).has_value());
    EXPECT_EQ(cache.Count(), 7);
}

TEST(NorvalyAutomationCache, TheRecordCountBoundsTheHistory)
{
    NorvalyAutomationCache cache(4);
    cache.IncreasePastTime(100.0);
    for (int i = 0; i < 10; ++i)
        cache.Add(i, StateWithValue(i));
    EXPECT_EQ(cache.Count(), 4);
    EXPECT_FALSE(cache.FindAt(5.5).has_value());
    EXPECT_EQ(cache.FindMeasurementValue(6.0, "point 1 val"), 6.0);
}

TEST(NorvalyAutomationCache, ARecordHoldsExactlyItsFramesStateWhateverTheRecordsDroppedBeforeIt)
{
    // New records take over the storage of dropped ones: longer, shorter and empty lists follow
    // each other, and each record must hold its own frame's lists, nothing left from another.
    NorvalyAutomationCache cache(2);
    cache.IncreasePastTime(100.0); // the record count drops them
    const auto stateOf = [](int frame) {
        NorvalyAutomationState state;
        state.processing = frame % 2 == 0;
        for (int i = 0; i < (frame * 7) % 5; ++i) {
            state.conditionStates.push_back(
                {CString::fromQString(QString("condition %1").arg(i)), (frame + i) % 2, {}});
            state.measurementValues.push_back(
                {CString::fromQString(QString("area %1 max").arg(i)), frame * 10.0 + i});
        }
        state.extraData = QByteArray(frame % 3, char('a' + frame));
        return state;
    };
    for (int frame = 1; frame <= 12; ++frame) {
        cache.Add(frame, stateOf(frame));
        EXPECT_EQ(cache.FindAt(frame), stateOf(frame)) << frame;
        if (frame > 1)
            EXPECT_EQ(cache.FindAt(frame - 1), stateOf(frame - 1)) << frame;
    }
}

TEST(NorvalyAutomationCache, AFrameTimeNotAfterTheLastStartsANewHistoryAndClearEmptiesIt)
{
    NorvalyAutomationCache cache(100);
    cache.IncreasePastTime(60.0);
    cache.Add(10.0, StateWithValue(1));
    cache.Add(11.0, StateWithValue(2));
    cache.Add(2.0, StateWithValue(3));
    EXPECT_EQ(cache.Count(), 1);
    EXPECT_FALSE(cache.FindAt(1.0).has_value());
    EXPECT_EQ(cache.FindMeasurementValue(10.5, "point 1 val"), 3.0);
    cache.Clear();
    EXPECT_EQ(cache.Count(), 0);
    EXPECT_FALSE(cache.FindAt(2.0).has_value());
    EXPECT_EQ(cache.GetPastTime(), 60.0);
}

TEST(NorvalyAutomationCache, CapacityIsEnoughWhenThePastTimeAtTheRateFitsTheRecordCount)
{
    struct Case
    {
        double pastTime;
        double fps;
        int needed;
        bool enough;
    } cases[] = {
        {0.0, 30.0, 1, true},     {10.0, 30.0, 301, true},
        {10.0, 40.0, 401, false}, {1e9, 1e9, NorvalyAutomationCache::MaxRecords + 1, false},
        {10.0, 0.0, 1, true},
    };
    for (const Case& c : cases) {
        NorvalyAutomationCache sized(301);
        sized.IncreasePastTime(c.pastTime);
        int needed = 0;
        EXPECT_EQ(sized.IsEnoughCapacity(c.fps, &needed), c.enough) << c.pastTime << " " << c.fps;
        EXPECT_EQ(needed, c.needed) << c.pastTime << " " << c.fps;
    }
}

TEST(NorvalyAutomationCache, OneThreadAddsWhileAnotherClearsAndReads)
{
    NorvalyAutomationCache cache(50);
    cache.IncreasePastTime(1.0);
    std::thread worker([&cache] {
        for (int i = 0; i < 20000; ++i)
            cache.Add(i * 0.01, StateWithValue(i));
    });
    for (int i = 0; i < 2000; ++i) {
        if (i % 100 == 0)
            cache.Clear();
        (void)cache.FindMeasurementValue(i * 0.1, "point 1 val");
        EXPECT_LE(cache.Count(), 50);
    }
    worker.join();
    EXPECT_LE(cache.Count(), 50);
    cache.Add(1000.0, StateWithValue(-1));
    EXPECT_EQ(cache.FindMeasurementValue(1000.0, "point 1 val"), -1.0);
}

} // namespace
} // namespace tessaro
