// The frame list: insertion and removal with their bus notices and changed indices, the three
// sort orders, the workflow it holds, the time queries and the per-frame data slots.
#include "ImageSequenceTestSupport.h"

#include "app/CApplicationMode.h"
#include "app/ImageOpening.h"
#include "app/ImageOpeningWaitBox.h"
#include "common/QtPrinters.h"
#include "document/ImageSequence.h"
#include "document/SequenceWaitIndicator.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/norvaly/CPreSingleImage.h"

#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tessaro {
namespace {

using test::MemoryFrame;
using test::MemoryFrames;
using test::SequenceMessageLog;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives an ImageSequence through its public calls and compares the frame names, the changed
// indices and the notices that result. Frames come from the in-memory fixtures, and a
// SequenceMessageLog notes each notice together with the changed indices and frame count at that
// moment. Where only later calls matter, the log is made after the setup insertions, or their
// notices would be recorded too. The sort order in force shapes most results, so tests set it
// before the step that depends on it. Wait indicator, current opening and profile path are set
// through static calls and put back or withdrawn afterwards.
constexpr double SecondsPerDay = 86400.0;

// Gives the same vector type as FrameNames, so a whole frame list is compared in a single check
// that also catches a wrong count.
std::vector<CString> Names(std::initializer_list<const char*> names)
{
    return std::vector<CString>(names.begin(), names.end());
}

// Turns a time back into the offset that was given to MemoryFrame, so expected values can be
// written as plain seconds.
double SecondsAfterFixture(const CDateTime& time)
{
    return (time - CDateTime::FromQDateTime(test::FixtureTime())).GetInSeconds();
}

TEST(ImageSequenceTest, StartsEmptyWithTheNullWorkflowAndNameOrder)
{
    ImageSequence sequence;
    EXPECT_EQ(sequence.GetCount(), 0);
    // A new sequence already holds a workflow object; its kind is read through the pointer next,
    // hence ASSERT.
    ASSERT_TRUE(sequence.GetWorkflow());
    EXPECT_EQ(sequence.GetWorkflow()->GetKind(), WorkflowKindNull);
    EXPECT_EQ(sequence.GetSortOrder(), ImageSequence::SortByName);
    // With no frames even index 0 is out of range. Such an index gives null, as a negative one
    // does.
    EXPECT_EQ(sequence.GetImage(0), nullptr);
    EXPECT_EQ(sequence.GetImage(-1), nullptr);
    EXPECT_EQ(sequence.GetLastImage(), nullptr);
    EXPECT_EQ(sequence.GetLastThermo(), nullptr);
}

TEST(ImageSequenceTest, InsertingInOrderKeepsPlacesAndReportsTheNewIndices)
{
    ImageSequence sequence;
    ASSERT_TRUE(sequence.AppendImages(MemoryFrames({"a"}), WorkflowKindSequence));
    // Started after frame a is in, so only the second insertion is recorded.
    SequenceMessageLog log(sequence);

    // WorkflowKindNull asks for no particular kind, so the frames join under the workflow already
    // present. Naming a different kind would be refused once the sequence has frames.
    ASSERT_TRUE(sequence.AppendImages(MemoryFrames({"b", "c"}), WorkflowKindNull));

    EXPECT_EQ(test::FrameNames(sequence), Names({"a", "b", "c"}));
    EXPECT_THAT(sequence.GetChangedIndices(), ElementsAre(1, 2));
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].type, AppMsg::FramesInserted);
    EXPECT_THAT(log.entries[0].changed, ElementsAre(1, 2));
}

