// The panes of this library in the running main frame: the tools panel in pane 1 and the comments
// window in pane 6 after the first activation, and the frame-name sentry bound to the image-name
// box of the Offline toolbar once a document with frames is open.
#include "MainFrameFixture.h"

#include "app/AppMessageTypes.h"
#include "app/CMainFrame.h"
#include "app/CommandIds.h"
#include "app/MainMenuBuilder.h"
#include "panes/CameraInfoWindow.h"
#include "panes/CommentsWindow.h"
#include "panes/ImageMetadataWindow.h"
#include "panes/ToolbarFrameNameSentry.h"
#include "panes/ToolsPanel.h"
#include "platform/dravune/WinAppRegistry.h"

#include "common/QtPrinters.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

using MainFramePanesTest = test::MainFrameFixture;

TEST_F(MainFramePanesTest, TheToolsPanelAndTheCommentsWindowSitInTheirPanes)
{
    DockingPaneManager& panes = m_frame->GetDocking().GetPaneManager();
    QDockWidget* tools = panes.FindPane(MainFrameDocking::paneToolsPanel);
    QDockWidget* comments = panes.FindPane(MainFrameDocking::paneComments);
    ASSERT_NE(tools, nullptr);
    ASSERT_NE(comments, nullptr);
    auto* panel = qobject_cast<ToolsPanel*>(tools->widget());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetSite(), m_frame.data());
    EXPECT_NE(qobject_cast<CameraInfoWindow*>(panel->GetPaneWindow(ToolsPanel::paneCameraInfo)), nullptr);
    EXPECT_NE(qobject_cast<ImageMetadataWindow*>(panel->GetPaneWindow(ToolsPanel::paneMetadata)), nullptr);
    EXPECT_NE(qobject_cast<CommentsWindow*>(comments->widget()), nullptr);
    EXPECT_FALSE(panes.IsPaneClosed(MainFrameDocking::paneToolsPanel));
    EXPECT_FALSE(panes.IsPaneClosed(MainFrameDocking::paneComments));
}

TEST_F(MainFramePanesTest, APanePoppedUpOpenBringsAClosedToolsPanelBack)
{
    DockingPaneManager& panes = m_frame->GetDocking().GetPaneManager();
    ToolsPanel::ToolWindowMakers makers;
    makers[ToolsPanel::paneCameraLinkStatus] = [](ToolsPanel& panel) {
        ToolsPanel::ToolWindow tool;
        tool.window = new QLabel(QStringLiteral("link"), &panel);
        return tool;
    };
    auto* panel = new ToolsPanel(makers);
    ASSERT_TRUE(panel->CreateEx(m_frame, MainFrameDocking::paneToolsPanel));
    panel->SetSite(m_frame);
    panes.ClosePane(MainFrameDocking::paneToolsPanel);
    m_document = test::OpenDocument({"a"});
    ASSERT_TRUE(m_document);
    EXPECT_TRUE(panes.IsPaneClosed(MainFrameDocking::paneToolsPanel));
    m_document->Send(AppMsg::LiveSourceAttached, 0, nullptr);
    EXPECT_TRUE(panel->IsPaneVisible(ToolsPanel::paneCameraLinkStatus));
    EXPECT_FALSE(panes.IsPaneClosed(MainFrameDocking::paneToolsPanel));

    // Popping up a pane that is open already leaves the docking panes alone.
    panes.ClosePane(MainFrameDocking::paneToolsPanel);
    m_document->Send(AppMsg::LiveSourceAttached, 0, nullptr);
    EXPECT_TRUE(panes.IsPaneClosed(MainFrameDocking::paneToolsPanel));
}

TEST_F(MainFramePanesTest, TheSentryFollowsTheImageNameBoxOfTheShownToolbar)
{
    auto* sentry = dynamic_cast<ToolbarFrameNameSentry*>(m_frame->GetFrameNameSentry());
    ASSERT_NE(sentry, nullptr);
    // The Main toolbar has no image-name box.
    EXPECT_EQ(sentry->GetEdit(), nullptr);

    m_document = test::OpenDocument({"wall.irt"});
    ASSERT_TRUE(m_document);
    QToolBar* offline = m_frame->GetToolBar(7);
    ASSERT_NE(offline, nullptr);
    EXPECT_FALSE(offline->isHidden());
    auto* box = qobject_cast<QLineEdit*>(MainMenuBuilder::FindControlWidget(*offline, ID_FRAME_NAME_EDIT));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(sentry->GetEdit(), box);
    EXPECT_EQ(box->text(), QStringLiteral("wall.irt"));
}

} // namespace
} // namespace tessaro
