// The document with its workflows and companions: the measurement timer's late recompute of
// pictures shown without one, the per-frame parking of analysis changes in the individual-frames
// workflow and their saving, the refusal to drop unsaved analysis when images are replaced
// without a prompt, and the document watch's one notice per idle tick.
#include "ThermoDocTestSupport.h"

#include "DialogPlayers.h"
#include "common/ManualTickSource.h"
#include "common/QtPrinters.h"
#include "document/ConnexionMemento.h"
#include "document/ImageConnexions.h"
#include "document/ImageSequence.h"
#include "document/ImageWorkflow.h"
#include "document/SingleFrameWorkflow.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/norvaly/CNorvaly.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

namespace tessaro {
namespace {

using test::DocMessageLog;
using test::MemoryFrame;
using test::MemoryFrames;

// Sets the program-wide measurement update rate for one test.
class UpdateRateScope
{
public:
    explicit UpdateRateScope(int rate) : m_saved(ThermoDoc::GetMeasurementUpdateRateMs())
    {
        ThermoDoc::SetMeasurementUpdateRateMs(rate);
    }
    ~UpdateRateScope() { ThermoDoc::SetMeasurementUpdateRateMs(m_saved); }

private:
    int m_saved;
};

// Silences the message boxes for one test (the document then saves without asking).
class SilentScope
{
public:
    SilentScope() : m_saved(PESilent(1, 1)) {}
    ~SilentScope() { PESilent(1, m_saved); }

private:
    int m_saved;
};

TEST(ThermoDocMeasurementTest, APictureShownWithoutRecomputeIsRecomputedByTheTimerAfterTwiceTheRate)
{
    using std::chrono::milliseconds;
    UpdateRateScope rate(300);
    test::ManualTickSource ticks;
    ThermoDoc document;
    document.SetTickSource(ticks);
    ASSERT_TRUE(
        document.GetImageSequence().AppendImages(MemoryFrames({"a", "b", "c"}), WorkflowKindSequence));
    ASSERT_TRUE(document.SelectFrame(0));
    DocMessageLog log(document);

    // Right after a recompute a live frame is not due: shown as it is.
    ASSERT_TRUE(document.SelectFrameLive(1, -1));
    EXPECT_FALSE(document.IsMeasurementUpToDate());
    EXPECT_EQ(log.Count(AppMsg::NewCurrentPicture), 0);
    // A timer tick before twice the rate does nothing.
    ticks.Advance(milliseconds(599));
    document.OnMeasurementTimer();
    EXPECT_FALSE(document.IsMeasurementUpToDate());

    // The tick at twice the rate recomputes the shown picture.
    log.Clear();
    ticks.Advance(milliseconds(1));
    document.OnMeasurementTimer();
    EXPECT_TRUE(document.IsMeasurementUpToDate());
    EXPECT_EQ(log.Count(AppMsg::NewCurrentPicture), 1);
    EXPECT_EQ(document.GetCurrentFrame(), 1);

    // Once the rate has passed, a live selection recomputes at once.
    ticks.Advance(milliseconds(300));
    log.Clear();
    ASSERT_TRUE(document.SelectFrameLive(2, -1));
    EXPECT_TRUE(document.IsMeasurementUpToDate());
    EXPECT_EQ(log.Count(AppMsg::NewCurrentPicture), 1);
}

TEST(ThermoDocMeasurementTest, ARecomputeIsNotedOnceAtTheNextIdleTick)
{
    ThermoDoc document;
    ASSERT_TRUE(document.GetImageSequence().AppendImages(MemoryFrames({"a", "b"}), WorkflowKindSequence));
    DocMessageLog log(document);
    test::TestSender idle;

    idle.Send(AppMsg::IdleTick, 0, nullptr);
    EXPECT_EQ(log.Count(AppMsg::DocumentWatchNotice), 0);

    // Several recomputes between two ticks: one notice.
    ASSERT_TRUE(document.SelectFrame(0));
    document.RefreshPicture();
    document.UpdateObject(ObjectsUpdateArea(), nullptr);
    EXPECT_EQ(log.Count(AppMsg::DocumentWatchNotice), 0);
    idle.Send(AppMsg::IdleTick, 0, nullptr);
    EXPECT_EQ(log.Count(AppMsg::DocumentWatchNotice), 1);
    idle.Send(AppMsg::IdleTick, 0, nullptr);
    EXPECT_EQ(log.Count(AppMsg::DocumentWatchNotice), 1);

    // A picture change shown without recompute is no recompute.
    ASSERT_TRUE(document.SelectFrameLive(1, 0));
    idle.Send(AppMsg::IdleTick, 0, nullptr);
    EXPECT_EQ(log.Count(AppMsg::DocumentWatchNotice), 1);
}

TEST(ThermoDocMeasurementTest, AFullObjectUpdateRecomputesTheWholeImage)
{
    ThermoDoc document;
    ASSERT_TRUE(
        document.GetImageSequence().AppendImages({test::SizedFrame("a", 6, 5)}, WorkflowKindSequence));
    ASSERT_TRUE(document.SelectFrame(0));
    DocMessageLog log(document);

    document.UpdateObject(ObjectsUpdateArea(), nullptr);
    EXPECT_EQ(document.GetLastRecomputedArea(), QRect(0, 0, 6, 5));
    ASSERT_EQ(log.Count(AppMsg::ObjectValuesRecomputed), 1);
    EXPECT_EQ(log.entries.back().param, 1);

    // Nothing changed and nothing asked for: nothing recomputed, no message.
    log.Clear();
    document.UpdateObjects(ObjectsUpdateArea(), {});
    EXPECT_TRUE(document.GetLastRecomputedArea().isEmpty());
    EXPECT_EQ(log.Count(AppMsg::ObjectValuesRecomputed), 0);
}

// Two single image files in the individual-frames workflow.
class ThermoDocSingleFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_paths = {m_folder.Copy("house-wall.irt", "a-wall.irt"),
                   m_folder.Copy("circuit-board.irt", "b-board.irt")};
        CPreloadImageList images;
        for (const CString& path : m_paths) {
            CPreloadImagePtr image = CPreloadImage::CreateSingleImage(path);
            ASSERT_TRUE(image);
            images.push_back(image);
        }
        ASSERT_TRUE(m_document.GetImageSequence().AppendImages(images, WorkflowKindSingleFrame));
        ASSERT_EQ(m_document.GetWorkflow()->GetKind(), WorkflowKindSingleFrame);
        ASSERT_TRUE(m_document.SelectFrameNoLeave(0));
        ASSERT_TRUE(m_document.SelectFrame(0));
    }

