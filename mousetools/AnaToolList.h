#pragma once
// The tools of a tool set: a registry of tool makers keyed by the tool's command id, filled at
// start-up in toolbar order. A tool set creates one tool of every entry, in that order.
#include "platform/framework/CommandTarget.h"

#include <functional>
#include <memory>
#include <vector>

namespace tessaro {

class AnaTool;

using AnaToolMaker = std::function<std::unique_ptr<AnaTool>()>;

// Enters the maker of the tool with the command id; false (logged) when the id is taken.
bool AddAnaTool(CommandId toolId, AnaToolMaker maker);
// The command ids of the registered tools, in toolbar order.
std::vector<CommandId> GetAnaToolIds();

// Appends the tools of an image frame to the list, in toolbar order.
void CreateAnaTools(std::vector<std::unique_ptr<AnaTool>>& tools);

} // namespace tessaro