TEST(ImageSequenceTest, InsertingOutOfOrderResortsAndReportsWhereTheNewFramesWent)
{
    ImageSequence sequence;
    ASSERT_TRUE(sequence.AppendImages(MemoryFrames({"b", "c"}), WorkflowKindSequence));
    SequenceMessageLog log(sequence);

    const CPreloadImagePtr a = MemoryFrame("a");
    ASSERT_TRUE(sequence.AppendImage(a, WorkflowKindNull));

    EXPECT_EQ(test::FrameNames(sequence), Names({"a", "b", "c"}));
    // The sequence holds the very object that was passed in, also after the sort has moved it from
    // the end to the front.
    EXPECT_EQ(sequence.GetImage(0), a.Get());
    EXPECT_THAT(sequence.GetChangedIndices(), ElementsAre(0));
    // One notice only: the sort that belongs to an insertion sends no SequenceSorted of its own.
    EXPECT_EQ(log.Types(), std::vector<int>{AppMsg::FramesInserted});

    // A block inserted in the middle that mixes in and out of place: indices ascending.
    ASSERT_TRUE(sequence.InsertImages(1, MemoryFrames({"d", "ab"}), WorkflowKindNull));
    // Before sorting the list would read a, d, ab, b, c. The sort leaves ab at 1 and carries d to
    // 4, so the reported indices are final places, not the insertion point and not the order in
    // which the frames were given.
    EXPECT_EQ(test::FrameNames(sequence), Names({"a", "ab", "b", "c", "d"}));
    EXPECT_THAT(sequence.GetChangedIndices(), ElementsAre(1, 4));
}

TEST(ImageSequenceTest, FirstInsertionChoosesTheWorkflowBeforeReportingTheFrames)
{
    ImageSequence sequence;
    SequenceMessageLog log(sequence);
    ASSERT_TRUE(sequence.AppendImages(MemoryFrames({"x"}), WorkflowKindNull));
    // The workflow notice comes first, so a subscriber told about the frames already finds the
    // workflow that handles them.
    EXPECT_EQ(log.Types(), (std::vector<int>{AppMsg::WorkflowChanged, AppMsg::FramesInserted}));
    // In-memory images are taken only by the sequence workflow.
    EXPECT_EQ(sequence.GetWorkflow()->GetKind(), WorkflowKindSequence);
}

TEST(ImageSequenceTest, RefusedInsertionsChangeNothingAndSendNothing)
{
    ImageSequence sequence;
    ASSERT_TRUE(sequence.AppendImages(MemoryFrames({"a", "b"}), WorkflowKindSequence));
    SequenceMessageLog log(sequence);
    // Copied because a refused insertion must leave the indices of the last change standing. A
    // refused removal behaves differently and empties them.
    const std::vector<int> changedBefore = sequence.GetChangedIndices();

    EXPECT_FALSE(sequence.InsertImages(-1, MemoryFrames({"c"}), WorkflowKindNull));
    // Two frames are present, so place 3 lies one beyond the end.
    EXPECT_FALSE(sequence.InsertImages(3, MemoryFrames({"c"}), WorkflowKindNull));
    // A single null refuses the whole list; the valid frame before it is not kept either.
    EXPECT_FALSE(sequence.InsertImages(0, CPreloadImageList{MemoryFrame("c"), nullptr}, WorkflowKindNull));
    EXPECT_FALSE(sequence.AppendImage(nullptr, WorkflowKindNull));
    // Another workflow kind than the present one is refused for a sequence with frames.
    EXPECT_FALSE(sequence.AppendImages(MemoryFrames({"c"}), WorkflowKindSingleFrame));
    // An empty list is a successful no-op.
    EXPECT_TRUE(sequence.AppendImages({}, WorkflowKindSingleFrame));

    EXPECT_EQ(test::FrameNames(sequence), Names({"a", "b"}));
    EXPECT_EQ(sequence.GetChangedIndices(), changedBefore);
    EXPECT_THAT(log.entries, IsEmpty());
}

TEST(ImageSequenceTest, ImagesNoWorkflowTakesAreRefusedInAnEmptySequence)
{
    ImageSequence sequence;
    SequenceMessageLog log(sequence);
    // The individual-frames workflow takes no in-memory image; the preferred kind falls back to
    // the first workflow that takes every image, here the sequence workflow.
    ASSERT_TRUE(sequence.AppendImages(MemoryFrames({"a"}), WorkflowKindSingleFrame));
    EXPECT_EQ(sequence.GetWorkflow()->GetKind(), WorkflowKindSequence);
    // The left side has to run first, since it makes the attempt and the right side then reads the
    // kind. The check fails only if the call reports success and the kind has really become the
    // single-frame one; the return value alone is left open.
    EXPECT_FALSE(sequence.SetWorkflowKind(WorkflowKindSingleFrame) &&
                 sequence.GetWorkflow()->GetKind() == WorkflowKindSingleFrame);
    EXPECT_EQ(sequence.GetWorkflow()->GetKind(), WorkflowKindSequence);
}

