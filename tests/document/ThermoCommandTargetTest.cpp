/*
 * Sends view commands through the image frame's routing and checks both the state each one reports
 * and what it does when it runs. Query passes an update request with a CmdUI and reads back what
 * the routing filled in; running a command sends the same id with CN_COMMAND. The tests first open
 * an image or a sequence and then work on the fixture's frame, view and document. Modal dialogs
 * are answered by a player that holds for one scope. The remembered menu commands and the
 * aggregate handler outlast a single test, so the tests that set them put them back at the end.
 */
#include "ThermoViewTestSupport.h"

#include "analysis/AnaCommandState.h"
#include "analysis/AnaPointObj.h"
#include "analysis/AnalysisObjects.h"
#include "app/CommandIds.h"

#include "document/SequenceAggregateCommand.h"
#include "document/ThermoCommandTarget.h"
#include "document/UndoManager.h"
#include "platform/dravune/WinAppRegistry.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/ModalRunner.h"
#include "platform/norvaly/CDialogNorvalyVisualLayer.h"

#include <QSlider>

#include <map>
#include <optional>

namespace tessaro {
namespace {

using test::ImageWindowFixture;

class ThermoCommandTargetTest : public ImageWindowFixture
{
protected:
    // The state the image frame's routing gives a command: handled, enabled, checked.
    struct State
    {
        bool handled = false;
        // Optional, so that a state nobody set is not taken for disabled. The tests therefore
        // compare with an optional holding false and not with plain false.
        std::optional<bool> enabled;
        std::optional<int> check;
    };
    State Query(CommandId id)
    {
        CmdUI ui(id);
        State state;
        // The routing writes the state into ui, so enabled and check can be read only after this
        // call.
        state.handled = m_frame->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui);
        state.enabled = ui.GetEnabled();
        state.check = ui.GetCheck();
        return state;
    }
};

TEST_F(ThermoCommandTargetTest, CommandStatesOfASingleImage)
{
    OpenImage();
    // Fit off and 100 percent give the zoom commands a known start: there is room to step both
    // ways, and the fit command must read unchecked.
    m_view->SetFitToWindow(false);
    Zoom().SetZoomPercent(100);
    struct Row
    {
        CommandId id;
        bool enabled;
    };
    const Row rows[] = {
        {ID_VIEW_ZOOM_IN, true},
        {ID_VIEW_ZOOM_OUT, true},
        {ID_VIEW_FIT_TO_WINDOW, true},
        {ID_VIEW_STANDARD_ZOOM, true},
        {ID_SEQUENCE_NEXT, false},
        {ID_SEQUENCE_PREVIOUS, false},
        {ID_FILE_PRINT, false},
        {ID_FILE_PRINT_PREVIEW, false},
        {ID_VIEW_IMAGE_INFO, true},
        {ID_VIEW_FUSION, true}, // the sample carries a visual picture
        {32788, false},         // undo
        {33026, false},         // redo
        {42, false},            // selection tool (frame)
        {33509, false},         // select group (frame)
        {228, false},           // note tool (frame)
    };
    for (const Row& row : rows) {
        const State state = Query(row.id);
        // Handled and enabled are separate answers: a command that is disabled here must still be
        // handled.
        EXPECT_TRUE(state.handled) << row.id;
        EXPECT_EQ(state.enabled, std::optional<bool>(row.enabled)) << row.id;
    }
    EXPECT_EQ(Query(ID_VIEW_FIT_TO_WINDOW).check, std::optional<int>(0));

    // At the largest zoom there is no step in.
    Zoom().SetZoomPercent(ThermoDocZoom::MaxZoomPercent);
    EXPECT_EQ(Query(ID_VIEW_ZOOM_IN).enabled, std::optional<bool>(false));
    EXPECT_EQ(Query(ID_VIEW_ZOOM_OUT).enabled, std::optional<bool>(true));
}

TEST_F(ThermoCommandTargetTest, CommandsNotOfferedAreDisabledAndDoNothing)
{
    OpenImage();
    // Cleared after opening, so that a change made by one of the commands below would show in
    // IsModified.
    m_document->SetModifiedFlag(false);
    const int zoom = Zoom().GetZoomPercent();
    for (CommandId id : ThermoCommandTarget::GetDisabledCommands()) {
        const State state = Query(id);
        EXPECT_TRUE(state.handled) << id;
        EXPECT_EQ(state.enabled, std::optional<bool>(false)) << id;
        // Running a disabled command is also answered as handled, but the checks after the loop
        // require that document and zoom stay as they were.
        EXPECT_TRUE(m_frame->OnCmdMsg(id, CN_COMMAND, nullptr)) << id;
    }
    EXPECT_FALSE(m_document->IsModified());
    EXPECT_EQ(Zoom().GetZoomPercent(), zoom);
}

// An object that offers 1015 (enabled), 1016 (checked), 1017 (disabled), 1018 (grayed) and 1019
// (grayed and checked) and records what runs.
class CommandProbe : public AnaPointObj
{
public:
    using AnaPointObj::AnaPointObj;
    // Answers false for a command that is not in the table, such as 1020, and leaves the outputs
    // untouched. For the others the state is a set of flags, so 1019 is grayed and checked at
    // once.
    bool GetContextCommand(int command, CString& key, CString& text, int& state) const override
    {
        static const std::map<int, int> states{{1015, 0},
                                               {1016, AnaCommandChecked},
                                               {1017, AnaCommandDisabled},
                                               {1018, AnaCommandGrayed},
                                               {1019, AnaCommandGrayed | AnaCommandChecked}};
        const auto found = states.find(command);
        if (found == states.end())
            return false;
        key = "S0052";
        text = command == 1015 ? "Clear Cursors" : "Other";
        state = found->second;
        return true;
    }
    void RunCommand(int command) override { ran->push_back(command); }
    // Points to a vector owned by the test. It has to be set before a command runs, since
    // RunCommand uses it without a check.
    std::vector<int>* ran = nullptr;
};

TEST_F(ThermoCommandTargetTest, ObjectCommandsReachTheCurrentObject)
{
    OpenImage();
    // With no current object there is nothing to ask, so the object commands are disabled.
    EXPECT_EQ(Query(ID_OBJECT_COMMAND_FIRST).enabled, std::optional<bool>(false));
    std::vector<int> ran;
    auto probe = std::make_unique<CommandProbe>(nullptr, 0, QPoint(1, 1));
    probe->ran = &ran;
    // Ownership moves to the document's objects in the next line, so the plain pointer is taken
    // first; it is needed to make the probe current.
    CommandProbe* raw = probe.get();
    m_document->GetAnalysisObjects().Add(std::move(probe));
    m_document->GetAnalysisObjects().SetCurrentObject(raw, true, false);

    EXPECT_EQ(Query(1015).enabled, std::optional<bool>(true));
    EXPECT_EQ(Query(1015).check, std::optional<int>(0));
    // The checked flag alone does not disable a command: 1016 shows a check mark and still runs
    // below.
    EXPECT_EQ(Query(1016).check, std::optional<int>(1));
    // Disabled and grayed are one state: shown disabled, and they do not run from a menu, an
    // accelerator or automation (which all reach the target with the command itself).
    for (CommandId id : {1017, 1018, 1019, 1020})
        EXPECT_EQ(Query(id).enabled, std::optional<bool>(false)) << id;
    // Sends each id of the range, including those the probe does not offer. All are answered as
    // handled, but only 1015 and 1016 may reach RunCommand.
    for (CommandId id = ID_OBJECT_COMMAND_FIRST; id <= ID_OBJECT_COMMAND_LAST; ++id)
        EXPECT_TRUE(m_frame->OnCmdMsg(id, CN_COMMAND, nullptr)) << id;
    EXPECT_EQ(ran, (std::vector<int>{1015, 1016}));
}

TEST_F(ThermoCommandTargetTest, ZoomCommandsSwitchFitOffExceptFitItself)
{
    OpenImage();
    struct Row
    {
        CommandId id;
        bool fitAfter;
    };
    // The rows run in order, each on the state the one before left. Fit appears twice in a row to
    // show that it stays on and does not toggle, and standard zoom comes last because its result
    // is checked after the loop.
    const Row rows[] = {{ID_VIEW_FIT_TO_WINDOW, true}, {ID_VIEW_ZOOM_IN, false},
                        {ID_VIEW_FIT_TO_WINDOW, true}, {ID_VIEW_FIT_TO_WINDOW, true},
                        {ID_VIEW_ZOOM_OUT, false},     {ID_VIEW_STANDARD_ZOOM, false}};
    for (const Row& row : rows) {
        // Cleared for each row, so every command has to mark the document itself, even the second
        // fit, which changes no setting.
        m_document->SetModifiedFlag(false);
        EXPECT_TRUE(m_frame->OnCmdMsg(row.id, CN_COMMAND, nullptr));
        EXPECT_EQ(m_view->IsFitToWindow(), row.fitAfter) << row.id;
        EXPECT_EQ(Query(ID_VIEW_FIT_TO_WINDOW).check, std::optional<int>(row.fitAfter ? 1 : 0));
        EXPECT_TRUE(m_document->IsModified()) << row.id;
    }
    // The last row was the standard zoom, whose percentage is worked out from the view's DPI and
    // is therefore not written as a fixed number.
    EXPECT_EQ(Zoom().GetZoomPercent(), Zoom().GetStandardZoomPercent(m_view->GetDpi()));

    // Zoom in and out step through the levels around the window centre.
    Zoom().SetZoomPercent(87);
    m_frame->OnCmdMsg(ID_VIEW_ZOOM_IN, CN_COMMAND, nullptr);
    EXPECT_EQ(Zoom().GetZoomPercent(), 100);
    // Set again because the step in has left the zoom at 100.
    Zoom().SetZoomPercent(87);
    m_frame->OnCmdMsg(ID_VIEW_ZOOM_OUT, CN_COMMAND, nullptr);
    EXPECT_EQ(Zoom().GetZoomPercent(), 75);
}

TEST_F(ThermoCommandTargetTest, FusionIsOfferedOnlyWithAVisualPicture)
{
    OpenSequence(); // frames without a visual picture
    EXPECT_EQ(Query(ID_VIEW_FUSION).enabled, std::optional<bool>(false));
    int runs = 0;
    // The player would count the dialog and answer OK if it came up, so a count of 0 shows that
    // the command stops before opening it.
    const ModalPlayerScope player(PlayDialog<CDialogNorvalyVisualLayer>([&runs](CDialogNorvalyVisualLayer&) {
        ++runs;
        return int(QDialog::Accepted);
    }));
    EXPECT_TRUE(m_frame->OnCmdMsg(ID_VIEW_FUSION, CN_COMMAND, nullptr));
    EXPECT_EQ(runs, 0);
}

TEST_F(ThermoCommandTargetTest, FusionAppliesWhileTheDialogIsOpenAndOkRecordsTheChangeForUndo)
{
    OpenImage();
    m_document->SetModifiedFlag(false);
    CNorvalyVisualLayerInfo info;
    // A freshly opened image has no fusion settings of its own yet, which is answered with false.
    EXPECT_FALSE(m_document->GetVisualLayerInfo(info));

    // The user drags the opacity down and then cancels: the settings from before come back.
    {
        // The player holds only inside this block, so the second dialog further down gets its own
        // answer.
        const ModalPlayerScope player(
            PlayDialog<CDialogNorvalyVisualLayer>([this](CDialogNorvalyVisualLayer& dialog) {
                // Setting the slider's value emits its change signal as a user's drag would. The
                // document is read while the dialog is still open, so the setting must have been
                // applied by then.
                dialog.findChild<QSlider*>(QStringLiteral("opacity"))->setValue(100);
                CNorvalyVisualLayerInfo live;
                EXPECT_TRUE(m_document->GetVisualLayerInfo(live));
                EXPECT_EQ(live.opacity, 100);
                dialog.reject();
                return int(QDialog::Rejected);
            }));
        EXPECT_TRUE(m_frame->OnCmdMsg(ID_VIEW_FUSION, CN_COMMAND, nullptr));
    }
    m_document->GetVisualLayerInfo(info);
    // After cancelling, the opacity is back at 255, although 100 was applied while the dialog was
    // open, and no undo step may remain.
    EXPECT_EQ(info.opacity, 255);
    EXPECT_FALSE(m_document->GetUndoManager().CanUndo());

    // OK keeps the setting, records it and makes it the image menu's default entry.
    {
        const ModalPlayerScope player(
            PlayDialog<CDialogNorvalyVisualLayer>([](CDialogNorvalyVisualLayer& dialog) {
                dialog.findChild<QSlider*>(QStringLiteral("opacity"))->setValue(128);
                dialog.accept();
                return int(QDialog::Accepted);
            }));
        // Cleared again, because the modified flag checked below must come from the OK and not
        // from the cancelled run.
        m_document->SetModifiedFlag(false);
        EXPECT_TRUE(m_frame->OnCmdMsg(ID_VIEW_FUSION, CN_COMMAND, nullptr));
    }
    ASSERT_TRUE(m_document->GetVisualLayerInfo(info));
    EXPECT_EQ(info.opacity, 128);
    EXPECT_TRUE(m_document->IsModified());
    EXPECT_TRUE(m_document->GetUndoManager().CanUndo());
    EXPECT_EQ(m_view->GetCommandTarget().GetLastImageMenuCommand(), int(ID_VIEW_FUSION));

    // A single undo leads from 128 back to 255 and a single redo to 128 again, so the accepted
    // change is one step.
    m_document->GetUndoManager().Undo();
    m_document->GetVisualLayerInfo(info);
    EXPECT_EQ(info.opacity, 255);
    m_document->GetUndoManager().Redo();
    m_document->GetVisualLayerInfo(info);
    EXPECT_EQ(info.opacity, 128);
    // The remembered command is kept in the profile, beyond this test, so the default is restored
    // for the tests that follow.
    m_view->GetCommandTarget().SetLastImageMenuCommand(ThermoCommandTarget::kDefaultMenuCommand);
}

TEST_F(ThermoCommandTargetTest, DefaultMenuCommandsPersistInTheProfile)
{
    OpenImage();
    {
        // A target of its own beside the view's. It is gone before the next one is created, so the
        // second can only know the values from the profile.
        ThermoCommandTarget target(*m_view);
        EXPECT_EQ(target.GetLastImageMenuCommand(), ThermoCommandTarget::kDefaultMenuCommand);
        EXPECT_EQ(target.GetLastObjectMenuCommand(), ThermoCommandTarget::kDefaultMenuCommand);
        target.SetLastImageMenuCommand(33463);
        target.SetLastObjectMenuCommand(33011);
    }
    const WinAppRegistry registry{CString()};
    // Read straight from the registry, which shows that the value was written there; the object
    // menu's command is checked through the second target alone.
    EXPECT_EQ(registry.GetInt("LastImageMenuCommand", 0), 33463);
    ThermoCommandTarget again(*m_view);
    EXPECT_EQ(again.GetLastImageMenuCommand(), 33463);
    EXPECT_EQ(again.GetLastObjectMenuCommand(), 33011);
    // Both values outlast the test, and its first checks expect the defaults, so they are written
    // back.
    again.SetLastImageMenuCommand(ThermoCommandTarget::kDefaultMenuCommand);
    again.SetLastObjectMenuCommand(ThermoCommandTarget::kDefaultMenuCommand);
}

} // namespace
} // namespace tessaro

