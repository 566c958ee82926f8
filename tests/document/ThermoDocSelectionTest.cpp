// The document's frame selection: the fixed order of bus messages when a frame is entered and
// left, index clamping, the re-entrance guard, frames that cannot be read, the full recompute of
// a changed layout, live and outside images, and loading images into the sequence.
#include "ThermoDocTestSupport.h"

#include "common/QtPrinters.h"
#include "document/CCollection.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "document/ThermoPicture.h"
#include "filters/AnaFilterList.h"
#include "filters/AnaFilterTempOffset.h"
#include "filters/FilterClassTable.h"
#include "platform/norvaly/CNorvalySqManager.h"
#include "platform/norvaly/WholeFrameComputations.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace tessaro {
namespace {

using test::DocMessageLog;
using test::MemoryFrame;
using test::MemoryFrames;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Frames "a", "b", "c" in the sequence workflow.
void AppendThreeFrames(ThermoDoc& document)
{
    // A failed ASSERT leaves only this helper, not the calling test, which then runs on with an
    // empty sequence and fails at its own selection.
    ASSERT_TRUE(
        document.GetImageSequence().AppendImages(MemoryFrames({"a", "b", "c"}), WorkflowKindSequence));
}

TEST(ThermoDocTest, WithoutImageShowsThePlaceholderAndIsTheOneDocument)
{
    {
        // The inner block ends the document's life before the last check, which expects the global
        // instance to be null again after the destructor.
        ThermoDoc document;
        EXPECT_EQ(GetThermoDocInstance(), &document);
        ASSERT_NE(document.GetPicture(), nullptr);
        EXPECT_EQ(document.GetCurrentFrame(), -1);
        EXPECT_TRUE(document.IsPlaceholderImage());
        EXPECT_EQ(document.GetPreloadImage(true), nullptr);

        document.UpdateTitle(nullptr);
        EXPECT_EQ(document.GetTitle(), CString("Empty - [Image]"));

        DocMessageLog log(document);
        // An empty sequence has no index to clamp to, so the selection fails, and it does so
        // before any message is sent.
        EXPECT_FALSE(document.SelectFrame(0));
        EXPECT_THAT(log.entries, IsEmpty());
    }
    EXPECT_EQ(GetThermoDocInstance(), nullptr);
}

TEST(ThermoDocTest, EnteringAndLeavingFramesSendsTheFixedMessageOrder)
{
    ThermoDoc document;
    AppendThreeFrames(document);
    // Subscribed after the frames were appended, so the messages of the insertion are not in the
    // log.
    DocMessageLog log(document);

    // Setting up a new content: no leave notice, the content stays new.
    ASSERT_TRUE(document.SelectFrameNoLeave(0));
    EXPECT_THAT(log.Types(),
                ElementsAre(AppMsg::ContentLoading, AppMsg::ContentLoaded, AppMsg::CurrentPictureChanged,
                            AppMsg::NewCurrentPicture, AppMsg::CurrentFrameIndexChanged));
    // SelectFrameNoLeave sends the content messages but leaves the content marked as new. That is
    // why the next selection sends ContentLoading and ContentLoaded once more.
    EXPECT_TRUE(document.IsContentNew());
    EXPECT_EQ(log.entries.back().param, 0);

    // The first real selection leaves the frame and loads the content's stored data.
    log.Clear();
    ASSERT_TRUE(document.SelectFrame(1));
    EXPECT_THAT(log.Types(), ElementsAre(AppMsg::FrameLeaving, AppMsg::FrameLeft, AppMsg::ContentLoading,
                                         AppMsg::ContentLoaded, AppMsg::CurrentPictureChanged,
                                         AppMsg::NewCurrentPicture, AppMsg::CurrentFrameIndexChanged));
    // From here on the content messages stay away, as the next selection shows: five messages
    // instead of seven.
    EXPECT_FALSE(document.IsContentNew());
    EXPECT_EQ(log.entries.back().param, 1);

    // Later selections: leave, then the picture messages.
    log.Clear();
    ASSERT_TRUE(document.SelectFrame(2));
    EXPECT_THAT(log.Types(),
                ElementsAre(AppMsg::FrameLeaving, AppMsg::FrameLeft, AppMsg::CurrentPictureChanged,
                            AppMsg::NewCurrentPicture, AppMsg::CurrentFrameIndexChanged));
    // Index 3 is NewCurrentPicture in the order just checked: FrameLeaving 0, FrameLeft 1,
    // CurrentPictureChanged 2, NewCurrentPicture 3. If the order changes, this index has to change
    // with it.
    EXPECT_EQ(log.entries[3].param, 0); // not live
    EXPECT_EQ(log.entries.back().param, 2);
    EXPECT_EQ(document.GetCurrentFrame(), 2);
    // The document hands out the very object held by the sequence, not a copy; the pointers are
    // compared.
    EXPECT_EQ(document.GetPreloadImage(), document.GetImageSequence().GetImage(2));
    EXPECT_EQ(document.GetTitle(), CString("c - [Image]"));
    EXPECT_FALSE(document.IsPlaceholderImage());

    // No leave notice on SelectFrameNoLeave, even with a current frame.
    log.Clear();
    ASSERT_TRUE(document.SelectFrameNoLeave(0));
    EXPECT_EQ(log.Count(AppMsg::FrameLeaving), 0);
    EXPECT_EQ(log.Count(AppMsg::FrameLeft), 0);
}

TEST(ThermoDocTest, TheCurrentIndexIsMinusOneOnceTheFrameIsLeft)
{
    ThermoDoc document;
    AppendThreeFrames(document);
    // This selection uses up the new content before the probe exists, so the selection it observes
    // sends no ContentLoading.
    ASSERT_TRUE(document.SelectFrame(1));

    // A subscriber sees the index of the frame left until AppMsg::FrameLeft has been delivered.
    struct Probe : AppMessageSubscriber
    {
        explicit Probe(ThermoDoc& d) : AppMessageSubscriber(AppMessageList::Normal), document(d)
        {
            SetEnabled(1);
        }
        void OnAppMessage(const AppMessage& message) override
        {
            // Reads the index while the message is being delivered, since after SelectFrame has
            // returned only the final index could be seen.
            if (message.type == AppMsg::FrameLeaving)
                atLeaving = document.GetCurrentFrame();
            if (message.type == AppMsg::ContentLoading || message.type == AppMsg::CurrentPictureChanged)
                afterLeft.push_back(document.GetCurrentFrame());
        }
        ThermoDoc& document;
        // Starts at -2, which is neither a frame index nor the -1 for no frame, so a handler that
        // never ran cannot be taken for a result.
        int atLeaving = -2;
        std::vector<int> afterLeft;
    } probe(document);

    ASSERT_TRUE(document.SelectFrame(2));
    EXPECT_EQ(probe.atLeaving, 1);
    // By the picture messages the new index is set.
    EXPECT_THAT(probe.afterLeft, ElementsAre(2));
}

struct ClampCase
{
    int requested;
    int selected;
};

class ThermoDocClampTest : public ::testing::TestWithParam<ClampCase>
{};

// A request outside the range is not an error: the selection succeeds and takes the nearest frame.
TEST_P(ThermoDocClampTest, IndicesOutsideTheSequenceAreClamped)
{
    ThermoDoc document;
    AppendThreeFrames(document);
    ASSERT_TRUE(document.SelectFrame(GetParam().requested));
    EXPECT_EQ(document.GetCurrentFrame(), GetParam().selected);
}

// With three frames the valid indices are 0 to 2, so 1000 becomes 2 and -5 becomes 0, while 1 is
// kept.
INSTANTIATE_TEST_SUITE_P(Indices, ThermoDocClampTest,
                         ::testing::Values(ClampCase{1000, 2}, ClampCase{-5, 0}, ClampCase{1, 1}));

TEST(ThermoDocTest, ASelectionFromAHandlerOfTheRunningSelectionIsRefused)
{
    ThermoDoc document;
    AppendThreeFrames(document);

    struct Reentrant : AppMessageSubscriber
    {
        explicit Reentrant(ThermoDoc& d) : AppMessageSubscriber(AppMessageList::Normal), document(d)
        {
            SetEnabled(1);
        }
        void OnAppMessage(const AppMessage& message) override
        {
            // CurrentFrameIndexChanged is sent while SelectFrame(2) is still running, so both
            // calls below are nested in it. The check for empty results keeps later messages of
            // this kind from repeating the attempt.
            if (message.type == AppMsg::CurrentFrameIndexChanged && results.empty()) {
                results.push_back(document.SelectFrame(0));
                results.push_back(document.ShowLiveImage(MemoryFrame("live"), 1));
            }
        }
        ThermoDoc& document;
        std::vector<bool> results;
    } reentrant(document);

    ASSERT_TRUE(document.SelectFrame(2));
    // Both ways of changing the picture are refused, the selection by index and the live image.
    EXPECT_THAT(reentrant.results, ElementsAre(false, false));
    EXPECT_EQ(document.GetCurrentFrame(), 2);
    // The guard must be released once the outer selection ends, or each later selection would be
    // refused.
    EXPECT_FALSE(document.IsBusy());
}

TEST(ThermoDocTest, AFrameThatCannotBeReadFailsTheSelectionAndStaysInTheSequence)
{
    // Created before the document, so that warnings from its whole life are recorded; exactly one
    // is expected below.
    test::LogRecorder recorder;
    ThermoDoc document;
    CPreloadImageList frames{MemoryFrame("a"), CPreloadImagePtr(new test::UnreadableFrame("b")),
                             MemoryFrame("c")};
    ASSERT_TRUE(document.GetImageSequence().AppendImages(frames, WorkflowKindSequence));
    ASSERT_TRUE(document.SelectFrame(0));
    DocMessageLog log(document);

    EXPECT_FALSE(document.SelectFrame(1));

    EXPECT_EQ(document.GetImageSequence().GetCount(), 3);
    // The document stays on the frame it had. As the log is empty too, the frame must be read
    // before the old one is left: with FrameLeaving sent first, subscribers would have been told
    // of a change that never came.
    EXPECT_EQ(document.GetCurrentFrame(), 0);
    EXPECT_EQ(document.GetImageSourceName(), CString("a"));
    EXPECT_THAT(log.entries, IsEmpty());
    ASSERT_EQ(recorder.warnings.size(), 1u);
    EXPECT_TRUE(recorder.warnings[0].toQString().contains("b"));
    // The frames after it are still reached.
    ASSERT_TRUE(document.SelectFrame(2));
    EXPECT_EQ(document.GetImageSourceName(), CString("c"));
}

TEST(ThermoDocTest, ADamagedFrameOfASequenceFileNeverShortensTheSequence)
{
    QTemporaryDir folder;
    // Writes five frames of constant temperature, 20 degrees for index 0 up to 24 for index 4.
    const CString path = test::WriteSequenceFile(
        QDir(folder.path()), QStringLiteral("damaged.irs"), test::FrameSequence(5, [](int index) {
            return test::RawImageOfTemperatures(4, 3, test::Constant(20.0 + index));
        }));
    test::DamageSequenceFrame(path, 2);
    CPreloadImageList frames;
    // The damaged frame is still listed when the file is opened, as the count of 5 below shows;
    // the damage appears only when that frame is selected.
    for (const auto& frame : CNorvalySqManager::OpenFrames(path))
        frames.push_back(CPreloadImagePtr(frame));
    ThermoDoc document;
    ASSERT_TRUE(document.GetImageSequence().AppendImages(frames, WorkflowKindSequence));
    ASSERT_TRUE(document.SelectFrame(1));

    // The second round repeats the failed selection: a frame that failed once must neither be
    // dropped nor be accepted on the next attempt.
    for (int round = 0; round < 2; ++round) {
        EXPECT_FALSE(document.SelectFrame(2));
        EXPECT_EQ(document.GetImageSequence().GetCount(), 5);
        EXPECT_EQ(document.GetCurrentFrame(), 1);
    }
    // Frames on both sides of the damaged one are reached, 4 and 3 behind it and 0 before it, so
    // its place in the sequence is kept and the other indices do not shift.
    for (const int readable : {4, 3, 0}) {
        EXPECT_TRUE(document.SelectFrame(readable)) << readable;
        EXPECT_EQ(document.GetCurrentFrame(), readable);
    }
    EXPECT_EQ(document.GetImageSequence().GetCount(), 5);
}

TEST(ThermoDocTest, ASingleFrameThatCannotBeReadStaysAndTheSelectionFails)
{
    ThermoDoc document;
    ASSERT_TRUE(document.GetImageSequence().AppendImages(
        {CPreloadImagePtr(new test::UnreadableFrame("only"))}, WorkflowKindSequence));
    DocMessageLog log(document);

    EXPECT_FALSE(document.SelectFrame(0));
    EXPECT_EQ(document.GetImageSequence().GetCount(), 1);
    // Nothing was selected before, so the index stays at -1; the failed frame must not become
    // current merely because it is the only one.
    EXPECT_EQ(document.GetCurrentFrame(), -1);
    EXPECT_THAT(log.entries, IsEmpty());
}

TEST(ThermoDocTest, AFrameOfAnotherLayoutIsRecomputedEvenWhenALiveSelectionAsksForLess)
{
    ThermoDoc document;
    CPreloadImageList frames{test::SizedFrame("a-small", 4, 3), test::SizedFrame("b-same", 4, 3),
                             test::SizedFrame("c-large", 8, 6)};
    ASSERT_TRUE(document.GetImageSequence().AppendImages(frames, WorkflowKindSequence));
    ASSERT_TRUE(document.SelectFrame(0));
    DocMessageLog log(document);

    // Same layout, no recompute asked: shown as it is, no NewCurrentPicture.
    ASSERT_TRUE(document.SelectFrameLive(1, 0));
    EXPECT_EQ(log.Count(AppMsg::NewCurrentPicture), 0);
    EXPECT_FALSE(document.IsMeasurementUpToDate());
    EXPECT_TRUE(document.IsLiveDisplay());

    log.Clear();
    // Again 0 is asked for, but the layout changes from 4 by 3 to 8 by 6. Values measured for the
    // old size cannot be kept, so the full recompute runs regardless of the argument.
    ASSERT_TRUE(document.SelectFrameLive(2, 0));
    ASSERT_EQ(log.Count(AppMsg::NewCurrentPicture), 1);
    EXPECT_TRUE(document.IsMeasurementUpToDate());
    // The count above is asserted to be 1, so exactly one entry reaches the check inside.
    for (const DocMessageLog::Entry& entry : log.entries) {
        if (entry.type == AppMsg::NewCurrentPicture) {
            EXPECT_EQ(entry.param, 1); // live
        }
    }
}

TEST(ThermoDocTest, ALiveImageIsShownOutsideTheSequence)
{
    ThermoDoc document;
    AppendThreeFrames(document);
    ASSERT_TRUE(document.SelectFrame(1));
    DocMessageLog log(document);

    CPreloadImagePtr live = MemoryFrame("camera");
    ASSERT_TRUE(document.ShowLiveImage(live, 1));

    EXPECT_EQ(document.GetCurrentFrame(), -1);
    // With false only a frame of the sequence is returned, with true the outside image as well.
    // Callers that need the image actually shown have to pass true.
    EXPECT_EQ(document.GetPreloadImage(false), nullptr);
    EXPECT_EQ(document.GetPreloadImage(true), live.Get());
    // True although an image is on display, so this does not tell whether there is anything to
    // see: a live image outside the sequence counts as the placeholder here.
    EXPECT_TRUE(document.IsPlaceholderImage());
    EXPECT_EQ(document.GetImageSequence().GetCount(), 3);
    EXPECT_THAT(log.Types(),
                ElementsAre(AppMsg::FrameLeaving, AppMsg::FrameLeft, AppMsg::CurrentPictureChanged,
                            AppMsg::NewCurrentPicture, AppMsg::CurrentFrameIndexChanged));
    EXPECT_EQ(log.entries.back().param, -1);

    // An image that cannot be read changes nothing.
    log.Clear();
    // The refused image leaves the earlier live image in place and sends no message, just like a
    // sequence frame that cannot be read.
    EXPECT_FALSE(document.ShowLiveImage(CPreloadImagePtr(new test::UnreadableFrame("bad")), 1));
    EXPECT_EQ(document.GetPreloadImage(true), live.Get());
    EXPECT_THAT(log.entries, IsEmpty());
}

TEST(ThermoDocTest, ALiveFrameComputesItsTemperaturesOnce)
{
    // Each frame has the same temperature in all its pixels, so looking at a single pixel is
    // enough to tell which frame the arrays belong to.
    const auto frameOf = [](double celsius) {
        return test::InMemoryFrame("live", test::RawImageOfTemperatures(16, 12, test::Constant(celsius)));
    };
    ThermoDoc document;
    ASSERT_TRUE(document.GetImageSequence().AppendImages({frameOf(20.0), frameOf(21.0), frameOf(22.0)},
                                                         WorkflowKindSequence));
    // The first frame sets the document's correction parameters.
    ASSERT_TRUE(document.SelectFrame(0));

    struct Case
    {
        bool outside; // shown outside the sequence, else a sequence frame selected live
        int full;     // 1: measured; 0: only shown
        double celsius;
    };
    const Case cases[] = {
        {false, 1, 21.0}, {false, 0, 22.0}, {false, 1, 20.0}, {true, 1, 23.0}, {true, 0, 24.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "outside " << c.outside << " full " << c.full);
        // The counter is shared and keeps running, so only the difference across one call says
        // anything.
        const std::uint64_t before = WholeFrameComputations::Get();
        // For sequence frames the index follows from the temperature: 21.0 gives 1, 22.0 gives 2
        // and 20.0 gives 0. The outside cases use 23 and 24 degrees, which no sequence frame has,
        // so an old picture cannot pass for the new one.
        ASSERT_TRUE(c.outside ? document.ShowLiveImage(frameOf(c.celsius), c.full)
                              : document.SelectFrameLive(int(c.celsius - 20.0), c.full));
        // One computation has to fill both the working and the result array, whether the frame is
        // measured or only shown.
        EXPECT_EQ(WholeFrameComputations::Get() - before, 1u);
        const CThermo* thermo = document.GetThermo();
        ASSERT_TRUE(thermo->HasWorkingArray() && thermo->HasResultArray());
        // Index 17 in a picture 16 pixels wide is the second pixel of the second row, away from
        // the border.
        EXPECT_NEAR(thermo->GetResultArray()[17], c.celsius, 0.05);
        EXPECT_NEAR(thermo->GetWorkingArray()[17], c.celsius, 0.05);
    }
}

TEST(ThermoDocTest, ResettingAnEmptyCollectionRecomputesNothing)
{
    const auto frameOf = [](double celsius) {
        return test::InMemoryFrame("live", test::RawImageOfTemperatures(16, 12, test::Constant(celsius)));
    };
    ThermoDoc document;
    ASSERT_TRUE(
        document.GetImageSequence().AppendImages({frameOf(20.0), frameOf(21.0)}, WorkflowKindSequence));
    ASSERT_TRUE(document.SelectFrame(0));
    // A frame only shown leaves the measurements due: a recompute would measure them now.
    ASSERT_TRUE(document.SelectFrameLive(1, 0));
    ASSERT_FALSE(document.IsMeasurementUpToDate());
    // Done before the counter is read, so whatever removing the filters computes is not charged to
    // the reset.
    document.GetFilters().RemoveAll();

    const std::uint64_t before = WholeFrameComputations::Get();
    document.GetCollection().Reset();
    EXPECT_EQ(WholeFrameComputations::Get() - before, 0u);
    // Still due after the reset: had the reset recomputed anything, the measurements would have
    // been brought up to date.
    EXPECT_FALSE(document.IsMeasurementUpToDate());
    EXPECT_NEAR(document.GetThermo()->GetResultArray()[17], 21.0, 0.05);
}

// Live frames whose pictures get their arrays as storage first (the filter run writes them), or
// take over the storage an earlier frame's picture left (frames of many pixels), hold, frame after
// frame, the values a fresh computation of each frame gives: nothing of an earlier frame of
// another content or size, and no entry left unwritten.
TEST(ThermoDocTest, LiveFramesHoldTheValuesOfAFreshComputation)
{
    const auto frameOf = [](int width, int height, const test::PixelValues& celsius) {
        return test::InMemoryFrame("live", test::RawImageOfTemperatures(width, height, celsius));
    };
    // Large enough for the arrays to be handed on from picture to picture.
    const int width = 320;
    // 320 by 240 gives 76800 pixels per array.
    const int height = 240;
    const test::PixelValues hotSpot = test::WithHotSpot(test::Constant(21.0), 50, 40, 80.0, 20);
    const test::PixelValues gradient = test::HorizontalGradient(-10.0, 140.0, width);
    ThermoDoc document;
    ASSERT_TRUE(document.GetImageSequence().AppendImages({frameOf(width, height, test::Constant(20.0)),
                                                          frameOf(width, height, hotSpot),
                                                          frameOf(width, height, gradient)},
                                                         WorkflowKindSequence));
    ASSERT_TRUE(document.SelectFrame(0));

    struct Case
    {
        int index; // the sequence frame selected live; -1: `outside` shown outside the sequence
        int full;  // 1: measured; 0: only shown
        CPreloadImagePtr outside;
    };
    // The order matters, as each case may inherit storage from the one before. The sizes go from
    // 76800 pixels up to 80000 (400 by 200), back again, and down to 35 (7 by 5), with constant,
    // hot-spot and gradient contents in turn. An entry left unwritten would then hold a visibly
    // different earlier value.
    const Case cases[] = {
        {1, 1, {}},
        {2, 1, {}},
        {-1, 1, frameOf(400, 200, test::HorizontalGradient(300.0, -20.0, 400))},
        {-1, 1, frameOf(width, height, test::Constant(35.0))},
        {1, 0, {}},
        {-1, 0, frameOf(7, 5, test::WithHotSpot(test::Constant(0.0), 3, 2, 500.0))},
        {2, 1, {}},
        {-1, 1, frameOf(width, height, hotSpot)},
        {0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.index << " full " << c.full);
        // A null outside pointer selects the sequence frame; the index -1 of the outside cases is
        // therefore never used as an index.
        ASSERT_TRUE(c.outside ? document.ShowLiveImage(c.outside, c.full)
                              : document.SelectFrameLive(c.index, c.full));
        const CPreloadImagePtr shown =
            c.outside ? c.outside : CPreloadImagePtr(document.GetImageSequence().GetImage(c.index));
        // The frame's values under its own correction, which all these frames share with the
        // document's: computed from nothing but the frame.
        const CThermoPtr fresh = shown->GetThermo()->Clone(false, false);
        ASSERT_TRUE(fresh->AllocTemps(true, true));
        const CThermo* thermo = document.GetThermo();
        // The sizes must agree before the arrays are compared: the pixel count below comes from
        // the fresh image, and std::mismatch would read past the end of a smaller array.
        ASSERT_EQ(thermo->GetWidth(), fresh->GetWidth());
        ASSERT_EQ(thermo->GetHeight(), fresh->GetHeight());
        ASSERT_TRUE(thermo->HasWorkingArray() && thermo->HasResultArray());
        const auto pixels = std::size_t(fresh->PixelCount());
        for (const auto& [array, expected] : {std::pair{thermo->GetWorkingArray(), fresh->GetWorkingArray()},
                                              std::pair{thermo->GetResultArray(), fresh->GetResultArray()}}) {
            // Compares for exact equality, without the tolerance used elsewhere, since both sides
            // result from the same computation on the same frame.
            const auto [at, _] = std::mismatch(array, array + pixels, expected);
            // The message text is evaluated only on failure, when the iterator points at a real
            // pixel; on success it stands at the end and must not be dereferenced.
            EXPECT_EQ(at, array + pixels)
                << "pixel " << (at - array) << ": " << *at << " against " << expected[at - array];
        }
    }
}

// A live or played frame shown between recomputes still shows the image filters: a filtered image
// never alternates with raw frames. Its measurements wait for the next recompute.
TEST(ThermoDocTest, AFrameShownBetweenRecomputesShowsTheImageFilters)
{
    const auto frameOf = [](double celsius) {
        return test::InMemoryFrame("live", test::RawImageOfTemperatures(16, 12, test::Constant(celsius)));
    };
    ThermoDoc document;
    ASSERT_TRUE(document.GetImageSequence().AppendImages({frameOf(20.0), frameOf(21.0), frameOf(22.0)},
                                                         WorkflowKindSequence));
    ASSERT_TRUE(document.SelectFrame(0));
    TempOffsetParams params;
    params.offset = t_value(5.0, PixelValueTemperature, true);
    // The temporary pointer object lives until the end of this statement, so the filter exists
    // throughout the call of Add.
    document.GetFilters().Add(
        CRefcountPtr<AnaFilter>(new AnaFilterTempOffset(GetFilterClassInfo(FilterClassTempOffset), params))
            .Get());
    // Adding the filter to the list does not yet guarantee that the picture shows it; after this
    // call the 20 degree frame must read 25.
    document.UpdatePictureFilters(true);
    ASSERT_NEAR(document.GetThermo()->GetResultArray()[17], 25.0, 0.05);

    for (const bool outside : {false, true}) {
        SCOPED_TRACE(outside ? "outside the sequence" : "sequence frame");
        // The 0 asks for showing only, both ways. With the offset of 5, frame 2 must read 22 + 5 =
        // 27 and the outside image 24 + 5 = 29; a raw frame would read 22 or 24.
        ASSERT_TRUE(outside ? document.ShowLiveImage(frameOf(24.0), 0) : document.SelectFrameLive(2, 0));
        EXPECT_FALSE(document.IsMeasurementUpToDate());
        EXPECT_NEAR(document.GetThermo()->GetResultArray()[17], outside ? 29.0 : 27.0, 0.05);
    }
}

TEST(ThermoDocTest, TheAutomationStateIsTheProcessingFramesElseTheLastFramesOfTheSequence)
{
    // Each frame's state names the frame in its one condition state.
    const auto frameOf = [](const char* name, bool processing) {
        CThermoPtr thermo = test::RawImageOfTemperatures(4, 3, test::Constant(20.0));
        NorvalyAutomationState state;
        state.processing = processing;
        NorvalyConditionState condition;
        condition.name = name;
        condition.state = 1;
        state.conditionStates.push_back(condition);
        thermo->SetAutomationState(state);
        return test::InMemoryFrame(name, thermo);
    };
    const auto shownState = [](const ThermoDoc& document) {
        // The text "none" stands for two situations, no state at all and a state without
        // conditions, and keeps front() from being called on an empty list.
        const std::optional<NorvalyAutomationState> state = document.GetAutomationState();
        return state && !state->conditionStates.empty() ? state->conditionStates.front().name
                                                        : CString("none");
    };
    ThermoDoc document;
    // Without frames there is neither a processing frame nor a last frame to fall back on.
    EXPECT_EQ(shownState(document), CString("none"));
    ASSERT_TRUE(document.GetImageSequence().AppendImages({frameOf("first", false), frameOf("last", false)},
                                                         WorkflowKindSequence));
    ASSERT_TRUE(document.SelectFrame(0));
    // A frame that is not a processing frame answers with the sequence's last frame.
    EXPECT_EQ(shownState(document), CString("last"));
    // This image is marked as processing, so its own state is reported although it is outside the
    // sequence.
    ASSERT_TRUE(document.ShowLiveImage(frameOf("live", true), 1));
    EXPECT_EQ(shownState(document), CString("live"));
    ASSERT_TRUE(document.ShowLiveImage(frameOf("shown", false), 1));
    // The replaced live image must not linger: the new one is not processing, so the answer comes
    // from the end of the sequence again and not from "live".
    EXPECT_EQ(shownState(document), CString("last"));
}

TEST(ThermoDocTest, AnImageFileIsShownOutsideTheSequenceAndOtherFilesAreRefused)
{
    test::ImageFolder folder;
    const CString wall = folder.Copy("house-wall.irt", "wall.irt");
    ThermoDoc document;
    AppendThreeFrames(document);
    ASSERT_TRUE(document.SelectFrame(0));

    // A missing file is refused before the current frame is left, so frame 0 is still selected
    // afterwards.
    EXPECT_FALSE(document.ShowImageFile(CString(folder.Path("missing.irt"))));
    EXPECT_EQ(document.GetCurrentFrame(), 0);

    ASSERT_TRUE(document.ShowImageFile(wall));
    EXPECT_EQ(document.GetCurrentFrame(), -1);
    EXPECT_EQ(document.GetImageSourceName(), wall);
    // The path name keeps the full path of the file, while the title below shows only its name.
    EXPECT_EQ(document.GetPathName(), wall);
    EXPECT_EQ(document.GetTitle(), CString("wall.irt - [Image]"));
    EXPECT_GT(document.GetPicture()->GetWidth(), 4);
}

TEST(ThermoDocTest, InsertingFramesBeforeTheCurrentOneMovesItsIndex)
{
    ThermoDoc document;
    ASSERT_TRUE(document.GetImageSequence().AppendImages(MemoryFrames({"b", "d"}), WorkflowKindSequence));
    // Selects "d", the frame whose index is followed through the insertion and the removal.
    ASSERT_TRUE(document.SelectFrame(1));
    DocMessageLog log(document);

    ASSERT_TRUE(
        document.GetImageSequence().AppendImages(MemoryFrames({"a", "c", "e"}), WorkflowKindSequence));
    // The new frames are sorted in among the old ones, giving a, b, c, d, e. "a" and "c" land
    // before "d", so its index goes from 1 to 3, while "e" behind it has no effect.
    EXPECT_EQ(document.GetCurrentFrame(), 3);
    EXPECT_EQ(document.GetImageSequence().GetImageName(3), CString("d"));
    // Two frames were inserted before the current one, yet the index is announced once, with its
    // final value and no step in between.
    ASSERT_EQ(log.Count(AppMsg::CurrentFrameIndexChanged), 1);
    for (const DocMessageLog::Entry& entry : log.entries) {
        if (entry.type == AppMsg::CurrentFrameIndexChanged) {
            EXPECT_EQ(entry.param, 3);
        }
    }

    log.Clear();
    // The arguments are the first and last index, both included: "a" and "b" go, and "d" moves
    // from 3 to 1.
    document.GetImageSequence().RemoveImages(0, 1);
    EXPECT_EQ(document.GetCurrentFrame(), 1);
    EXPECT_EQ(document.GetImageSequence().GetImageName(1), CString("d"));
}

TEST(ThermoDocTest, LoadingAnImageAlreadyInTheSequenceOnlySelectsIt)
{
    ThermoDoc document;
    CPreloadImageList frames = MemoryFrames({"a", "b"});
    ASSERT_TRUE(document.GetImageSequence().AppendImages(frames, WorkflowKindSequence));
    ASSERT_TRUE(document.SelectFrame(0));
    DocMessageLog log(document);

    // A newly made object for "b", not the one in the sequence, so the image has to be recognised
    // by what it stands for and not by its pointer.
    ASSERT_TRUE(document.LoadPreloadImage({MemoryFrame("b"), false, WorkflowKindSequence}));
    EXPECT_EQ(document.GetImageSequence().GetCount(), 2);
    EXPECT_EQ(document.GetCurrentFrame(), 1);
    // The count alone would not reveal an insertion followed by a removal; the absence of this
    // message does.
    EXPECT_EQ(log.Count(AppMsg::FramesInserted), 0);

    // A new image is appended and selected.
    ASSERT_TRUE(document.LoadPreloadImage({MemoryFrame("c"), false, WorkflowKindSequence}));
    EXPECT_EQ(document.GetImageSequence().GetCount(), 3);
    EXPECT_EQ(document.GetCurrentFrame(), 2);
}

TEST(ThermoDocTest, ASequenceFileOpensAndShowsItsFrames)
{
    ThermoDoc document;
    CPreloadImageList frames;
    for (const auto& frame : CNorvalySqManager::OpenFrames(CString(test::SamplePath("heating-process.irs"))))
        frames.push_back(CPreloadImagePtr(frame));
    ASSERT_FALSE(frames.empty());
    // The frames are appended with the single-frame kind, and the document must still end up in
    // the sequence workflow.
    ASSERT_TRUE(document.GetImageSequence().AppendImages(frames, WorkflowKindSingleFrame));
    EXPECT_TRUE(document.IsSequenceWorkflow());

    // Shows the new content without leaving a frame; the SelectFrame(0) after it chooses the same
    // index again and is the first real selection, the one that ends the new state of the content.
    ASSERT_TRUE(document.SelectFrameNoLeave(0));
    ASSERT_TRUE(document.SelectFrame(0));
    ASSERT_TRUE(document.SelectFrame(int(frames.size()) - 1));
    EXPECT_EQ(document.GetCurrentFrame(), int(frames.size()) - 1);
    EXPECT_GT(document.GetPicture()->GetWidth(), 0);
    // The number in the title counts from one: the last index is the frame count minus one, and
    // the title shows the count itself.
    EXPECT_TRUE(document.GetTitle().toQString().contains(QString("#%1").arg(frames.size())));
}

} // namespace
} // namespace tessaro
