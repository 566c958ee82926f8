// The image information and metadata windows sit in the tools panel of the running main frame:
// panes 0 and 2, the metadata pane enabled only for an image that carries metadata.
#include "InfoPanesTestSupport.h"
#include "PanesTestSupport.h"

#include "app/CMainFrame.h"
#include "panes/CameraInfoWindow.h"
#include "panes/ImageMetadataWindow.h"
#include "panes/ToolsPanel.h"
#include "platform/dravune/WinAppRegistry.h"

#include "common/QtPrinters.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// Loads a real main frame over a temporary profile, takes the tools panel out of its docking pane
// and opens two documents in turn to watch which tool panes become enabled. The test never hands a
// document to the panel: loading frames is enough to enable the information pane and give it the
// document. Each document is closed inside its own block, and the frame is deleted before the
// profile path is reset.
TEST(InfoPanesInToolsPanelTest, TheToolsPanelHoldsBothWindowsAndOffersMetadataOnlyWhenPresent)
{
    QTemporaryDir dir;
    WinAppRegistry::SetProfilePath(dir.filePath("profile.ini"));
    QPointer<CMainFrame> frame = new CMainFrame;
    ASSERT_TRUE(frame->LoadFrame());
    frame->ActivateFrame();
    QDockWidget* tools = frame->GetDocking().GetPaneManager().FindPane(MainFrameDocking::paneToolsPanel);
    ASSERT_NE(tools, nullptr);
    auto* panel = qobject_cast<ToolsPanel*>(tools->widget());
    ASSERT_NE(panel, nullptr);
    auto* info = qobject_cast<CameraInfoWindow*>(panel->GetPaneWindow(ToolsPanel::paneCameraInfo));
    auto* metadata = qobject_cast<ImageMetadataWindow*>(panel->GetPaneWindow(ToolsPanel::paneMetadata));
    ASSERT_NE(info, nullptr);
    ASSERT_NE(metadata, nullptr);
    EXPECT_FALSE(panel->IsPaneEnabled(ToolsPanel::paneCameraInfo));

    {
        ThermoDoc document;
        ASSERT_TRUE(test::LoadFrames(document, {test::TraitFrame("a", {})}));
        EXPECT_TRUE(panel->IsPaneEnabled(ToolsPanel::paneCameraInfo));
        EXPECT_FALSE(panel->IsPaneEnabled(ToolsPanel::paneMetadata));
        EXPECT_EQ(info->GetDocument(), &document);
        EXPECT_GT(info->UpdateNow().GetRowCount(), 0);
        // The information window has handed out a pointer to this stack object, so the close has
        // to come before the block ends.
        document.OnCloseDocument();
    }
    {
        test::ImageTraits traits;
        traits.metadata.insert(QStringLiteral("Lens"), QStringLiteral("25 mm"));
        ThermoDoc document;
        ASSERT_TRUE(test::LoadFrames(document, {test::TraitFrame("b", traits)}));
        EXPECT_TRUE(panel->IsPaneEnabled(ToolsPanel::paneMetadata));
        document.OnCloseDocument();
    }
    delete frame.data();
    // Runs pending deleteLater calls now, as no event loop follows here to do it before the
    // profile path changes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    WinAppRegistry::SetProfilePath(QString());
}

} // namespace
} // namespace tessaro