namespace tessaro {
namespace {

// "Aggregate ..." is offered for sequences once the sequence tools installed their handler.
TEST_F(ThermoCommandTargetTest, AggregateRunsTheInstalledHandlerOnSequencesOnly)
{
    int runs = 0;
    // The handler is static and captures a local variable by reference, so it must be taken out
    // again before this test returns.
    SequenceAggregateCommand::SetHandler([&runs](ThermoDoc&) { ++runs; });
    OpenImage();
    EXPECT_EQ(Query(ID_SEQUENCE_AGGREGATE).enabled, std::optional<bool>(false)) << "one image";
    // Closes the single image so that a sequence can be opened in the same test. The test
    // framework calls TearDown once more at the end, so the fixture has to cope with two calls.
    TearDown();
    OpenSequence();
    EXPECT_EQ(Query(ID_SEQUENCE_AGGREGATE).enabled, std::optional<bool>(true));
    EXPECT_TRUE(m_frame->OnCmdMsg(ID_SEQUENCE_AGGREGATE, CN_COMMAND, nullptr));
    EXPECT_EQ(runs, 1);
    // An empty handler counts as none: the command is disabled again although a sequence is open.
    SequenceAggregateCommand::SetHandler({});
    EXPECT_EQ(Query(ID_SEQUENCE_AGGREGATE).enabled, std::optional<bool>(false)) << "no handler";
}

} // namespace
} // namespace tessaro
