// The 3D image window over a document: stored with the analysis collection and recreated from it,
// closed when a collection is read or reset, its display-mode commands and what marks the document
// modified, its picture following the document, and its export.
#include "ThermoDocTestSupport.h"

#include "app/AppMessageTypes.h"
#include "app/CommandIds.h"
#include "document/CCollection.h"
#include "document/NorvalyImage3DWindow.h"
#include "document/ThermoDoc.h"
#include "platform/dravune/COStreamText.h"
#include "platform/dravune/CStreamMemory.h"
#include "platform/dravune/IPersistentFactory.h"
#include "platform/dravune/PEMessageBox.h"
#include "platform/framework/CmdUI.h"
#include "platform/norvaly/CPreloadImage.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QMdiArea>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// Gives each test a document, a copied sample image and an MDI area in which the windows live. A
// test usually opens the image, makes a window over the document, then saves, loads or resets the
// collection or sends the window commands, and compares what FindAll and the MDI area report.
// Windows are destroyed by deferred deletion, so Settle has to run before the area's list of
// subwindows is checked. Message boxes are silenced for the length of each test.
class NorvalyImage3DWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The returned setting is handed back in TearDown, so the silence does not reach into
        // other tests.
        m_silent = PESilent(1, 1);
        m_area = std::make_unique<QMdiArea>();
        m_area->resize(1000, 700);
        m_area->show();
        // The tests pass no parent to CreateFrame, so the area has to be registered before the
        // first window is made.
        NorvalyImage3DWindow::SetFallbackMdiArea(m_area.get());
        m_image = m_folder.Copy("house-wall.irt", "wall.irt");
    }
    void TearDown() override
    {
        // Windows go first, and their deferred deletes run while the MDI area and the document
        // still exist.
        for (NorvalyImage3DWindow* window : NorvalyImage3DWindow::FindAll())
            window->CloseWindow();
        Settle();
        m_area.reset();
        NorvalyImage3DWindow::SetFallbackMdiArea(nullptr);
        PESilent(1, m_silent);
    }
    // Deferred deletes otherwise wait for control to return to the event loop, which does not
    // happen within a test body. The null receiver covers the objects of the whole thread.
    static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    bool OpenImage()
    {
        CPreloadImagePtr image = CPreloadImage::CreateSingleImage(m_image);
        // An unreadable file gives a null image and thus false, before the document is touched.
        return image && m_document.LoadPreloadImage({image, false, WorkflowKindSingleFrame});
    }
    NorvalyImage3DWindow* OpenWindow()
    {
        auto window = std::make_unique<NorvalyImage3DWindow>(m_document);
        EXPECT_TRUE(window->CreateFrame());
        return window.release(); // the MDI area owns it
    }
    static CmdUI State(NorvalyImage3DWindow& window, CommandId id)
    {
        CmdUI ui(id);
        // Asks for the state the way a menu would: the window fills in the CmdUI and reports that
        // it knows the command.
        EXPECT_TRUE(window.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui));
        return ui;
    }
    QByteArray SavedCollection()
    {
        CStreamMemory stream;
        EXPECT_TRUE(m_document.GetCollection().SaveStream(stream));
        return QByteArray(stream.GetData());
    }
    bool LoadCollection(const QByteArray& bytes)
    {
        CStreamMemory stream(bytes);
        CString root;
        // The root key has to be read off first, as LoadStream starts behind it.
        return stream.ReadKey(root) && m_document.GetCollection().LoadStream(stream);
    }

    int m_silent = 0;
    test::ImageFolder m_folder;
    ThermoDoc m_document;
    std::unique_ptr<QMdiArea> m_area;
    CString m_image;
};

TEST_F(NorvalyImage3DWindowTest, ACollectionHoldingTheWindowRecreatesItWithModeOrientationAndPlace)
{
    ASSERT_TRUE(OpenImage());
    NorvalyImage3DWindow* window = OpenWindow();
    EXPECT_EQ(window->windowTitle(), QString("3D Image - wall.irt"));
    // Dots is not the mode a new window starts in, so finding it again later proves it was
    // restored.
    window->OnCmdMsg(Image3DCommand::Dots, CN_COMMAND, nullptr);
    const Norvaly3dSceneOrientation turned(-100.0, 22.5, 180.0);
    window->GetView()->SetSceneOrientation(turned);
    window->SetSnappedWindowPos(96, 48, 520, 400, MdiChildFrame::SWP_NOZORDER);
    // Read back from the window, because the snapped place may differ from the numbers asked for.
    const QRect place = window->GetNormalGeometry();

    const QByteArray bytes = SavedCollection();
    EXPECT_NE(bytes.indexOf("norvaly_image_3D"), -1);
    EXPECT_NE(bytes.indexOf("dots"), -1);
    window->CloseWindow();
    Settle();
    // The old window must be gone, or the one found after loading might be the same object.
    ASSERT_TRUE(NorvalyImage3DWindow::FindAll().empty());

    ASSERT_TRUE(LoadCollection(bytes)) << m_document.GetCollection().GetLastError().GetString();
    const std::vector<NorvalyImage3DWindow*> restored = NorvalyImage3DWindow::FindAll();
    ASSERT_EQ(restored.size(), 1u);
    EXPECT_EQ(restored[0]->GetView()->GetDisplayMode(), Norvaly3dDots);
    EXPECT_EQ(restored[0]->GetView()->GetSceneOrientation(), turned);
    EXPECT_EQ(restored[0]->GetNormalGeometry(), place);
    EXPECT_TRUE(State(*restored[0], Image3DCommand::Dots).GetCheck() == 1);
    EXPECT_FALSE(restored[0]->GetThermogram().Get() == m_document.GetThermo()) << "the window keeps a copy";
}

