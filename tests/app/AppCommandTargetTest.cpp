// The application command target: its fallbacks answer as disabled and run nothing, About opens
// the about window over the main window.
#include "app/AppCommandTarget.h"
#include "app/CommandIds.h"
#include "app/ImageModeService.h"
#include "app/LiveAcquisitionService.h"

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
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(AppCommandTarget::GetDisabledFallbacks().empty());
    for (const CommandId id : AppCommandTarget::GetDisabledFallbacks()) {
        CmdUI ui(id);
        EXPECT_TRUE(target.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui)) << id;
        // The state is optional: an explicit false means that the target disabled the command,
        // while an empty value would mean that nobody answered.
        EXPECT_EQ(ui.GetEnabled(), std::optional<bool>(false)) << id;
        // The command itself is also reported as handled, although it does nothing, so it is not
        // offered to a further target.
        EXPECT_TRUE(target.OnCmdMsg(id, CN_COMMAND, nullptr)) << id;
    }
    // Undo and Redo stay disabled in every state; Subtraction (Ctrl+T) and composition (Ctrl+M) while
    // no image-combination windows are registered.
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
    // Returning false and leaving the UI object untouched belong together: the command stays open
    // for another target to answer.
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
    // Being modeless, the window lets OnCmdMsg return while it is still open, which is what allows
    // the test to look at it. As a child of the main window it is destroyed with it.
    EXPECT_FALSE(about->isModal());
    EXPECT_TRUE(about->text().contains(QStringLiteral("7.6.25")));
}

// Live acquisition as the camera commands see it.
class FakeLiveAcquisition : public LiveAcquisitionService
{
public:
    bool HasLiveSupply() const override { return supply; }
    bool IsChangeInProgress() const override { return changing; }
    bool IsAutomationModeAcquiring() const override { return automation; }
    void ShowCameraLinkSetupDialog(QWidget*) override { ++dialogs; }
    void Disconnect() override { ++disconnects; }

    // The three flags are set by the test before each query; the two counters only ever grow, so a
    // test compares them before and after a command.
    bool supply = false;
    bool changing = false;
    bool automation = false;
    int dialogs = 0;
    int disconnects = 0;
};

// Runs one update pass for the command. The result is empty if the target did not set a state,
// which differs from false.
std::optional<bool> EnabledState(AppCommandTarget& target, CommandId id)
{
    CmdUI ui(id);
    target.OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui);
    return ui.GetEnabled();
}

TEST(AppCommandTargetTest, ConnectAndDisconnectFollowTheLiveSupply)
{
    QWidget window;
    AppCommandTarget target(window);
    FakeLiveAcquisition live;
    // The service is registered by address and the fake lives on this stack frame, so it has to be
    // unregistered before the test ends.
    LiveAcquisitionService::Register(&live);
    const struct
    {
        // The first three columns are the state of the service, the last two which command is
        // enabled. Connect needs no supply and no change in progress; Disconnect needs a supply,
        // no change in progress and no automation mode. So {true, false, true} enables neither.
        bool supply, changing, automation, connect, disconnect;
    } cases[] = {
        {false, false, false, true, false}, {true, false, false, false, true},
        {true, false, true, false, false},  // automation mode acquires through it
        {false, true, false, false, false}, // a supply is being made
        {true, true, false, false, false},
    };
    for (const auto& c : cases) {
        live.supply = c.supply;
        live.changing = c.changing;
        live.automation = c.automation;
        EXPECT_EQ(EnabledState(target, ID_CAMERA_CONNECT), std::optional<bool>(c.connect));
        EXPECT_EQ(EnabledState(target, ID_CAMERA_DISCONNECT), std::optional<bool>(c.disconnect));
        // A shortcut between update passes runs only what is enabled.
        const int dialogs = live.dialogs;
        const int disconnects = live.disconnects;
        // Both commands are sent whatever their state, so the target has to check the state again
        // when it runs them.
        target.OnCmdMsg(ID_CAMERA_CONNECT, CN_COMMAND, nullptr);
        target.OnCmdMsg(ID_CAMERA_DISCONNECT, CN_COMMAND, nullptr);
        EXPECT_EQ(live.dialogs - dialogs, c.connect ? 1 : 0);
        EXPECT_EQ(live.disconnects - disconnects, c.disconnect ? 1 : 0);
    }
    LiveAcquisitionService::Unregister(&live);
    // Without a registered service there is nothing to connect through, so the command goes back
    // to disabled.
    EXPECT_EQ(EnabledState(target, ID_CAMERA_CONNECT), std::optional<bool>(false));
}

// Counts the windows the Tools commands ask for.
class FakeImageModes final : public ImageModeService
{
public:
    bool CanOpenWindows() const override { return true; }
    void OpenSubtraction(QWidget* parent) override { subtraction.push_back(parent); }
    void OpenComposition(QWidget* parent) override { composition.push_back(parent); }

    // The parents are kept instead of a count, so one comparison shows both that the window was
    // asked for once and over which window.
    std::vector<QWidget*> subtraction;
    std::vector<QWidget*> composition;
};

TEST(AppCommandTargetTest, ToolsCommandsOpenTheRegisteredImageCombinationWindows)
{
    QWidget window;
    AppCommandTarget target(window);
    FakeImageModes modes;
    ImageModeService::Register(&modes);
    EXPECT_EQ(EnabledState(target, ID_PICTURE_SUBTRACTION), std::optional<bool>(true));
    EXPECT_EQ(EnabledState(target, ID_COMPOSE_PICTURE), std::optional<bool>(true));
    EXPECT_TRUE(target.OnCmdMsg(ID_PICTURE_SUBTRACTION, CN_COMMAND, nullptr));
    EXPECT_TRUE(target.OnCmdMsg(ID_COMPOSE_PICTURE, CN_COMMAND, nullptr));
    EXPECT_EQ(modes.subtraction, std::vector<QWidget*>{&window});
    EXPECT_EQ(modes.composition, std::vector<QWidget*>{&window});
    // The registration outlives a single test, and the fallback test above expects Subtraction and
    // composition to be disabled, so a fake left behind would break it.
    ImageModeService::Unregister(&modes);
    EXPECT_EQ(EnabledState(target, ID_PICTURE_SUBTRACTION), std::optional<bool>(false));
}

} // namespace
} // namespace tessaro
