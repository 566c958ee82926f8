// The note text of the image's notations: kept per frame with the frame's analysis in the
// individual-frames workflow, written with the analysis collection and read back, cleared with the
// collection, and read from the "note" of older collection files.
#include "ThermoDocTestSupport.h"

#include "DialogPlayers.h"
#include "common/QtPrinters.h"
#include "document/CCollection.h"
#include "document/ImageConnexions.h"
#include "document/ImageSequence.h"
#include "document/SingleFrameWorkflow.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/CIStreamText.h"
#include "platform/dravune/COStreamText.h"
#include "platform/norvaly/CNorvaly.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// Two single image files in the individual-frames workflow.
class ThermoDocNoteTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saving writes into the image files themselves, so the tests work on copies of the
        // samples in m_folder.
        m_paths = {m_folder.Copy("house-wall.irt", "a-wall.irt"),
                   m_folder.Copy("circuit-board.irt", "b-board.irt")};
        ASSERT_TRUE(Open(m_document));
    }

    // Also opens a second document on the same two files, which is how a test reads back what the
    // first one saved. The chain stops at the first step that fails, and the images have to be
    // appended before frame 0 can be selected.
    bool Open(ThermoDoc& document) const
    {
        CPreloadImageList images;
        for (const CString& path : m_paths)
            images.push_back(CPreloadImage::CreateSingleImage(path));
        return document.GetImageSequence().AppendImages(images, WorkflowKindSingleFrame) &&
               document.SelectFrameNoLeave(0) && document.SelectFrame(0);
    }
    // What the comments window does when the user types.
    static void Type(ThermoDoc& document, const char* text)
    {
        // Setting the text and marking the document as modified are two separate steps here. The
        // saving test depends on the second, because a frame without changes is not written.
        document.SetNoteText(CString(text));
        document.SetModifiedFlag(true);
    }

    // Declared before m_document and so destroyed after it: the folder outlives the document that
    // has its files open.
    test::ImageFolder m_folder;
    std::vector<CString> m_paths;
    ThermoDoc m_document;
};

TEST_F(ThermoDocNoteTextTest, EachFrameKeepsItsOwnNoteWhileStepping)
{
    EXPECT_EQ(m_document.GetNoteText(), CString());
    Type(m_document, "cracked plaster");
    ASSERT_TRUE(m_document.SelectFrame(1));
    // The second frame must start empty; text here would mean that the note of frame 0 had
    // travelled along with the selection.
    EXPECT_EQ(m_document.GetNoteText(), CString());
    Type(m_document, "hot capacitor\nsecond line");
    ASSERT_TRUE(m_document.SelectFrame(0));
    EXPECT_EQ(m_document.GetNoteText(), CString("cracked plaster"));
    ASSERT_TRUE(m_document.SelectFrame(1));
    EXPECT_EQ(m_document.GetNoteText(), CString("hot capacitor\nsecond line"));
}

TEST_F(ThermoDocNoteTextTest, SavedNotesComeBackWhenTheImagesAreOpenedAgain)
{
    Type(m_document, "cracked plaster");
    ASSERT_TRUE(m_document.SelectFrame(1));
    // Answers Yes to the save question for as long as it is in scope, so it has to exist before
    // SaveModified is called.
    const ModalPlayerScope yes(
        test::PlayFrameQuestion([](const CString&, bool) { return int(SingleFrameWorkflow::AnswerYes); }));
    ASSERT_TRUE(m_document.SaveModified());
    // Looks for the collection's key among the blocks stored in the image file, which shows what
    // was written without going through a document.
    const auto keeps = [](const CString& path) {
        for (const auto& block : CNorvaly::ReadConnexionBlocks(path))
            if (block.first == ImageConnexions::CollectionKey)
                return true;
        return false;
    };
    ASSERT_TRUE(keeps(m_paths[0]));
    // A frame without changes writes nothing.
    EXPECT_FALSE(keeps(m_paths[1]));

    ThermoDoc reopened;
    ASSERT_TRUE(Open(reopened));
    EXPECT_EQ(reopened.GetNoteText(), CString("cracked plaster"));
    // Reading a stored note back must not count as a change, or merely opening the images would
    // lead to another save.
    EXPECT_FALSE(reopened.IsModified());
}

TEST_F(ThermoDocNoteTextTest, TheCollectionRecordCarriesTheNoteAndAResetClearsIt)
{
    Type(m_document, "note one");
    COStreamText out;
    ASSERT_TRUE(m_document.GetCollection().SaveStream(out));
    const QByteArray record(out.GetString().GetString());
    EXPECT_TRUE(record.contains(CCollection::NotationsKey));

    m_document.GetCollection().Reset();
    EXPECT_EQ(m_document.GetNoteText(), CString());

    CIStreamText in;
    in.OpenFromData(record);
    CString key;
    // The record begins with its own key. It is consumed here because LoadStream is handed the
    // stream positioned after it.
    ASSERT_TRUE(in.ReadKey(key));
    ASSERT_TRUE(m_document.GetCollection().LoadStream(in));
    EXPECT_EQ(m_document.GetNoteText(), CString("note one"));
}

TEST_F(ThermoDocNoteTextTest, OlderFilesKeepTheNoteInTheImageBlock)
{
    const QString path = m_folder.Path("older.clt");
    {
        COStreamText out(path);
        out.WriteKey(CCollection::RootKey);
        out.BeginBlock();
        // The version written is the current one, so the note has to be found by its place in the
        // "image" block, not through an older version number.
        out.WriteInt("version", CCollection::Version);
        out.BeginBlock("image");
        out.WriteStr("note", CString("written long ago"));
        out.EndBlock();
        out.EndBlock();
        out.Close();
    }
    ASSERT_TRUE(m_document.GetCollection().LoadFile(CString(path)));
    EXPECT_EQ(m_document.GetNoteText(), CString("written long ago"));
}

} // namespace
} // namespace tessaro
