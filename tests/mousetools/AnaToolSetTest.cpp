/*
 * Checks the rules by which tools are registered, selected and grouped, first on a tool set
 * standing alone and then on the one inside an image frame. Selecting a tool changes the current
 * tool and the current group together, and the group remembers the tool so that its toolbar button
 * can stand for it. An id that belongs to no group clears the current group but leaves the current
 * tool in place. In the frame, commands pass through OnCmdMsg to the set, and the set hands its
 * view on to the tools, which handle events only while they have one.
 */
#include "mousetools/AnaToolSet.h"

#include "mousetools/AnaToolList.h"

#include "SelectToolFixture.h"

#include "app/CommandIds.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/CommandDispatcher.h"

#include <QToolBar>

#include <gtest/gtest.h>

namespace tessaro {
namespace {

TEST(AnaToolSetTest, StartsWithTheSelectionToolAndTheSelectGroup)
{
    AnaToolSet set;
    ASSERT_NE(set.GetCurrentTool(), nullptr);
    EXPECT_EQ(set.GetCurrentTool()->GetToolId(), int(ID_TOOL_SELECTION));
    ASSERT_NE(set.GetCurrentGroup(), nullptr);
    EXPECT_EQ(set.GetCurrentGroup()->GetCommandId(), int(ID_TOOL_GROUP_SELECT));
    EXPECT_EQ(set.GetGroups().size(), 6u);
}

// The tool registry holds every tool of an image frame in toolbar order, and the tool made under
// each id answers that id (a maker entered under the wrong id would make its command select another
// tool).
TEST(AnaToolSetTest, TheToolRegistryHoldsEveryToolInToolbarOrderUnderItsOwnId)
{
    // The order matters as much as the contents, since both the registry and the set built from it
    // are compared with this list element by element.
    const std::vector<CommandId> expected = {
        ID_TOOL_SELECTION,      ID_TOOL_CONNECTION,   ID_TOOL_ZOOM,          ID_EDIT_CLIP_RECT,
        ID_TOOL_SPOT,           ID_TOOL_POLYLINE,     ID_TOOL_FREE_LINE,     ID_TOOL_HORIZONTAL_LINE,
        ID_TOOL_VERTICAL_LINE,  ID_TOOL_CROSS_LINE,   ID_TOOL_POLYGON,       ID_TOOL_RECTANGLE,
        ID_TOOL_ELLIPSE,        ID_TOOL_CIRCLE,       ID_TOOL_RULER,         ID_TOOL_HORIZONTAL_RULER,
        ID_TOOL_VERTICAL_RULER, ID_TOOL_MEASURE_LINE, ID_TOOL_MEASURE_ANGLE, ID_TOOL_ARROW,
        ID_TOOL_DRAW_RECTANGLE, ID_TOOL_DRAW_ELLIPSE, ID_TOOL_NOTE};
    EXPECT_EQ(GetAnaToolIds(), expected);

    AnaToolSet set;
    std::vector<CommandId> made;
    // Asks each tool for its own id instead of reading the registry again, which brings to light a
    // maker entered under the wrong id.
    for (const auto& tool : set.GetTools())
        made.push_back(CommandId(tool->GetToolId()));
    EXPECT_EQ(made, expected);
    // The id is already taken, so the second maker is refused.
    EXPECT_FALSE(AddAnaTool(ID_TOOL_ZOOM, [] { return std::unique_ptr<AnaTool>(); }));
}

TEST(AnaToolSetTest, AnUnknownToolKeepsTheToolAndDropsTheGroup)
{
    AnaToolSet set;
    AnaTool* before = set.GetCurrentTool();
    // No tool has the id 999. SelectTool then returns the tool that was current before, so a
    // caller cannot tell a failure from a null result.
    EXPECT_EQ(set.SelectTool(999), before);
    EXPECT_EQ(set.GetCurrentGroup(), nullptr);
    // Zero stands for no group, so it must not be used as the command of a real one.
    EXPECT_EQ(set.GetCurrentGroupCommand(), 0u);
}

} // namespace
} // namespace tessaro

