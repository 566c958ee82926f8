// The Palette and Isotherms commands of the application command target: disabled without a
// document, and reaching the dialogs of the main frame's temperature-scale pane with one; the
// scale and view-finder panes made by the frame; print preview binding the scale pane again.
#include "MainFrameFixture.h"

#include "app/CMainFrame.h"
#include "app/CommandIds.h"
#include "app/MainFrameDocking.h"
#include "document/SequencePalScaleFrontEnd.h"
#include "document/TemperatureScaleSentry.h"
#include "document/ThermoDoc.h"
#include "panes/DialogTemperatureScale.h"
#include "panes/IsothermsDialog.h"
#include "panes/PaletteDialog.h"
#include "panes/ZoomPreviewWindow.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/CommandDispatcher.h"

#include <QDockWidget>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

// Asks for command states through the frame's dispatcher and looks the scale pane up in the
// docking at each call, so the tests see the same pane that the commands reach. A pane that is
// missing or of another class comes back as null.
class ScaleCommandsTest : public test::MainFrameFixture
{
protected:
    // The result is empty if the handler never set a state, so comparing with false demands an
    // explicit disable.
    std::optional<bool> Enabled(CommandId id)
    {
        CmdUI ui(id);
        EXPECT_TRUE(m_frame->GetCommandDispatcher().QueryState(id, ui)) << id;
        return ui.GetEnabled();
    }
    DialogTemperatureScale* ScalePane() const
    {
        return qobject_cast<DialogTemperatureScale*>(
            m_frame->GetDocking().GetFramePaneWindow(MainFrameDocking::paneScale));
    }

    // As a member it covers the whole test body and TearDown.
    test::ScaleDefaultsGuard m_defaults;
};

TEST_F(ScaleCommandsTest, TheFrameMakesTheScaleAndViewFinderPanes)
{
    ASSERT_NE(ScalePane(), nullptr);
    EXPECT_NE(qobject_cast<ZoomPreviewWindow*>(
                  m_frame->GetDocking().GetFramePaneWindow(MainFrameDocking::paneViewFinder)),
              nullptr);
    for (const int id : {MainFrameDocking::paneScale, MainFrameDocking::paneViewFinder}) {
        QDockWidget* pane = m_frame->GetDocking().GetPaneManager().FindPane(id);
        ASSERT_NE(pane, nullptr) << id;
        // The dock widget must hold the very window the docking hands out; with two instances a
        // command would act on a pane nobody sees.
        EXPECT_EQ(pane->widget(), m_frame->GetDocking().GetFramePaneWindow(id)) << id;
        EXPECT_EQ(m_frame->dockWidgetArea(pane), Qt::RightDockWidgetArea) << id;
    }
}

TEST_F(ScaleCommandsTest, PaletteAndIsothermsAreDisabledWithoutADocument)
{
    // A document left over from elsewhere in the process would enable the commands and spoil the
    // case.
    ASSERT_EQ(GetThermoDocInstance(), nullptr);
    EXPECT_EQ(Enabled(ID_VIEW_PALETTE), std::optional<bool>(false));
    EXPECT_EQ(Enabled(ID_VIEW_ISOTHERMS), std::optional<bool>(false));
    // Run anyway (a shortcut between update passes), they open nothing.
    EXPECT_TRUE(m_frame->OnCmdMsg(ID_VIEW_PALETTE, CN_COMMAND, nullptr));
    EXPECT_TRUE(m_frame->OnCmdMsg(ID_VIEW_ISOTHERMS, CN_COMMAND, nullptr));
}

TEST_F(ScaleCommandsTest, WithADocumentTheyOpenTheDialogsOfTheScalePane)
{
    m_document = test::GradientDocument();
    // Announces the document on the bus by hand, before the commands are queried.
    m_document->Send(AppMsg::ContentLoaded, 0, nullptr);
    EXPECT_EQ(Enabled(ID_VIEW_PALETTE), std::optional<bool>(true));
    EXPECT_EQ(Enabled(ID_VIEW_ISOTHERMS), std::optional<bool>(true));

    // Set up before the command, which does not return until the dialog has ended. Rejecting ends
    // it without accepting anything, and seen proves that a dialog of this class was opened.
    test::NextModal<PaletteDialog> palette([](PaletteDialog& dialog) { dialog.reject(); });
    EXPECT_TRUE(m_frame->OnCmdMsg(ID_VIEW_PALETTE, CN_COMMAND, nullptr));
    EXPECT_TRUE(palette.seen);
    test::NextModal<IsothermsDialog> isotherms([](IsothermsDialog& dialog) { dialog.reject(); });
    EXPECT_TRUE(m_frame->OnCmdMsg(ID_VIEW_ISOTHERMS, CN_COMMAND, nullptr));
    EXPECT_TRUE(isotherms.seen);

    // The state follows the current document at each query, so destroying it is enough to disable
    // the command again.
    m_document.reset();
    EXPECT_EQ(Enabled(ID_VIEW_PALETTE), std::optional<bool>(false));
}

TEST_F(ScaleCommandsTest, LeavingPrintPreviewBindsTheScalePaneToTheCurrentDocument)
{
    m_document = test::GradientDocument();
    DialogTemperatureScale* pane = ScalePane();
    ASSERT_NE(pane, nullptr);
    // Starts from an unbound pane, so the binding found after the preview can only come from
    // leaving it.
    pane->GetSentry().Unbind();
    m_frame->SetPreviewMode(true);
    // Entering the preview must not bind; just the way back does.
    EXPECT_EQ(pane->GetSentry().GetBoundDocument(), nullptr);
    m_frame->SetPreviewMode(false);
    EXPECT_EQ(pane->GetSentry().GetBoundDocument(), m_document.get());
    // Compared by address: the pane has to use this document's own front end, not an equal one.
    EXPECT_EQ(pane->GetPalScaleFrontEnd(), &SequencePalScaleFrontEnd::ForDocument(*m_document));
}

} // namespace
} // namespace tessaro