TEST(NorvalyImage3DWindowRecord, WithoutADocumentTheRecordIsSkipped)
{
    // Uses no fixture, since that would create a document; the factory must find none here.
    ASSERT_EQ(GetThermoDocInstance(), nullptr);
    IPersistentFactory* factory = IPersistentFactory::Find(NorvalyImage3DWindow::PersistKey);
    ASSERT_NE(factory, nullptr);
    CStreamMemory stream;
    stream.BeginBlock(NorvalyImage3DWindow::PersistKey);
    stream.WriteStr("display_mode", "lattice");
    stream.EndBlock();
    // A marker behind the record: it can be the next key only if the whole block has been
    // consumed.
    stream.WriteInt("after", 7);
    stream.Rewind();
    CString key;
    // The caller reads the key, and CreateAndLoad then starts at the content of the block.
    ASSERT_TRUE(stream.ReadKey(key));
    EXPECT_EQ(factory->CreateAndLoad(stream, PersistentContext()), nullptr);
    ASSERT_TRUE(stream.ReadKey(key));
    EXPECT_EQ(key, CString("after")) << "the record was skipped whole";
    EXPECT_TRUE(NorvalyImage3DWindow::FindAll().empty());
}

TEST_F(NorvalyImage3DWindowTest, AWindowOutlivingItsDocumentClosesAndLetsGoOfItsScale)
{
    // A second document, which can be destroyed while the fixture's own lives on.
    auto other = std::make_unique<ThermoDoc>();
    auto* window = new NorvalyImage3DWindow(*other);
    ASSERT_TRUE(window->CreateFrame());
    ASSERT_NE(window->GetView()->GetPalScale(), nullptr);
    other.reset();
    // The window object still exists until Settle runs, so its view can be asked. The pointer to
    // the scale must already be null, as the document behind it is gone.
    EXPECT_EQ(window->GetView()->GetPalScale(), nullptr);
    // The window leaves the list at once, before its deferred deletion.
    EXPECT_TRUE(NorvalyImage3DWindow::FindAll().empty());
    Settle();
    EXPECT_TRUE(m_area->subWindowList().isEmpty());
}

TEST_F(NorvalyImage3DWindowTest, ReadingOrResettingTheCollectionClosesAnOpenWindow)
{
    ASSERT_TRUE(OpenImage());
    // Taken before any window is made; the second copy below differs from it by the window record.
    const QByteArray without = SavedCollection();
    OpenWindow()->OnCmdMsg(Image3DCommand::Lattice, CN_COMMAND, nullptr);
    const QByteArray with = SavedCollection();

    struct Case
    {
        const char* what;
        std::function<bool()> act;
        std::size_t windowsAfter;
    };
    const Case cases[] = {
        {"a collection without a window", [&] { return LoadCollection(without); }, 0},
        {"a collection with a window: only the stored one", [&] { return LoadCollection(with); }, 1},
        {"a reset",
         [&] {
             m_document.GetCollection().Reset();
             return true;
         },
         0},
    };
    for (const Case& c : cases) {
        // Opens a window only where the row before left none. The second row leaves one behind,
        // and the reset then closes that restored window.
        if (NorvalyImage3DWindow::FindAll().empty())
            OpenWindow();
        ASSERT_TRUE(c.act()) << c.what;
        Settle();
        EXPECT_EQ(NorvalyImage3DWindow::FindAll().size(), c.windowsAfter) << c.what;
        EXPECT_EQ(m_area->subWindowList().size(), int(c.windowsAfter)) << c.what;
    }
}

// A collection that fails to load leaves the open window as it was and closes the one it made
// before it broke off.
TEST_F(NorvalyImage3DWindowTest, ACollectionThatFailsToLoadKeepsTheOpenWindowAndTakesBackItsOwn)
{
    // The text form is saved so that records can be spliced into it, and before a window is
    // opened, so it contains no window of its own.
    ASSERT_TRUE(OpenImage());
    COStreamText out;
    ASSERT_TRUE(m_document.GetCollection().SaveStream(out));
    QByteArray broken(out.GetString().GetString());
    const QByteArray storage("voluntary_storage {");
    ASSERT_NE(broken.indexOf(storage), -1);
    // The first record is complete and creates a window in dots mode. The second gives the
    // orientation as an integer, which breaks the load, so the window already made has to be
    // closed again.
    broken.replace(storage, storage + "\n norvaly_image_3D {\n display_mode s \"dots\"\n }"
                                      "\n norvaly_image_3D {\n scene_orientation i 5\n }");

    NorvalyImage3DWindow* open = OpenWindow();
    // Lattice differs from both the starting mode and the dots of the spliced record, so the mode
    // checked below can only be that of the original window.
    open->OnCmdMsg(Image3DCommand::Lattice, CN_COMMAND, nullptr);
    EXPECT_FALSE(m_document.GetCollection().LoadData(broken));
    Settle();
    const std::vector<NorvalyImage3DWindow*> windows = NorvalyImage3DWindow::FindAll();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0], open);
    EXPECT_EQ(open->GetView()->GetDisplayMode(), Norvaly3dLattice);
    EXPECT_EQ(m_area->subWindowList().size(), 1);
}

