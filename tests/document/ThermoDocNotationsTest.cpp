// The notations of an image document: made from the active set of the image's folder in the
// single-frame workflow, the note text as their edit value, the tree kept in the collection record
// beside the note and dropped by a reset.
#include "ThermoDocTestSupport.h"

#include "app/CMainFrame.h"
#include "app/NotationsBriefcase.h"
#include "common/QtPrinters.h"
#include "document/CCollection.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/CIStreamText.h"
#include "platform/dravune/COStreamText.h"
#include "platform/pellisk/CNotationsBriefcase.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// A single-frame document is opened on a copied image while a default notation set is stored, and
// its notations are then changed through the note text or by handing over a whole tree. The note
// and the tree's edit value are one text seen from two sides, so a change through either is read
// back through the other. The last test sends both through the collection's stream and a reset.
class ThermoDocNotationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_data.isValid());
        CLegacyNotations set;
        set.SetValue({"Object", "Site"}, "Plant 3");
        // Stored before the image is opened, so the set already exists when the document gets its
        // notations.
        ASSERT_TRUE(CMainFrame::GetNotationsBriefcase()->GetBriefcase().SaveSet(".Default", set));
        CPreloadImageList images = {
            CPreloadImage::CreateSingleImage(m_folder.Copy("house-wall.irt", "a-wall.irt"))};
        // The order matters and && stops at the first failure: a frame can be selected only once
        // the image is appended. A fatal failure here keeps the test body from running.
        ASSERT_TRUE(m_document.GetImageSequence().AppendImages(images, WorkflowKindSingleFrame) &&
                    m_document.SelectFrameNoLeave(0) && m_document.SelectFrame(0));
    }

    // Declared first because the holder is built from its path; members go in reverse order, so
    // the document is destroyed before the holder and the directory.
    QTemporaryDir m_data;
    NotationsBriefcaseHolder m_holder{m_data.path()};
    test::ImageFolder m_folder;
    ThermoDoc m_document;
};

TEST_F(ThermoDocNotationsTest, AnImageStartsReadOnlyWithNothingOfItsOwnAndTheNoteMakesItWritable)
{
    CLegacyNotations& notations = m_document.GetLegacyNotations();
    EXPECT_TRUE(notations.IsEmpty());
    EXPECT_TRUE(notations.IsReadOnly());
    m_document.SetNoteText(CString("cracked plaster"));
    // Fetched anew instead of through the earlier reference, so the check does not depend on the
    // object staying the same.
    EXPECT_FALSE(m_document.GetLegacyNotations().IsReadOnly());
    EXPECT_EQ(m_document.GetLegacyNotations().GetEditValue(), CString("cracked plaster"));
    EXPECT_EQ(m_document.GetNoteText(), CString("cracked plaster"));
}

TEST_F(ThermoDocNotationsTest, ReplacingKeepsTheNoteUnlessAllIsReplaced)
{
    m_document.SetNoteText(CString("note"));
    auto own = std::make_unique<CLegacyNotations>();
    own->SetValue({"Finding"}, "Loose");
    // With false the new tree, which has no edit value, leaves the existing note alone; with true,
    // below, an empty tree clears it.
    m_document.SetLegacyNotations(std::move(own), false);
    EXPECT_EQ(m_document.GetNoteText(), CString("note"));
    EXPECT_EQ(m_document.GetLegacyNotations().Find({"Finding"})->value, "Loose");
    m_document.SetLegacyNotations(std::make_unique<CLegacyNotations>(), true);
    EXPECT_EQ(m_document.GetNoteText(), CString());
}

TEST_F(ThermoDocNotationsTest, TheCollectionRecordCarriesTheTreeBesideTheNote)
{
    auto own = std::make_unique<CLegacyNotations>();
    own->SetValue({"Finding"}, "Loose");
    // With all replaced this becomes the note, so SetNoteText is not needed here.
    own->SetEditValue("hot joint");
    m_document.SetLegacyNotations(std::move(own), true);
    COStreamText out;
    ASSERT_TRUE(m_document.GetCollection().SaveStream(out));
    const QByteArray record = QByteArray::fromStdString(out.GetString().str());

    // Clears note and tree, so what is found after loading can only come from the record.
    m_document.GetCollection().Reset();
    EXPECT_EQ(m_document.GetNoteText(), CString());
    EXPECT_EQ(m_document.GetLegacyNotations().Find({"Finding"}), nullptr);

    CIStreamText in;
    in.OpenFromData(record);
    CString key;
    // The record starts with its key, which has to be read before LoadStream takes the content.
    ASSERT_TRUE(in.ReadKey(key));
    ASSERT_TRUE(m_document.GetCollection().LoadStream(in));
    EXPECT_EQ(m_document.GetNoteText(), CString("hot joint"));
    ASSERT_NE(m_document.GetLegacyNotations().Find({"Finding"}), nullptr);
    EXPECT_EQ(m_document.GetLegacyNotations().Find({"Finding"})->value, "Loose");
}

} // namespace
} // namespace tessaro