TEST(ImageSequenceTest, RemovingLimitsTheRangeAndReportsBeforeAndAfter)
{
    ImageSequence sequence;
    ASSERT_TRUE(sequence.AppendImages(MemoryFrames({"a", "b", "c", "d", "e"}), WorkflowKindSequence));
    SequenceMessageLog log(sequence);

    // The last index is cut to the end of the list: 2 to 10 becomes 2 to 4 with five frames.
    sequence.RemoveImages(2, 10);

    EXPECT_EQ(test::FrameNames(sequence), Names({"a", "b"}));
    // Removal reports the places the frames had before. With two frames left, indices 2 to 4 no
    // longer exist, so they must not be used to fetch frames after the call.
    EXPECT_THAT(sequence.GetChangedIndices(), ElementsAre(2, 3, 4));
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0].type, AppMsg::FramesRemoving);
    EXPECT_THAT(log.entries[0].changed, ElementsAre(2, 3, 4));
    EXPECT_EQ(log.entries[0].count, 5); // the frames are still there when 2 arrives
    EXPECT_EQ(log.entries[1].type, AppMsg::FramesRemoved);
    EXPECT_EQ(log.entries[1].count, 2);
}

TEST(ImageSequenceTest, RemovingOutsideTheSequenceDoesNothing)
{
    ImageSequence sequence;
    ASSERT_TRUE(sequence.AppendImages(MemoryFrames({"a", "b"}), WorkflowKindSequence));
    SequenceMessageLog log(sequence);
    // A start beyond the end, a negative start and a reversed range. Only the upper end is ever
    // limited: -1 to 1 is refused whole and not cut to 0 to 1. Each refusal also clears the
    // changed indices left by the insertion.
    for (const auto& [first, last] : std::vector<std::pair<int, int>>{{2, 5}, {-1, 1}, {1, 0}}) {
        sequence.RemoveImages(first, last);
        EXPECT_THAT(sequence.GetChangedIndices(), IsEmpty()) << first << ".." << last;
    }
    EXPECT_EQ(sequence.GetCount(), 2);
    EXPECT_THAT(log.entries, IsEmpty());
}

TEST(ImageSequenceTest, ClearingReportsOnlyWhenFramesExistAndKeepsTheWorkflow)
{
    ImageSequence sequence;
    {
        // Kept in its own block so that this log is gone before frames are added and the second
        // log starts empty.
        SequenceMessageLog log(sequence);
        sequence.Clear();
        EXPECT_THAT(log.entries, IsEmpty());
    }
    ASSERT_TRUE(sequence.AppendImages(MemoryFrames({"a", "b"}), WorkflowKindSequence));
    // Moved away from name order so that the return to it in Clear can be seen.
    ASSERT_TRUE(sequence.SetSortOrder(ImageSequence::SortAsAdded));
    SequenceMessageLog log(sequence);

    sequence.Clear();

    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0].type, AppMsg::SequenceClearing);
    // The first notice arrives while both frames are still in place, the last moment at which a
    // subscriber can read them.
    EXPECT_EQ(log.entries[0].count, 2);
    EXPECT_EQ(log.entries[1].type, AppMsg::SequenceCleared);
    EXPECT_EQ(sequence.GetCount(), 0);
    EXPECT_EQ(sequence.GetSortOrder(), ImageSequence::SortByName);
    EXPECT_EQ(sequence.GetWorkflow()->GetKind(), WorkflowKindSequence);
}

