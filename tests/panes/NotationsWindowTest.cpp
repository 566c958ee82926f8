// The Notations pane over documents of sample images: the inherited set and the image's own
// notations, an edit stored into the image it was made on when the frame steps, set files changed
// while the pane is hidden reloading it when shown, the context menu's set entry, and the pane
// closed for a sequence.
#include "MainFrameFixture.h"
#include "PanesTestSupport.h"

#include "app/AppMessageTypes.h"
#include "app/CommandIds.h"
#include "app/NotationsBriefcase.h"
#include "panes/NotationsWindow.h"
#include "platform/framework/ModalRunner.h"
#include "platform/ostrel/DockingPaneManager.h"
#include "platform/pellisk/CNotationsBriefcase.h"

#include "common/QtPrinters.h"

#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// Drives a Notations pane through its table model and checks where each value ends up. The tests
// of this fixture start from a .Default set on disk and a document of two sample images, which the
// window finds by itself. The pane shows the set's values overlaid with the image's own; an edit
// waits in the pane until a frame step or an idle tick stores it into the image. The last test
// uses the main frame instead, because it is about docking panes being open or closed.
class NotationsWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_data.isValid());
        WriteDefault("Plant 3");
        m_document = test::OpenSampleImages(m_folder);
        ASSERT_TRUE(m_document);
    }
    void TearDown() override
    {
        // CloseDocument dereferences the pointer, so a test that has closed the document itself
        // leaves null here and is skipped.
        if (m_document)
            test::CloseDocument(m_document);
    }
    // Replaces the whole .Default set. Finding is present with an empty value, so the pane has a
    // row for it and any text typed there differs from the set.
    void WriteDefault(const char* site)
    {
        CLegacyNotations set;
        set.SetValue({"Object", "Site"}, QString::fromUtf8(site));
        set.SetValue({"Finding"}, QString());
        ASSERT_TRUE(Briefcase().GetBriefcase().SaveSet(".Default", set));
    }
    NotationsBriefcase& Briefcase() { return *CMainFrame::GetNotationsBriefcase(); }
    static QString Shown(NotationsWindow& window, const QStringList& path)
    {
        return window.GetModel().data(window.GetModel().FindIndex(path).siblingAtColumn(1)).toString();
    }
    // Writes to the value column of the model only; the image does not have the value until the
    // pane stores it.
    static bool Edit(NotationsWindow& window, const QStringList& path, const char* value)
    {
        return window.GetModel().setData(window.GetModel().FindIndex(path).siblingAtColumn(1),
                                         QString::fromUtf8(value));
    }
    static QString Own(ThermoDoc& document, const QStringList& path)
    {
        const CNotationEntry* entry = document.GetLegacyNotations().Find(path);
        return entry ? entry->value : QStringLiteral("<none>");
    }

    QTemporaryDir m_data;
    // Declared after m_data because its initializer reads that path, and so destroyed before the
    // directory is removed.
    NotationsBriefcaseHolder m_holder{m_data.path()};
    test::ImageFolder m_folder;
    std::unique_ptr<ThermoDoc> m_document;
};

TEST_F(NotationsWindowTest, AnEditThenAFrameStepStoresIntoTheFirstImageOnly)
{
    NotationsWindow window;
    window.show();
    EXPECT_EQ(window.GetDocument(), m_document.get());
    EXPECT_EQ(Shown(window, {"Object", "Site"}), "Plant 3");
    ASSERT_TRUE(Edit(window, {"Object", "Site"}, "Plant 9"));
    EXPECT_FALSE(m_document->IsModified()) << "stored only when the frame is left or on idle";

    ASSERT_TRUE(m_document->SelectFrame(1));
    EXPECT_EQ(Shown(window, {"Object", "Site"}), "Plant 3");
    // The document now stands on the second image, so this shows that Plant 9 did not follow the
    // frame step.
    EXPECT_EQ(Own(*m_document, {"Object", "Site"}), "<none>");

    ASSERT_TRUE(m_document->SelectFrame(0));
    EXPECT_EQ(Shown(window, {"Object", "Site"}), "Plant 9");
    // The image keeps only its difference to the set.
    EXPECT_EQ(Own(*m_document, {"Object", "Site"}), "Plant 9");
    EXPECT_EQ(Own(*m_document, {"Finding"}), "<none>");
}

