// The diagram and trend commands of the thermal image document come from the extension the
// diagrams add to every document: each is answered as disabled, and executing one is taken.
#include "diagrams/ThermoCommandTargetDiagrams.h"

#include "app/CommandIds.h"
#include "document/ThermoDoc.h"
#include "platform/framework/CmdUI.h"

#include <gtest/gtest.h>

namespace tessaro {
namespace {

TEST(ThermoCommandTargetDiagramsTest, TheDocumentAnswersEveryDiagramCommandAsDisabled)
{
    ThermoDoc document;
    ASSERT_NE(document.GetExtension<ThermoCommandTargetDiagrams>(), nullptr);
    for (const CommandId command : ThermoCommandTargetDiagrams::kDiagramCommands) {
        CmdUI ui(command);
        EXPECT_TRUE(document.OnCmdMsg(command, CN_UPDATE_COMMAND_UI, &ui)) << command;
        EXPECT_EQ(ui.GetEnabled(), std::optional<bool>(false)) << command;
        if (command != ID_ANALYSIS_GRAPHS) {
            EXPECT_TRUE(document.OnCmdMsg(command, CN_COMMAND, nullptr)) << command;
        }
    }
}

} // namespace
} // namespace tessaro
