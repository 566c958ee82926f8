// The sequence player and the super-frame pane sit in the tools panel of the running main frame:
// the player enabled for sequences of two or more frames, the super-frame page shown only for an
// image with sub-frames.
#include "PanesTestSupport.h"

#include "app/CMainFrame.h"
#include "app/MainFrameDocking.h"
#include "panes/ImageSequenceDialog.h"
#include "panes/SuperFrameDialog.h"
#include "panes/ToolsPanel.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/norvaly/SyntheticScenes.h"

#include "common/QtPrinters.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// Runs the real main frame with its registered tool windows. No pane is told about a document
// directly: opening and closing documents has to move the states through the bus, and each block
// returns to the state before it.
TEST(SequencePanesInToolsPanelTest, ThePanelOffersThePlayerForSequencesAndSuperFramesForSubFrames)
{
    QTemporaryDir dir;
    // The profile path is process-wide and has to be set before the frame is built, so that its
    // settings stay in the temporary folder.
    WinAppRegistry::SetProfilePath(dir.filePath("profile.ini"));
    // Becomes null if the frame is destroyed elsewhere, which keeps the delete at the end
    // harmless.
    QPointer<CMainFrame> frame = new CMainFrame;
    ASSERT_TRUE(frame->LoadFrame());
    frame->ActivateFrame();
    QDockWidget* tools = frame->GetDocking().GetPaneManager().FindPane(MainFrameDocking::paneToolsPanel);
    ASSERT_NE(tools, nullptr);
    auto* panel = qobject_cast<ToolsPanel*>(tools->widget());
    ASSERT_NE(panel, nullptr);
    auto* player = qobject_cast<ImageSequenceDialog*>(panel->GetPaneWindow(ToolsPanel::paneSequencePlayer));
    auto* superFrames = qobject_cast<SuperFrameDialog*>(panel->GetPaneWindow(ToolsPanel::paneSuperFrames));
    ASSERT_NE(player, nullptr);
    ASSERT_NE(superFrames, nullptr);
    EXPECT_FALSE(panel->IsPaneEnabled(ToolsPanel::paneSequencePlayer));
    EXPECT_FALSE(panel->IsPaneVisible(ToolsPanel::paneSuperFrames));

    {
        auto document = test::OpenDocument({"a", "b", "c"});
        EXPECT_TRUE(panel->IsPaneEnabled(ToolsPanel::paneSequencePlayer));
        EXPECT_EQ(player->GetDocument(), document.get());
        EXPECT_FALSE(panel->IsPaneVisible(ToolsPanel::paneSuperFrames));
        test::CloseDocument(document);
        EXPECT_FALSE(panel->IsPaneEnabled(ToolsPanel::paneSequencePlayer));
    }
    {
        // One frame with four sub-frames: they fill the super-frame list but do not count as
        // sequence frames, so the player stays disabled.
        auto document = test::OpenFrames(
            {test::InMemoryFrame("rotor", SyntheticScenes::RotorSubFrames(24, 18, 4))}, WorkflowKindSequence);
        ASSERT_TRUE(document);
        EXPECT_TRUE(panel->IsPaneVisible(ToolsPanel::paneSuperFrames));
        EXPECT_EQ(superFrames->GetShownCount(), 4);
        EXPECT_FALSE(panel->IsPaneEnabled(ToolsPanel::paneSequencePlayer));
        test::CloseDocument(document);
        EXPECT_FALSE(panel->IsPaneVisible(ToolsPanel::paneSuperFrames));
    }
    // The frame goes first, then the deletions it left pending are carried out, as no event loop
    // runs here. The profile path is reset last, while the temporary folder still exists.
    delete frame.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    WinAppRegistry::SetProfilePath(QString());
}

} // namespace
} // namespace tessaro
