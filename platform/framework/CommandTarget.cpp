/*
 * On its own the base target has no handlers, so each message comes back unanswered.
 */
#include "platform/framework/CommandTarget.h"

namespace tessaro {

bool CommandTarget::OnCmdMsg(CommandId id, int code, CmdUI* ui)
{
    return DispatchCmdMsg(id, code, ui);
}

bool CommandTarget::DispatchCmdMsg(CommandId, int, CmdUI*)
{
    return false;
}

} // namespace tessaro