TEST(ImageSequenceTest, InsertionOrderIsNeverResortedAndSwitchingBackSortsByName)
{
    ImageSequence sequence;
    ASSERT_TRUE(sequence.SetSortOrder(ImageSequence::SortAsAdded));
    ASSERT_TRUE(sequence.AppendImages(MemoryFrames({"c", "a"}), WorkflowKindSequence));
    ASSERT_TRUE(sequence.AppendImage(MemoryFrame("b"), WorkflowKindNull));
    EXPECT_EQ(test::FrameNames(sequence), Names({"c", "a", "b"}));
    // The new frame stays at the end, index 2, although b would sort before c by name.
    EXPECT_THAT(sequence.GetChangedIndices(), ElementsAre(2));

    SequenceMessageLog log(sequence);
    EXPECT_TRUE(sequence.SetSortOrder(ImageSequence::SortAsAdded)); // unchanged: no message
    EXPECT_THAT(log.entries, IsEmpty());
    ASSERT_TRUE(sequence.SetSortOrder(ImageSequence::SortByName));
    EXPECT_EQ(test::FrameNames(sequence), Names({"a", "b", "c"}));
    EXPECT_EQ(log.Types(), std::vector<int>{AppMsg::SequenceSorted});

    // Switching to insertion order keeps the present order.
    ASSERT_TRUE(sequence.SetSortOrder(ImageSequence::SortAsAdded));
    EXPECT_EQ(test::FrameNames(sequence), Names({"a", "b", "c"}));
    // The second notice comes from the switch back to insertion order. It is sent although no
    // frame moved, so a subscriber may not conclude from it that places have changed.
    EXPECT_EQ(log.Types(), (std::vector<int>{AppMsg::SequenceSorted, AppMsg::SequenceSorted}));
    // The value 3 names none of the orders; it is refused and the present order stays in force.
    EXPECT_FALSE(sequence.SetSortOrder(3));
    EXPECT_EQ(sequence.GetSortOrder(), ImageSequence::SortAsAdded);
}

TEST(ImageSequenceTest, TimeOrderSortsByTimeThenByName)
{
    ImageSequence sequence;
    ASSERT_TRUE(sequence.AppendImages(
        {MemoryFrame("late", 2.0), MemoryFrame("b", 1.0), MemoryFrame("a", 1.0), MemoryFrame("early", 0.0)},
        WorkflowKindSequence));
    // Still in name order, where the time stamps play no part.
    EXPECT_EQ(test::FrameNames(sequence), Names({"a", "b", "early", "late"}));
    ASSERT_TRUE(sequence.SetSortOrder(ImageSequence::SortByTime));
    EXPECT_EQ(test::FrameNames(sequence), Names({"early", "a", "b", "late"}));
    // The arguments are places in the list. Frames 1 and 2 are a and b, both at 1.0 s, so the name
    // decides; this keeps the order definite for equal times.
    EXPECT_TRUE(sequence.CompareImagesByTime(1, 2));
    EXPECT_FALSE(sequence.CompareImagesByTime(2, 1));
    EXPECT_FALSE(sequence.CompareImagesByTime(0, 9)); // a missing frame never precedes

    ASSERT_TRUE(sequence.AppendImage(MemoryFrame("middle", 1.5), WorkflowKindNull));
    // The stamp 1.5 falls between b at 1.0 and late at 2.0, which puts the new frame at index 3.
    EXPECT_EQ(test::FrameNames(sequence), Names({"early", "a", "b", "middle", "late"}));
    EXPECT_THAT(sequence.GetChangedIndices(), ElementsAre(3));
}

TEST(ImageSequenceTest, NearestByTimeWorksOnlyInTimeOrder)
{
    ImageSequence sequence;
    ASSERT_TRUE(sequence.AppendImages({MemoryFrame("a", 0.0), MemoryFrame("b", 1.0), MemoryFrame("c", 3.0)},
                                      WorkflowKindSequence));
    // A start value that no result could give, so the -1 written on failure is visible.
    int index = 7;
    EXPECT_EQ(sequence.FindNearestByTime(CDateTime::FromQDateTime(test::FixtureTime(1.0)), &index), nullptr);
    EXPECT_EQ(index, -1);

    ASSERT_TRUE(sequence.SetSortOrder(ImageSequence::SortByTime));
    // With frames at 0, 1 and 3 s, a search for 1.9 is 0.9 from b and 1.1 from c and gives b. At
    // 2.0 both are 1.0 away and c wins, at 2.1 c is nearer, and 0.4 goes back to a. Times outside
    // the range give the first or last frame, not null.
    struct Case
    {
        double seconds;
        int expected;
    };
    // Before the first, on a frame, nearer the earlier, halfway (the later wins), after the last.
    for (const Case& c : {Case{-5.0, 0}, Case{1.0, 1}, Case{1.9, 1}, Case{2.0, 2}, Case{2.1, 2}, Case{0.4, 0},
                          Case{9.0, 2}}) {
        const CPreloadImage* found =
            sequence.FindNearestByTime(CDateTime::FromQDateTime(test::FixtureTime(c.seconds)), &index);
        EXPECT_EQ(index, c.expected) << c.seconds;
        EXPECT_EQ(found, sequence.GetImage(c.expected)) << c.seconds;
    }
}

