// Saving the thermal image document: the analysed-image file and the image files keep the
// analysis collection with them and open again with it; the placeholder is refused; a failed
// save leaves the old file.
#include "ThermoDocTestSupport.h"

#include "app/CFilePreviewDialog.h"
#include "common/FileDialogPlayer.h"
#include "common/FileSizeLimit.h"
#include "common/QtPrinters.h"
#include "document/CCollection.h"
#include "document/ImageConnexions.h"
#include "document/ImageSequence.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocFileOps.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/framework/Exceptions.h"
#include "platform/framework/WinApp.h"
#include "platform/norvaly/CImageStreamInfo.h"
#include "platform/norvaly/CNorvaly.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tessaro {
namespace {

// Keeps PESilent switched on for as long as the object lives. The constructor stores what
// PESilent(1, 1) returns and the destructor hands that value back, so the setting is put back also
// when a failed ASSERT leaves the test early.
class SilentMessages
{
public:
    SilentMessages() : m_saved(PESilent(1, 1)) {}
    ~SilentMessages() { PESilent(1, m_saved); }

private:
    int m_saved;
};

// A null image ends the expression before LoadPreloadImage is called, so the result is false and
// the document stays untouched. The fixture and the reopening check both go through here, so
// source and saved files are loaded the same way.
bool Open(ThermoDoc& document, const CString& path)
{
    CPreloadImagePtr image = CPreloadImage::CreateSingleImage(path);
    return image && document.LoadPreloadImage({image, false, WorkflowKindSingleFrame});
}

class ThermoDocSavingTest : public ::testing::Test
{
protected:
    // A failed ASSERT in SetUp makes the framework skip the test body, so the tests can rely on a
    // loaded image. The note is set after loading and exists only in memory; finding it in a
    // reopened file therefore proves that the save wrote it.
    void SetUp() override
    {
        m_source = m_folder.Copy("house-wall.irt", "wall.irt");
        ASSERT_TRUE(Open(m_document, m_source));
        m_document.SetNoteText(CString("crack above the window"));
    }

