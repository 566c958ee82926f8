/*
 * A fixed list of command ids is claimed through a table built once and shared by all instances.
 * Every id gets an update handler that disables it, and all but one also get an empty execute
 * handler, which ends the dispatch here. Whatever the table does not answer goes on to
 * CommandTarget.
 */
#include "document/ThermoCommandTargetDiagrams.h"

#include "platform/framework/CmdUI.h"
#include "platform/framework/CommandMap.h"

namespace tessaro {

// Histogram, box envelope, area trend, box-line trend, point trend, new diagram (update only),
// object trend, profile trend envelope, profile diagram.
const CommandId ThermoCommandTargetDiagrams::kDiagramCommands[9] = {33067, 33305, 33431, 33433, 33434,
                                                                    33520, 33523, 33525, 33526};

namespace {
constexpr CommandId kCreateDiagram = 33520;
}

ThermoCommandTargetDiagrams::ThermoCommandTargetDiagrams(ThermoDoc& document) : m_document(document) {}

bool ThermoCommandTargetDiagrams::DispatchCmdMsg(CommandId id, int code, CmdUI* ui)
{
    static const auto map = [] {
        CommandMap<ThermoCommandTargetDiagrams> m;
        for (const CommandId command : kDiagramCommands) {
            // Without an execute handler, running 33520 falls through to CommandTarget, while its
            // update is still answered below.
            if (command != kCreateDiagram)
                m.OnRange(command, command, &ThermoCommandTargetDiagrams::OnDiagramCommand);
            m.OnUpdate(command, &ThermoCommandTargetDiagrams::OnUpdateDisabled);
        }
        return m;
    }();
    return map.Dispatch(*this, id, code, ui) || CommandTarget::DispatchCmdMsg(id, code, ui);
}

void ThermoCommandTargetDiagrams::OnDiagramCommand(CommandId) {}

void ThermoCommandTargetDiagrams::OnUpdateDisabled(CmdUI* ui)
{
    ui->Enable(false);
}

} // namespace tessaro