TEST(ImageSequenceTest, FramesOfOneTimeStampAreSpreadOverTheGapToTheNext)
{
    ImageSequence sequence;
    ASSERT_TRUE(sequence.AppendImages(
        {MemoryFrame("a", 0.0), MemoryFrame("b", 0.0), MemoryFrame("c", 0.0), MemoryFrame("d", 0.3)},
        WorkflowKindSequence));
    ASSERT_TRUE(sequence.SetSortOrder(ImageSequence::SortByTime));
    // Three frames share 0.0 and the next stamp is 0.3, so the step is 0.3 / 3 = 0.1: a stays at
    // 0.0, b gets 0.1 and c gets 0.2. Frame d is alone on its stamp and keeps it.
    const double expected[] = {0.0, 0.1, 0.2, 0.3};
    for (int index = 0; index < 4; ++index)
        EXPECT_NEAR(SecondsAfterFixture(sequence.GetSpreadImageTime(index)), expected[index], 1e-4) << index;

    // In name order every frame keeps its own time.
    ASSERT_TRUE(sequence.SetSortOrder(ImageSequence::SortByName));
    // Index 2 is frame c, which spreading had put at 0.2; here its own stamp of 0.0 comes back.
    EXPECT_NEAR(SecondsAfterFixture(sequence.GetSpreadImageTime(2)), 0.0, 1e-6);
}

TEST(ImageSequenceTest, ARunAtTheEndIsSpreadByThePrecedingGapOrByFramesOfFortyMilliseconds)
{
    ImageSequence trailing;
    // Spreading works in insertion order too; only name order turns it off.
    ASSERT_TRUE(trailing.SetSortOrder(ImageSequence::SortAsAdded));
    ASSERT_TRUE(trailing.AppendImages({MemoryFrame("a", 0.0), MemoryFrame("b", 0.5), MemoryFrame("c", 0.5)},
                                      WorkflowKindSequence));
    // The run b, c follows a gap of 0.5 s: c is spread by n x 0.5 s over n = 2 frames.
    EXPECT_NEAR(SecondsAfterFixture(trailing.GetSpreadImageTime(2)), 1.0, 1e-4);

    ImageSequence whole;
    ASSERT_TRUE(whole.SetSortOrder(ImageSequence::SortAsAdded));
    ASSERT_TRUE(whole.AppendImages(MemoryFrames({"a", "b", "c"}), WorkflowKindSequence));
    // All three frames share one stamp, so there is no gap on either side to measure. Each frame
    // is then put 40 ms after the one before: 1 x 0.04 and 2 x 0.04.
    EXPECT_NEAR(SecondsAfterFixture(whole.GetSpreadImageTime(1)), 0.04, 1e-4);
    EXPECT_NEAR(SecondsAfterFixture(whole.GetSpreadImageTime(2)), 0.08, 1e-4);
}