    // Members are destroyed in reverse order: the document goes first, then the folder with its
    // files, and the silent mode ends last. Moving m_silent down would let the document be set up
    // or torn down outside the silent mode.
    SilentMessages m_silent;
    test::ImageFolder m_folder;
    CString m_source;
    ThermoDoc m_document;
};

TEST_F(ThermoDocSavingTest, SavedFilesOpenAgainWithTheirAnalysis)
{
    const struct
    {
        const char* name;
        int type;
    } cases[] = {
        {"saved.irta", CNorvaly::TypeImageStream},
        {"SAVED-UPPER.IRTA", CNorvaly::TypeImageStream},
        {"saved.irt", CNorvaly::TypeImage},
        {"saved.tif", CNorvaly::TypeTiff},
    };
    // One document is saved under all the names in turn, so each later save starts from a document
    // whose last save went to another format.
    for (const auto& c : cases) {
        const CString path(m_folder.Path(c.name));
        ASSERT_TRUE(m_document.OnSaveDocument(path)) << c.name;
        EXPECT_FALSE(m_document.IsModified()) << c.name;
        // The type is read back from the saved file's path; the upper-case name must give the same
        // type as its lower-case twin.
        EXPECT_EQ(CNorvaly::GetType(path), c.type) << c.name;
        // Only the TIFF has a collection file beside it.
        EXPECT_EQ(QFileInfo::exists(path.toQString() + ".clt"), c.type == CNorvaly::TypeTiff) << c.name;

        // A second document exists beside m_document here and is destroyed at the end of each
        // turn. It has no note of its own, so the text compared below can only come from the
        // files.
        ThermoDoc reopened;
        ASSERT_TRUE(Open(reopened, path)) << c.name;
        EXPECT_EQ(reopened.GetNoteText(), CString("crack above the window")) << c.name;
        ASSERT_TRUE(reopened.GetThermo()) << c.name;
        EXPECT_EQ(reopened.GetThermo()->GetWidth(), m_document.GetThermo()->GetWidth()) << c.name;
    }
}

TEST_F(ThermoDocSavingTest, TheAnalysedImageHoldsTheSourceAndTheCollection)
{
    const CString path(m_folder.Path("saved.irta"));
    ASSERT_TRUE(m_document.OnSaveDocument(path));
    std::vector<QByteArray> keys;
    QByteArray collection;
    // The keys are collected in the order in which the blocks are returned. The comparison below
    // is of whole vectors, so a missing block, an additional one or another order fails it.
    for (const auto& [key, data] : CNorvaly::ReadConnexionBlocks(path)) {
        keys.push_back(key);
        if (key == ImageConnexions::CollectionKey)
            collection = data;
    }
    EXPECT_EQ(keys, (std::vector<QByteArray>{CImageStreamInfo::OriginalPathKey,
                                             CImageStreamInfo::OriginalFileNameKey,
                                             ImageConnexions::CollectionKey}));
    // Looks only for the root key somewhere in the data; whether the collection can be parsed is
    // covered by reopening the saved files.
    EXPECT_TRUE(collection.contains(CCollection::RootKey));
}

// The application's recent-file list, as the program keeps it.
class RecentFilesApp final : public WinApp
{
public:
    void AddToRecentFileList(const CString& path) override { recent.push_back(path); }
    std::vector<CString> recent;
};

// A user's Save As joins the recent files; a save for the program (an automation snapshot) does not.
TEST_F(ThermoDocSavingTest, OnlyASaveAskedForJoinsTheRecentFiles)
{
    // The object is not passed to the document, so it has to exist before the saves for its
    // override to be reached.
    RecentFilesApp app;
    const CString quiet(m_folder.Path("snapshot.irta"));
    const CString asked(m_folder.Path("asked.irta"));
    // The two calls differ only in the path and the second argument, which decides whether the
    // path joins the list.
    ASSERT_TRUE(m_document.SaveAs(quiet, false, false));
    ASSERT_TRUE(m_document.SaveAs(asked, true, false));
    // Comparing the whole list checks two things at once: the quiet path is absent and the asked
    // one is there exactly once.
    EXPECT_EQ(app.recent, std::vector<CString>{asked});
    // Without this check a quiet save that wrote nothing would pass as well, since it would also
    // leave the list alone.
    EXPECT_TRUE(QFileInfo::exists(quiet.toQString()));
}

TEST_F(ThermoDocSavingTest, SaveAsTakesTheSavedFileAsTheFrameAndCollectionsSaveUnderAChosenName)
{
    // The image dialog is the program's own with preview; the collection dialog a plain one.
    std::vector<bool> asked;
    const CString target(m_folder.Path("chosen.irta"));
    // The optional lets the player be exchanged in the middle of the test: emplace further down
    // destroys this scope before it builds the next one in its place.
    std::optional<ModalPlayerScope> player(
        std::in_place, test::PlayFileDialog([&](QFileDialog& dialog) {
            // The cast tells the two dialogs apart: it succeeds for the preview dialog, giving
            // false, and yields null for the plain one, giving true. The collected values record
            // which dialogs came up, and in which order.
            const bool collection = !dynamic_cast<CFilePreviewDialog*>(&dialog);
            asked.push_back(collection);
            EXPECT_FALSE(dialog.nameFilters().isEmpty());
            EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
            // An empty list plays the user cancelling, so this one player accepts the image dialog
            // and cancels the collection dialog.
            return collection ? QStringList() : QStringList{target.toQString()};
        }));
    ThermoDocFileOps operations(m_document);
    ASSERT_TRUE(operations.SaveAs());
    EXPECT_EQ(m_document.GetImageSourceName(), target);
    EXPECT_EQ(m_document.GetNoteText(), CString("crack above the window"));

    // A cancelled collection dialog saves nothing and keeps the collection's path.
    const CString before = m_document.GetCollection().GetPath();
    EXPECT_FALSE(operations.SaveCollectionAs());
    EXPECT_EQ(m_document.GetCollection().GetPath(), before);

    // A name typed without extension is saved as a collection file.
    const CString named(m_folder.Path("named"));
    player.emplace(test::PlayFileDialog([&](QFileDialog& dialog) {
        asked.push_back(!dynamic_cast<CFilePreviewDialog*>(&dialog));
        // The proposal follows the image saved above, not the file first opened: chosen.irta with
        // its extension exchanged gives chosen.clt.
        EXPECT_EQ(test::ProposedFileName(dialog), QStringLiteral("chosen.clt"));
        return QStringList{named.toQString()};
    }));
    ASSERT_TRUE(operations.SaveCollectionAs());
    EXPECT_TRUE(QFileInfo::exists(named.toQString() + ".clt"));
    EXPECT_EQ(m_document.GetCollection().GetPath(), named + ".clt");
    // Three dialogs in all: the image dialog, the cancelled collection dialog and the accepted
    // one. A further dialog, for instance a second question for a name, would lengthen the list.
    EXPECT_EQ(asked, (std::vector<bool>{false, true, true}));
}

TEST_F(ThermoDocSavingTest, ANameWithoutExtensionTakesTheExtensionOfTheChosenType)
{
    QStringList offered;
    QString typed;
    // The player captures offered, typed and entry by reference, so the loop below steers the
    // dialog of each SaveAs by changing them beforehand.
    int entry = 0;
    const ModalPlayerScope player(PlayDialog<CFilePreviewDialog>([&](CFilePreviewDialog& dialog) {
        offered = dialog.nameFilters();
        // Rejecting keeps offered[entry] within range when the dialog offers fewer types than
        // expected, including none at all.
        if (entry >= offered.size())
            return int(QDialog::Rejected);
        dialog.selectNameFilter(offered[entry]);
        dialog.selectFile(typed);
        return int(QDialog::Accepted);
    }));
    ThermoDocFileOps operations(m_document);
    // The loop has no end condition here because the number of types is known only once the first
    // dialog has been shown; the check at its end leaves after the last type.
    for (;; ++entry) {
        typed = m_folder.Path(QStringLiteral("plain%1").arg(entry).toUtf8().constData());
        ASSERT_TRUE(operations.SaveAs()) << entry;
        // The name as typed, with the first extension of the type chosen in the dialog.
        ASSERT_LT(entry, offered.size());
        // Takes the first pattern out of the filter text. For "Name (*.aa *.bb)" the part after
        // the bracket is "*.aa *.bb)" and its first word "*.aa". With a single pattern, "Name
        // (*.aa)", the word is "*.aa)", and the closing bracket is removed below.
        const QString pattern = offered[entry].section(QLatin1Char('('), 1).section(QLatin1Char(' '), 0, 0);
        ASSERT_TRUE(pattern.startsWith(QLatin1String("*."))) << pattern.toStdString();
        // Dropping the leading star leaves the extension with its dot, so "plain0" and "*.aa" give
        // "plain0.aa".
        const CString expected(typed + pattern.mid(1).remove(QLatin1Char(')')));
        EXPECT_EQ(m_document.GetImageSourceName(), expected);
        EXPECT_TRUE(QFileInfo::exists(expected.toQString())) << expected.GetString();
        if (entry + 1 >= offered.size())
            break;
    }
    // The loop leaves entry at the last index, so 1 or more means that at least two types were
    // offered.
    EXPECT_GE(entry, 1) << "an image of its own type is offered as an analysed image too";
}

TEST_F(ThermoDocSavingTest, ASaveThatFailsHalfWayLeavesTheOldFile)
{
    for (const char* name : {"kept.irta", "kept.irt", "kept.tif"}) {
        const CString path(m_folder.Path(name));
        ASSERT_TRUE(m_document.OnSaveDocument(path)) << name;
        QFile before(path.toQString());
        ASSERT_TRUE(before.open(QIODevice::ReadOnly)) << name;
        const QByteArray old = before.readAll();
        before.close();
        // The first save has to be larger than the limit set below. A smaller file could be saved
        // completely under the limit, and no failure would occur half way.
        ASSERT_GT(old.size(), 16 * 1024) << name;

        // The changed note makes the second save differ from the first, so a file that was
        // overwritten after all shows up in the byte comparison.
        m_document.SetNoteText(CString("changed after the first save"));
        m_document.SetModifiedFlag(true);
        {
            // The limit holds only inside this block. It has to be lifted before the next round,
            // whose first save must succeed.
            const test::FileSizeLimit limit(16 * 1024);
            EXPECT_FALSE(m_document.OnSaveDocument(path)) << name;
        }
        // The failed save must leave the document marked as changed, or the new note would count
        // as saved.
        EXPECT_TRUE(m_document.IsModified()) << name;
        QFile after(path.toQString());
        ASSERT_TRUE(after.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(after.readAll(), old) << name;
        // No half-written temporary file is left beside it.
        const QStringList left = QDir(m_folder.Path("")).entryList({QStringLiteral("kept*")}, QDir::Files);
        // Files of earlier rounds are still in the folder, so all the final names are allowed in
        // each round. The collection file belongs to the TIFF; another name starting with "kept"
        // would be a leftover.
        for (const QString& file : left)
            EXPECT_TRUE(QStringList({"kept.irta", "kept.irt", "kept.tif", "kept.tif.clt"}).contains(file))
                << file.toStdString();
        m_document.SetNoteText(CString("crack above the window"));
    }
}

// Works without the fixture, whose SetUp opens an image. The document here has been given none and
// still shows its placeholder, so the silent mode and the folder are set up locally.
TEST(ThermoDocSavingPlaceholderTest, ThePlaceholderIsNotSaved)
{
    SilentMessages silent;
    test::ImageFolder folder;
    ThermoDoc document;
    const CString path(folder.Path("nothing.irta"));
    EXPECT_FALSE(document.OnSaveDocument(path));
    // The refusal has to come before the file is created; a false result with an empty file left
    // behind would fail here.
    EXPECT_FALSE(QFileInfo::exists(path.toQString()));
}

TEST(ImageConnexionBlocksTest, ADamagedImageFileIsNotRewritten)
{
    test::ImageFolder folder;
    const CString path = folder.Copy("house-wall.irt", "wall.irt");
    QFile file(path.toQString());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    // Cut inside the image record.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Keeps the first half, rounded down: of 1001 bytes 500 remain. The same expression gives the
    // expected content at the end.
    file.write(whole.left(whole.size() / 2));
    file.close();
    EXPECT_THROW(CNorvaly::WriteConnexionBlocks(path, {{"ostrine_collection", "data"}}), CException);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The exception alone is not enough: the bytes must be those from before the call, so the
    // damage has to be noticed before the file is touched.
    EXPECT_EQ(file.readAll(), whole.left(whole.size() / 2));
}

TEST(ImageConnexionBlocksTest, BlocksAreReplacedAndRemovedAndTheImageStaysReadable)
{
    test::ImageFolder folder;
    const CString path = folder.Copy("house-wall.irt", "wall.irt");
    CNorvaly::WriteConnexionBlocks(path, {{"ostrine_collection", "first"}, {"other", "x"}});
    // Only one of the two keys is named. A key left out keeps its block, which is why two blocks
    // are expected below, with the replaced one still in first place.
    CNorvaly::WriteConnexionBlocks(path, {{"ostrine_collection", "second"}});
    auto blocks = CNorvaly::ReadConnexionBlocks(path);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0], (std::pair<QByteArray, QByteArray>("ostrine_collection", "second")));
    EXPECT_TRUE(CNorvaly::LoadImage(path));

    // An empty value removes the block of its key instead of storing an empty one.
    CNorvaly::WriteConnexionBlocks(path, {{"ostrine_collection", QByteArray()}, {"other", QByteArray()}});
    EXPECT_TRUE(CNorvaly::ReadConnexionBlocks(path).empty());
    // Without blocks the file is the plain image file again, byte for byte.
    QFile copy(path.toQString());
    // Opens the sample itself, not the copy in the folder, so the comparison is with bytes that
    // none of the writes above could change.
    QFile sample(test::SamplePath(QStringLiteral("house-wall.irt")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly) && sample.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), sample.readAll());
}

} // namespace
} // namespace tessaro
