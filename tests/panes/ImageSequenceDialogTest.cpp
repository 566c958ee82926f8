// The sequence player pane: slider scale, following the document, stepping, playback as a
// function of the elapsed time (end of sequence, repeat, backwards), the rate dialogs, the rate
// kept or adopted on a new sequence or a new order, playback by the clock at the rate shown, the
// settle delay of the slider and removed frames during playback.
#include "PanesTestSupport.h"

#include "app/AppMessageTypes.h"
#include "panes/ImageSequenceDialog.h"

#include "common/ManualTickSource.h"
#include "common/QtPrinters.h"

#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace tessaro {
namespace {

using Dialog = ImageSequenceDialog;

// A sequence of `count` frames of 4 x 3 pixels taken `msApart` milliseconds apart, named in the
// order of their times, in the sort order given, the first one shown.
std::unique_ptr<ThermoDoc> Sequence(int count, int msApart, int order = ImageSequence::SortByTime)
{
    CPreloadImageList frames;
    for (int i = 0; i < count; ++i) {
        CThermoPtr thermo = CThermo::Create(4, 3);
        // The product is formed in 64 bits so that long sequences with wide spacing do not
        // overflow an int.
        thermo->SetUTCDateTime(
            QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC).addMSecs(qint64(i) * msApart));
        // Zero padding makes name order equal time order for up to 10000 frames. The byte array is
        // a named variable so that constData stays valid during the call below.
        const QByteArray name = QString::asprintf("f%04d", i).toUtf8();
        frames.push_back(test::InMemoryFrame(name.constData(), thermo));
    }
    auto document = std::make_unique<ThermoDoc>();
    // EXPECT is used because the ASSERT macros return without a value and so do not compile in a
    // function that returns one.
    EXPECT_TRUE(document->GetImageSequence().AppendImages(frames, WorkflowKindSequence));
    EXPECT_TRUE(document->GetImageSequence().SetSortOrder(order));
    EXPECT_TRUE(document->SelectFrame(0));
    return document;
}

// The first slider position that stands for the frame.
int PositionOf(int frame, int count)
{
    // Adding count - 2, one less than the divisor, rounds the division up. For frame 7 of 10 this
    // gives (223993 + 8) / 9 = 24889; position 24888 would still convert to frame 6. The count
    // must be at least 2, or the divisor is zero.
    return int((std::int64_t(frame) * Dialog::kSliderMax + count - 2) / (count - 1));
}

TEST(ImageSequenceDialogTest, FramesAndSliderPositionsConvertIn64Bits)
{
    struct Case
    {
        int frame;
        int count;
        int position;
    };
    // Results are truncated: frame 50 of 100 is 50 * 31999 / 99 = 16161.1, so 16161. Frames
    // outside the sequence are clamped to its ends, and a single frame is at 0. For a million
    // frames the product is about 32 billion, far beyond 32 bits.
    const Case toPosition[] = {{0, 1, 0},
                               {5, 1, 0},
                               {0, 2, 0},
                               {1, 2, 31999},
                               {7, 2, 31999},
                               {-3, 2, 0},
                               {50, 100, 16161},
                               {999999, 1000000, 31999},
                               {500000, 1000000, 15999}};
    for (const Case& c : toPosition)
        EXPECT_EQ(Dialog::FrameToPosition(c.frame, c.count), c.position) << c.frame << " of " << c.count;
    // Here the frame is the expected value and the position the input. Position 16000 of 100
    // frames is 16000 * 99 / 31999 = 49.5, truncated to 49. Positions off the scale, -5 and 40000,
    // give the first and the last frame.
    const Case toFrame[] = {{0, 1, 31999}, {0, 2, 0},        {1, 2, 31999},    {0, 2, -5},
                            {1, 2, 40000}, {49, 100, 16000}, {99, 100, 31999}, {999999, 1000000, 31999}};
    for (const Case& c : toFrame)
        EXPECT_EQ(Dialog::PositionToFrame(c.position, c.count), c.frame) << c.position << " of " << c.count;
}

