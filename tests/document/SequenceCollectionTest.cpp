// The collection of the sequence workflow: which "cltsq" file beside a sequence is read and written,
// and frames without a sequence file, whose collection goes to a file the user names.
#include "ThermoDocTestSupport.h"

#include "common/FileDialogPlayer.h"
#include "document/CCollection.h"
#include "document/ImageSequence.h"
#include "document/SequenceWorkflow.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocFileOps.h"
#include "platform/norvaly/CNorvalySqManager.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace tessaro {
namespace {

// Answers every question box that opens while it lives with Yes.
class AnswerYes
{
public:
    // Must be constructed before the call that opens the box: a modal box blocks its caller in a
    // nested event loop, and only the already running timer can still act from there.
    AnswerYes()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // Another modal widget, such as a file dialog, fails the cast and is left alone, as is
            // a message box without a Yes button.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
                    ++questions;
                    yes->click();
                }
        });
        m_timer.start();
    }
    // Goes up by one for each click on Yes, so a test can tell a save that asked from one that did
    // not.
    int questions = 0;

private:
    QTimer m_timer;
};

// Returns false without touching the document when the file gives no frames, because the empty
// check comes first.
bool OpenSequence(ThermoDoc& document, const CString& path)
{
    CPreloadImageList frames;
    for (const auto& frame : CNorvalySqManager::OpenFrames(path))
        frames.push_back(CPreloadImagePtr(frame));
    return !frames.empty() && document.GetImageSequence().AppendImages(frames, WorkflowKindSequence);
}

// Leaves an empty file, enough for a rule that looks at names. The assertion ends this helper
// only, so the calling test runs on after a failure.
void Touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(SequenceCollectionTest, TheCollectionFileBesideASequenceFollowsOneRule)
{
    // The longer name "run.irs.cltsq" wins whenever it exists, even beside "run.cltsq". With
    // neither file present the answer is still "run.cltsq", the name a first save will create.
    const struct
    {
        QStringList existing; // files beside "run.irs"
        const char* chosen;
    } cases[] = {
        {{}, "run.cltsq"},
        {{"run.cltsq"}, "run.cltsq"},
        {{"run.irs.cltsq"}, "run.irs.cltsq"},
        {{"run.irs.cltsq", "run.cltsq"}, "run.irs.cltsq"},
    };
    for (const auto& c : cases) {
        QTemporaryDir folder;
        const CString sequence =
            test::WriteSequenceFile(QDir(folder.path()), "run.irs", {test::GradientWithHotSpot(8, 6, 2, 2)});
        // The files have to exist before the path is asked for, since the answer depends on what
        // lies in the folder.
        for (const QString& name : c.existing)
            Touch(QDir(folder.path()).filePath(name));
        ThermoDoc document;
        ASSERT_TRUE(OpenSequence(document, sequence));
        CString path;
        ASSERT_TRUE(SequenceWorkflow::GetCollectionPath(document, path)) << c.chosen;
        EXPECT_EQ(path.toQString(), QDir(folder.path()).filePath(c.chosen)) << c.chosen;
    }
    // Frames made in memory have no sequence file to derive a name from, so the call reports false
    // instead of giving a path.
    ThermoDoc memory;
    ASSERT_TRUE(memory.GetImageSequence().AppendImages(test::MemoryFrames({"a", "b"}), WorkflowKindSequence));
    CString path;
    EXPECT_FALSE(SequenceWorkflow::GetCollectionPath(memory, path));
}

TEST(SequenceCollectionTest, ASavedSequenceCollectionIsReadBackFromTheSameFile)
{
    QTemporaryDir folder;
    const CString sequence =
        test::WriteSequenceFile(QDir(folder.path()), "run.irs", {test::GradientWithHotSpot(8, 6, 2, 2)});
    {
        // The first document is gone before the second one opens, so the note can reach the second
        // only through the file on disk.
        ThermoDoc document;
        ASSERT_TRUE(OpenSequence(document, sequence));
        ASSERT_TRUE(document.SelectFrame(0));
        document.SetNoteText(CString("kept beside the sequence"));
        document.SetModifiedFlag(true);
        ASSERT_TRUE(document.GetWorkflow()->SaveModified(document, 0, false));
    }
    EXPECT_TRUE(QFile::exists(QDir(folder.path()).filePath("run.cltsq")));
    ThermoDoc reopened;
    ASSERT_TRUE(OpenSequence(reopened, sequence));
    ASSERT_TRUE(reopened.SelectFrame(0));
    EXPECT_EQ(reopened.GetNoteText(), CString("kept beside the sequence"));
}

TEST(SequenceCollectionTest, FramesWithoutASequenceFileSaveTheirCollectionWhereTheUserSays)
{
    QTemporaryDir folder;
    const QString chosen = QDir(folder.path()).filePath("frames.clt");
    int asked = 0;
    // An optional, so that a later emplace can replace the player; the old scope is destroyed
    // before the new one is built. The lambda refers to `asked` and `chosen`, which are declared
    // earlier and therefore outlive it.
    std::optional<ModalPlayerScope> player(std::in_place, test::PlayFileDialog([&](QFileDialog& dialog) {
                                               ++asked;
                                               EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
                                               return QStringList{chosen};
                                           }));
    ThermoDoc document;
    ASSERT_TRUE(
        document.GetImageSequence().AppendImages(test::MemoryFrames({"a", "b"}), WorkflowKindSequence));
    ASSERT_TRUE(document.SelectFrame(0));
    document.SetModifiedFlag(true);
    {
        AnswerYes answer;
        EXPECT_TRUE(document.GetWorkflow()->SaveModified(document, 0, true));
        EXPECT_EQ(answer.questions, 1);
    }
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(QFile::exists(chosen));
    EXPECT_FALSE(document.IsModified());

    // The next save goes to the same file without asking for it.
    document.SetModifiedFlag(true);
    {
        AnswerYes answer;
        EXPECT_TRUE(document.GetWorkflow()->SaveModified(document, 0, true));
    }
    // Still one dialog in total: the document kept the name chosen at its first save.
    EXPECT_EQ(asked, 1);
    // A cancelled file dialog keeps the document open with its changes.
    player.emplace(test::PlayFileDialog([](QFileDialog&) { return QStringList(); }));
    // A fresh document is needed here, because the first one already has a file name and would not
    // open the dialog.
    ThermoDoc other;
    ASSERT_TRUE(other.GetImageSequence().AppendImages(test::MemoryFrames({"c"}), WorkflowKindSequence));
    ASSERT_TRUE(other.SelectFrame(0));
    other.SetModifiedFlag(true);
    {
        AnswerYes answer;
        // The empty list plays the cancelled dialog. Answering Yes to the question is then not
        // enough: the save reports false and the modified flag must survive.
        EXPECT_FALSE(other.GetWorkflow()->SaveModified(other, 0, true));
    }
    EXPECT_TRUE(other.IsModified());
}

} // namespace
} // namespace tessaro