namespace tessaro {
namespace {

TEST(AnaToolSetTest, AGroupRemembersTheToolLastSelectedInIt)
{
    AnaToolSet set;
    // The clip rectangle belongs to the select group although its command is not named like the
    // other tools, so the group stays the same and only its remembered tool changes.
    set.SelectTool(ID_EDIT_CLIP_RECT);
    ASSERT_NE(set.GetCurrentGroup(), nullptr);
    EXPECT_EQ(set.GetCurrentGroup()->GetCommandId(), int(ID_TOOL_GROUP_SELECT));
    EXPECT_EQ(set.GetCurrentGroup()->GetCurrentTool(), int(ID_EDIT_CLIP_RECT));
    EXPECT_EQ(set.GetGroupTool(ID_TOOL_GROUP_SELECT), ID_EDIT_CLIP_RECT);
    set.SelectTool(ID_TOOL_SELECTION);
    EXPECT_EQ(set.GetGroupTool(ID_TOOL_GROUP_SELECT), ID_TOOL_SELECTION);
    // This is the id of a tool, not of a group, and such an id gives 0.
    EXPECT_EQ(set.GetGroupTool(ID_TOOL_SELECTION), 0u);
}

TEST(AnaToolSetTest, GroupsOwnTheirToolRanges)
{
    AnaToolSet set;
    const struct
    {
        CommandId tool;
        CommandId group;
    } cases[] = {
        {ID_TOOL_CONNECTION, ID_TOOL_GROUP_SELECT}, {ID_TOOL_ZOOM, ID_TOOL_GROUP_SELECT},
        {ID_TOOL_SPOT, ID_TOOL_GROUP_SPOT},         {ID_TOOL_POLYLINE, ID_TOOL_GROUP_LINE},
        {ID_TOOL_CROSS_LINE, ID_TOOL_GROUP_LINE},   {ID_TOOL_POLYGON, ID_TOOL_GROUP_AREA},
        {ID_TOOL_RULER, ID_TOOL_GROUP_MEASURE},     {ID_TOOL_MEASURE_ANGLE, ID_TOOL_GROUP_MEASURE},
        {ID_TOOL_NOTE, ID_TOOL_GROUP_DRAW},         {ID_TOOL_DRAW_RECTANGLE, ID_TOOL_GROUP_DRAW},
    };
    // The cases take one or two tools from each of the six groups.
    for (const auto& c : cases) {
        const AnaToolGroup* group = set.FindGroupOfTool(int(c.tool));
        ASSERT_NE(group, nullptr) << c.tool;
        EXPECT_EQ(group->GetCommandId(), int(c.group)) << c.tool;
        // Looking up by tool and by group command must lead to the same object, not merely to an
        // equal one, because the remembered tool is kept in it.
        EXPECT_EQ(set.FindGroup(int(c.group)), group);
    }
    // The rectangle area and the drawn rectangle share their text but are different tools.
    EXPECT_NE(set.FindGroupOfTool(ID_TOOL_RECTANGLE), set.FindGroupOfTool(ID_TOOL_DRAW_RECTANGLE));
}

class ToolSetInFrameTest : public test::SelectToolFixture
{};

TEST_F(ToolSetInFrameTest, TheFrameRoutesToolCommandsAndShowsTheToolOnItsGroupButton)
{
    CmdUI state(ID_TOOL_SELECTION);
    ASSERT_TRUE(m_frame->OnCmdMsg(ID_TOOL_SELECTION, CN_UPDATE_COMMAND_UI, &state));
    EXPECT_EQ(state.GetEnabled(), std::optional<bool>(true));
    // Check 1 marks the selection tool as the one in use.
    EXPECT_EQ(state.GetCheck(), std::optional<int>(1));

    // The group's own command selects the tool the group remembers, here still the selection tool,
    // which the button's property shows below.
    ASSERT_TRUE(m_frame->OnCmdMsg(ID_TOOL_GROUP_SELECT, CN_COMMAND, nullptr));
    EXPECT_EQ(Set()->GetCurrentGroupCommand(), ID_TOOL_GROUP_SELECT);
    QAction* groupButton = nullptr;
    for (QAction* action : m_frame->GetToolBar()->actions())
        if (CommandDispatcher::GetCommandId(action) == ID_TOOL_GROUP_SELECT)
            groupButton = action;
    ASSERT_NE(groupButton, nullptr);
    EXPECT_EQ(groupButton->property("toolCommand").toUInt(), ID_TOOL_SELECTION);

    // A tool of no group leaves the buttons alone.
    m_frame->SetCurrentTool(999);
    // The group is gone but the tool remains, so the mouse still has a tool to work with.
    EXPECT_EQ(Set()->GetCurrentGroup(), nullptr);
    EXPECT_EQ(Tool()->GetToolId(), int(ID_TOOL_SELECTION));
}

TEST_F(ToolSetInFrameTest, ADetachedToolLeavesEventsToTheView)
{
    // This tool was never given a view. It must neither consume the key nor answer the command, so
    // that both stay free for others to handle.
    AnaToolSelect detached;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    detached.OnWndMsg(&key);
    EXPECT_FALSE(detached.IsConsumed());
    EXPECT_FALSE(detached.OnCmdMsg(ID_EDIT_COPY, CN_COMMAND, nullptr));
    // The view drops the tools when it goes away.
    m_frame->GetToolSet()->SetView(nullptr);
    // Clearing the view on the set has to reach the current tool as well, or it would keep a
    // pointer to a view that no longer exists.
    EXPECT_EQ(Tool()->GetView(), nullptr);
}

} // namespace
} // namespace tessaro