TEST(ImageSequenceDialogTest, ThePaneFollowsTheLoadedDocumentAndItsCurrentFrame)
{
    // The dialog comes first so that it is there to hear of the document when the sequence is
    // loaded.
    Dialog dialog;
    auto document = Sequence(10, 40);
    ASSERT_TRUE(document);
    EXPECT_EQ(dialog.GetDocument(), document.get());
    EXPECT_EQ(dialog.GetLengthText()->text(), QStringLiteral("Length: 10"));
    // Stamps 40 ms apart mean 1000 / 40 = 25 frames per second.
    EXPECT_NEAR(dialog.GetPlaybackRate(), 25.0, 1e-3); // from the time stamps
    EXPECT_EQ(dialog.GetSpeedText()->text(), QStringLiteral("25 fps"));
    EXPECT_FALSE(dialog.IsNavigationAllowed(IDC_FIRST));
    EXPECT_TRUE(dialog.IsNavigationAllowed(IDC_LAST));

    ASSERT_TRUE(document->SelectFrame(9));
    // The last frame is at the end of the scale, whatever the length of the sequence.
    EXPECT_EQ(dialog.GetSlider()->value(), 31999);
    test::CloseDocument(document);
    EXPECT_EQ(dialog.GetDocument(), nullptr);
    EXPECT_FALSE(dialog.IsNavigationAllowed(IDC_FIRST));
}

TEST(ImageSequenceDialogTest, StepCommandsSelectTheirFrameOnlyWhenAllowed)
{
    struct Case
    {
        int from;
        CommandId id;
        int to;
    };
    // Each step has two command ids, one of the pane's buttons and one of the playback commands,
    // which must act alike. The last two rows step past an end and have to stay where they are.
    const Case cases[] = {
        {5, IDC_FIRST, 0},    {5, ID_PLAYBACK_FIRST, 0}, {5, IDC_PREVIOUS, 4}, {5, ID_PLAYBACK_PREVIOUS, 4},
        {5, IDC_NEXT, 6},     {5, ID_PLAYBACK_NEXT, 6},  {5, IDC_LAST, 9},     {5, ID_PLAYBACK_LAST, 9},
        {0, IDC_PREVIOUS, 0}, {9, IDC_NEXT, 9}};
    Dialog dialog;
    auto document = Sequence(10, 40);
    for (const Case& c : cases) {
        ASSERT_TRUE(document->SelectFrame(c.from));
        // The command counts as handled even when the step is not allowed and the frame stays.
        EXPECT_TRUE(dialog.OnCommand(c.id));
        EXPECT_EQ(document->GetCurrentFrame(), c.to) << c.id << " from " << c.from;
    }
    // Not while playing.
    ASSERT_TRUE(document->SelectFrame(5));
    dialog.OnCommand(IDC_PLAY);
    dialog.OnCommand(IDC_NEXT);
    // No playback tick is delivered here, so a different frame could only come from the step
    // command.
    EXPECT_EQ(document->GetCurrentFrame(), 5);
    EXPECT_FALSE(dialog.GetButton(IDC_NEXT)->isEnabled());
}

TEST(ImageSequenceDialogTest, PlaybackShowsTheFrameOfTheElapsedTime)
{
    struct Case
    {
        const char* name;
        int start;
        bool backward;
        bool repeat;
        int elapsedMs;
        // The frame is the start plus or minus elapsedMs / 100, truncated and then wrapped or
        // stopped at an end. From 2, 350 ms lead to 5.5, so 5; from 8, 500 ms lead to 13, which
        // wraps to 3 with repeat.
        int frame;
        bool playing;
    };
    // Ten frames at 10 frames per second.
    const Case cases[] = {
        {"forwards", 2, false, false, 350, 5, true},
        {"past the end selects the first frame and stops", 8, false, false, 500, 0, false},
        {"backwards", 6, true, false, 320, 2, true}, // 2.8 truncated
        {"past the start backwards selects the last frame and stops", 1, true, false, 500, 9, false},
        {"repeat wraps forwards", 8, false, true, 500, 3, true},
        {"repeat wraps backwards from the first frame", 0, true, true, 100, 9, true},
        {"and on", 0, true, true, 250, 8, true},
        {"many rounds later", 0, false, true, 100000, 0, true},
    };
    for (const Case& c : cases) {
        // Rate, direction and repeat belong to the dialog, so each case starts with a new one.
        Dialog dialog;
        auto document = Sequence(10, 100);
        // The asker takes the place of the input box, so the command gets its answer without a
        // window. An entered rate is exactly 10, where one derived from time stamps is just close
        // to it.
        dialog.SetValueAsker([](const CString&, const CString&) { return std::optional(CString("10")); });
        dialog.OnCommand(ID_PLAYBACK_FRAME_RATE);
        ASSERT_DOUBLE_EQ(dialog.GetPlaybackRate(), 10.0);
        ASSERT_TRUE(document->SelectFrame(c.start));
        if (c.backward)
            dialog.OnCommand(ID_PLAYBACK_BACKWARD);
        if (c.repeat)
            dialog.OnCommand(ID_PLAYBACK_AUTO_REPEAT);
        dialog.OnCommand(IDC_PLAY);
        EXPECT_EQ(dialog.GetPlaybackIntervalMs(), 100);
        EXPECT_TRUE(dialog.GetButton(IDC_PLAY)->isChecked());
        // The time counts from the start of playback. Backwards from frame 0, 250 ms give -2.5,
        // truncated to -2 and wrapped to 8; wrapping before truncating would give 7.
        dialog.OnPlaybackTick(c.elapsedMs);
        EXPECT_EQ(document->GetCurrentFrame(), c.frame) << c.name;
        EXPECT_EQ(dialog.IsPlaying(), c.playing) << c.name;
        EXPECT_EQ(dialog.GetButton(IDC_PLAY)->isChecked(), c.playing) << c.name;
        test::CloseDocument(document);
    }
}

