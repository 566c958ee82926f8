// The choice of the workflow for images being opened, and the dialog that asks when the images
// do not tell.
#include "ImageSequenceTestSupport.h"

#include "DialogPlayers.h"
#include "common/QtPrinters.h"
#include "common/TestData.h"
#include "document/WorkflowTypeDialog.h"
#include "platform/norvaly/CNorvalySqManager.h"

#include <QRadioButton>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tessaro {
namespace {

using test::MemoryFrame;

CPreloadImagePtr SingleImage(const char* sample)
{
    return CPreloadImage::CreateSingleImage(CString(test::SamplePath(sample)));
}

// The index counts from 0, and at() throws for one outside the sequence, so a wrong index fails
// the test instead of reading past the end.
CPreloadImagePtr SequenceFrame(int index)
{
    return CPreloadImagePtr(CNorvalySqManager::OpenFrames(CString(test::SamplePath("heating-process.irs")))
                                .at(std::size_t(index)));
}

// Records the presets asked for and answers with a fixed choice (or a cancel).
class PromptScope
{
public:
    // The player keeps a pointer to this object, so a scope must stay where it was built. The
    // answer is written even when the dialog is cancelled, which lets a test check that it is then
    // ignored.
    PromptScope(bool accept, int answer)
        : m_player(test::PlayWorkflowKind([this, accept, answer](int preset, int& chosen) {
              presets.push_back(preset);
              chosen = answer;
              return accept;
          }))
    {}
    // Declared before the player, so it is built first and destroyed last, and the player can
    // never write to a list that is gone.
    std::vector<int> presets;

private:
    ModalPlayerScope m_player;
};

// The images come from a function, so files are opened when the case runs and not while the tests
// are being registered. The preset is compared only if asks is true; elsewhere its 0 has no
// meaning.
struct ChoiceCase
{
    const char* name;
    std::function<CPreloadImageList()> images;
    int kind;
    bool asks;
    int preset;
};

class ChooseWorkflowKindTest : public ::testing::TestWithParam<ChoiceCase>
{};

TEST_P(ChooseWorkflowKindTest, TheImagesDecideOrTheUserIsAskedWithTheRightPreset)
{
    const ChoiceCase& c = GetParam();
    // The answer is the sequence in every case. A single-frame result therefore cannot have come
    // from the prompt, and in MixedImages the answer wins over the single-frame preset.
    PromptScope prompt(true, WorkflowKindSequence);
    int kind = -1;
    ASSERT_TRUE(ChooseWorkflowKind(c.images(), kind));
    EXPECT_EQ(kind, c.kind);
    // One element means the user was asked exactly once; an empty list means no dialog was played.
    if (c.asks)
        EXPECT_THAT(prompt.presets, ::testing::ElementsAre(c.preset));
    else
        EXPECT_THAT(prompt.presets, ::testing::IsEmpty());
}

// One frame of a sequence file settles the choice even next to a single image. Images in memory
// leave it open once there is more than one, and the preset is the sequence if all are in memory
// but single frame when a single image file is among them.
INSTANTIATE_TEST_SUITE_P(
    Images, ChooseWorkflowKindTest,
    ::testing::Values(
        ChoiceCase{"OneSingleImage", [] { return CPreloadImageList{SingleImage("house-wall.irt")}; },
                   WorkflowKindSingleFrame, false, 0},
        ChoiceCase{
            "SingleImages",
            [] {
                return CPreloadImageList{SingleImage("house-wall.irt"), SingleImage("circuit-board.irt")};
            },
            WorkflowKindSingleFrame, false, 0},
        ChoiceCase{"AFrameOfASequenceFile",
                   [] {
                       return CPreloadImageList{SingleImage("house-wall.irt"), SequenceFrame(3)};
                   },
                   WorkflowKindSequence, false, 0},
        ChoiceCase{"OneImageInMemory", [] { return CPreloadImageList{MemoryFrame("a")}; },
                   WorkflowKindSingleFrame, false, 0},
        ChoiceCase{"ImagesInMemory",
                   [] {
                       return CPreloadImageList{MemoryFrame("a"), MemoryFrame("b")};
                   },
                   WorkflowKindSequence, true, WorkflowKindSequence},
        ChoiceCase{"MixedImages",
                   [] {
                       return CPreloadImageList{SingleImage("house-wall.irt"), MemoryFrame("b")};
                   },
                   WorkflowKindSequence, true, WorkflowKindSingleFrame}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

// The player writes single frame before cancelling, yet the result is the sequence, the preset for
// two images in memory. Callers must therefore go by the returned value, as the kind is set either
// way.
TEST(ChooseWorkflowKindCancelTest, ACancelAnswersFalseAndKeepsThePreset)
{
    PromptScope prompt(false, WorkflowKindSingleFrame);
    int kind = -1;
    EXPECT_FALSE(ChooseWorkflowKind({MemoryFrame("a"), MemoryFrame("b")}, kind));
    EXPECT_EQ(kind, WorkflowKindSequence);
}

TEST(WorkflowTypeDialogTest, ShowsThePresetAndGivesTheSelectedKind)
{
    // The dialog is never run: the kind can be read from its buttons straight after construction.
    WorkflowTypeDialog individual(WorkflowKindSingleFrame);
    EXPECT_TRUE(individual.GetIndividualButton()->isChecked());
    EXPECT_EQ(individual.GetKind(), WorkflowKindSingleFrame);
    // Selecting one button has to release the other, as the kind follows the current choice and
    // not the preset.
    individual.GetSequenceButton()->click();
    EXPECT_EQ(individual.GetKind(), WorkflowKindSequence);

    WorkflowTypeDialog sequence(WorkflowKindSequence);
    EXPECT_TRUE(sequence.GetSequenceButton()->isChecked());
    EXPECT_EQ(sequence.GetIndividualButton()->text(), QString("Individual image analysis"));
    EXPECT_EQ(sequence.GetSequenceButton()->text(), QString("Sequence analysis"));
    sequence.GetIndividualButton()->click();
    EXPECT_EQ(sequence.GetKind(), WorkflowKindSingleFrame);
}

} // namespace
} // namespace tessaro