TEST_F(NotationsWindowTest, AnIdleTickStoresTheEditAndMarksTheDocumentModified)
{
    NotationsWindow window;
    window.show();
    ASSERT_TRUE(Edit(window, {"Finding"}, "Loose"));
    // Handed to the window directly, as the test runs no idle loop that would send it.
    window.OnAppMessage(AppMessage{AppMsg::IdleTick, 0, nullptr, nullptr});
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_EQ(Own(*m_document, {"Finding"}), "Loose");
    EXPECT_FALSE(window.GetEdited().IsChanged());
}

TEST_F(NotationsWindowTest, SetFilesChangedWhileHiddenReloadWhenShown)
{
    NotationsWindow window;
    window.show();
    window.hide();
    WriteDefault("Plant 12");
    // Called by hand so that the rewritten set is noticed at this point. The hidden pane only
    // notes that a reload is due and still holds Plant 3.
    Briefcase().GetBriefcase().CheckForChanges();
    EXPECT_TRUE(window.IsReloadPending());
    EXPECT_EQ(Shown(window, {"Object", "Site"}), "Plant 3");
    window.show();
    EXPECT_FALSE(window.IsReloadPending());
    EXPECT_EQ(Shown(window, {"Object", "Site"}), "Plant 12");
}

TEST_F(NotationsWindowTest, TheContextMenuLeadsToTheNotationsSetDialog)
{
    NotationsWindow window;
    window.show();
    const std::unique_ptr<QMenu> menu = window.CreateContextMenu(QModelIndex());
    ASSERT_FALSE(menu->actions().isEmpty());
    QAction* first = menu->actions().first();
    EXPECT_EQ(first->text(), "Notations Set ...");
    EXPECT_EQ(first->data().toUInt(), ID_NOTATIONS_PANE_SET);
    EXPECT_EQ(menu->actions().size(), 2) << "the editor's first entry gave way";
    QString title;
    // Has to be in place before the trigger: it answers the dialog in the user's stead, and
    // Rejected leaves the set as it was.
    const ModalPlayerScope player(ModalRunner::Player([&title](QDialog& dialog) {
        title = dialog.windowTitle();
        return int(QDialog::Rejected);
    }));
    first->trigger();
    EXPECT_EQ(title, "Notations Set");
}

TEST_F(NotationsWindowTest, ClosingTheDocumentEmptiesThePane)
{
    NotationsWindow window;
    window.show();
    // The window outlives the document here, so it must have dropped its pointer and its rows by
    // the time this returns.
    test::CloseDocument(m_document);
    EXPECT_EQ(window.GetDocument(), nullptr);
    EXPECT_EQ(window.GetModel().rowCount(), 0);
}

using NotationsPaneTest = test::MainFrameFixture;

TEST_F(NotationsPaneTest, ThePaneIsShownForSingleImagesAndClosedForASequence)
{
    QTemporaryDir data;
    NotationsBriefcaseHolder holder(data.path());
    DockingPaneManager& panes = m_frame->GetDocking().GetPaneManager();
    test::ImageFolder folder;
    m_document = test::OpenSampleImages(folder);
    ASSERT_TRUE(m_document);
    EXPECT_FALSE(panes.IsPaneClosed(MainFrameDocking::paneNotations));
    test::CloseDocument(m_document);

    // OpenDocument uses the sequence workflow while OpenSampleImages uses the individual-frames
    // one, and that difference decides whether the pane is closed.
    m_document = test::OpenDocument({"a", "b"});
    ASSERT_TRUE(m_document);
    EXPECT_TRUE(panes.IsPaneClosed(MainFrameDocking::paneNotations));
}

} // namespace
} // namespace tessaro