// Frames 40 ms apart shown in name order play at the default rate; sorted by time, the pane shows
// the rate of their time stamps and playback moves at it, by the playback clock.
TEST(ImageSequenceDialogTest, SortedByTimeThePaneShowsTheRateOfTheTimeStampsAndPlaysAtIt)
{
    Dialog dialog;
    test::ManualTickSource clock;
    // Set before playback starts, so that start and elapsed time are both read from the manual
    // clock.
    dialog.SetPlaybackClock(clock);
    auto document = Sequence(100, 40, ImageSequence::SortByName);
    // Sorted by name, the sequence gives no rate of its own although its frames carry time stamps.
    EXPECT_EQ(dialog.GetSpeedText()->text(), QStringLiteral("15 fps"));
    ASSERT_TRUE(document->GetImageSequence().SetSortOrder(ImageSequence::SortByTime));
    // The change of order alone brings the new rate; the document is not loaded again.
    EXPECT_EQ(dialog.GetSpeedText()->text(), QStringLiteral("25 fps"));
    EXPECT_NEAR(dialog.GetPlaybackRate(), 25.0, 1e-6);

    dialog.OnCommand(IDC_PLAY);
    for (int second = 1; second <= 3; ++second) {
        clock.Advance(std::chrono::milliseconds(1000));
        // The timer handler is called by hand once per second of clock time. At 25 fps the frames
        // are 25, 50 and 75, all below 100, so playback never reaches the end. Each is measured
        // from the start, so no rounding adds up.
        dialog.OnPlaybackTimer();
        EXPECT_EQ(document->GetCurrentFrame(), 25 * second);
    }
    test::CloseDocument(document);
}

TEST(ImageSequenceDialogTest, PlayTogglesAndStopEndsPlayback)
{
    Dialog dialog;
    auto document = Sequence(5, 100);
    dialog.OnCommand(IDC_PLAY);
    EXPECT_TRUE(dialog.IsPlaying());
    dialog.OnCommand(IDC_PLAY);
    EXPECT_FALSE(dialog.IsPlaying());
    // An interval of 0 means that playback is stopped.
    EXPECT_EQ(dialog.GetPlaybackIntervalMs(), 0);
    dialog.OnCommand(IDC_PLAY);
    dialog.OnCommand(IDC_STOP);
    EXPECT_FALSE(dialog.IsPlaying());
    // Leaving the document stops playback too.
    dialog.OnCommand(IDC_PLAY);
    test::CloseDocument(document);
    EXPECT_FALSE(dialog.IsPlaying());
}