TEST(ImageSequenceTest, FrameRateComesFromTimeStampsInTimeOrderOnly)
{
    ImageSequence single;
    ASSERT_TRUE(single.AppendImage(MemoryFrame("a"), WorkflowKindSequence));
    ASSERT_TRUE(single.SetSortOrder(ImageSequence::SortByTime));
    // One frame has no gap to measure even in time order, so the fixed rate of 15 is given.
    EXPECT_DOUBLE_EQ(single.EstimateFrameRate(), 15.0);

    ImageSequence five;
    for (int index = 0; index < 5; ++index)
        ASSERT_TRUE(five.AppendImage(MemoryFrame(QByteArray::number(index).constData(), 0.1 * index),
                                     WorkflowKindSequence));
    // The names 0 to 4 follow the times, so both orders list the frames alike. The fixed rate here
    // comes from the order setting alone.
    EXPECT_DOUBLE_EQ(five.EstimateFrameRate(), 15.0); // name order
    ASSERT_TRUE(five.SetSortOrder(ImageSequence::SortByTime));
    // Gaps of 0.1 s give 1 / 0.1 = 10 frames a second.
    EXPECT_NEAR(five.EstimateFrameRate(), 10.0, 1e-3);

    // One outlying gap does not move the median.
    ImageSequence gap;
    // Time order is set before filling. By name, "10" would sort before "2" and mix up the times.
    ASSERT_TRUE(gap.SetSortOrder(ImageSequence::SortByTime));
    // Forty frames make 39 gaps: 38 of 0.04 s and one of 60.04 s between frames 19 and 20. The
    // median is 0.04 s, or 25 frames a second, whereas the mean of about 1.58 s would give less
    // than one.
    for (int index = 0; index < 40; ++index) {
        const double seconds = index * 0.04 + (index >= 20 ? 60.0 : 0.0);
        ASSERT_TRUE(gap.AppendImage(MemoryFrame(QByteArray::number(index).constData(), seconds),
                                    WorkflowKindSequence));
    }
    EXPECT_NEAR(gap.EstimateFrameRate(), 25.0, 0.01);
}

TEST(ImageSequenceTest, ReplacingPutsTheNewFrameInPlaceOrRestoresTheOldOne)
{
    ImageSequence sequence;
    ASSERT_TRUE(sequence.AppendImages(MemoryFrames({"a", "m", "z"}), WorkflowKindSequence));
    // Fetched before the call, since index 1 holds another frame afterwards and the result is
    // compared with this one.
    const CPreloadImagePtr old(sequence.GetImage(1));

    const CPreloadImagePtr replacement = MemoryFrame("y");
    EXPECT_EQ(sequence.ReplaceImage(1, replacement), old);
    // The name y still sorts between a and z, so the new frame keeps index 1.
    EXPECT_EQ(test::FrameNames(sequence), Names({"a", "y", "z"}));
    ASSERT_THAT(sequence.GetChangedIndices(), ElementsAre(1));

    // An index past the end and a null frame both give null and leave the sequence untouched.
    EXPECT_EQ(sequence.ReplaceImage(5, MemoryFrame("q")), nullptr);
    EXPECT_EQ(sequence.ReplaceImage(2, nullptr), nullptr);
    EXPECT_EQ(test::FrameNames(sequence), Names({"a", "y", "z"}));
}

TEST(ImageSequenceTest, NamesCompareExactlyAndKnownImagesAreDropped)
{
    ImageSequence sequence;
    ASSERT_TRUE(sequence.AppendImages(MemoryFrames({"/data/A.irt", "/data/b.irt"}), WorkflowKindSequence));
    int index = 9;
    EXPECT_EQ(sequence.FindImageByName("/data/b.irt", &index), sequence.GetImage(1));
    EXPECT_EQ(index, 1);
    // Differs from the stored name only in the case of one letter, which is enough not to match;
    // the index is set back to -1.
    EXPECT_EQ(sequence.FindImageByName("/data/a.irt", &index), nullptr);
    EXPECT_EQ(index, -1);

    CPreloadImageList candidates = MemoryFrames({"/data/A.irt", "/data/a.irt", "/data/c.irt"});
    // Works on the caller's list in place. Only the exact match is taken out, and the others keep
    // their order.
    sequence.RemoveKnownImages(candidates);
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0]->GetPath(), "/data/a.irt");
    EXPECT_EQ(candidates[1]->GetPath(), "/data/c.irt");
}

// Makes lifetimes visible: the shared counter rises with each object made and falls with each one
// destroyed, so its value tells when the last reference was dropped. The counter is held by
// pointer and must outlive the objects.
class CountedData : public IRefCounterT<CRefCountMultiThreadModel>
{
public:
    explicit CountedData(int* alive) : m_alive(alive) { ++*m_alive; }
    ~CountedData() override { --*m_alive; }

private:
    int* m_alive;
};

