/*
 * Takes nine diagram and trend command ids for a document and offers none of them to the user. A
 * static initializer registers the extension type, and a command map built at the first dispatch
 * and shared by all instances ties each id to a handler that disables it. Messages the map does
 * not take go on to the CommandTarget base.
 */
#include "diagrams/ThermoCommandTargetDiagrams.h"

#include "app/CommandIds.h"
#include "document/ThermoDoc.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/CommandMap.h"

namespace tessaro {

namespace {
// Every document built from now on answers the diagram commands.
const bool registered = ThermoDocExtensions::Register<ThermoCommandTargetDiagrams>();
} // namespace

// In command-id order; the new-diagram command is answered for its state only.
const CommandId ThermoCommandTargetDiagrams::kDiagramCommands[9] = {
    ID_GRAPH_HISTOGRAM,   ID_GRAPH_ENVELOPE_PROFILE, ID_GRAPH_AREA_TREND,  ID_GRAPH_BOX_LINE_TREND,
    ID_GRAPH_POINT_TREND, ID_ANALYSIS_GRAPHS,        ID_GRAPH_MIXED_TREND, ID_GRAPH_PROFILE_TREND_ENVELOPE,
    ID_GRAPH_PROFILE};

ThermoCommandTargetDiagrams::ThermoCommandTargetDiagrams(ThermoDoc& document) : m_document(document) {}

bool ThermoCommandTargetDiagrams::DispatchCmdMsg(CommandId id, int code, CmdUI* ui)
{
    static const auto map = [] {
        CommandMap<ThermoCommandTargetDiagrams> m;
        for (const CommandId command : kDiagramCommands) {
            // ID_ANALYSIS_GRAPHS gets an update handler but no execute handler, so executing it is
            // not taken by this map and reaches CommandTarget::DispatchCmdMsg.
            if (command != ID_ANALYSIS_GRAPHS)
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
