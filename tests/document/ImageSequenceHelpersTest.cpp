// The small tools around the sequence: frame names, captured-frame names and the open-road
// message boxes.
#include "ImageSequenceTestSupport.h"

#include "common/QtPrinters.h"
#include "common/TestData.h"
#include "document/FrameNameGenerator.h"
#include "document/ImageSequence.h"
#include "document/PreloadImageInfo.h"
#include "document/ShowSequenceOpenMessage.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/norvaly/CNorvalySqManager.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace tessaro {
namespace {

// Tests three separate helpers on frames opened from a sample file or made in memory. For the name
// generator, frames go into an ImageSequence, Next reads that sequence and settles the next name,
// and Format returns it as text, so Next comes before Format. The generator keeps its binding and
// its counter between calls, which makes the order of calls within a test part of what is checked.
// The message-box tests call a function that blocks until its box is answered, so the answer is
// queued beforehand.
TEST(ImageSequenceHelpersTest, FramesAreNamedByPathAndSequenceFramesByNumber)
{
    const CString path(test::SamplePath("heating-process.irs"));
    const auto frames = CNorvalySqManager::OpenFrames(path);
    // Frame 12 is read below, so 13 frames are the least that will do; the test stops here rather
    // than reading past the end.
    ASSERT_GT(frames.size(), 12u);
    EXPECT_EQ(PreloadImageInfo::GetName(*frames[12]), path + "#000012");
    CString source;
    EXPECT_TRUE(PreloadImageInfo::GetSequenceSourceName(*frames[12], source));
    EXPECT_EQ(source, path);

    const CPreloadImagePtr memory = test::MemoryFrame("i000003");
    EXPECT_EQ(PreloadImageInfo::GetName(*memory), "i000003");
    // Filled beforehand so that the check after the call proves the output is emptied on failure,
    // not merely left alone.
    source = "stale";
    EXPECT_FALSE(PreloadImageInfo::GetSequenceSourceName(*memory, source));
    EXPECT_TRUE(source.IsEmpty());
    EXPECT_TRUE(PreloadImageInfo::IsMemoryImage(*memory));
}

std::unique_ptr<ImageSequence> SequenceOf(const std::vector<const char*>& names)
{
    auto sequence = std::make_unique<ImageSequence>();
    CPreloadImageList frames;
    for (const char* name : names)
        frames.push_back(test::MemoryFrame(name));
    if (!frames.empty()) {
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and this
        // function has to return the sequence.
        EXPECT_TRUE(sequence->AppendImages(frames, WorkflowKindSequence));
    }
    return sequence;
}

TEST(ImageSequenceHelpersTest, CapturedFrameNamesContinueAfterTheHighestFound)
{
    struct Case
    {
        std::vector<const char*> frames;
        const char* expected;
    };
    // Letter and number are found separately. In the second row the highest number is 5 and the
    // highest letter j, from different frames: 5 + 2 = 7 under j. In the third row k0 brings no
    // letter because its number is zero, and b lies below the starting i, so 12 + 2 = 14 comes out
    // under i.
    const Case cases[] = {
        {{}, "i000001"},
        {{"i000005", "j000002"}, "j000007"},
        // A path, no number, zero; digits followed by text count; the counter is the highest + 2.
        {{"/data/a.irt", "x", "k0", "b12abc"}, "i000014"},
        {{"z2147483646"}, "a000001"}, // the counter runs over: next letter, z to a
        {{"Z2147483646"}, "j000001"}, // capitals sort below 'i', so the letter stays i
    };
    for (const Case& c : cases) {
        const auto sequence = SequenceOf(c.frames);
        // A new generator for each row, so that no binding or counter carries over from the row
        // before.
        FrameNameGenerator generator;
        generator.Next(sequence.get());
        EXPECT_EQ(generator.Format(), c.expected);
    }
}

TEST(ImageSequenceHelpersTest, CapturedFrameNamesRescanWhenTheSequenceChanges)
{
    FrameNameGenerator generator;
    const auto first = SequenceOf({"i000005"});
    generator.Next(first.get());
    EXPECT_EQ(generator.Format(), "i000007");
    // The same sequence again: the counter goes up by one, 7 to 8. The step of two belongs to the
    // scan.
    generator.Next(first.get());
    EXPECT_EQ(generator.Format(), "i000008");

    // Another sequence: the names restart from that sequence's own frames (numbers of any
    // letter count).
    const auto second = SequenceOf({"b000002"});
    // The letter b lies below i and is passed over, but its number still counts: 2 + 2 = 4.
    generator.Next(second.get());
    EXPECT_EQ(generator.Format(), "i000004");
    const auto third = SequenceOf({"k000003"});
    generator.Next(third.get());
    EXPECT_EQ(generator.Format(), "k000005");

    // An explicit rescan of the bound sequence sees frames added since.
    ASSERT_TRUE(third->AppendImage(test::MemoryFrame("k000010"), WorkflowKindNull));
    generator.Rescan(third.get());
    generator.Next(third.get());
    EXPECT_EQ(generator.Format(), "k000012");
}

TEST(ImageSequenceHelpersTest, ANewSequenceAtAReusedAddressIsNotTakenForTheBoundOne)
{
    FrameNameGenerator generator;
    auto sequence = SequenceOf({"m000040"});
    generator.Next(sequence.get());
    EXPECT_EQ(generator.Format(), "m000042");
    // Destroyed before the next sequence is made, so that the allocator is free to hand out the
    // same address again.
    sequence.reset();
    // Whatever address the new sequence gets, it is a different sequence and is rescanned.
    sequence = SequenceOf({});
    generator.Next(sequence.get());
    EXPECT_EQ(generator.Format(), "i000001");
}

TEST(ImageSequenceHelpersTest, UnknownOpenMessageCodeShowsNothingAndCancels)
{
    // No timer waits to answer a box here, so a box that did appear would block the test.
    EXPECT_EQ(ShowSequenceOpenMessage(7), PE_IDCANCEL);
    EXPECT_EQ(ShowSequenceOpenMessage(-1), PE_IDCANCEL);
}

TEST(ImageSequenceHelpersTest, OpenMessagesShowTheirTextsAndButtons)
{
    struct Case
    {
        int code;
        const char* text;
        QMessageBox::StandardButton press;
        int answer;
    };
    const Case cases[] = {
        {SequenceOpenIncompatible,
         "Selected images cannot be opened in one sequence. They differ in the format or size.",
         QMessageBox::Ok, PE_IDOK},
        {SequenceOpenNotAsSingleFrames, "Image sequence cannot be opened in the single frames mode.",
         QMessageBox::Ok, PE_IDOK},
        {SequenceOpenCloseCurrent, "Currently open images will close. Continue?", QMessageBox::No, PE_IDNO},
    };
    for (const Case& c : cases) {
        QString shown;
        bool pressed = false;
        // The box runs its own event loop inside ShowSequenceOpenMessage, so the click has to be
        // queued before that call. The captured locals outlive the call and can be written by
        // reference.
        QTimer::singleShot(0, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (!box || !box->isVisible())
                    continue;
                shown = box->text();
                if (QAbstractButton* button = box->button(c.press)) {
                    pressed = true;
                    button->click();
                } else {
                    // Without the expected button the box is still closed, so the test fails on
                    // `pressed` instead of hanging.
                    box->reject();
                }
            }
        });
        EXPECT_EQ(ShowSequenceOpenMessage(c.code), c.answer) << c.code;
        EXPECT_TRUE(pressed) << c.code;
        EXPECT_EQ(shown, QString::fromUtf8(c.text)) << c.code;
    }
}

} // namespace
} // namespace tessaro