TEST(ImageSequenceTest, DataSlotsAreHandedOutFrom101AndLiveWithTheirFrames)
{
    ImageSequence sequence;
    EXPECT_EQ(sequence.AllocateDataSlot(), 101);
    EXPECT_EQ(sequence.AllocateDataSlot(), 102);
    ASSERT_TRUE(sequence.AppendImages(MemoryFrames({"a", "b", "c"}), WorkflowKindSequence));

    int alive = 0;
    // Slot 1 was never handed out and can be used all the same. Three slots on three frames make
    // nine objects.
    for (int slot : {1, 101, 102}) {
        for (int index = 0; index < 3; ++index)
            sequence.SetFrameData(index, slot, CRefcountPtr<IRefCounterBase>(new CountedData(&alive)));
    }
    // Nothing takes this object in, so it dies with its temporary pointer and the count stays at
    // nine.
    sequence.SetFrameData(3, 101, CRefcountPtr<IRefCounterBase>(new CountedData(&alive))); // no frame 3
    EXPECT_EQ(alive, 9);
    EXPECT_TRUE(sequence.GetFrameData(0, 101));
    EXPECT_EQ(sequence.GetFrameData(3, 101), nullptr);
    EXPECT_EQ(sequence.GetFrameData(0, 150), nullptr);

    // Empties one slot in all three frames, 9 - 3 = 6, and leaves the other slots alone.
    sequence.ClearDataSlot(101);
    EXPECT_EQ(alive, 6);
    EXPECT_EQ(sequence.GetFrameData(1, 101), nullptr);
    EXPECT_TRUE(sequence.GetFrameData(1, 102));
    EXPECT_TRUE(sequence.GetFrameData(1, 1));

    // Frame 0 still has data in slots 1 and 102, and both objects go with it: 6 - 2 = 4.
    sequence.RemoveImages(0, 0);
    EXPECT_EQ(alive, 4);
    // Also releases the remaining objects while `alive` still exists; it is declared after the
    // sequence and so ends before it.
    sequence.Clear();
    EXPECT_EQ(alive, 0);
}

// Keeps texts and percentages in order of arrival, in two separate lists. A test can therefore
// tell whether a wait was begun and how it progressed, but not how the two kinds of call were
// interleaved.
class RecordingIndicator : public SequenceWaitIndicator
{
public:
    void BeginWait(const CString& text) override { texts.push_back(text); }
    void UpdateWait(int percent) override { percents.push_back(percent); }
    std::vector<CString> texts;
    std::vector<int> percents;
};

TEST(ImageSequenceTest, LongOrderChecksShowBufferingProgressEndingAtHundred)
{
    // The indicator is shared through static calls, so the present one is kept and installed again
    // at the end.
    const std::shared_ptr<SequenceWaitIndicator> installed = SequenceWaitIndicator::Current();
    auto indicator = std::make_shared<RecordingIndicator>();
    SequenceWaitIndicator::Install(indicator);
    ImageSequence sequence;
    CPreloadImageList frames;
    // Counting from 1000 gives every name four digits, so name order and number order agree.
    for (int index = 0; index < 150; ++index)
        frames.push_back(MemoryFrame(QByteArray::number(1000 + index).constData()));
    ASSERT_TRUE(sequence.AppendImages(frames, WorkflowKindSequence));
    // Inserting the frames checks their order as well; what that recorded is dropped so that only
    // the direct call below counts.
    indicator->texts.clear();
    indicator->percents.clear();

    EXPECT_TRUE(sequence.IsSortedByName(0, 150));
    ASSERT_EQ(indicator->texts.size(), 1u);
    EXPECT_EQ(indicator->texts[0], "Buffering");
    ASSERT_FALSE(indicator->percents.empty());
    EXPECT_EQ(indicator->percents.front(), 0);
    EXPECT_EQ(indicator->percents.back(), 100);
    EXPECT_TRUE(std::is_sorted(indicator->percents.begin(), indicator->percents.end()));

    // Short walks show nothing.
    indicator->percents.clear();
    // The second argument is the end of the walk: 100 frames stay silent where 150 showed
    // progress.
    EXPECT_TRUE(sequence.IsSortedByName(0, 100));
    EXPECT_THAT(indicator->percents, IsEmpty());

    // A walk that stops at its first pair still ends at 100.
    ASSERT_TRUE(sequence.SetSortOrder(ImageSequence::SortAsAdded));
    ASSERT_TRUE(sequence.InsertImages(1, MemoryFrames({"0"}), WorkflowKindNull));
    // Insertion order keeps "0" at index 1, behind "1000", which makes the very first pair wrong.
    // In name order it would have moved to the front.
    ASSERT_EQ(sequence.GetImageName(1), "0");
    indicator->percents.clear();
    EXPECT_FALSE(sequence.IsSortedByName(0, 151));
    EXPECT_THAT(indicator->percents, ElementsAre(0, 100));
    SequenceWaitIndicator::Install(installed);
}