TEST(ImageSequenceDialogTest, TheRateDialogsClampOrIgnoreWhatIsEntered)
{
    // No rate can be negative, so -1 marks the entries that must leave the rate as it was.
    constexpr double Unchanged = -1.0;
    struct Case
    {
        CommandId id;
        std::optional<const char*> entered; // nothing: Cancel
        double rate;
    };
    // Rates are kept within 0.1 and 10000 fps, and a delay d means 1000 / d: 200 ms give 5 fps,
    // while 20000 ms give 0.05, raised to 0.1. A rate of zero or less is ignored, but a delay of
    // zero or less asks for the highest rate.
    const Case cases[] = {
        {ID_PLAYBACK_FRAME_RATE, "12.5", 12.5},
        {ID_PLAYBACK_FRAME_RATE, "0", Unchanged},
        {ID_PLAYBACK_FRAME_RATE, "-4", Unchanged},
        {ID_PLAYBACK_FRAME_RATE, "50000", 10000.0},
        {ID_PLAYBACK_FRAME_RATE, "0.01", 0.1},
        {ID_PLAYBACK_FRAME_RATE, "fast", Unchanged},
        {ID_PLAYBACK_FRAME_RATE, std::nullopt, Unchanged},
        {ID_PLAYBACK_DELAY, "200", 5.0},
        {ID_PLAYBACK_DELAY, "0", 10000.0},
        {ID_PLAYBACK_DELAY, "-1", 10000.0},
        {ID_PLAYBACK_DELAY, "20000", 0.1},
        {ID_PLAYBACK_DELAY, std::nullopt, Unchanged},
    };
    for (const Case& c : cases) {
        Dialog dialog;
        auto document = Sequence(3, 40);
        const double before = dialog.GetPlaybackRate();
        CString caption;
        CString shown;
        // Keeps the caption and the proposed text for the checks below; returning nothing acts as
        // Cancel.
        dialog.SetValueAsker([&](const CString& askedCaption, const CString& text) -> std::optional<CString> {
            caption = askedCaption;
            shown = text;
            return c.entered ? std::optional(CString(*c.entered)) : std::nullopt;
        });
        dialog.OnCommand(c.id);
        EXPECT_DOUBLE_EQ(dialog.GetPlaybackRate(), c.rate == Unchanged ? before : c.rate)
            << (c.entered ? *c.entered : "cancel");
        if (c.id == ID_PLAYBACK_FRAME_RATE) {
            EXPECT_EQ(caption, CString("Realtime (fps)"));
            EXPECT_EQ(shown, FormatString("%.2f", before));
        } else {
            EXPECT_EQ(caption, CString("Delay (ms)"));
            // The delay offered is the current rate turned round and cut to whole milliseconds,
            // about 40 for 25 fps. It is computed from the same rate, so both sides truncate
            // alike.
            EXPECT_EQ(shown, FormatString("%d", int(1000.0 / before)));
        }
        test::CloseDocument(document);
    }
}

TEST(ImageSequenceDialogTest, AChosenRateSurvivesANewSequenceAndAnUntouchedOneFollowsIt)
{
    Dialog dialog;
    auto first = Sequence(3, 40);
    EXPECT_NEAR(dialog.GetPlaybackRate(), 25.0, 1e-3);
    test::CloseDocument(first);
    auto second = Sequence(3, 100);
    // No rate was chosen yet, so the pane takes that of the new sequence: 1000 / 100 = 10.
    EXPECT_NEAR(dialog.GetPlaybackRate(), 10.0, 1e-3);

    dialog.SetValueAsker([](const CString&, const CString&) { return std::optional(CString("7")); });
    dialog.OnCommand(ID_PLAYBACK_FRAME_RATE);
    test::CloseDocument(second);
    auto third = Sequence(3, 40);
    EXPECT_DOUBLE_EQ(dialog.GetPlaybackRate(), 7.0);
    // The rate of the sequence is kept up to date beside the chosen one, which lets the original
    // speed command below go back to it.
    EXPECT_NEAR(dialog.GetSequenceRate(), 25.0, 1e-3);
    dialog.OnCommand(ID_PLAYBACK_ORIGINAL_SPEED);
    EXPECT_NEAR(dialog.GetPlaybackRate(), 25.0, 1e-3);
}

