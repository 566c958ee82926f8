#pragma once
// The diagram and trend commands of the thermal image document, kept in the document's extension
// list (id "diagram_commands"), which offers the document's commands to it first. The document
// does not offer these commands: each is answered as disabled; executing one does nothing.
// User-interface thread only.
#include "document/ThermoDocExtension.h"
#include "platform/framework/CommandTarget.h"

namespace tessaro {

class ThermoDoc;

class ThermoCommandTargetDiagrams final : public ThermoDocExtension, public CommandTarget
{
public:
    static constexpr const char* ExtensionId = "diagram_commands";

    explicit ThermoCommandTargetDiagrams(ThermoDoc& document);

    // The commands of the table, in command-id order.
    static const CommandId kDiagramCommands[9];

protected:
    bool DispatchCmdMsg(CommandId id, int code, CmdUI* ui) override;

private:
    void OnDiagramCommand(CommandId id);
    void OnUpdateDisabled(CmdUI* ui);

    ThermoDoc& m_document;
};

} // namespace tessaro
