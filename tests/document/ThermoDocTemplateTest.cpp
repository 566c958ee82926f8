// The image document template (one document, one frame, reused for every image opened) and the
// main frame's routing handle on the document.
#include "ThermoDocTestSupport.h"

#include "DialogPlayers.h"
#include "app/CalvetroApp.h"
#include "app/CurrentDocumentRouting.h"
#include "common/QtPrinters.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocService.h"
#include "document/ThermoDocTemplate.h"
#include "document/WorkflowTypeDialog.h"
#include "platform/framework/MdiChildFrameBase.h"
#include "platform/framework/MdiFrame.h"
#include "platform/framework/View.h"

#include <QCoreApplication>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

namespace tessaro {
namespace {

using test::MemoryFrames;

// Registers plain frames and views for one test.
class WindowFactoriesScope
{
public:
    WindowFactoriesScope()
    {
        ThermoDocTemplate::SetWindowFactories([] { return std::make_unique<MdiChildFrameBase>(); },
                                              [] { return std::make_unique<View>(); });
    }
    ~WindowFactoriesScope() { ThermoDocTemplate::SetWindowFactories(nullptr, nullptr); }
};

// The image template over a main frame, with plain frames and views registered.
struct WindowedTemplate
{
    WindowedTemplate() { docTemplate.SetMdiFrame(&mainFrame); }
    WindowFactoriesScope factories;
    ThermoDocTemplate docTemplate;
    MdiFrame mainFrame;
};

TEST(ThermoDocTemplateTest, OpeningASecondImageReusesTheDocumentAndItsFrame)
{
    test::ImageFolder folder;
    const CString wall = folder.Copy("house-wall.irt", "a-wall.irt");
    const CString board = folder.Copy("circuit-board.irt", "b-board.irt");
    WindowedTemplate windowed;
    ThermoDocTemplate& docTemplate = windowed.docTemplate;
    MdiFrame& mainFrame = windowed.mainFrame;

    Document* first = docTemplate.OpenDocumentFile(wall);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, GetThermoDocInstance());
    ASSERT_EQ(mainFrame.GetChildFrames().size(), 1);
    FrameBase* frame = ThermoDocTemplate::FindDocumentFrame(*first);
    ASSERT_NE(frame, nullptr);

    Document* second = docTemplate.OpenDocumentFile(board);
    EXPECT_EQ(second, first);
    EXPECT_EQ(mainFrame.GetChildFrames().size(), 1);
    EXPECT_EQ(ThermoDocTemplate::FindDocumentFrame(*second), frame);
    ThermoDoc* document = GetThermoDocInstance();
    EXPECT_EQ(document->GetImageSequence().GetCount(), 2);
    EXPECT_EQ(document->GetImageSourceName(), board);