    bool HasParkedChanges(int index) const
    {
        return m_document.GetImageSequence().GetImage(index)->GetData(ConnexionMemento::DataSlot).Get() !=
               nullptr;
    }
    // True when the image file of the frame holds a collection block.
    bool KeepsCollection(int index) const
    {
        for (const auto& [key, data] : CNorvaly::ReadConnexionBlocks(m_paths[index]))
            if (key == ImageConnexions::CollectionKey)
                return !data.isEmpty();
        return false;
    }

    test::ImageFolder m_folder;
    std::vector<CString> m_paths;
    ThermoDoc m_document;
};

TEST_F(ThermoDocSingleFrameTest, ChangesOfAFrameAreParkedWhenItIsLeftAndKeptUntilSaved)
{
    m_document.SetModifiedFlag(true);
    ASSERT_TRUE(m_document.SelectFrame(1));

    // The frame left holds its changes; the frame entered starts clean.
    EXPECT_TRUE(HasParkedChanges(0));
    EXPECT_FALSE(HasParkedChanges(1));
    EXPECT_FALSE(m_document.IsModified());
    EXPECT_TRUE(m_document.GetWorkflow()->IsModified(m_document));

    // Coming back takes the parked changes without asking; they stay parked until saved.
    ASSERT_TRUE(m_document.SelectFrame(0));
    EXPECT_TRUE(HasParkedChanges(0));
    EXPECT_TRUE(m_document.GetWorkflow()->IsModified(m_document));

    // Closing asks once per frame with changes and writes them into the image file.
    std::vector<CString> questions;
    const ModalPlayerScope yes(test::PlayFrameQuestion([&](const CString& question, bool) {
        questions.push_back(question);
        return int(SingleFrameWorkflow::AnswerYes);
    }));
    EXPECT_TRUE(m_document.SaveModified());
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_TRUE(KeepsCollection(0));
    EXPECT_FALSE(KeepsCollection(1));
    EXPECT_FALSE(QFileInfo(m_paths[0].toQString() + ".clt").exists());
    EXPECT_FALSE(HasParkedChanges(0));
    // The image itself still opens as before.
    EXPECT_TRUE(CNorvaly::LoadImage(m_paths[0]));
    EXPECT_FALSE(m_document.GetWorkflow()->IsModified(m_document));
}

