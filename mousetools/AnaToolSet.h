#pragma once
// AnaToolSet: the mouse tools of one image frame and the six tool groups of its toolbar, built once
// in a fixed order (AnaToolList). Exactly one tool is current (at first the selection tool);
// selecting a tool deactivates the old one, activates the new one and makes the tool's group
// current, which remembers the tool. The set owns its tools and groups. ThermoFrame builds one
// through the factory registered at start-up.
#include "mousetools/AnaTool.h"
#include "mousetools/AnaToolGroup.h"
#include "document/ThermoViewTool.h"

#include <memory>
#include <vector>

namespace tessaro {

class AnaToolSet : public ThermoViewToolSet
{
public:
    AnaToolSet();
    ~AnaToolSet() override;
    AnaToolSet(const AnaToolSet&) = delete;
    AnaToolSet& operator=(const AnaToolSet&) = delete;

    // ThermoViewToolSet.
    AnaTool* GetCurrentTool() override { return m_currentTool; }
    AnaTool* SelectTool(CommandId toolId) override;
    void SetView(ThermoView* view) override;
    CommandId GetCurrentGroupCommand() const override;
    CommandId GetCurrentToolCommand() const override;
    bool HasTool(CommandId toolId) const override { return FindTool(int(toolId)) != nullptr; }
    CommandId GetGroupTool(CommandId groupCommand) const override;
    bool UpdateToolCommand(CommandId id, CmdUI* ui) override;

    AnaToolGroup* GetCurrentGroup() const { return m_currentGroup; }
    // The first group whose button has the command / that contains the tool; null when none.
    AnaToolGroup* FindGroup(int groupCommand) const;
    AnaToolGroup* FindGroupOfTool(int toolId) const;
    // The first tool with the command, or null.
    AnaTool* FindTool(int toolId) const;
    const std::vector<std::unique_ptr<AnaTool>>& GetTools() const { return m_tools; }
    const std::vector<std::unique_ptr<AnaToolGroup>>& GetGroups() const { return m_groups; }

    // Registers the tool-set factory of image frames (done once at start-up).
    static void RegisterFactory();

private:
    std::vector<std::unique_ptr<AnaTool>> m_tools;
    std::vector<std::unique_ptr<AnaToolGroup>> m_groups;
    AnaTool* m_currentTool = nullptr;
    AnaToolGroup* m_currentGroup = nullptr;
};

} // namespace tessaro
