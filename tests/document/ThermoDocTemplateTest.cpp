// The image document template (one document, one frame, reused for every image opened) and the
// main frame's routing handle on the document.
#include "ThermoDocTestSupport.h"

#include "app/CurrentDocumentRouting.h"
#include "common/QtPrinters.h"
#include "document/ThermoDoc.h"
#include "document/ThermoDocTemplate.h"
#include "platform/framework/MdiChildFrameBase.h"
#include "platform/framework/MdiFrame.h"
#include "platform/framework/View.h"

#include <QCoreApplication>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

TEST(ThermoDocTemplateTest, OpeningASecondImageReusesTheDocumentAndItsFrame)
{
    test::ImageFolder folder;
    const CString wall = folder.Copy("house-wall.irt", "a-wall.irt");
    const CString board = folder.Copy("circuit-board.irt", "b-board.irt");
    WindowFactoriesScope factories;
    ThermoDocTemplate docTemplate;
    MdiFrame mainFrame;
    docTemplate.SetMdiFrame(&mainFrame);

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

    // A document without windows and without changes closes: its frames go.
    EXPECT_TRUE(routing->CloseDocumentFrame());
    EXPECT_EQ(document.GetImageSequence().GetCount(), 0);
}

} // namespace
} // namespace tessaro
