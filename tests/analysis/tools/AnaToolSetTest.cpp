/*
 * Pins the state of a new tool set, the selection tool within one of six groups, and how a
 * selection that fails changes it.
 */
#include "analysis/tools/AnaToolSet.h"

#include "app/CommandIds.h"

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

TEST(AnaToolSetTest, AnUnknownToolKeepsTheToolAndDropsTheGroup)
{
    AnaToolSet set;
    AnaTool* before = set.GetCurrentTool();
    // SelectTool returns the tool that is current afterwards, here the old one; a group command of
    // 0 stands for no group.
    EXPECT_EQ(set.SelectTool(999), before);
    EXPECT_EQ(set.GetCurrentGroup(), nullptr);
    EXPECT_EQ(set.GetCurrentGroupCommand(), 0u);
}

} // namespace
} // namespace tessaro