TEST_F(NorvalyImage3DWindowTest, TheModeCommandsNeedAPictureWithValues)
{
    NorvalyImage3DWindow* window = OpenWindow(); // the document has no picture
    for (CommandId id : {Image3DCommand::Surface, Image3DCommand::Lattice, Image3DCommand::Dots}) {
        const CmdUI ui = State(*window, id);
        // The state is an optional value: the command must be switched off expressly, not left
        // unset.
        EXPECT_EQ(ui.GetEnabled(), std::optional<bool>(false)) << id;
        EXPECT_EQ(ui.GetCheck(), std::optional<int>(0)) << id;
    }
    EXPECT_FALSE(window->GetAction(Image3DCommand::Surface)->isEnabled());
    window->OnCmdMsg(Image3DCommand::Dots, CN_COMMAND, nullptr);
    EXPECT_EQ(window->GetView()->GetDisplayMode(), Norvaly3dSurface) << "a disabled command does nothing";

    ASSERT_TRUE(OpenImage()); // new content: the window over the old one closes
    Settle();
    EXPECT_TRUE(NorvalyImage3DWindow::FindAll().empty());
    // The earlier pointer is dead once Settle has run, so it is replaced before further use.
    window = OpenWindow();
    EXPECT_EQ(State(*window, Image3DCommand::Surface).GetCheck(), std::optional<int>(1));
    EXPECT_EQ(State(*window, Image3DCommand::Dots).GetEnabled(), std::optional<bool>(true));
    EXPECT_EQ(State(*window, Image3DCommand::Dots).GetCheck(), std::optional<int>(0));
    EXPECT_TRUE(window->GetAction(Image3DCommand::Surface)->isChecked());
}

TEST_F(NorvalyImage3DWindowTest, ModeChangesMovesAndTurnsMarkTheDocumentModified)
{
    ASSERT_TRUE(OpenImage());
    NorvalyImage3DWindow* window = OpenWindow();
    struct Case
    {
        const char* what;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"mode", [&] { window->OnCmdMsg(Image3DCommand::Lattice, CN_COMMAND, nullptr); }},
        {"move or size", [&] { Q_EMIT window->sizeMoveFinished(); }},
        {"turned scene",
         [&] {
             QEvent notice(C3DNorvalyImageView::SceneChangedEventType());
             QCoreApplication::sendEvent(window, &notice); // what the view sends its window
         }},
    };
    for (const Case& c : cases) {
        // Cleared for each row, or the first change would make the later rows pass as well.
        m_document.SetModifiedFlag(false);
        c.act();
        EXPECT_TRUE(m_document.IsModified()) << c.what;
    }
    m_document.SetModifiedFlag(false);
    window->GetView()->SetSceneOrientation(Norvaly3dSceneOrientation(10, 10, 120));
    // Delivers posted events first, so a late change notice would still be caught by the check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_document.IsModified()) << "the program's own changes are not the user's";
}

TEST_F(NorvalyImage3DWindowTest, ExportWritesAPictureAndRefusesTheVideoClip)
{
    ASSERT_TRUE(OpenImage());
    NorvalyImage3DWindow* window = OpenWindow();
    const QString clip = m_folder.Path("scene.avi");
    // The clip is refused before OpenGL is asked about, so this part also runs on displays without
    // it.
    EXPECT_FALSE(window->ExportTo(CString(clip), "avi"));
    EXPECT_FALSE(QFile::exists(clip));
    // With the variable set, missing OpenGL counts as a failure; this has to stand before the
    // skip, which would otherwise end the test first.
    if (!C3DNorvalyImageView::IsOpenGLAvailable() && qEnvironmentVariableIsSet("CALVETRO_REQUIRE_OPENGL"))
        FAIL() << "no OpenGL context could be made, though this run requires one";
    if (!C3DNorvalyImageView::IsOpenGLAvailable())
        GTEST_SKIP() << "no OpenGL context can be made on this display: the picture cannot be drawn";
    const QString picture = m_folder.Path("scene.png");
    ASSERT_TRUE(window->ExportTo(CString(picture), "png"));
    // Reading the file back shows that it holds a decodable picture, not merely that a file was
    // made.
    EXPECT_FALSE(QImage(picture).isNull());
}

} // namespace
} // namespace tessaro