TEST_F(ThermoDocSingleFrameTest, AFrameWhoseChangesCannotBeWrittenMakesSavingFail)
{
    test::LogRecorder recorder;
    SilentScope silent;
    m_document.SetModifiedFlag(true);
    ASSERT_TRUE(m_document.SelectFrame(1));
    // The image file has gone away meanwhile: its collection cannot be written.
    const QString moved = m_paths[0].toQString() + ".away";
    ASSERT_TRUE(QFile::rename(m_paths[0].toQString(), moved));

    EXPECT_FALSE(m_document.SaveModified());
    EXPECT_TRUE(HasParkedChanges(0));
    EXPECT_FALSE(recorder.errors.empty());
    EXPECT_FALSE(QFileInfo::exists(m_paths[0].toQString()));

    // Once the file is back the same changes are saved into it.
    ASSERT_TRUE(QFile::rename(moved, m_paths[0].toQString()));
    EXPECT_TRUE(m_document.SaveModified());
    EXPECT_FALSE(HasParkedChanges(0));
    EXPECT_TRUE(KeepsCollection(0));
}

TEST(ThermoDocLoadTest, ImagesOfAnotherWorkflowDoNotReplaceUnsavedAnalysisWithoutAPrompt)
{
    test::LogRecorder recorder;
    test::ImageFolder folder;
    const CString wall = folder.Copy("house-wall.irt", "wall.irt");
    ThermoDoc document;
    ASSERT_TRUE(document.GetImageSequence().AppendImages(MemoryFrames({"a", "b"}), WorkflowKindSequence));
    ASSERT_TRUE(document.SelectFrame(0));
    document.SetModifiedFlag(true);

    // The frames in memory have no collection file: their analysis cannot be saved.
    EXPECT_FALSE(
        document.LoadPreloadImage({CPreloadImage::CreateSingleImage(wall), false, WorkflowKindSingleFrame}));
    EXPECT_EQ(document.GetImageSequence().GetCount(), 2);
    EXPECT_EQ(document.GetCurrentFrame(), 0);
    EXPECT_TRUE(document.IsModified());
    EXPECT_FALSE(recorder.errors.empty());

    // Without unsaved analysis the images are replaced.
    document.SetModifiedFlag(false);
    ASSERT_TRUE(
        document.LoadPreloadImage({CPreloadImage::CreateSingleImage(wall), false, WorkflowKindSingleFrame}));
    EXPECT_EQ(document.GetImageSequence().GetCount(), 1);
    EXPECT_EQ(document.GetWorkflow()->GetKind(), WorkflowKindSingleFrame);
    EXPECT_EQ(document.GetCurrentFrame(), 0);
    EXPECT_EQ(document.GetImageSourceName(), wall);
}

TEST(ThermoDocLoadTest, ReplacingSavesTheAnalysisOfASequenceWithACollectionFileFirst)
{
    test::ImageFolder folder;
    const CString wall = folder.Copy("house-wall.irt", "wall.irt");
    ThermoDoc document;
    // Individual frames: their analysis can be written into the image file.
    ASSERT_TRUE(
        document.LoadPreloadImage({CPreloadImage::CreateSingleImage(wall), false, WorkflowKindSingleFrame}));
    document.SetModifiedFlag(true);

    // Frames of another workflow replace them once the changes are written.
    ASSERT_TRUE(document.LoadPreloadImage({MemoryFrame("memory"), false, WorkflowKindSequence}));
    bool kept = false;
    for (const auto& block : CNorvaly::ReadConnexionBlocks(wall))
        kept = kept || block.first == ImageConnexions::CollectionKey;
    EXPECT_TRUE(kept);
    EXPECT_EQ(document.GetImageSequence().GetCount(), 1);
    EXPECT_TRUE(document.IsSequenceWorkflow());
}

} // namespace
} // namespace tessaro