TEST(ImageSequenceDialogTest, DraggingWhileStoppedSelectsTheFrameOnlyWhenTheThumbRestsOrIsReleased)
{
    Dialog dialog;
    auto document = Sequence(10, 40);
    const int position7 = PositionOf(7, 10);
    // Tracking just notes the frame and starts the settle delay, so a quick drag does not load
    // every frame it passes.
    dialog.OnHScroll(Dialog::ScrollThumbTrack, position7);
    EXPECT_EQ(document->GetCurrentFrame(), 0);
    EXPECT_EQ(dialog.GetPendingSliderFrame(), 7);
    EXPECT_TRUE(dialog.IsSettlePending());
    // Calling the handler stands for the thumb having rested long enough.
    dialog.OnSettleTimer();
    EXPECT_EQ(document->GetCurrentFrame(), 7);

    dialog.OnHScroll(Dialog::ScrollThumbTrack, PositionOf(2, 10));
    // Releasing the thumb selects at once and ends the delay. Were it still pending, the timer
    // could select a frame again after the release.
    dialog.OnHScroll(Dialog::ScrollThumbPosition, PositionOf(3, 10));
    EXPECT_EQ(document->GetCurrentFrame(), 3);
    EXPECT_FALSE(dialog.IsSettlePending());
    // Position 0 would be frame 0 if it were used, so staying at 3 shows that these codes ignore
    // it.
    dialog.OnHScroll(Dialog::ScrollEndTrack, 0);
    dialog.OnHScroll(Dialog::ScrollOther, 0); // page and line steps change no frame
    EXPECT_EQ(document->GetCurrentFrame(), 3);

    // While playing the slider re-anchors playback at once.
    dialog.OnCommand(IDC_PLAY);
    dialog.OnHScroll(Dialog::ScrollThumbTrack, PositionOf(8, 10));
    EXPECT_EQ(document->GetCurrentFrame(), 8);
    // The play start moves along, because later ticks count from it; otherwise the next one would
    // jump back to where playback began.
    EXPECT_EQ(dialog.GetPlayStartFrame(), 8);
}

TEST(ImageSequenceDialogTest, FramesRemovedAtOrBeforeTheCurrentOneMoveThePlayStartBack)
{
    Dialog dialog;
    auto document = Sequence(10, 40);
    ASSERT_TRUE(document->SelectFrame(5));
    dialog.OnCommand(IDC_PLAY);
    EXPECT_EQ(dialog.GetPlayStartFrame(), 5);
    document->GetImageSequence().RemoveImages(1, 2);
    // Frames 1 and 2 both lie before the current frame 5, so the start becomes 5 - 2 = 3 and still
    // refers to the same image.
    EXPECT_EQ(dialog.GetPlayStartFrame(), 3);
    // Eight frames are left after the first removal, so 6 and 7 are now the last two.
    document->GetImageSequence().RemoveImages(6, 7); // after the current frame
    EXPECT_EQ(dialog.GetPlayStartFrame(), 3);
}

TEST(ImageSequenceDialogTest, ThePlaybackMenuShowsTheStateOfItsChoices)
{
    Dialog dialog;
    auto document = Sequence(3, 40);
    auto checks = [&] {
        std::map<int, std::pair<bool, bool>> state; // id: enabled, checked
        // The menu is built anew on each call, and its items show the state at that moment, so the
        // checks are taken again after the commands.
        std::unique_ptr<QMenu> menu = dialog.CreatePlaybackMenu();
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                state[action->data().toInt()] = {action->isEnabled(), action->isChecked()};
        return state;
    };
    auto state = checks();
    // The size is checked before the lookups, since operator[] would add an entry for an id the
    // menu lacks.
    EXPECT_EQ(state.size(), 6u);
    EXPECT_FALSE(state[int(ID_PLAYBACK_SHOW_EDITOR)].first);
    EXPECT_FALSE(state[int(ID_PLAYBACK_BACKWARD)].second);
    // Original speed is checked as long as no rate of one's own was entered; the 3 fps entered
    // below clear it.
    EXPECT_TRUE(state[int(ID_PLAYBACK_ORIGINAL_SPEED)].second);
    dialog.OnCommand(ID_PLAYBACK_BACKWARD);
    dialog.OnCommand(ID_PLAYBACK_AUTO_REPEAT);
    dialog.SetValueAsker([](const CString&, const CString&) { return std::optional(CString("3")); });
    dialog.OnCommand(ID_PLAYBACK_FRAME_RATE);
    state = checks();
    EXPECT_TRUE(state[int(ID_PLAYBACK_BACKWARD)].second);
    EXPECT_TRUE(state[int(ID_PLAYBACK_AUTO_REPEAT)].second);
    EXPECT_FALSE(state[int(ID_PLAYBACK_ORIGINAL_SPEED)].second);
}

} // namespace
} // namespace tessaro
