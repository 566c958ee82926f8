#pragma once
// The first command target of the thermal image document: the diagram and trend commands, which
// this document does not offer. Each is answered as disabled; executing one does nothing.
#include "platform/framework/CommandTarget.h"

namespace tessaro {

class ThermoDoc;

class ThermoCommandTargetDiagrams : public CommandTarget
{
public:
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
