// The application command target: its fallbacks answer as disabled and run nothing, About opens
// the about window over the main window.
#include "app/AppCommandTarget.h"
#include "app/CommandIds.h"

#include "platform/framework/CmdUI.h"

#include <QMessageBox>
#include <QWidget>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

TEST(AppCommandTargetTest, FallbacksAreHandledAsDisabled)
{
    QWidget window;
    AppCommandTarget target(window);
    ASSERT_FALSE(AppCommandTarget::GetDisabledFallbacks().empty());
    for (const CommandId id : AppCommandTarget::GetDisabledFallbacks()) {
        CmdUI ui(id);
        EXPECT_TRUE(target.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui)) << id;
        EXPECT_EQ(ui.GetEnabled(), std::optional<bool>(false)) << id;
        EXPECT_TRUE(target.OnCmdMsg(id, CN_COMMAND, nullptr)) << id;
    }
    // Subtraction (Ctrl+T), composition (Ctrl+M), Undo and Redo stay disabled in every state.
    for (const CommandId id : {ID_PICTURE_SUBTRACTION, ID_COMPOSE_PICTURE, ID_EDIT_UNDO, ID_EDIT_REDO}) {
        CmdUI ui(id);
        ASSERT_TRUE(target.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui));
        EXPECT_EQ(ui.GetEnabled(), std::optional<bool>(false));
    }
    EXPECT_TRUE(window.findChildren<QWidget*>().isEmpty()); // the empty handlers opened nothing
}

TEST(AppCommandTargetTest, UnknownCommandsGoUnanswered)
{
    QWidget window;
    AppCommandTarget target(window);
    CmdUI ui(ID_VIEW_ZOOM_IN);
    EXPECT_FALSE(target.OnCmdMsg(ID_VIEW_ZOOM_IN, CN_UPDATE_COMMAND_UI, &ui));
    EXPECT_FALSE(ui.IsEnableChanged());
}

TEST(AppCommandTargetTest, AboutOpensTheAboutWindowOverTheMainWindow)
{
    QWidget window;
    AppCommandTarget target(window);
    CmdUI ui(ID_APP_ABOUT);
    ASSERT_TRUE(target.OnCmdMsg(ID_APP_ABOUT, CN_UPDATE_COMMAND_UI, &ui));
    EXPECT_EQ(ui.GetEnabled(), std::optional<bool>(true));
    ASSERT_TRUE(target.OnCmdMsg(ID_APP_ABOUT, CN_COMMAND, nullptr));
    auto* about = window.findChild<QMessageBox*>(QStringLiteral("AboutWindow"));
    ASSERT_NE(about, nullptr);
    EXPECT_FALSE(about->isModal());
    EXPECT_TRUE(about->text().contains(QStringLiteral("7.6.25")));
}

} // namespace
} // namespace tessaro
