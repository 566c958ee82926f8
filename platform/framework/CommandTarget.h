#pragma once
// CommandTarget: an object on the command routing chain. A command id travels along the chain
// twice in the same order: once to be executed (CN_COMMAND) and once to collect its user-interface
// state (CN_UPDATE_COMMAND_UI, with a CmdUI). The first target that answers ends the routing.
namespace tessaro {

class CmdUI;

// Numeric command id carried by every menu and toolbar action.
using CommandId = unsigned int;

// Routing codes of OnCmdMsg.
inline constexpr int CN_COMMAND = 0;
inline constexpr int CN_UPDATE_COMMAND_UI = -1;

class CommandTarget
{
public:
    CommandTarget() = default;
    CommandTarget(const CommandTarget&) = delete;
    CommandTarget& operator=(const CommandTarget&) = delete;
    virtual ~CommandTarget() = default;

    // Routes a command (code CN_COMMAND, ui null) or an update query (code CN_UPDATE_COMMAND_UI,
    // ui set) along this target's chain; true when some target handled it. The default asks only
    // this object's own handlers; windows, views and documents override it to walk their chain.
    virtual bool OnCmdMsg(CommandId id, int code, CmdUI* ui);

protected:
    // This object's own handler tables (a class's CommandMap, then its base class's). Classes that
    // declare handlers override it and chain to the base; routing overrides call it for "myself".
    virtual bool DispatchCmdMsg(CommandId id, int code, CmdUI* ui);
};

} // namespace tessaro
