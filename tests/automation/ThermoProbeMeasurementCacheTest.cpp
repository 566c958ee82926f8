/*
 * Checks how measurement histories are handed out by name, sized from the settings and emptied,
 * and what a frame's automation state loses when the frame leaves a sequence. Each test puts its
 * settings in place before it builds the owner, and the cache tests then ask for histories through
 * one helper that takes seconds. The last test requests no history: it removes frames from a
 * sequence while an owner is alive, and a counter shared with the attached objects shows which of
 * them were destroyed.
 */
#include "automation/ThermoProbeMeasurementCache.h"

#include "acquisition/LiveTestSupport.h"
#include "common/TestImages.h"
#include "document/ImageSequence.h"
#include "document/ImageWorkflow.h"
#include "platform/norvaly/NorvalyAutomationState.h"

#include <gtest/gtest.h>

#include <memory>

using namespace tessaro;

namespace {

// Hands back the reference that GetCache fills in. Holding it lets a test compare cache identity
// and look at a cache after the owner has let go of it.
CRefcountPtr<NorvalyAutomationCache> Take(ThermoProbeMeasurementCache& owner, const CString& name,
                                          double seconds)
{
    CRefcountPtr<NorvalyAutomationCache> cache;
    owner.GetCache(name, CDateTimeSpan::Seconds(seconds), cache);
    return cache;
}

// What actions attach to a frame; counts its live instances.
struct PendingWork final : NorvalyAutomationExtraData
{
    // The counter is held by reference, so it must outlive every instance.
    explicit PendingWork(int& alive) : m_alive(alive) { ++m_alive; }
    ~PendingWork() override { --m_alive; }
    int& m_alive;
};

NorvalyAutomationState StateWithWork(int& alive)
{
    NorvalyAutomationState state;
    state.processing = true;
    state.conditionStates = {NorvalyConditionState{"hot", 1, {}}};
    state.measurementValues = {NorvalyMeasurementValue{"Sp1.max", 42.0}};
    state.extraData = "kept";
    // Copies of the state share this one object, so each call raises the count by one however
    // often the state is copied.
    state.extra = std::make_shared<PendingWork>(alive);
    return state;
}

} // namespace

TEST(ThermoProbeMeasurementCacheTest, RecordCountComesFromTheSettingsWithTheDefaultForMissingOrUnusableValues)
{
    struct Case
    {
        const char* settings;
        int records;
    };
    // Zero, negative and non-numeric values fall back to the default, while a number that is too
    // large is cut instead. The fourth row shows that section and key match without regard to
    // case.
    const Case cases[] = {
        {"", 10000},
        {"[ProcessControl]\nOther=5\n", 10000},
        {"[ProcessControl]\nMeasurementCacheMaxBufferSize=500\n", 500},
        {"[processcontrol]\nmeasurementcachemaxbuffersize=42\n", 42},
        {"[ProcessControl]\nMeasurementCacheMaxBufferSize=0\n", 10000},
        {"[ProcessControl]\nMeasurementCacheMaxBufferSize=-7\n", 10000},
        {"[ProcessControl]\nMeasurementCacheMaxBufferSize=many\n", 10000},
        // Beyond what a history may hold: cut to the history's limit.
        {"[ProcessControl]\nMeasurementCacheMaxBufferSize=2000000000\n", NorvalyAutomationCache::MaxRecords},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        // Built anew in each pass and before the owner, so the cache is sized from this row's
        // text.
        const test::LiveSettings settings(c.settings);
        ThermoProbeMeasurementCache owner;
        EXPECT_EQ(Take(owner, "project1", 1.0)->GetMaxRecords(), c.records);
    }
}

TEST(ThermoProbeMeasurementCacheTest, OneCachePerNameKeepsTheLongestSpanWithItsMargin)
{
    const test::LiveSettings settings("");
    ThermoProbeMeasurementCache owner;
    const CRefcountPtr<NorvalyAutomationCache> first = Take(owner, "project1", 10.0);
    // The margin is a tenth of the requested span: 10 s gives 11 s, and 60 s gives 66 s.
    EXPECT_DOUBLE_EQ(first->GetPastTime(), 11.0);
    const CRefcountPtr<NorvalyAutomationCache> second = Take(owner, "project1", 60.0);
    EXPECT_EQ(second, first);
    // Read through the first reference: the longer request widened the existing history in place.
    EXPECT_DOUBLE_EQ(first->GetPastTime(), 66.0);
    // A shorter span later leaves the longer history.
    EXPECT_EQ(Take(owner, "project1", 5.0), first);
    EXPECT_DOUBLE_EQ(first->GetPastTime(), 66.0);
}

