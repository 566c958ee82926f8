/*
 * Holds the tools and tool groups of a frame and keeps track of the current one of each. Commands
 * arrive as ids, and linear searches turn them into tools or groups, the first match winning. The
 * current pointers refer into the two owning vectors, so they are valid only while those entries
 * live. A static initialiser at the end registers the factory that builds a set.
 */
#include "mousetools/AnaToolSet.h"

#include "mousetools/AnaToolList.h"
#include "document/ThermoFrame.h"
#include "platform/framework/CmdUI.h"

namespace tessaro {

namespace {

constexpr std::size_t kToolCapacity = 50;
constexpr std::size_t kGroupCapacity = 20;

} // namespace

AnaToolSet::AnaToolSet()
{
    // Only a reservation: the vectors may grow beyond it, and pointers to tools stay valid because
    // each tool is allocated on its own.
    m_tools.reserve(kToolCapacity);
    m_groups.reserve(kGroupCapacity);
    CreateAnaTools(m_tools);
    m_groups.push_back(std::make_unique<AnaToolGroupSelect>());
    m_groups.push_back(std::make_unique<AnaToolGroupSpot>());
    m_groups.push_back(std::make_unique<AnaToolGroupProfile>());
    m_groups.push_back(std::make_unique<AnaToolGroupHistogram>());
    m_groups.push_back(std::make_unique<AnaToolGroupMeasure>());
    m_groups.push_back(std::make_unique<AnaToolGroupDraw>());
    // The first tool becomes current without an OnActivate call; that comes with SelectTool.
    m_currentTool = m_tools.empty() ? nullptr : m_tools.front().get();
    m_currentGroup = m_groups.front().get();
}

AnaToolSet::~AnaToolSet()
{
    // Tools first, then groups.
    m_currentTool = nullptr;
    m_currentGroup = nullptr;
    // Cleared by hand because members are destroyed in reverse order of declaration, which would
    // take the groups first.
    m_tools.clear();
    m_groups.clear();
}

AnaTool* AnaToolSet::SelectTool(CommandId toolId)
{
    if (m_currentTool)
        m_currentTool->OnActivate(false);
    // An id without a tool keeps the current tool, which is then activated again. The group below
    // follows the id in any case and becomes null when no group contains it.
    if (AnaTool* tool = FindTool(int(toolId)))
        m_currentTool = tool;
    if (m_currentTool)
        m_currentTool->OnActivate(true);
    m_currentGroup = FindGroupOfTool(int(toolId));
    if (m_currentGroup) {
        m_currentGroup->SetCurrentTool(int(toolId));
        m_currentGroup->OnToolSelected(*this);
    }
    return m_currentTool;
}

void AnaToolSet::SetView(ThermoView* view)
{
    // Every tool gets the view, not just the current one, so SelectTool need not pass it on.
    for (const auto& tool : m_tools)
        tool->SetView(view);
}

CommandId AnaToolSet::GetCurrentGroupCommand() const
{
    return m_currentGroup && m_currentTool ? CommandId(m_currentGroup->GetCommandId()) : 0;
}

CommandId AnaToolSet::GetCurrentToolCommand() const
{
    return m_currentTool ? CommandId(m_currentTool->GetToolId()) : 0;
}

CommandId AnaToolSet::GetGroupTool(CommandId groupCommand) const
{
    const AnaToolGroup* group = FindGroup(int(groupCommand));
    return group ? CommandId(group->GetCurrentTool()) : 0;
}

bool AnaToolSet::UpdateToolCommand(CommandId id, CmdUI* ui)
{
    // Tools are searched before groups, so an id known to both is handled as a tool. False means
    // that the id belongs to neither.
    if (AnaTool* tool = FindTool(int(id))) {
        tool->UpdateCommandUI(ui, tool == m_currentTool);
        return true;
    }
    if (const AnaToolGroup* group = FindGroup(int(id))) {
        // A group whose current tool is not built yet stays disabled.
        ui->Enable(FindTool(group->GetCurrentTool()) != nullptr);
        ui->SetCheck(group == m_currentGroup ? 1 : 0);
        return true;
    }
    return false;
}

AnaToolGroup* AnaToolSet::FindGroup(int groupCommand) const
{
    for (const auto& group : m_groups)
        if (group->GetCommandId() == groupCommand)
            return group.get();
    return nullptr;
}

AnaToolGroup* AnaToolSet::FindGroupOfTool(int toolId) const
{
    for (const auto& group : m_groups)
        if (group->ContainsTool(toolId))
            return group.get();
    return nullptr;
}

AnaTool* AnaToolSet::FindTool(int toolId) const
{
    for (const auto& tool : m_tools)
        if (tool->GetToolId() == toolId)
            return tool.get();
    return nullptr;
}

void AnaToolSet::RegisterFactory()
{
    ThermoFrame::SetToolSetFactory([](ThermoFrame&) { return std::make_unique<AnaToolSet>(); });
}

namespace {

// At start-up every image frame gets its tool set from here.
const bool kFactoryRegistered = [] {
    // The constant exists for its initialiser, which runs during static initialisation. The order
    // between source files is unspecified there, so registration must not depend on another file's
    // dynamically initialised globals.
    AnaToolSet::RegisterFactory();
    return true;
}();

} // namespace

} // namespace tessaro
