#pragma once
// The ordered creation of the tools of a tool set: one line per tool, in toolbar order.
#include <memory>
#include <vector>

namespace tessaro {

class AnaTool;

// Appends the tools of an image frame to the list, in their fixed order.
void CreateAnaTools(std::vector<std::unique_ptr<AnaTool>>& tools);

} // namespace tessaro