TEST(ThermoProbeMeasurementCacheTest, DifferentNamesGetIndependentCaches)
{
    const test::LiveSettings settings("");
    ThermoProbeMeasurementCache owner;
    const CRefcountPtr<NorvalyAutomationCache> a = Take(owner, "project1", 10.0);
    const CRefcountPtr<NorvalyAutomationCache> b = Take(owner, "project2", 20.0);
    // Names compare exactly: a name differing by case is another cache.
    const CRefcountPtr<NorvalyAutomationCache> c = Take(owner, "Project1", 30.0);
    EXPECT_NE(a, b);
    EXPECT_NE(a, c);
    EXPECT_DOUBLE_EQ(a->GetPastTime(), 11.0);
    EXPECT_DOUBLE_EQ(b->GetPastTime(), 22.0);
    // A record added to one cache must not show up in the other.
    a->Add(1.0, NorvalyAutomationState{});
    EXPECT_EQ(b->Count(), 0);
}

TEST(ThermoProbeMeasurementCacheTest, ClearEmptiesTheCachesAndTheNextRequestGetsANewOne)
{
    const test::LiveSettings settings("");
    ThermoProbeMeasurementCache owner;
    const CRefcountPtr<NorvalyAutomationCache> before = Take(owner, "project1", 60.0);
    before->Add(1.0, NorvalyAutomationState{});
    before->Add(2.0, NorvalyAutomationState{});
    ASSERT_EQ(before->Count(), 2);

    owner.Clear();
    // A holder of the old cache (a running condition monitor) sees it emptied.
    EXPECT_EQ(before->Count(), 0);
    const CRefcountPtr<NorvalyAutomationCache> after = Take(owner, "project1", 10.0);
    EXPECT_NE(after, before);
    EXPECT_EQ(after->Count(), 0);
    // 11 and not 66: the 60 s asked for before Clear does not carry over to the new cache.
    EXPECT_DOUBLE_EQ(after->GetPastTime(), 11.0);
}

TEST(ThermoProbeMeasurementCacheTest, FramesAboutToBeRemovedLoseTheirConditionStatesAndLiveData)
{
    const test::LiveSettings settings("");
    // Not called by the test; it only has to exist while the frames are removed.
    const ThermoProbeMeasurementCache owner;
    int alive = 0;
    std::vector<CThermoPtr> images;
    CPreloadImageList frames;
    for (int i = 0; i < 4; ++i) {
        images.push_back(CThermo::Create(4, 3));
        frames.push_back(test::InMemoryFrame("frame", images.back()));
    }
    // Frames 0 and 2 carry automation states, 1 and 3 none.
    images[0]->SetAutomationState(StateWithWork(alive));
    images[2]->SetAutomationState(StateWithWork(alive));
    ImageSequence sequence;
    ASSERT_TRUE(sequence.AppendImages(frames, WorkflowKindSequence));
    ASSERT_EQ(alive, 2);

    // Takes out frames 1 and 2, one without a state and one with, so frames 0 and 3 remain.
    sequence.RemoveImages(1, 2);

    // The removed frame with a state: condition states and live data gone, the rest kept.
    ASSERT_TRUE(images[2]->GetAutomationState());
    const NorvalyAutomationState& removed = *images[2]->GetAutomationState();
    EXPECT_TRUE(removed.conditionStates.empty());
    EXPECT_EQ(removed.extra, nullptr);
    EXPECT_TRUE(removed.processing);
    EXPECT_EQ(removed.measurementValues.size(), 1u);
    EXPECT_EQ(removed.extraData, QByteArray("kept"));
    // The removed frame without a state stays without one; the remaining frames keep theirs.
    EXPECT_FALSE(images[1]->GetAutomationState());
    EXPECT_EQ(images[0]->GetAutomationState()->conditionStates.size(), 1u);
    EXPECT_NE(images[0]->GetAutomationState()->extra, nullptr);
    // Down from 2: the removed frame's object was really destroyed, not just detached, as no other
    // reference to it was left.
    EXPECT_EQ(alive, 1);
}