// The opening road's wait box, recording what it is told.
class RecordingWaitBox : public ImageOpeningWaitBox
{
public:
    // Takes the record by reference because the box itself is handed over to the ImageOpening,
    // while the test has to read the record afterwards.
    explicit RecordingWaitBox(RecordingIndicator& record) : m_record(record) {}
    void BeginWait(const CString& text) override { m_record.BeginWait(text); }
    bool UpdateWait(int percent) override
    {
        m_record.UpdateWait(percent);
        return true;
    }

private:
    RecordingIndicator& m_record;
};

TEST(ImageSequenceTest, TheDocumentLayerShowsLongChecksInTheOpeningWaitBox)
{
    CApplicationMode mode;
    ImageOpening opening(mode, nullptr);
    RecordingIndicator record;
    opening.SetWaitBox(std::make_unique<RecordingWaitBox>(record));
    // No indicator is installed in this test, so the progress has to reach the wait box through
    // the opening that is current.
    ImageOpening::SetCurrent(&opening);
    CPreloadImageList frames;
    for (int index = 0; index < 150; ++index)
        frames.push_back(MemoryFrame(QByteArray::number(1000 + index).constData()));
    ImageSequence sequence;
    ASSERT_TRUE(sequence.AppendImages(frames, WorkflowKindSequence));
    // Withdrawn because SetCurrent was given the address of a local object; it also prepares the
    // check below without an opening.
    ImageOpening::SetCurrent(nullptr);
    ASSERT_EQ(record.texts.size(), 1u);
    EXPECT_EQ(record.texts[0], "Buffering");
    ASSERT_FALSE(record.percents.empty());
    EXPECT_EQ(record.percents.front(), 0);
    EXPECT_EQ(record.percents.back(), 100);

    // Without an opening road nothing is shown, and nothing fails.
    record.percents.clear();
    EXPECT_TRUE(sequence.IsSortedByName(0, 150));
    EXPECT_THAT(record.percents, IsEmpty());
}

TEST(ImageSequenceTest, DefaultSortOrderIsReadFromTheProfileWithinRange)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The profile path is shared static state, so it is remembered here and put back at the end.
    const QString previousProfile = WinAppRegistry::GetProfilePath();
    WinAppRegistry::SetProfilePath(folder.filePath("profile.ini"));
    // The folder is new and holds no profile yet, so this reads the order used when nothing is
    // stored.
    EXPECT_EQ(ImageSequence::ReadDefaultSortOrder(), ImageSequence::SortByName);
    ASSERT_TRUE(ImageSequence::WriteDefaultSortOrder(ImageSequence::SortByTime));
    EXPECT_EQ(ImageSequence::ReadDefaultSortOrder(), ImageSequence::SortByTime);
    // Reads the stored number directly: time order is written as 1, and -1 would mean the entry is
    // absent.
    EXPECT_EQ(WinAppRegistry("CONFIG").GetInt("DefaultSequenceSortOrder", -1), 1);
    EXPECT_FALSE(ImageSequence::WriteDefaultSortOrder(5));
    // The writing side refuses numbers out of range, so 9 is stored behind its back to reach the
    // range check on the reading side.
    ASSERT_TRUE(WinAppRegistry("CONFIG").SetInt("DefaultSequenceSortOrder", 9));
    EXPECT_EQ(ImageSequence::ReadDefaultSortOrder(), ImageSequence::SortByName);
    WinAppRegistry::SetProfilePath(previousProfile);
}

} // namespace
} // namespace tessaro