    // The routing handle reaches the document's view and frame.
    CurrentDocumentRouting* routing = CurrentDocumentRouting::Get();
    ASSERT_NE(routing, nullptr);
    EXPECT_EQ(routing->GetDocumentFrame(), frame);
    EXPECT_EQ(routing->GetDocumentFrameWindow(), frame->GetFrameWidget());
    EXPECT_EQ(routing->GetDocumentView(), static_cast<CommandTarget*>(document->GetViews().front()));
}

TEST(ThermoDocTemplateTest, TheExistingDocumentIsHandedOutAndKeptWhenNoFrameCanBeMade)
{
    test::ImageFolder folder;
    const CString wall = folder.Copy("house-wall.irt", "wall.irt");
    ThermoDocTemplate docTemplate;
    ThermoDoc document;

    EXPECT_EQ(docTemplate.CreateNewDocument(), &document);
    EXPECT_EQ(docTemplate.CreateNewDocument(), &document);
    EXPECT_TRUE(docTemplate.GetDocuments().isEmpty());

    // No window layer registered: no frame, the open fails and the document stays.
    EXPECT_FALSE(ThermoDocTemplate::HasWindowFactories());
    EXPECT_EQ(docTemplate.OpenDocumentFile(wall), nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(GetThermoDocInstance(), &document);
}

TEST(ThermoDocRoutingTest, TheMainFrameLearnsTheDocumentsFacts)
{
    CurrentDocumentRouting* routing = CurrentDocumentRouting::Get();
    ASSERT_NE(routing, nullptr);
    EXPECT_FALSE(routing->HasCurrentDocument());
    EXPECT_EQ(routing->GetFrameCount(), 0);
    EXPECT_TRUE(routing->GetWorkflowKindName().IsEmpty());
    EXPECT_TRUE(routing->CloseDocumentFrame());

    ThermoDoc document;
    ASSERT_TRUE(
        document.GetImageSequence().AppendImages(MemoryFrames({"a", "b", "c"}), WorkflowKindSequence));
    EXPECT_TRUE(routing->HasCurrentDocument());
    EXPECT_EQ(routing->GetFrameCount(), 3);
    EXPECT_EQ(routing->GetWorkflowKindName(), CString("Sequence"));
    EXPECT_FALSE(routing->IsRealtimeSequenceActive());
    EXPECT_EQ(routing->GetDocumentView(), nullptr);
    EXPECT_EQ(routing->GetDocumentFrame(), nullptr);
    EXPECT_EQ(routing->GetDocumentFrameWindow(), nullptr);

    // Kept for the shell's print request: the next close request is ignored once.
    routing->SkipNextClose();
    routing->CloseDocumentFrame();
    EXPECT_EQ(document.GetImageSequence().GetCount(), 3);

    // A skip lifted again (the report it was kept for has started) swallows nothing: a document
    // without windows and without changes closes, its frames go.
    routing->SkipNextClose();
    routing->CancelSkipNextClose();
    EXPECT_TRUE(routing->CloseDocumentFrame());
    EXPECT_EQ(document.GetImageSequence().GetCount(), 0);
}

// Deletes the documents and frames that were let go.
void DeleteReleased()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(ThermoDocServiceTest, LoadedImagesShowTheFirstFrameInTheirWorkflow)
{
    test::ImageFolder folder;
    const CString wall = folder.Copy("house-wall.irt", "a-wall.irt");
    const CString board = folder.Copy("circuit-board.irt", "b-board.irt");
    WindowedTemplate windowed;
    ThermoDocTemplate& docTemplate = windowed.docTemplate;
    MdiFrame& mainFrame = windowed.mainFrame;
    ThermoDocService service(&docTemplate);
    EXPECT_FALSE(service.HasDocument());
    EXPECT_TRUE(service.IsPlaceholder());

    ASSERT_EQ(service.LoadImages(
                  {CPreloadImage::CreateSingleImage(wall), nullptr, CPreloadImage::CreateSingleImage(board)}),
              ImageDocumentService::LoadResult::Loaded);
    ThermoDoc* document = GetThermoDocInstance();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(mainFrame.GetChildFrames().size(), 1);
    EXPECT_EQ(document->GetImageSequence().GetCount(), 2);
    EXPECT_EQ(document->GetWorkflow()->GetKind(), WorkflowKindSingleFrame);
    EXPECT_EQ(document->GetCurrentFrame(), 0);
    // The first frame was selected in the settled workflow: the content's stored data are loaded.
    EXPECT_FALSE(document->IsContentNew());
    EXPECT_FALSE(service.IsPlaceholder());
    EXPECT_EQ(service.GetFirstFrameSourcePath(), wall);

    EXPECT_TRUE(service.SelectFrameByFileName(CString("b-board.irt")));
    EXPECT_EQ(document->GetCurrentFrame(), 1);
    EXPECT_FALSE(service.SelectFrameByFileName(CString("B-BOARD.irt")));
    EXPECT_FALSE(service.SelectFrameByFileName(CString("missing.irt")));

    // Closing through the frame takes the document with it.
    EXPECT_TRUE(service.CloseDocument());
    DeleteReleased();
    EXPECT_FALSE(service.HasDocument());
}

TEST(ThermoDocServiceTest, MixedImagesLetTheUserChooseTheWorkflow)
{
    test::ImageFolder folder;
    const CString wall = folder.Copy("house-wall.irt", "wall.irt");
    WindowedTemplate windowed;
    ThermoDocService service(&windowed.docTemplate);
    std::vector<int> presets;
    std::optional<ModalPlayerScope> player(std::in_place,
                                           test::PlayWorkflowKind([&](int preset, int& chosen) {
                                               presets.push_back(preset);
                                               chosen = WorkflowKindSequence;
                                               return true;
                                           }));

    EXPECT_EQ(service.LoadImages({CPreloadImage::CreateSingleImage(wall), test::MemoryFrame("memory")}),
              ImageDocumentService::LoadResult::Loaded);
    player.reset();
    EXPECT_THAT(presets, ::testing::ElementsAre(WorkflowKindSingleFrame));
    ASSERT_NE(GetThermoDocInstance(), nullptr);
    EXPECT_TRUE(GetThermoDocInstance()->IsSequenceWorkflow());
    EXPECT_TRUE(service.CloseDocument());
    DeleteReleased();
}

TEST(ThermoDocServiceTest, ALoadWithoutAFrameLeavesNoDocument)
{
    test::ImageFolder folder;
    const CString wall = folder.Copy("house-wall.irt", "wall.irt");
    ThermoDocTemplate docTemplate;
    ThermoDocService service(&docTemplate);

    EXPECT_EQ(service.LoadImages({}), ImageDocumentService::LoadResult::Failed);
    EXPECT_EQ(service.LoadImages({CPreloadImage::CreateSingleImage(wall)}),
              ImageDocumentService::LoadResult::Failed);
    DeleteReleased();
    EXPECT_EQ(GetThermoDocInstance(), nullptr);
    EXPECT_TRUE(docTemplate.GetDocuments().isEmpty());
}

TEST(ThermoDocServiceTest, TheProgramsServiceAndRoutingAreRegistered)
{
    EXPECT_NE(dynamic_cast<ThermoDocService*>(ImageDocumentService::Get()), nullptr);
    EXPECT_NE(CurrentDocumentRouting::Get(), nullptr);
}

TEST(ThermoDocOpenTest, ThePlaceholderFileNameInAnyLetterCaseShowsThePlaceholder)
{
    test::ImageFolder folder;
    ThermoDoc document;
    ASSERT_TRUE(document.OnOpenDocument(CString(folder.Path("EMPTY_Placeholder.WvxImage"))));
    EXPECT_EQ(document.GetImageSequence().GetCount(), 1);
    EXPECT_EQ(document.GetCurrentFrame(), 0);
    EXPECT_TRUE(document.IsPlaceholderImage());
    EXPECT_EQ(document.GetImageSourceName(), CString("*\\Placeholder"));

    // A real image replaces the placeholder (which has no analysis to keep).
    const CString wall = folder.Copy("house-wall.irt", "wall.irt");
    ASSERT_TRUE(document.OnOpenDocument(wall));
    EXPECT_EQ(document.GetImageSequence().GetCount(), 1);
    EXPECT_EQ(document.GetImageSourceName(), wall);
    EXPECT_FALSE(document.IsPlaceholderImage());

    // A file that is no image: refused, the document keeps what it shows.
    EXPECT_FALSE(document.OnOpenDocument(CString(folder.Path("notes.txt"))));
    EXPECT_EQ(document.GetImageSourceName(), wall);
}

// The document library adds the image template and the windows it makes; a dropped registrar
// fails here, and a second maker under a taken id is refused.
TEST(ThermoDocTemplateTest, TheDocumentLibraryAddsItsTemplateRegistrarsOnce)
{
    const std::vector<CString> ids = {"thermo_doc", "thermo_doc_windows"};
    EXPECT_EQ(CalvetroApp::GetDocTemplateRegistrarIds(), ids);
    EXPECT_FALSE(
        CalvetroApp::AddDocTemplateRegistrar("thermo_doc", 1, [] { return std::unique_ptr<DocTemplate>(); }));
    EXPECT_FALSE(CalvetroApp::AddDocTemplateRegistrar("test_no_maker", 1, {}));
    EXPECT_EQ(CalvetroApp::GetDocTemplateRegistrarIds(), ids);
}

} // namespace
} // namespace tessaro
